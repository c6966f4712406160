// Abracadino — tests of the picture-word list and catalogue: filing by initial, top-ups, fresh
// words first, language changes, and the packaged list in every language.
#include "core/ImagesManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/DatosJuego.h"
#include "core/LetterImageList.h"
#include "core/LocalizationManager.h"
#include "engine/app/Services.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Unicode.h"
#include "engine/store/Store.h"
#include "support/EngineFixture.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using List = std::vector<std::shared_ptr<LetterImage>>;

// The picture text is derived from the name, so an entry can be recognised by either. Words are
// simple unless told otherwise, which makes them eligible for the fresh draws.
std::shared_ptr<LetterImage> Word(const std::string& name, bool simple = true)
{
    auto w = std::make_shared<LetterImage>();
    w->Name = name;
    w->Image = "emoji:" + name;
    w->palabraSencilla = simple;
    return w;
}

// Keeps the order given, which matters because the manager files words in list order.
List Words(std::initializer_list<const char*> names)
{
    List list;
    for (const char* n : names)
        list.push_back(Word(n));
    return list;
}

// Reads Name, which stays the same in every language, so expectations remain in Spanish even after
// a language change. The pointers must not be null.
std::vector<std::string> Names(const std::vector<LetterImage*>& images)
{
    std::vector<std::string> out;
    for (auto* i : images)
        out.push_back(i->Name);
    return out;
}

// For checks where the order does not matter. Duplicates collapse here, so a repeated entry would
// go unnoticed.
std::set<std::string> NameSet(const std::vector<LetterImage*>& images)
{
    auto names = Names(images);
    return {names.begin(), names.end()};
}

// The "es" texts equal the Name of the test words, which is how a word finds its translation. The
// Russian column includes ёж and зебра to tell ё from е.
const char* FixtureXml = R"(<?xml version="1.0" encoding="utf-8"?>
<Cadenas>
  <Cadena es="gato" en="cat" ru="кошка" />
  <Cadena es="perro" en="dog" ru="дог" />
  <Cadena es="búho" en="owl" ru="сова" />
  <Cadena es="erizo" en="hedgehog" ru="ёж" />
  <Cadena es="cebra" en="zebra" ru="зебра" />
</Cadenas>
)";

// The manager, the localisation and the services keep static state that would outlive a test, so
// they are reset both before and after each one.
class ImagesManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Quiet mode does not stop LogCapture, which still counts messages in the tests below.
        engine::Log::SetQuiet(true);
        engine::Services::Reset();
        engine::Services::UseStore(engine::Store::OpenInMemory());
        // A fixed seed makes the draws and shuffles the same in every run.
        engine::Random::Seed(11);
        LocalizationManager::Reset();
        LocalizationManager::LoadFromText(FixtureXml, "fixture");
        ImagesManager::Reset();
    }
    void TearDown() override
    {
        ImagesManager::Reset();
        LocalizationManager::Reset();
        engine::Services::Reset();
        engine::Log::SetQuiet(false);
    }
    // The counts live in DatosJuego and so in the store; a word that was never counted gives 0.
    static int Uses(const std::string& name) { return DatosJuego::GetNumeroDeVecesQueSeHaUsadoPalabra(name); }
};

