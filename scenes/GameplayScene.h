// Abracadino — the story run's scene.
#pragma once

namespace scenes {

void RegisterGameplayScene();

} // namespace scenes
