// Abracadino — the languages the desktop's settings list, as the system spells them ("pt_BR",
// "es"), most preferred first; empty when it lists none. The SDL build implements it in sdl/.
#pragma once

#include <string>
#include <vector>

namespace engine {

std::vector<std::string> SystemLocales();

} // namespace engine
