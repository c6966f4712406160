// Abracadino — the level choice scene, "EleccionNivel".
#pragma once

namespace scenes {

void RegisterEleccionNivelScene();

} // namespace scenes
