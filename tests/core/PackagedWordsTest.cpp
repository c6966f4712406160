// Abracadino — the shipped picture words and texts, checked the way the game reads them: enough
// words under every letter of every language for one game of each exercise, every picture drawn
// by the emoji font as one picture, and every text there in all eight languages.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/ImagesManager.h"
#include "core/LetterImageList.h"
#include "core/LocalizationManager.h"
#include "engine/app/Services.h"
#include "engine/core/Log.h"
#include "engine/core/Unicode.h"
#include "engine/render/RenderBackend.h"
#include "engine/store/Store.h"

namespace {

using engine::Unicode;

const std::vector<std::string> Languages = {"es", "en", "fr", "pt", "it", "de", "sv", "ru"};

// How many different words of one letter a game asks for: the initials game shows up to three
// (four rounds without mistakes, one of them always another letter's word) and the tracing game
// one per card (two). The word-building game needs one word of 3 to 6 letters among them.
constexpr size_t WordsOneGameAsks = 3;

// Letters for which a language has fewer child's words with a picture than one game asks for,
// with the count they do have. Their words may come back within one game.
struct ShortLetter {
    const char* language;
    const char* letter;
    size_t words;
};
const ShortLetter ShortLetters[] = {
    {"de", "q", 2},  // Qualle and Quadrat; no other German word a child knows has a q
    {"sv", "q", 1},  // Swedish writes kv: squash is the one word left
};

class PackagedWordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Log::SetQuiet(true);
        engine::Services::Reset();
        engine::Services::UseStore(engine::Store::OpenInMemory());
        LocalizationManager::Reset();
        ImagesManager::Reset();
    }
    void TearDown() override
    {
        ImagesManager::Reset();
        LocalizationManager::Reset();
        engine::Services::Reset();
        engine::Log::SetQuiet(false);
    }
};

// A word the word-building game can lay out as tiles: 3 to 6 letters, no space or hyphen.
bool BuildableWord(const std::string& word)
{
    auto letters = Unicode::CodePoints(word);
    if (letters.size() < 3 || letters.size() > 6)
        return false;
    for (const std::string& c : letters)
        if (c == " " || c == "-" || c == "'" || c == ".")
            return false;
    return true;
}

TEST_F(PackagedWordsTest, EveryLetterOfEveryLanguageHasTheWordsOneGameAsksFor)
{
    auto list = LetterImageListSO::Load(LetterImageListSO::ResourcePath);
    ImagesManager::SetLetterImages(list.images);
    std::map<std::pair<std::string, std::string>, size_t> shortLetters;
    for (const ShortLetter& s : ShortLetters)
        shortLetters[{s.language, s.letter}] = s.words;

    for (const std::string& language : Languages) {
        LocalizationManager::SetLanguage(language);
        ImagesManager::Initialize(true);
        std::string thin, stale, unbuildable;
        for (const std::string& letter : Unicode::CodePoints(ImagesManager::Alphabet())) {
            const auto& words = ImagesManager::LetterImages(letter);
            auto known = shortLetters.find({language, letter});
            size_t needed = known != shortLetters.end() ? known->second : WordsOneGameAsks;
            if (words.size() < needed) {
                thin += " " + letter + " (" + std::to_string(words.size()) + ":";
                for (auto* w : words)
                    thin += " " + w->NameCurrentLanguage;
                thin += ")";
            } else if (known != shortLetters.end() && words.size() >= WordsOneGameAsks) {
                stale += " " + letter;
            }
            bool buildable = false;
            for (auto* w : words)
                buildable = buildable || BuildableWord(w->NameCurrentLanguage);
            if (!buildable)
                unbuildable += " " + letter;
        }
        EXPECT_EQ(thin, "") << "letters of " << language << " with fewer words than one game asks for ("
                            << WordsOneGameAsks << "); the game would repeat them";
        EXPECT_EQ(stale, "") << "letters of " << language << " that have enough words now: take them out of "
                             << "ShortLetters";
        EXPECT_EQ(unbuildable, "") << "letters of " << language << " without a word of 3 to 6 letters to build";
    }
}

// Russian has no word that begins with ы or ь: the game asks which words contain them, and the
// words that do are there in plenty.
TEST_F(PackagedWordsTest, LettersNoWordBeginsWithAreAskedAsContainedLetters)
{
    auto list = LetterImageListSO::Load(LetterImageListSO::ResourcePath);
    ImagesManager::SetLetterImages(list.images);
    LocalizationManager::SetLanguage("ru");
    ImagesManager::Initialize(true);
    for (const char* letter : {"ы", "ь"}) {
        EXPECT_EQ(ImagesManager::OwnWordCount(letter), 0) << letter;
        EXPECT_TRUE(ImagesManager::IsRareInitial(letter)) << letter;
        EXPECT_GE(ImagesManager::LetterImages(letter).size(), 2 * WordsOneGameAsks) << letter;
        for (auto* w : ImagesManager::LetterImages(letter))
            EXPECT_TRUE(Unicode::Contains(w->NameCurrentLanguage, letter)) << w->NameCurrentLanguage;
    }
}

