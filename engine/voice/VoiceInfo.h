// Abracadino — what the speech library says about one of its voices.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

struct VoiceInfo {
    std::string identifier;   // "gmq/sv": selects exactly this voice
    std::string name;         // "Swedish"
    // Language tags in lower case ("en-us", "en"), each with the library's priority (lower is
    // a better match for that tag).
    std::vector<std::pair<int, std::string>> languages;
};

} // namespace engine
