// Abracadino — one entry of the localisation file: a text per language, Spanish as the key.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class LocalizationString {
public:
    // Language code → text, in the order the languages were read (saving keeps that order).
    std::vector<std::pair<std::string, std::string>> localized;

    // The text in a language; nullptr when the entry has none (an empty text is a text).
    const std::string* Get(std::string_view language) const;
    bool Has(std::string_view language) const { return Get(language) != nullptr; }
    // Replaces the text of a language that is there, else appends the language.
    void Set(std::string_view language, std::string_view text);
};
