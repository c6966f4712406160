// Abracadino — the "Ordenar" scene: a picture card, a row of slots and the word's letters on tiles.
#pragma once

namespace scenes {

void RegisterOrdenarScene();

} // namespace scenes
