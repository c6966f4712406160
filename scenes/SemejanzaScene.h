// Abracadino — the "Semejanza" scene: two round cards of letters, one letter on both.
#pragma once

namespace scenes {

void RegisterSemejanzaScene();

} // namespace scenes
