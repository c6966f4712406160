// Abracadino — the letters the game teaches: their groups, distractors, teaching order and spoken names.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// A letter is one character (one code point) kept as a UTF-8 string. Case matters for the groups;
// the teaching order and the pronunciation ignore it. Static members only; the tables never change.
// Main thread only.
class LetterManager {
public:
    LetterManager() = delete;

    using GroupTable = std::array<std::string, 5>;

    // Upper-case vowels, upper-case consonants, lower-case vowels, lower-case consonants, digits.
    static inline const GroupTable groups = {
        "AEIOU", "PMLSTDNFRHCQGBVZJYXKW", "aeiou", "pmlstdnfrhcqgbvzjyxkw", "123456789"};
    // The hard sign is not taught: 32 letters.
    static inline const GroupTable groupsRussian = {
        "АЭЫОУЯЕИЁЮ", "БВГДЖЗЙКЛМНПРСТФХЦЧШЩЬ", "аэыоуяеиёю", "бвгджзйклмнпрстфхцчшщь", "123456789"};

    // Vowels, then the digits, then the consonants: the story run moves along this order.
    static inline const std::string letterAutomaticOrder = "aeiou123456789pmlstdnfrhcqgbvzjyxkw";
    static inline const std::string letterRussianAutomaticOrder = "аэыоуяеиёю123456789бвгджзйклмнпрстфхцчшщь";

    // Lower-case letter or digit to its pronunciation key, a source text of the localisation file.
    // The keys must match that file character for character.
    static const std::map<std::string, std::string, std::less<>>& LetterPronunciationES();
    static const std::map<std::string, std::string, std::less<>>& LetterPronunciationRussian();

    // The Cyrillic table while the interface language is Russian, the Latin one otherwise.
    static void SetActiveGroups();
    static const GroupTable& ActiveGroups() { return *activeGroups; }

    // Index of the first active group holding the letter; 0 when none does.
    static int GetGroup(std::string_view letter);
    // The letters that may stand beside a letter: its own group and the groups before it (only
    // those of its own case with singleCase), or the nine digits for a digit.
    static std::vector<std::string> GetActiveLetters(std::string_view letter, bool singleCase);
    // The same for a group index, on the groups the last SetActiveGroups left active.
    static std::vector<std::string> GetActiveLetters(int groupLevel, bool singleCase);
    // The letter after currentLetter in the teaching order, in currentLetter's case.
    static std::string NextLetter(std::string_view currentLetter);
    // The letter when the active alphabet teaches it; otherwise the alphabet's first taught
    // letter in the same case (a Latin "A" in Russian becomes "А").
    static std::string LetterOfAlphabet(std::string_view letter);
    // A random letter of GetActiveLetters(letter, singleCase); with excludeSelf never the letter
    // itself in either case. "A" when there is no letter to draw from.
    static std::string RandomActiveLetter(std::string_view letter, bool excludeSelf, bool singleCase);
    // The letter's spoken name in the interface language.
    static std::string GetLetterPronunciation(std::string_view letter);

private:
    // The upper-case form of a letter of the active alphabet; other characters as they are.
    static std::string ToUpperLetter(std::string_view letter);

    static inline const GroupTable* activeGroups = &groups;
};