TEST_F(ImagesManagerTest, LettersWithThreeOwnWordsOrFewerAreToppedUpWithWordsThatContainThem)
{
    // Own words first, then the entries that contain the letter, in list order; accents do not
    // count, neither for the initial nor for the top-up.
    ImagesManager::SetLetterImages(Words({"xilófono", "xenón", "yate", "yema", "yoyó", "yogur", "zapato", "zorro",
                                          "zumo", "taxi", "boxeo", "éxito", "rayo", "saxofón", "pez", "mixto",
                                          "paquete", "ábaco", "ñu"}));
    LogCapture log;
    // Asked before anything is built, so even "x", which turns out rare below, answers false.
    EXPECT_FALSE(ImagesManager::IsRareInitial("x"));
    ImagesManager::Initialize(false);

    // The field own counts just the words that begin with the letter, words is the whole list
    // after the top-up, and rare says whether a top-up added something.
    struct Case {
        const char* letter;
        int own;
        std::vector<std::string> words;
        bool rare;
    };
    // "y" has four own words, so "rayo" is not added although it contains the letter. "n" counts
    // "ñu" as its own word and gains three more. "k" has no own word and nothing to add, so it
    // stays empty and is not rare.
    const Case cases[] = {
        {"x", 2, {"xilófono", "xenón", "taxi", "boxeo", "éxito", "saxofón", "mixto"}, true},
        {"y", 4, {"yate", "yema", "yoyó", "yogur"}, false},
        {"z", 3, {"zapato", "zorro", "zumo", "pez"}, true},  // exactly 3 is topped up
        {"q", 0, {"paquete"}, true},
        {"e", 1, {"éxito", "xenón", "yate", "yema", "boxeo", "pez", "paquete"}, true},
        {"n", 1, {"ñu", "xilófono", "xenón", "saxofón"}, true},
        {"k", 0, {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Names(ImagesManager::LetterImages(c.letter)), c.words) << c.letter;
        EXPECT_EQ(ImagesManager::OwnWordCount(c.letter), c.own) << c.letter;
        EXPECT_EQ(ImagesManager::IsRareInitial(c.letter), c.rare) << c.letter;
        EXPECT_EQ(log.Count(std::string("La letra ") + c.letter + " es una inicial rara. Idioma: es"), c.rare ? 1 : 0);
    }
    EXPECT_TRUE(ImagesManager::IsRareInitial("X"));
    // "zapato" contains an a and stands earlier in the list, but own words come before top-ups, so
    // "ábaco" leads.
    EXPECT_EQ(ImagesManager::LetterImages("a").front()->Name, "ábaco");
    EXPECT_EQ(log.Count("Loading pictures"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "La letra k no tiene imágenes. Idioma: es"));
    // The single picture of "q" is a top-up, so this count is taken after topping up. "z" escapes
    // the message with its fourth word, "pez".
    EXPECT_EQ(log.Count("La letra q sólo tiene 1 imágenes. Idioma: es"), 1);
    EXPECT_EQ(log.Count("La letra y sólo tiene"), 0);
    EXPECT_EQ(log.Count("La letra z sólo tiene"), 0);

    // Built once: a second Initialize(false) does nothing, force rebuilds.
    ImagesManager::Initialize(false);
    EXPECT_EQ(log.Count("Loading pictures"), 1);
    ImagesManager::Initialize(true);
    EXPECT_EQ(log.Count("Loading pictures"), 2);
    // A rebuild starts from empty lists: "z" still has its four words and not eight.
    EXPECT_EQ(Names(ImagesManager::LetterImages("z")), cases[2].words);
}

TEST_F(ImagesManagerTest, RepeatedAndMissingEntriesAreLoggedOnceAndLeftOut)
{
    List list = {Word("gato"), nullptr, Word("gato"), Word("gata")};
    // Different pictures tell the two equal names apart, so the test can see that the first entry
    // is the one kept.
    list[0]->Image = "emoji:first";
    list[2]->Image = "emoji:second";
    ImagesManager::SetLetterImages(list);
    LogCapture log;
    ImagesManager::Initialize(true);

    EXPECT_EQ(log.Count("LetterImage repetida: gato"), 1);
    // Positions are counted from 0, and the missing entry is index 1.
    EXPECT_EQ(log.Count("LetterImage nulo en la posición 1"), 1);
    // "gata" differs by one letter, so it is a word of its own and not a repetition.
    ASSERT_EQ(Names(ImagesManager::LetterImages("g")), (std::vector<std::string>{"gato", "gata"}));
    EXPECT_EQ(ImagesManager::LetterImages("g").front()->Image, "emoji:first");
    // The repeated entry is no top-up either.
    EXPECT_EQ(ImagesManager::LetterImages("t"), (std::vector<LetterImage*>{list[0].get(), list[3].get()}));
}

TEST_F(ImagesManagerTest, DrawingGivesEachSimpleUnusedWordOnceThenAnyWord)
{
    // Three words are simple and unused: "mesa", "mono" and "mar". "miel" and "mapa" are not
    // simple, and "moto" gets one use on the next line.
    List list = {Word("mesa"), Word("mono"), Word("mar"), Word("miel", false), Word("mapa", false), Word("moto")};
    DatosJuego::IncrementarNumeroDeVecesQueSeHaUsadoPalabra("moto");
    ImagesManager::SetLetterImages(list);

    std::set<std::string> firstDraws;
    // Three draws use up exactly the three fresh words, since each draw counts a use and takes its
    // word out of the fresh ones. "M" and "m" must share that supply, or a word would come twice.
    for (const char* letra : {"m", "M", "m"}) {
        LetterImage* drawn = ImagesManager::SortearImagen(letra);
        ASSERT_NE(drawn, nullptr);
        firstDraws.insert(drawn->Name);
    }
    EXPECT_EQ(firstDraws, (std::set<std::string>{"mesa", "mono", "mar"}));

    std::set<std::string> later;
    // No fresh word is left, so each draw may give any of the six, including those passed over
    // before.
    for (int i = 0; i < 300; ++i)
        later.insert(ImagesManager::SortearImagen(i % 2 ? "M" : "m")->Name);
    EXPECT_EQ(later, (std::set<std::string>{"mesa", "mono", "mar", "miel", "mapa", "moto"}));
    // Only the fresh draws were counted.
    for (auto& [name, uses] : std::map<std::string, int>{{"mesa", 1}, {"mono", 1}, {"mar", 1}, {"moto", 1}, {"miel", 0}, {"mapa", 0}})
        EXPECT_EQ(Uses(name), uses) << name;

    // Capturing starts after the lists were built, so messages from the build do not enter the
    // total of one line checked at the end.
    LogCapture log;
    EXPECT_EQ(ImagesManager::SortearImagen("k"), nullptr);
    EXPECT_EQ(log.Count("La letra que no tiene imagenes asociadas es: k"), 1);
    EXPECT_EQ(ImagesManager::SortearImagen("7"), nullptr);  // no list at all: nothing to say
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(ImagesManagerTest, ShuffledWordsPutSimpleUnusedWordsFirstAndCountNothing)
{
    // "mono" gets a use below, which leaves "mesa", "mar" and "moto" as the fresh half; the other
    // three must follow them.
    List list = {Word("mesa"), Word("mono"), Word("mar"), Word("miel", false), Word("mapa", false), Word("moto")};
    DatosJuego::IncrementarNumeroDeVecesQueSeHaUsadoPalabra("mono");
    ImagesManager::SetLetterImages(list);

    std::set<std::vector<std::string>> orders;
    for (int i = 0; i < 40; ++i) {
        auto shuffled = Names(ImagesManager::ImagenesDesordenadas(i % 2 ? "M" : "m"));
        ASSERT_EQ(shuffled.size(), 6u);
        // The halves are compared as sets because each is shuffled within itself, while no word
        // may cross from one half to the other.
        EXPECT_EQ(std::set<std::string>(shuffled.begin(), shuffled.begin() + 3), (std::set<std::string>{"mesa", "mar", "moto"}));
        EXPECT_EQ(std::set<std::string>(shuffled.begin() + 3, shuffled.end()), (std::set<std::string>{"mono", "miel", "mapa"}));
        orders.insert(shuffled);
    }
    // Two shuffled halves of three allow 3! × 3! = 36 orders. Forty even shuffles would show about
    // 24 of them, so more than 10 leaves a wide margin.
    EXPECT_GT(orders.size(), 10u);
    // Unlike a draw, a shuffle leaves the counters alone: "mono" keeps the one use from the setup.
    for (auto& w : list)
        EXPECT_EQ(Uses(w->Name), w->Name == "mono" ? 1 : 0) << w->Name;

    LogCapture log;
    EXPECT_TRUE(ImagesManager::ImagenesDesordenadas("K").empty());
    // The letter was asked for as "K" but is logged as "k", so it is lowercased before the lookup.
    EXPECT_EQ(log.Count("letra que no tiene imagenes PORQUE LA LISTA ESTA VACÍA es: k"), 1);

    std::vector<LetterImage*> ordered;
    for (auto& w : list)
        ordered.push_back(w.get());
    // Copied beforehand because RandomizeList empties the vector it is given and returns the
    // entries in a new one.
    auto expected = ordered;
    auto randomized = ImagesManager::RandomizeList(ordered);
    EXPECT_TRUE(ordered.empty());
    EXPECT_TRUE(std::is_permutation(randomized.begin(), randomized.end(), expected.begin(), expected.end()));
}

TEST_F(ImagesManagerTest, ALanguageChangeRefilesTheWordsByTheirNewInitials)
{
    ImagesManager::SetLetterImages(Words({"gato", "perro", "búho", "erizo", "cebra"}));
    LogCapture log;
    EXPECT_EQ(ImagesManager::SortearImagen("g")->NameCurrentLanguage, "gato");
    EXPECT_TRUE(ImagesManager::IsRareInitial("b"));  // búho, topped up with cebra

    // No Initialize call follows: the next draw notices the new language and files the words
    // again.
    LocalizationManager::SetLanguage("ru");
    // This is the Cyrillic К, not the Latin K, and it finds "кошка" whatever the letter case.
    LetterImage* cat = ImagesManager::SortearImagen("К");
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->Name, "gato");
    EXPECT_EQ(cat->NameCurrentLanguage, "кошка");
    EXPECT_EQ(ImagesManager::SortearImagen("g"), nullptr);
    // Rare marks belong to one build, so the mark "b" had in Spanish is gone.
    EXPECT_FALSE(ImagesManager::IsRareInitial("b"));
    // ё is a letter of its own in Russian: the hedgehog is filed under it and not under е.
    EXPECT_EQ(Names(ImagesManager::LetterImages("ё")), std::vector<std::string>{"erizo"});
    EXPECT_EQ(ImagesManager::OwnWordCount("ё"), 1);
    // No Russian word here begins with е; "cebra" comes in as a top-up because "зебра" contains
    // it. "ёж" does not count as containing е.
    EXPECT_EQ(NameSet(ImagesManager::LetterImages("е")), (std::set<std::string>{"cebra"}));
    EXPECT_TRUE(ImagesManager::IsRareInitial("е"));
    EXPECT_TRUE(log.Contains("Idioma: ru"));

    LocalizationManager::SetLanguage("en");
    EXPECT_EQ(ImagesManager::SortearImagen("c")->NameCurrentLanguage, "cat");
    EXPECT_EQ(NameSet(ImagesManager::LetterImages("z")), (std::set<std::string>{"cebra"}));
    // One build for each of the three languages; the other lookups reuse the lists already built.
    EXPECT_EQ(log.Count("Loading pictures"), 3);
}

TEST_F(ImagesManagerTest, ListFileLinesThatAreMalformedAreLoggedAndSkipped)
{
    const std::string text = "\xEF\xBB\xBFName\tImage\tArea\tpalabraSencilla\r\n"
                             "gato\temoji:🐈\tanimales\t1\r\n"
                             "perro\temoji:🐕\tanimales\r\n"
                             "\temoji:❓\tvarios\t1\n"
                             "\n"
                             "rata\temoji:🐀\tanimales\tsí\n"
                             "nube\t\tcielo\t0\n"
                             "3\tapples:3\tnúmeros\t1\n"
                             "rata\temoji:🐀\tanimales\t0\textra\n";
    LogCapture log;
    auto list = LetterImageListSO::FromText(text, "lista.tsv");
    std::vector<std::string> names;
    for (auto& i : list.images)
        names.push_back(i->Name);
    // The "rata" kept is the second one, whose extra fifth column is tolerated; the first was
    // dropped for its flag.
    EXPECT_EQ(names, (std::vector<std::string>{"gato", "3", "rata"}));
    EXPECT_EQ(list.images[0]->Image, "emoji:🐈");
    EXPECT_EQ(list.images[0]->Area, "animales");
    // This row ends in a carriage return, which must be removed before the last column can be read
    // as 1.
    EXPECT_TRUE(list.images[0]->palabraSencilla);
    EXPECT_EQ(list.images[1]->Image, "apples:3");
    EXPECT_FALSE(list.images[2]->palabraSencilla);
    for (const char* at : {"lista.tsv:3: ", "lista.tsv:4: ", "lista.tsv:6: ", "lista.tsv:7: "})
        EXPECT_EQ(log.Count(at), 1) << at;
    EXPECT_EQ(log.Lines().size(), 4u);

    // Columns are found by name; a header without one of them gives no list at all.
    auto reordered = LetterImageListSO::FromText("palabraSencilla\tName\tArea\tImage\n0\tluna\tcielo\temoji:🌙\n", "b.tsv");
    ASSERT_EQ(reordered.images.size(), 1u);
    EXPECT_EQ(reordered.images[0]->Name, "luna");
    EXPECT_EQ(reordered.images[0]->Image, "emoji:🌙");
    log.Clear();
    EXPECT_TRUE(LetterImageListSO::FromText("Name\tImage\tArea\ngato\temoji:🐈\tanimales\n", "c.tsv").images.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "c.tsv:1: "));
}

