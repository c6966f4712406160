// Abracadino — the letter catalogue.
#include "core/LetterManager.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Unicode.h"

using engine::Log;
using engine::Unicode;

namespace {

using PronunciationTable = std::map<std::string, std::string, std::less<>>;

void AddDigits(PronunciationTable& table)
{
    // Digits serve both tables with the same bracketed keys, "1" giving "[1]". Zero is left out,
    // as it is in the letter groups.
    for (char d = '1'; d <= '9'; ++d)
        table.emplace(std::string(1, d), std::string("[") + d + "]");
}

} // namespace

const PronunciationTable& LetterManager::LetterPronunciationES()
{
    // Built once on the first call; the returned reference stays valid from then on.
    static const PronunciationTable table = [] {
        PronunciationTable t;
        // The key is the bracketed capital, found by the distance from 'a': for 'c' that is 2, and
        // 'A' + 2 gives "[C]".
        for (char c = 'a'; c <= 'z'; ++c)
            t.emplace(std::string(1, c), std::string("[") + char(c - 'a' + 'A') + "]");
        AddDigits(t);
        return t;
    }();
    return table;
}

const PronunciationTable& LetterManager::LetterPronunciationRussian()
{
    static const PronunciationTable table = [] {
        // "а" shares the Latin key "[A]" (Latin capital A), whose Russian column is the Russian
        // name; "й", "ё" and "ю" have keys of their own shape. All as the localisation file has them.
        PronunciationTable t = {
            {"а", "[A]"}, {"э", "[Э]"}, {"ы", "[Ы]"}, {"о", "[О]"}, {"у", "[У]"},
            {"я", "[Я]"}, {"е", "[Е]"}, {"и", "[И]"}, {"ё", "Ё"},   {"ю", "Ю"},
            {"б", "[Б]"}, {"в", "[В]"}, {"г", "[Г]"}, {"д", "[Д]"}, {"ж", "[Ж]"},
            {"з", "[З]"}, {"й", "[й]"}, {"к", "[К]"}, {"л", "[Л]"}, {"м", "[М]"},
            {"н", "[Н]"}, {"п", "[П]"}, {"р", "[Р]"}, {"с", "[С]"}, {"т", "[Т]"},
            {"ф", "[Ф]"}, {"х", "[Х]"}, {"ц", "[Ц]"}, {"ч", "[Ч]"}, {"ш", "[Ш]"},
            {"щ", "[Щ]"}, {"ь", "[Ь]"},
        };
        AddDigits(t);
        return t;
    }();
    return table;
}

void LetterManager::SetActiveGroups()
{
    // Only a pointer to one of two constant tables moves, so switching copies nothing. It follows
    // the language at the time of the call, not later changes.
    activeGroups = GameManager::IsRussian() ? &groupsRussian : &groups;
}

int LetterManager::GetGroup(std::string_view letter)
{
    // Refreshing the table here is what lets the letter overload of GetActiveLetters pass the
    // index straight on: index and table then belong to the same alphabet.
    SetActiveGroups();
    for (int i = 0; i < 5; ++i)
        if (Unicode::Contains((*activeGroups)[i], letter))
            return i;
    // An unknown letter cannot be told apart from an upper-case vowel by the result;
    // LetterOfAlphabet is the method that checks membership.
    return 0;
}

std::vector<std::string> LetterManager::GetActiveLetters(std::string_view letter, bool singleCase)
{
    return GetActiveLetters(GetGroup(letter), singleCase);
}

std::vector<std::string> LetterManager::GetActiveLetters(int groupLevel, bool singleCase)
{
    std::vector<std::string> letters;
    if (groupLevel < 0 || groupLevel > 4) {
        Log::Warning("No existe el grupo de letras " + std::to_string(groupLevel));
        return letters;
    }
    // The active table is taken as it stands, so a caller that passes an index itself must have
    // called SetActiveGroups since the last language change.
    const GroupTable& table = *activeGroups;
    // A digit's companions are the other digits, never letters.
    if (Unicode::Contains(table[groupLevel], "1"))
        return Unicode::CodePoints(table[groupLevel]);
    // Groups 2 and 3 are the lower-case ones. For "p" (group 3) singleCase starts at 2 and gives
    // "aeiou" plus the lower-case consonants; without it the upper-case groups come too. Groups 0
    // and 1 have nothing but upper case before them, so they start at 0 either way.
    int first = (singleCase && groupLevel >= 2) ? 2 : 0;
    for (int g = first; g <= groupLevel; ++g)
        for (auto& c : Unicode::CodePoints(table[g]))
            letters.push_back(std::move(c));
    return letters;
}

