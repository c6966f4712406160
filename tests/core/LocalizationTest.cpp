// Abracadino — tests of translation, language changes, diacritics, the export and scene texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/LocalizationManager.h"
#include "core/Localizator.h"
#include "engine/core/Log.h"
#include "engine/core/Unicode.h"
#include "engine/render/TextRenderer.h"
#include "engine/resources/Resources.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;

// Each entry sets up one situation: an attribute that is no language, a missing translation, an
// empty one, a repeated source, an entry nested in another element, and a line break inside a
// text. Several tests count or index these six entries, so a new one changes their expectations.
const char* FixtureXml = R"(<?xml version="1.0" encoding="utf-8"?>
<Cadenas>
  <Cadena es="Hola" en="Hello" fr="Bonjour" ru="Привет" xx="ignored" />
  <Cadena es="Solo español" fr="Seulement" />
  <Cadena es="Vacío" en="" />
  <Cadena es="Hola" en="Second hello" />
  <Grupo><Cadena es="Dentro" en="Inside" /></Grupo>
  <Cadena es="Dos&#10;líneas" en="Two&#10;lines" />
</Cadenas>
)";

// Spanish and Russian differ in the second list, so a font switch can be seen there. The other
// languages have no record, which the tests use for the case of a language without a font.
const char* FixtureFonts = R"({
  "FuentesIdioma": [{"Idioma": "es", "Fuente": "Andika"}, {"Idioma": "ru", "Fuente": "Andika"}],
  "FuentesIdiomaTMPRO": [
    {"Idioma": "es", "Fuente": "Andika", "Ligada": "Joined-es"},
    {"Idioma": "ru", "Fuente": "Andika-Italic", "Ligada": "Andika-Italic"}
  ]
})";

// Binary mode keeps line ends as they are on disk, so the comparisons are byte for byte. A file
// that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Missing parent folders are created first. The stream is a temporary that closes at the end of
// its statement, so the content is on disk before the caller goes on to read it.
void WriteFile(const fs::path& path, std::string_view text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A packaged-resources folder of its own per test, so the files under test are the fixtures.
fs::path FreshRoot()
{
    // The folder takes its name from the running test, so this may be called only from inside one;
    // elsewhere there is no current test and the pointer is null.
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path root = fs::path(ABRA_TEST_OUT) / "localization" / (std::string(info->test_suite_name()) + "." + info->name());
    // Leftovers of an earlier run would turn a missing-file test into one that finds its file. For
    // the same reason a second call within a test wipes what it has already written.
    fs::remove_all(root);
    // The folder exists but stays empty. Tests that need a language or font file write it
    // themselves.
    fs::create_directories(root / "Idiomas");
    return root;
}

// Covers the static manager without a scene. The reset before each test brings back Spanish and
// forgets any loaded table, so a test either loads a text itself or lets the first lookup read the
// file under the resource root.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Log::SetQuiet(true);
        LocalizationManager::Reset();
    }
    void TearDown() override
    {
        LocalizationManager::Reset();
        // Drops the root a test may have set, so the next one does not read from its folder.
        engine::Resources::SetRoot({});
        engine::Log::SetQuiet(false);
    }
    void UseRoot(const fs::path& root) { engine::Resources::SetRoot(root); }

    // As a member it is built before SetUp and destroyed after TearDown, so it also collects lines
    // logged there. Tests that count lines case by case clear it first.
    LogCapture log;
};

// ---- Translation

TEST_F(LocalizationTest, LocalizeFollowsTheFileForEveryKindOfEntry)
{
    ASSERT_TRUE(LocalizationManager::LoadFromText(FixtureXml, "fixture"));
    struct Case {
        const char* language;
        const char* source;
        const char* expected;
        bool logged;
    };
    const Case cases[] = {
        {"es", "Hola", "Hola", false},
        {"es", "Vacío", "Vacío", false},              // Spanish never looks at translations
        {"es", "No está", "No está", false},
        {"en", "Hola", "Hello", false},               // the first of two entries wins
        {"en", "Solo español", "Solo español", false}, // entry without "en"
        {"en", "No está", "No está", false},
        {"en", "hola", "hola", false},                // keys compare byte for byte
        {"en", "Vacío", "", true},
        {"en", "Dentro", "Inside", false},            // entries are taken wherever they stand
        {"en", "Dos\nlíneas", "Two\nlines", false},
        {"fr", "Solo español", "Seulement", false},
        {"ru", "Hola", "Привет", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.source);
        LocalizationManager::SetLanguage(c.language);
        // Clearing after the language change leaves only the lines of the lookup itself to be
        // counted.
        log.Clear();
        EXPECT_EQ(LocalizationManager::Localize(c.source), c.expected);
        std::string line = std::string("unable to localize \"") + c.source + "\" in " + c.language;
        // The count catches a line in the silent cases; the check after it pins the level and full
        // wording in the logged one.
        EXPECT_EQ(log.Count("unable to localize"), c.logged ? 1 : 0);
        EXPECT_EQ(log.Contains(LogLevel::Info, line), c.logged);
    }
}