// Runs the manager as a component in a real scene. The base fixture provides the scene, the
// stepping and the log; the manager's static state is cleared after its setup and before its
// teardown.
class ImagesManagerSceneTest : public test::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        ImagesManager::Reset();
    }
    void TearDown() override
    {
        ImagesManager::Reset();
        EngineFixture::TearDown();
    }
};

TEST_F(ImagesManagerSceneTest, TheScriptHandsItsListOverOnItsFirstFrameAndLeaves)
{
    auto list = std::make_shared<LetterImageListSO>();
    list->images = Words({"gato", "perro"});
    auto* object = scene().CreateObject("Imagenes");
    auto* script = object->AddComponent<ImagesManager>();
    script->imageList = list;
    // Adding the component hands nothing over yet: "t" becomes rare only once a frame has run.
    EXPECT_FALSE(ImagesManager::IsRareInitial("t"));
    Step();

    // Only the component removes itself; the object that carried it is still there to be asked.
    EXPECT_EQ(object->GetComponent<ImagesManager>(), nullptr);
    EXPECT_EQ(log.Count("Loading pictures"), 1);
    // Comparing pointers shows that the lists refer to the very entries of the asset and not to
    // copies.
    EXPECT_EQ(ImagesManager::LetterImages("g"), std::vector<LetterImage*>{list->images[0].get()});
    EXPECT_TRUE(ImagesManager::IsRareInitial("t"));
}