std::string LetterManager::NextLetter(std::string_view currentLetter)
{
    std::string first = Unicode::FirstCodePoint(currentLetter);
    // A character counts as upper case when lowering changes it; digits therefore count as lower.
    bool upper = !first.empty() && Unicode::ToLower(first) != first;

    auto order = Unicode::CodePoints(GameManager::IsRussian() ? letterRussianAutomaticOrder : letterAutomaticOrder);
    std::string lower = Unicode::FirstCodePoint(Unicode::ToLower(currentLetter));
    // A letter missing from the order, or an empty string, leads to the first letter of the order.
    std::string result = order.front();
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == lower) {
            // The last letter of the order stays where it is.
            result = order[std::min(i + 1, order.size() - 1)];
            break;
        }
    }
    // The order holds lower case only, so the case is restored at the end: "A" is looked up as
    // "a", gives "e" and returns "E". After "U" comes "1", which ToUpperLetter hands back
    // unchanged.
    if (upper)
        result = ToUpperLetter(result);
    Log::Info("next letter " + result);
    return result;
}

std::string LetterManager::LetterOfAlphabet(std::string_view letter)
{
    SetActiveGroups();
    const std::string first = Unicode::FirstCodePoint(letter);
    // Equal sizes mean the string is exactly one code point. A longer string falls through to the
    // replacement even when its first letter is taught.
    if (!first.empty() && first.size() == letter.size())
        for (const auto& group : *activeGroups)
            if (Unicode::Contains(group, first))
                return first;
    const bool upper = !first.empty() && Unicode::ToLower(first) != first;
    const auto order = Unicode::CodePoints(GameManager::IsRussian() ? letterRussianAutomaticOrder : letterAutomaticOrder);
    const std::string result = upper ? ToUpperLetter(order.front()) : order.front();
    Log::Info("La letra " + std::string(letter) + " no es del alfabeto; se usa " + result);
    return result;
}

std::string LetterManager::RandomActiveLetter(std::string_view letter, bool excludeSelf, bool singleCase)
{
    auto letters = GetActiveLetters(letter, singleCase);
    if (letters.empty())
        return "A";
    // Compared in lower case, so excluding "a" also rules out a drawn "A".
    std::string self = Unicode::ToLower(letter);
    if (excludeSelf) {
        // Redrawing could never end when every candidate is the letter itself.
        bool other = false;
        for (auto& l : letters)
            other = other || Unicode::ToLower(l) != self;
        if (!other) {
            Log::Warning("No hay otra letra junto a " + std::string(letter));
            return letters[size_t(engine::Random::Range(0, int(letters.size())))];
        }
    }
    std::string drawn;
    // The draw repeats until it differs from the letter; the check above guarantees that at least
    // one candidate can end the loop.
    do
        drawn = letters[size_t(engine::Random::Range(0, int(letters.size())))];
    while (excludeSelf && Unicode::ToLower(drawn) == self);
    return drawn;
}

std::string LetterManager::GetLetterPronunciation(std::string_view letter)
{
    const auto& table = GameManager::IsRussian() ? LetterPronunciationRussian() : LetterPronunciationES();
    // The tables hold lower-case keys only, so "B" and "b" share one entry.
    auto it = table.find(Unicode::ToLower(letter));
    if (it == table.end()) {
        // Callers pass letters of the current alphabet only; reading the letter itself is the
        // least surprising thing the voice can do otherwise.
        Log::Warning("La letra " + std::string(letter) + " no tiene pronunciación en " + LocalizationManager::Language());
        return std::string(letter);
    }
    // The table gives a source text, not the spoken name; the localisation file turns it into the
    // current language.
    return LocalizationManager::Localize(it->second);
}

std::string LetterManager::ToUpperLetter(std::string_view letter)
{
    // Unicode offers no upper-casing here; the lower-case groups sit letter for letter under
    // the upper-case ones, in both alphabets.
    for (const GroupTable* table : {&groupsRussian, &groups}) {
        for (int g : {2, 3}) {
            auto lower = Unicode::CodePoints((*table)[g]);
            // The position carries over to the group two places earlier: "m" is at index 1 of
            // group 3, and index 1 of group 1 is "M". Reordering a lower-case group without its
            // upper-case partner would pair the wrong letters.
            for (size_t i = 0; i < lower.size(); ++i)
                if (lower[i] == letter)
                    return Unicode::CodePoints((*table)[g - 2])[i];
        }
    }
    return std::string(letter);
}
