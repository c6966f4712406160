// Abracadino — tests of the letter catalogue: groups, distractors, teaching order, spoken names.
#include "core/LetterManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/LocalizationManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Unicode.h"

namespace {

using engine::Unicode;

// Spoken names that tell every key apart; the Russian column is what Russian would say.
const char* FixtureXml = R"(<?xml version="1.0" encoding="utf-8"?>
<Cadenas>
  <Cadena es="[A]" en="ay" ru="а-ру" />
  <Cadena es="[B]" en="bee" ru="бэ-латинская" />
  <Cadena es="[7]" en="seven" ru="семь" />
  <Cadena es="[й]" en="short ee" ru="и краткое" />
  <Cadena es="Ё" en="yo" ru="ё-ру" />
  <Cadena es="Ю" en="yoo" ru="ю-ру" />
  <Cadena es="[Ш]" en="sha" ru="ша" />
</Cadenas>
)";

// The managers under test keep their state in static members, so the fixture puts them into a
// known state before a test and undoes it afterwards. A test that changes other shared state has
// to restore it too, or the next test inherits it.
class LetterManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Quiet mode does not starve a LogCapture: the teaching-order test still counts its lines
        // while this is on.
        engine::Log::SetQuiet(true);
        // The reset comes before the load because it drops the table loaded so far, which leaves
        // the fixture's entries as the whole table.
        LocalizationManager::Reset();
        LocalizationManager::LoadFromText(FixtureXml, "fixture");
        // A fixed seed makes the random draws repeatable, so a test that counts them gives the
        // same answer on each run.
        engine::Random::Seed(7);
    }
    void TearDown() override
    {
        LocalizationManager::Reset();
        // Called without arguments, this puts back the default active groups, under which index 3
        // in a single case yields the whole lower-case Latin alphabet.
        LetterManager::SetActiveGroups();
        engine::Log::SetQuiet(false);
    }
    static void UseLanguage(const std::string& code) { LocalizationManager::SetLanguage(code); }
};

// Letters are UTF-8 strings that may take several bytes each. Joining them lets one comparison
// check both membership and order; boundaries between elements are lost, as no separator is added.
std::string Joined(const std::vector<std::string>& letters)
{
    std::string out;
    for (auto& l : letters)
        out += l;
    return out;
}

// Groups 0 and 1 hold upper-case vowels and consonants, 2 and 3 the same in lower case, and 4 the
// digits. Other tests rely on this numbering when they speak of the groups before a letter's own.
TEST_F(LetterManagerTest, TablesHoldBothAlphabetsAndTheDigits)
{
    // Each alphabet once across the four letter groups; upper case letter for letter over lower.
    struct Case {
        const LetterManager::GroupTable& table;
        size_t letters;
    };
    // The Russian count is 10 vowels plus 22 consonants and soft sign, 32 in all: the hard sign is
    // not taught, so the usual 33 would be wrong here.
    for (const Case& c : {Case{LetterManager::groups, 26}, Case{LetterManager::groupsRussian, 32}}) {
        std::set<std::string> distinct;
        // Stopping at 4 leaves the digits out of the count. Folding to lower case makes "A" and
        // "a" one element, so both halves of the table must cover the same letters to reach the
        // expected size.
        for (int g = 0; g < 4; ++g)
            for (auto& l : Unicode::CodePoints(c.table[g]))
                distinct.insert(Unicode::ToLower(l));
        EXPECT_EQ(distinct.size(), c.letters);
        EXPECT_EQ(Unicode::ToLower(c.table[0]), c.table[2]);
        EXPECT_EQ(Unicode::ToLower(c.table[1]), c.table[3]);
        EXPECT_EQ(c.table[4], "123456789");
    }
    // The teaching order is every lower-case letter and digit once: vowels, digits, consonants.
    EXPECT_EQ(LetterManager::letterAutomaticOrder, LetterManager::groups[2] + "123456789" + LetterManager::groups[3]);
    // Built from the tables rather than typed out, so a letter moved within its group must move in
    // the teaching order as well.
    EXPECT_EQ(LetterManager::letterRussianAutomaticOrder,
              LetterManager::groupsRussian[2] + "123456789" + LetterManager::groupsRussian[3]);
}