// The packaged list and localisation file: every letter of each language's alphabet must end with
// at least one picture, and every digit with its number picture.
TEST_F(ImagesManagerTest, EveryLetterOfEveryLanguageHasAPictureInThePackagedList)
{
    // SetUp loaded the five-word fixture text. It is dropped here so that the packaged
    // translations are used.
    LocalizationManager::Reset();
    LogCapture log;
    auto list = LetterImageListSO::Load(LetterImageListSO::ResourcePath);
    // The message is evaluated only when the check fails, so front() is not reached on an empty
    // log.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    ASSERT_GT(list.images.size(), 100u);
    ImagesManager::SetLetterImages(list.images);

    for (const char* language : {"es", "en", "fr", "pt", "it", "de", "sv", "ru"}) {
        LocalizationManager::SetLanguage(language);
        // Stops the test if a language was not accepted, since the letters checked below would
        // then belong to another one.
        ASSERT_EQ(LocalizationManager::Language(), language);
        ImagesManager::Initialize(true);
        // Gathers the letters without a picture, so one failure names them all instead of only the
        // first.
        std::string empty;
        // The alphabet follows the current language and is split by code point, because letters
        // such as ё take more than one byte.
        for (auto& letter : engine::Unicode::CodePoints(ImagesManager::Alphabet()))
            if (ImagesManager::LetterImages(letter).empty())
                empty += letter + " ";
        EXPECT_EQ(empty, "") << "letters with no picture in " << language;
        for (char d = '1'; d <= '9'; ++d) {
            const auto& digit = ImagesManager::LetterImages(std::string(1, d));
            ASSERT_FALSE(digit.empty()) << d << " in " << language;
            // The number picture must come first, so for '3' the leading entry has to be
            // "apples:3".
            EXPECT_EQ(digit.front()->Image, std::string("apples:") + d);
        }
    }
}

} // namespace
