// Abracadino — the intro cinematic, "Cinematica".
#pragma once

namespace scenes {

void RegisterCinematicaScene();

} // namespace scenes