// Every picture is one picture of the emoji font: a code point the font lacks draws a placeholder,
// and a joined sequence the font does not join draws two or more pictures side by side.
TEST_F(PackagedWordsTest, EveryPictureIsOneGlyphOfTheEmojiFont)
{
    auto list = LetterImageListSO::Load(LetterImageListSO::ResourcePath);
    ASSERT_GT(list.images.size(), 100u);
    auto backend = engine::CreateSdlRenderBackend(engine::RenderOptions{});
    ASSERT_NE(backend, nullptr);
    const int oneWide = backend->Info(backend->Sprite("emoji:🦕")).widthPx;
    ASSERT_GT(oneWide, 0);
    EXPECT_GT(backend->Info(backend->Sprite("emoji:🦕🦕")).widthPx, oneWide);  // what a broken sequence looks like

    std::string broken;
    for (auto& entry : list.images) {
        auto info = backend->Info(backend->Sprite(entry->Image));
        if (info.placeholder || (entry->Image.rfind("emoji:", 0) == 0 && info.widthPx != oneWide))
            broken += " " + entry->Name + "=" + entry->Image;
    }
    EXPECT_EQ(broken, "") << "pictures the emoji font does not draw as one glyph";
}

TEST_F(PackagedWordsTest, EveryTextIsThereInAllEightLanguages)
{
    ASSERT_TRUE(LocalizationManager::Load(LocalizationManager::LocalizationFile));
    const auto& entries = LocalizationManager::Entries();
    ASSERT_GT(entries.size(), 500u);
    std::set<std::string> keys;
    std::string missing, repeated;
    for (const auto& entry : entries) {
        const std::string* es = entry.Get("es");
        ASSERT_NE(es, nullptr);
        if (!keys.insert(*es).second)
            repeated += " \"" + *es + "\"";
        for (const std::string& language : Languages) {
            const std::string* text = entry.Get(language);
            if (!text || text->find_first_not_of(" \t\n") == std::string::npos)
                missing += " \"" + *es + "\":" + language;
        }
    }
    EXPECT_EQ(missing, "") << "keys without a text in a language";
    EXPECT_EQ(repeated, "") << "keys written twice (only the first one is ever read)";

    // Every picture word is a key; a word missing here would be shown in Spanish.
    std::string unnamed;
    for (auto& entry : LetterImageListSO::Load(LetterImageListSO::ResourcePath).images)
        if (entry->Image.rfind("apples:", 0) != 0 && !keys.count(entry->Name))
            unnamed += " " + entry->Name;
    EXPECT_EQ(unnamed, "") << "picture words without translations";

    // What the exercise games, their frame and the intro cinematic say, by the Spanish text the
    // code looks up: editing one of these keys silences the sentence in every other language.
    const char* spoken[] = {
        "Escribe la letra", "Escribe el número", "empieza por la letra", "contiene la letra",
        "no contiene la letra", "tomate", "¿Cuántas manzanas hay?",
        "¿Cuáles de estas palabras empiezan por la letra", "¿Cuáles de estas palabras contienen la letra",
        "¿Contiene la letra ?", "La primera letra de...", "Modo fácil", "Pulsa la letra repetida",
        "Pulsa el número repetido", "La letra repetida era...", "El número repetido era...", "Ordena las letras",
        "uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve",
        "¡Inténtalo otra vez!", "¡Lo has conseguido!", "¡Muy bien!", "Saltar",
        "Había una vez seis brujas buenas que hacían magia con las letras.",
        "Un día, un hechizo malo se llevó sus letras y las encerró en la cárcel.",
        "Sin letras, las brujas no pueden hacer magia para salir.",
        "¡Pero un pequeño dinosaurio quiere ayudarlas!",
        "Vuela con él y recoge las letras para las brujas.",
        "Con cada letra, su magia vuelve. ¡Vamos a liberarlas!",
    };
    std::string absent;
    for (const char* key : spoken)
        if (!keys.count(key))
            absent += std::string(" \"") + key + "\"";
    EXPECT_EQ(absent, "") << "sentences of the games that the file lacks";
}

} // namespace