TEST_F(LocalizationTest, AttributesOutsideTheLanguagesAreDropped)
{
    ASSERT_TRUE(LocalizationManager::LoadFromText(FixtureXml, "fixture"));
    const auto& first = LocalizationManager::Entries().at(0);
    std::vector<std::string> codes;
    for (auto& [code, text] : first.localized)
        codes.push_back(code);
    // The codes come in the order of the attributes in the document, with "xx" gone.
    EXPECT_EQ(codes, (std::vector<std::string>{"es", "en", "fr", "ru"}));
    // The repeated "Hola" and the nested entry both count. Duplicates stay in the table, and it is
    // the lookup that prefers the first.
    EXPECT_EQ(LocalizationManager::Entries().size(), 6u);
}

// ---- The interface language and its change event

TEST_F(LocalizationTest, OnlyARealChangeOfInterfaceLanguageRaisesTheEvent)
{
    // Declared before the subscription whose callback refers to it, so it is destroyed after it.
    int raised = 0;
    engine::Subscription counting = LocalizationManager::AddLanguageChanged([&] { ++raised; });
    struct Step {
        const char* code;
        const char* language;
        int raisedSoFar;
    };
    // The steps build on one another: each starts from the language the previous one left, and the
    // counter is never set back.
    const Step steps[] = {
        {"sw", "es", 0}, {"da", "es", 0}, {"", "es", 0}, {"EN", "es", 0}, {"es", "es", 0},
        {"ru", "ru", 1}, {"ru", "ru", 1}, {"fi", "ru", 1}, {"es", "es", 2}, {"sv", "sv", 3},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.code);
        LocalizationManager::SetLanguage(s.code);
        EXPECT_EQ(LocalizationManager::Language(), s.language);
        EXPECT_EQ(raised, s.raisedSoFar);
    }
}

// Callbacks run in the order of subscription, and the new language is already in place when they
// do, as "first:fr" shows. A subscriber may drop another during the change, so the dispatch has to
// cope with its list shrinking under it.
TEST_F(LocalizationTest, SubscribersRunInOrderAndAnUnsubscribedOneIsSkipped)
{
    std::vector<std::string> calls;
    // Declared ahead of the first callback, which captures it by reference, and filled last so
    // that its turn comes after the one that removes it.
    engine::Subscription third;
    engine::Subscription first = LocalizationManager::AddLanguageChanged([&] {
        calls.push_back("first:" + LocalizationManager::Language());
        third.Reset(); // taken out while the change runs
    });
    engine::Subscription second = LocalizationManager::AddLanguageChanged([&] { calls.push_back("second"); });
    third = LocalizationManager::AddLanguageChanged([&] { calls.push_back("third"); });

    LocalizationManager::SetLanguage("fr");
    EXPECT_EQ(calls, (std::vector<std::string>{"first:fr", "second"}));

    // The ordinary case, with no change under way. The next change also runs the first callback's
    // Reset on a subscription that is already empty, which has to do nothing.
    second.Reset();
    calls.clear();
    LocalizationManager::SetLanguage("de");
    EXPECT_EQ(calls, (std::vector<std::string>{"first:de"}));
}

// ---- Letters compared without their accents