// The order runs vowels, 1 to 9, consonants, so "u" leads to "1" and "9" to "p". A digit has no
// case to hand on, hence lower case after "9". The last letter answers itself ("w" stays "w"),
// while one outside the alphabet, or an empty string, starts again at the first.
TEST_F(LetterManagerTest, NextLetterFollowsTheTeachingOrderInTheLettersCase)
{
    struct Case {
        const char* language;
        const char* current;
        const char* next;
    };
    // The Russian rows mix look-alikes on purpose: the Latin "b" is unknown there and leads to the
    // Cyrillic "а", which is a different code point from the Latin "a".
    const Case cases[] = {
        {"es", "a", "e"},  {"es", "u", "1"},  {"es", "9", "p"}, {"es", "A", "E"}, {"es", "U", "1"},
        {"es", "P", "M"},  {"es", "w", "w"},  {"es", "W", "W"}, {"es", "ñ", "a"}, {"es", "", "a"},
        {"en", "k", "w"},  {"ru", "ю", "1"},  {"ru", "9", "б"}, {"ru", "а", "э"}, {"ru", "А", "Э"},
        {"ru", "Б", "В"},  {"ru", "щ", "ь"},  {"ru", "ь", "ь"}, {"ru", "Ь", "Ь"}, {"ru", "b", "а"},
        {"ru", "Ю", "1"},
    };
    for (const Case& c : cases) {
        UseLanguage(c.language);
        // A new capture for each case keeps the count below to this one call.
        engine::LogCapture log;
        EXPECT_EQ(LetterManager::NextLetter(c.current), c.next) << c.language << " after \"" << c.current << "\"";
        // One line is expected even when the letter does not move, as with "w" or "ь".
        EXPECT_EQ(log.Count(std::string("next letter ") + c.next), 1);
    }
}

// A letter or digit the current alphabet has comes back unchanged. Anything else becomes the first
// vowel in the case of the input: "Ж" in Spanish gives "A", "б" gives "a". An empty string and a
// string of two letters count as unknown and give the lower-case vowel.
TEST_F(LetterManagerTest, ALetterTheAlphabetLacksBecomesItsFirstTaughtLetter)
{
    struct Case {
        const char* language;
        const char* letter;
        const char* expected;
    } cases[] = {
        {"ru", "A", "А"}, {"ru", "m", "а"}, {"ru", "Ж", "Ж"}, {"ru", "7", "7"},
        {"es", "Ж", "A"}, {"es", "б", "a"}, {"es", "M", "M"}, {"es", "", "a"}, {"es", "ab", "a"},
    };
    for (auto& c : cases) {
        LocalizationManager::SetLanguage(c.language);
        EXPECT_EQ(LetterManager::LetterOfAlphabet(c.letter), c.expected) << c.language << " " << c.letter;
    }
}

// The same letter may land in different groups as the language changes, because the lookup uses
// that language's table. A letter the table lacks falls back to group 0 whatever its case, so 0
// does not prove that the letter was found: "ñ" and Latin "b" in Russian both give it.
TEST_F(LetterManagerTest, GroupsFollowTheInterfaceLanguage)
{
    struct Case {
        const char* language;
        const char* letter;
        int group;
    };
    const Case cases[] = {
        {"es", "A", 0}, {"es", "P", 1}, {"es", "a", 2}, {"es", "w", 3}, {"es", "5", 4}, {"es", "ñ", 0},
        {"es", "б", 0}, {"ru", "Я", 0}, {"ru", "Ш", 1}, {"ru", "ё", 2}, {"ru", "й", 3}, {"ru", "9", 4},
        {"ru", "b", 0}, {"ru", "B", 0},
    };
    for (const Case& c : cases) {
        UseLanguage(c.language);
        EXPECT_EQ(LetterManager::GetGroup(c.letter), c.group) << c.language << " " << c.letter;
    }
}

