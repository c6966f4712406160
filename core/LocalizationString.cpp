// Abracadino — one entry of the localisation file.
#include "core/LocalizationString.h"

// Both methods search the pairs one by one, and the pointer Get returns aims into localized, so a
// later Set that adds a language can leave it dangling.
const std::string* LocalizationString::Get(std::string_view language) const
{
    for (auto& [code, text] : localized)
        if (code == language)
            return &text;
    return nullptr;
}

void LocalizationString::Set(std::string_view language, std::string_view text)
{
    for (auto& [code, value] : localized)
        if (code == language) {
            value = std::string(text);
            return;
        }
    localized.emplace_back(std::string(language), std::string(text));
}