TEST_F(LocalizationTest, RemoveDiacriticsDropsNonSpacingMarksExceptInRussian)
{
    struct Case {
        const char* language;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"es", "á", "a"},
        {"es", "ñ", "n"},
        {"es", "Ñandú", "Nandu"},
        {"es", "a\xCC\x81", "a"},         // a followed by a combining acute
        {"fr", "Ça a été", "Ca a ete"},
        {"de", "Über", "Uber"},
        {"sv", "Åsa", "Asa"},
        {"pt", "ação", "acao"},
        {"en", "ø", "ø"},                 // a letter of its own: nothing to strip
        {"en", "й", "и"},                 // outside Russian the breve is an accent like any other
        {"es", "\xE0\xA4\x83", "\xE0\xA4\x83"}, // a spacing mark (Mc) stays
        {"es", "", ""},
        {"ru", "й", "й"},
        {"ru", "ё", "ё"},
        {"ru", "Ёжик и йогурт", "Ёжик и йогурт"},
        {"ru", "á", "á"},                 // Russian returns its argument as it is
        {"ru", "a\xCC\x81", "a\xCC\x81"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.text);
        LocalizationManager::SetLanguage(c.language);
        EXPECT_EQ(LocalizationManager::RemoveDiacritics(c.text), c.expected);
    }
}

// Uses no manager state, hence no fixture. These functions work on whole code points rather than
// bytes, which the letter games need for two-byte letters such as "Ё".
TEST(UnicodeTest, CaseCodePointsAndBrokenBytes)
{
    using engine::Unicode;
    EXPECT_EQ(Unicode::ToLower("ÁRBOL Ñu ЁЖИК ЙОД Ωmega"), "árbol ñu ёжик йод ωmega");
    EXPECT_EQ(Unicode::FirstCodePoint("Ёж"), "Ё");
    EXPECT_EQ(Unicode::FirstCodePoint(""), "");
    EXPECT_EQ(Unicode::CodePoints("añЖ"), (std::vector<std::string>{"a", "ñ", "Ж"}));
    EXPECT_TRUE(Unicode::Contains("ёжик", "ж"));
    // A precomposed "ё" is one code point, so searching it for "е" finds nothing; the search does
    // not decompose.
    EXPECT_FALSE(Unicode::Contains("ёжик", "е"));
    // Broken bytes come out as U+FFFD, so every result stays valid UTF-8.
    EXPECT_EQ(Unicode::Nfc("a\xFF"), "a\xEF\xBF\xBD");
    // A lead byte without its continuation gives one replacement character, so a truncated text
    // still yields an element instead of vanishing.
    EXPECT_EQ(Unicode::CodePoints("\xC3"), (std::vector<std::string>{"\xEF\xBF\xBD"}));
    // Decomposing splits the letter into "e" and the combining acute U+0301; composing, on the
    // next line, joins them again.
    EXPECT_EQ(Unicode::Nfd("é"), "e\xCC\x81");
    EXPECT_EQ(Unicode::Nfc("e\xCC\x81"), "é");
}

// ---- Maintainers' files

TEST_F(LocalizationTest, ExportCellsQuoteOnlyWhatNeedsIt)
{
    struct Case {
        const char* text;
        const char* cell;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"uno, dos", "\"uno, dos\""},
        {"dijo \"hola\", y se fue", "\"dijo \"\"hola\"\", y se fue\""},
        {"el \"gato\"", "el \"\"gato\"\""},   // quotes alone do not enclose
        {"dos\nlíneas", "\"dos\nlíneas\""},
        {"fin\r", "fin\r"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalizationManager::ExportCell(c.text), c.cell) << c.text;
}