// With both cases allowed, the result runs from group 0 up to the letter's own: "a" is in group 2,
// so it yields upper vowels, upper consonants and lower vowels. With a single case the groups of
// the other case drop out, leaving "aeiou". Digits stand alone either way.
TEST_F(LetterManagerTest, ActiveLettersAreTheGroupAndTheGroupsBeforeIt)
{
    // These strings follow table order, vowels first and then consonants, and not the alphabet.
    // Regrouping or reordering the tables means changing them as well.
    const std::string upperLatin = "AEIOUPMLSTDNFRHCQGBVZJYXKW";
    const std::string lowerLatin = "aeioupmlstdnfrhcqgbvzjyxkw";
    const std::string upperRussian = "АЭЫОУЯЕИЁЮБВГДЖЗЙКЛМНПРСТФХЦЧШЩЬ";
    const std::string lowerRussian = "аэыоуяеиёюбвгджзйклмнпрстфхцчшщь";
    struct Case {
        const char* language;
        const char* letter;
        bool singleCase;
        std::string expected;
    };
    const Case cases[] = {
        {"es", "b", true, lowerLatin},
        {"es", "b", false, upperLatin + lowerLatin},
        {"es", "E", true, "AEIOU"},
        {"es", "E", false, "AEIOU"},
        {"es", "P", true, upperLatin},
        {"es", "a", true, "aeiou"},
        {"es", "a", false, upperLatin + "aeiou"},
        {"es", "5", false, "123456789"},
        {"es", "5", true, "123456789"},
        {"ru", "б", true, lowerRussian},
        {"ru", "б", false, upperRussian + lowerRussian},
        {"ru", "Ё", false, "АЭЫОУЯЕИЁЮ"},
        {"ru", "я", true, "аэыоуяеиёю"},
        {"ru", "3", false, "123456789"},
    };
    for (const Case& c : cases) {
        UseLanguage(c.language);
        EXPECT_EQ(Joined(LetterManager::GetActiveLetters(c.letter, c.singleCase)), c.expected)
            << c.language << " " << c.letter << (c.singleCase ? " single case" : "");
    }
    // The loop above ends in Russian, so the language has to be set back before Latin letters are
    // expected.
    UseLanguage("es");
    LetterManager::SetActiveGroups();
    EXPECT_EQ(Joined(LetterManager::GetActiveLetters(3, true)), lowerLatin);
    // The overload by index accepts groups 0 to 4; an index on either side gives an empty list.
    EXPECT_TRUE(LetterManager::GetActiveLetters(5, false).empty());
    EXPECT_TRUE(LetterManager::GetActiveLetters(-1, false).empty());
}

// Excluding the target means excluding both its forms. A lower-case "a" must not be offered
// against "A", which a comparison without folding would let through.
TEST_F(LetterManagerTest, RandomDistractorIsNeverTheTargetInEitherCase)
{
    struct Case {
        const char* language;
        const char* target;
        bool singleCase;
        // For "a" in both cases, 26 capitals and 5 small vowels make 31, less "A" and "a" leaves
        // 29. For "Ж", the 32 capitals less itself leave 31.
        size_t candidates;  // the active letters other than the target in either case
    };
    const Case cases[] = {
        {"es", "a", true, 4}, {"es", "a", false, 29}, {"es", "B", false, 25}, {"es", "b", true, 25},
        {"es", "5", false, 8}, {"ru", "ё", true, 9}, {"ru", "Ж", false, 31},
    };
    for (const Case& c : cases) {
        UseLanguage(c.language);
        std::string self = Unicode::ToLower(c.target);
        auto active = LetterManager::GetActiveLetters(c.target, c.singleCase);
        std::set<std::string> seen;
        // Enough draws to meet each candidate: with 31 of them drawn evenly, a given one is missed
        // about three times in a billion.
        for (int i = 0; i < 600; ++i) {
            std::string drawn = LetterManager::RandomActiveLetter(c.target, true, c.singleCase);
            // An assertion that ends the test here reports one bad draw instead of up to 600.
            ASSERT_NE(Unicode::ToLower(drawn), self) << c.language << " " << c.target;
            ASSERT_NE(std::find(active.begin(), active.end(), drawn), active.end()) << drawn;
            seen.insert(drawn);
        }
        // The exact size shows that no candidate is unreachable, which the two checks inside the
        // loop cannot tell.
        EXPECT_EQ(seen.size(), c.candidates) << c.language << " " << c.target;
    }
    // Without excludeSelf the target itself is one of the draws.
    UseLanguage("es");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(LetterManager::RandomActiveLetter("a", false, true));
    EXPECT_EQ(seen, (std::set<std::string>{"a", "e", "i", "o", "u"}));
}

