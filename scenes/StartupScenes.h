// Abracadino — the start-up scenes.
#pragma once

#include <string_view>
#include <vector>

namespace scenes {

void RegisterStartupScenes();
// Every one-shot effect name the shared sound set-up registers.
std::vector<std::string_view> EffectNames();

} // namespace scenes