TEST_F(LocalizationTest, ExportWritesTheHeaderAndOneLinePerEntryInFileOrder)
{
    // The attributes are deliberately not in column order, to show that the export goes by
    // language and not by position.
    ASSERT_TRUE(LocalizationManager::LoadFromText(R"(<Cadenas>
      <Cadena en="Hi, there" es="Hola, &quot;amigo&quot;" ru="Привет" />
      <Cadena es="Solo" />
      <Cadena es="Dos&#10;líneas" sv="Två&#10;rader" de="Er sagt &quot;ja&quot;" />
    </Cadenas>)", "fixture"));
    fs::path out = FreshRoot() / "export.csv";
    ASSERT_TRUE(LocalizationManager::Export(out.string()));
    // There are eight fixed columns, and an absent translation leaves its cell empty: "Solo" is
    // followed by seven commas. The last entry spreads over several lines of the file, because the
    // line feeds inside its cells are written as they are.
    EXPECT_EQ(ReadFile(out), "es,en,fr,pt,it,de,sv,ru\n"
                             "\"Hola, \"\"amigo\"\"\",\"Hi, there\",,,,,,Привет\n"
                             "Solo,,,,,,,\n"
                             "\"Dos\nlíneas\",,,,,Er sagt \"\"ja\"\",\"Två\nrader\",\n");
}

TEST_F(LocalizationTest, SaveWritesAFileThatReadsBackTheSame)
{
    ASSERT_TRUE(LocalizationManager::LoadFromText(FixtureXml, "fixture"));
    // A copy, not a reference, because loading the saved text below replaces the table.
    auto before = LocalizationManager::Entries();
    fs::path out = FreshRoot() / "saved.xml";
    ASSERT_TRUE(LocalizationManager::Save(out.string()));
    std::string text = ReadFile(out);
    // Searching backwards from position 0 can match only at the start, so this checks how the file
    // begins.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Cadenas>\n  <Cadena es=\"Hola\" en=\"Hello\"", 0), 0u);
    // The line feed must be written as a character reference: an XML reader turns a raw line break
    // inside an attribute into a space, and the text would no longer match its key.
    EXPECT_NE(text.find("es=\"Dos&#10;líneas\""), std::string::npos);
    EXPECT_EQ(text.find("xx="), std::string::npos);

    ASSERT_TRUE(LocalizationManager::LoadFromText(text, out.string()));
    const auto& after = LocalizationManager::Entries();
    // Guards the indexing below. The nested entry is compared at its place in the flat list, since
    // Entries() keeps no trace of the element around it.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].localized, before[i].localized) << "entry " << i;
}

// ---- Broken and missing files: one line, and the game goes on in Spanish

TEST_F(LocalizationTest, AMalformedFileLogsOnceWithItsOffsetAndTextsStaySpanish)
{
    const std::string broken = "<Cadenas>\n  <Cadena es=\"Hola\" en=\"Hello\">\n</Cadenas>\n";
    fs::path root = FreshRoot();
    WriteFile(root / "Idiomas" / "LanguagesXML.xml", broken);
    // The root has to be set before the first lookup, which is when the file is read.
    UseRoot(root);
    LocalizationManager::SetLanguage("en");

    EXPECT_EQ(LocalizationManager::Localize("Hola"), "Hola");
    EXPECT_EQ(LocalizationManager::Localize("Hola"), "Hola");
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& line = log.Lines()[0].text;
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(line.find("Idiomas/LanguagesXML"), std::string::npos) << line;
    // The inner element is never closed, so the parser trips over the end tag. That tag starts at
    // byte 42 and the reported offset is that of its name, two bytes after "</", so the line says
    // 44.
    EXPECT_NE(line.find("byte " + std::to_string(broken.find("</Cadenas>") + 2)), std::string::npos) << line;
    EXPECT_TRUE(LocalizationManager::Entries().empty());
}

// A repeated attribute is reported at the name of its element, and a second root at its own name.
// Nesting has a limit, and 300 levels are beyond it.
TEST_F(LocalizationTest, BrokenDocumentsAreRefusedWhereTheyBreak)
{
    std::string deep;
    // Each round wraps what is there in one more pair of tags, so the result is well formed apart
    // from its depth.
    for (int i = 0; i < 300; ++i)
        deep = "<g>" + deep + "</g>";
    struct Case {
        std::string text;
        // Left empty where the position is not checked. The "g>" of the deep case fits any of its
        // tags, so the exact limit is not fixed by this test.
        std::string where;  // the text at the reported offset
    };
    const Case cases[] = {
        {"<Cadenas><Cadena es=\"a\" es=\"b\"/></Cadenas>", "Cadena es="},
        {"<Cadenas/><Cadenas/>", "Cadenas/>"},
        {"<Cadenas><Cadena es=\"sin cerrar/></Cadenas>", ""},
        {"", ""},
        {deep, "g>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        log.Clear();
        EXPECT_FALSE(LocalizationManager::LoadFromText(c.text, "prueba.xml"));
        // Asking for the entries after a refused text gives an empty table and does not fall back
        // to the packaged file.
        EXPECT_TRUE(LocalizationManager::Entries().empty());
        ASSERT_EQ(log.Count("prueba.xml: XML mal formado en el byte "), 1);
        if (!c.where.empty()) {
            const std::string& line = log.Lines()[0].text;
            // Skips the five characters of "byte " and reads digits up to the first character that
            // is not one.
            size_t at = std::stoul(line.substr(line.find("byte ") + 5));
            EXPECT_EQ(c.text.compare(at, c.where.size(), c.where), 0) << line;
        }
    }
}

// The document type is accepted and the load succeeds, but references to its entities stay in the
// text as written; neither the outside file nor the inner text is put in their place. The
// predefined &amp; is still decoded, hence the final "&".
TEST_F(LocalizationTest, EntitiesOfADocumentTypeAreNeverExpanded)
{
    ASSERT_TRUE(LocalizationManager::LoadFromText(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE Cadenas [<!ENTITY x SYSTEM \"file:///etc/passwd\"><!ENTITY y \"boom\">]>\n"
        "<Cadenas><Cadena es=\"Hola\" en=\"&x;&y;&amp;\" /></Cadenas>",
        "fixture"));
    LocalizationManager::SetLanguage("en");
    EXPECT_EQ(LocalizationManager::Localize("Hola"), "&x;&y;&");
}

// The root has its language folder but no file in it. Two lookups give one line, so a missing file
// is also tried just once.
TEST_F(LocalizationTest, AMissingFileLeavesSpanishWithOneLine)
{
    UseRoot(FreshRoot());
    LocalizationManager::SetLanguage("de");
    EXPECT_EQ(LocalizationManager::Localize("Hola"), "Hola");
    EXPECT_EQ(LocalizationManager::Localize("Hola"), "Hola");
    EXPECT_EQ(log.Count("Idiomas/LanguagesXML"), 1);
}

// ---- Fonts of the languages

TEST_F(LocalizationTest, ThePackagedFontTableCoversEveryLanguage)
{
    struct Case {
        const char* language;
        const char* ligada;
    };
    const Case cases[] = {{"es", "Joined-es"}, {"en", "Joined-en"}, {"fr", "Joined-fr"}, {"pt", "Joined-pt"},
                          {"it", "Joined-it"}, {"de", "Joined-de"}, {"sv", "Joined-sv"}, {"ru", "Joined-ru"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        LocalizationManager::SetLanguage(c.language);
        EXPECT_EQ(LocalizationManager::ObtenerFuente(), "Andika");
        EXPECT_EQ(LocalizationManager::ObtenerFuenteTMPRO(), "Andika");
        EXPECT_EQ(LocalizationManager::ObtenerFuenteLigada(), c.ligada);
    }
    // A missing record or a table that fails to load could leave a line here.
    EXPECT_TRUE(log.Lines().empty());
}

// Unlike the translations, a font table that failed to load is not remembered: each request tries
// again and logs again. That is why the good file written at the end is picked up without a reset.
TEST_F(LocalizationTest, AMissingOrBrokenFontTableIsLoggedOnEveryRequestUntilItIsThere)
{
    fs::path root = FreshRoot();
    UseRoot(root);
    EXPECT_EQ(LocalizationManager::ObtenerFuenteTMPRO(), std::nullopt);
    EXPECT_EQ(LocalizationManager::ObtenerFuente(), std::nullopt);
    EXPECT_EQ(log.Count("Idiomas/FuentesIdiomas"), 2);

    const std::string cut = "{\"FuentesIdioma\": [ {\"Idioma\": \"es\" ";
    WriteFile(root / "Idiomas" / "FuentesIdiomas.json", cut);
    log.Clear();
    EXPECT_EQ(LocalizationManager::ObtenerFuenteLigada(), std::nullopt);
    // The text is cut off inside an object, so the error lies at its very end, byte 36. It is
    // logged as a warning, while a broken translation file is an error.
    std::string expected = "Idiomas/FuentesIdiomas: JSON mal formado en el byte " + std::to_string(cut.size());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, expected)) << log.Lines()[0].text;

    WriteFile(root / "Idiomas" / "FuentesIdiomas.json", FixtureFonts);
    LocalizationManager::SetLanguage("ru");
    EXPECT_EQ(LocalizationManager::ObtenerFuenteTMPRO(), "Andika-Italic");
    LocalizationManager::SetLanguage("fr");
    EXPECT_EQ(LocalizationManager::ObtenerFuenteTMPRO(), std::nullopt);  // no record for French
}

// ---- Scene texts

class LocalizatorTest : public test::EngineFixture {
protected:
    void SetUp() override
    {
        // The base goes first on the way in and last on the way out, so the engine is running
        // whenever the manager or the root is changed.
        EngineFixture::SetUp();
        LocalizationManager::Reset();
        _root = FreshRoot();
        WriteFile(_root / "Idiomas" / "LanguagesXML.xml", FixtureXml);
        WriteFile(_root / "Idiomas" / "FuentesIdiomas.json", FixtureFonts);
        engine::Resources::SetRoot(_root);
    }
    void TearDown() override
    {
        LocalizationManager::Reset();
        engine::Resources::SetRoot({});
        EngineFixture::TearDown();
    }

    // Returns a plain pointer to a component that lives on an object of the scene; callers reach
    // that object through it to add the localizator. The material is set after the font because a
    // font change also moves the material over to the new font.
    engine::TextRenderer* MakeText(const std::string& text, const std::string& font, const std::string& material)
    {
        auto* object = scene().CreateObject("Titulo");
        auto* renderer = object->AddComponent<engine::TextRenderer>(text);
        renderer->SetFont(font);
        renderer->SetMaterial(material);
        return renderer;
    }

    fs::path _root;
};

// The component has to keep the Spanish source apart from what is shown. If it localised the
// visible text, going from "Hello" to Russian would find no entry and the text would be stuck. The
// font and material are remembered likewise, so French gets back the original pair after Russian
// replaced it.
TEST_F(LocalizatorTest, SwitchingBackAndForthAlwaysTranslatesTheSpanishSource)
{
    auto* text = MakeText("Hola", "Andika", "Andika Outline");
    text->gameObject()->AddComponent<Localizator>();
    struct Step {
        const char* language;
        const char* text;
        const char* font;
        const char* material;
    };
    // The style is what follows the font name: "Andika Outline" with the Russian font becomes
    // "Andika-Italic Outline", and the way back restores the first name.
    const Step steps[] = {
        {"es", "Hola", "Andika", "Andika Outline"},
        {"en", "Hello", "Andika", "Andika Outline"},   // no font record: the designer's font
        {"ru", "Привет", "Andika-Italic", "Andika-Italic Outline"},
        {"fr", "Bonjour", "Andika", "Andika Outline"},
        {"es", "Hola", "Andika", "Andika Outline"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.language);
        LocalizationManager::SetLanguage(s.language);
        EXPECT_EQ(text->text(), s.text);
        EXPECT_EQ(text->font(), s.font);
        EXPECT_EQ(text->material(), s.material);
    }
}

TEST_F(LocalizatorTest, ANewSourceIsKeptAndADisabledTextStopsFollowing)
{
    auto* text = MakeText("Hola", "Andika", "Andika");
    auto* localizator = text->gameObject()->AddComponent<Localizator>();
    LocalizationManager::SetLanguage("fr");
    // Replaces the remembered source and shows its translation at once. The later change to
    // English starts from this text, which has no English attribute and so appears in Spanish.
    localizator->Localizar("Solo español");
    EXPECT_EQ(text->text(), "Seulement");
    LocalizationManager::SetLanguage("en");
    EXPECT_EQ(text->text(), "Solo español");

    // While disabled, the text keeps what it last showed. Enabling it again brings it up to the
    // current language straight away, without waiting for another change.
    localizator->SetEnabled(false);
    LocalizationManager::SetLanguage("fr");
    EXPECT_EQ(text->text(), "Solo español");
    localizator->SetEnabled(true);
    EXPECT_EQ(text->text(), "Seulement");
}

TEST_F(LocalizatorTest, AnUnknownMaterialStyleKeepsTheCurrentMaterial)
{
    // The style "Sombra" has no material under the Russian font, so the localizator finds nothing
    // to assign when the language changes.
    auto* text = MakeText("Hola", "Andika", "Andika Sombra");
    text->gameObject()->AddComponent<Localizator>();
    LocalizationManager::SetLanguage("ru");
    EXPECT_EQ(text->font(), "Andika-Italic");
    // The engine keeps the style across the font change; no material of that style is packaged.
    EXPECT_EQ(text->material(), "Andika-Italic Sombra");
}

// Both ways in, the direct call and the language change, must get by without a text renderer. The
// object's name in the log tells a scene author where the component is misplaced.
TEST_F(LocalizatorTest, AnObjectWithoutTextLogsAndCarriesOn)
{
    auto* object = scene().CreateObject("Boton");
    auto* localizator = object->AddComponent<Localizator>();
    localizator->Localizar("Hola");
    LocalizationManager::SetLanguage("en");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Boton"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Boton"));
}

} // namespace