// Distractors must come from the engine's seeded generator alone. Any other source of chance, or
// state carried over between draws, would break the repeat.
TEST_F(LetterManagerTest, RandomDistractorIsTheSameForTheSameSeed)
{
    // Each run joins 20 draws from 50 candidates, the 52 letters of both cases less "M" and "m",
    // so the order of the draws is compared too.
    auto draws = [] {
        std::string out;
        for (int i = 0; i < 20; ++i)
            out += LetterManager::RandomActiveLetter("m", true, false);
        return out;
    };
    engine::Random::Seed(3);
    std::string first = draws();
    engine::Random::Seed(3);
    EXPECT_EQ(draws(), first);
}

// The letter is folded to lower case, looked up in the language's key table, and the key is then
// localised. Spanish returns the key itself, which is why "B" gives "[B]". Russian "а" shares the
// key "[A]" with the Latin letter, and the ru column tells them apart.
TEST_F(LetterManagerTest, PronunciationIsTheLocalisedKeyOfTheLowerCaseLetter)
{
    struct Case {
        const char* language;
        const char* letter;
        const char* spoken;
    };
    const Case cases[] = {
        {"en", "B", "bee"},         {"en", "b", "bee"}, {"en", "7", "seven"}, {"es", "B", "[B]"},
        {"ru", "А", "а-ру"},        {"ru", "а", "а-ру"}, {"ru", "й", "и краткое"}, {"ru", "Ё", "ё-ру"},
        {"ru", "ю", "ю-ру"},        {"ru", "Ш", "ша"},   {"ru", "7", "семь"},
        // A key the file lacks is read as it stands.
        {"en", "c", "[C]"},         {"ru", "г", "[Г]"},
    };
    for (const Case& c : cases) {
        UseLanguage(c.language);
        EXPECT_EQ(LetterManager::GetLetterPronunciation(c.letter), c.spoken) << c.language << " " << c.letter;
    }
}

TEST_F(LetterManagerTest, EveryPronunciationKeyIsInThePackagedLocalisationFile)
{
    // This throws away the fixture loaded in SetUp, so that Entries() below reads the packaged
    // file.
    LocalizationManager::Reset();
    std::set<std::string> sources;
    // Get returns a null pointer for a language the entry lacks, so an entry without its source
    // text is skipped.
    for (auto& entry : LocalizationManager::Entries())
        if (const std::string* es = entry.Get(LocalizationManager::KeyLanguage))
            sources.insert(*es);
    // If the packaged file did not load, this stops here with one clear failure instead of one for
    // each letter.
    ASSERT_FALSE(sources.empty());

    struct Table {
        const std::map<std::string, std::string, std::less<>>& keys;
        std::string letters;
    };
    for (const Table& t : {Table{LetterManager::LetterPronunciationES(), "abcdefghijklmnopqrstuvwxyz123456789"},
                           Table{LetterManager::LetterPronunciationRussian(), LetterManager::letterRussianAutomaticOrder}}) {
        // Equal sizes together with the lookups below prove that the map holds these letters and
        // no others. Code points are counted because a Cyrillic letter takes two bytes.
        EXPECT_EQ(t.keys.size(), Unicode::CodePoints(t.letters).size());
        for (auto& letter : Unicode::CodePoints(t.letters)) {
            auto it = t.keys.find(letter);
            // The iterator is dereferenced on the next line, so a missing letter has to end the
            // test.
            ASSERT_NE(it, t.keys.end()) << letter;
            EXPECT_TRUE(sources.count(it->second)) << "no entry \"" << it->second << "\" for " << letter;
        }
    }
    // Pins the sharing of keys: the Cyrillic letter uses the bracketed key of the fixture's first
    // entry, not one of its own.
    EXPECT_EQ(LetterManager::LetterPronunciationRussian().at("а"), "[A]");
}

} // namespace
