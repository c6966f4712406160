// Abracadino — the witch's transformation scene, "Transformacion".
#pragma once

namespace scenes {

void RegisterTransformacionScene();

} // namespace scenes
