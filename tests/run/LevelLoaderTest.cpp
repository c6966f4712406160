// Abracadino — level files: numbers, placement, templates, the end marker, faults and reloads.
#include "support/EngineFixture.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/GameManager.h"
#include "core/LevelTarget.h"
#include "engine/resources/Resources.h"
#include "run/elements/GameplayGroup.h"
#include "run/elements/GameplayLetter.h"
#include "run/elements/Hazard.h"
#include "run/elements/LevelEnd.h"
#include "run/level/LevelLoader.h"
#include "run/elements/PowerUp.h"
#include "run/elements/Star.h"
#include "run/level/TemplateFolder.h"
#include "scenes/LevelElements.h"

using namespace engine;

namespace {

// Feeds small XML texts to LevelLoader and checks the objects, end marker, target and log messages
// that come out. The fixture registers bare templates and creates a loader and an end marker; Load
// wraps a body in a Level element, and Placed and PlacedCount inspect the loader's children
// afterwards. Templates and the end position are static state shared between tests, so the fixture
// clears the templates on both sides. Later tests go through LoadLevel with real files, first from
// a temporary folder and then from the packaged one, using the game's own templates.
constexpr const char* File = "Levels/prueba";

// Builds a template factory that makes one object carrying only component T. Name and tipo are
// captured by value because the factory runs later, whenever the loader places an entry.
template <class T>
TemplateObject Plain(std::string name, int tipo = 0)
{
    return [name, tipo](Scene& s, Transform* parent) {
        auto* go = s.CreateObject(name, parent);
        // Groups are not chosen by type, so this branch leaves tipo unused; the choice is made at
        // compile time, so no Tipo is needed on the group class.
        if constexpr (std::is_same_v<T, GameplayGroup>)
            go->AddComponent<T>();
        else
            go->AddComponent<T>()->Tipo = tipo;
        return go;
    };
}

class LevelLoaderTest : public test::EngineFixture {
protected:
    // The base fixture goes first because the objects below need its scene. Clearing the folder
    // before registering matters, since the first template of a key wins and a leftover one would
    // shadow these.
    void SetUp() override
    {
        EngineFixture::SetUp();
        TemplateFolder::Clear(LevelLoader::TemplatesFolder);
        auto add = [](std::string name, TemplateObject t) {
            TemplateFolder::Register(LevelLoader::TemplatesFolder, std::move(name), std::move(t));
        };
        // Letra1, Iman and Roca share the number 1 on purpose: the section an entry sits in has to
        // decide which of them it means.
        add("Letra0", Plain<GameplayLetter>("Letra0", 0));
        add("Letra1", Plain<GameplayLetter>("Letra1", 1));
        add("Estrella", Plain<Star>("Estrella"));
        add("Iman", Plain<PowerUp>("Iman", 1));
        add("Roca", Plain<Hazard>("Roca", 1));
        add("Grupo", Plain<GameplayGroup>("Grupo"));
        loader = scene().CreateObject("LevelLoader")->AddComponent<LevelLoader>();
        end = scene().CreateObject("LevelEnd")->AddComponent<LevelEnd>();
    }
    // Templates live in a static registry that outlasts the fixture, so they are removed here
    // before the next test starts.
    void TearDown() override
    {
        TemplateFolder::Clear(LevelLoader::TemplatesFolder);
        EngineFixture::TearDown();
    }

    // The target is passed as text, exactly as it will stand in the attribute. File merely labels
    // the text, and it turns up in the logged errors.
    void Load(const std::string& body, const std::string& target = "10")
    {
        loader->LoadFromText("<Level Target=\"" + target + "\">" + body + "</Level>", File);
    }
    // A placed entry: the loader's child (or grandchild, for a group's letters) of that name.
    Transform* Placed(std::string_view name, int nth = 0) const
    {
        for (auto* child : loader->transform()->children()) {
            // The && makes nth drop only when the name matches, so Placed("Letra1", 1) passes over
            // the first Letra1 and returns the second. A child is tried before its own children,
            // and too few matches give null.
            if (child->gameObject()->name() == name && nth-- == 0)
                return child;
            for (auto* grandchild : child->children())
                if (grandchild->gameObject()->name() == name && nth-- == 0)
                    return grandchild;
        }
        return nullptr;
    }
    // Counts direct children, so a group with its letters counts as one.
    int PlacedCount() const { return loader->transform()->childCount(); }

    LevelLoader* loader = nullptr;
    LevelEnd* end = nullptr;
};

// Writes a self-closing element, which is why the groups in these tests are spelled out by hand.
// The tag name is free: these tests use E, L, G and Ok, and the section decides the kind.
std::string Entry(const std::string& attrs, const std::string& tag = "E") { return "<" + tag + " " + attrs + "/>"; }
// Supplies the three attributes every entry must have, so a test adds just the part it is about.
// At(5, 2) starts with position="5.000000,2.000000".
std::string At(float x, float y = 0)
{
    return "position=\"" + std::to_string(x) + "," + std::to_string(y) + "\" rotation=\"0,0,0\" scale=\"1,1\"";
}

} // namespace

TEST(LevelNumbers, ParseAsTheInvariantCultureWithEveryStyle)
{
    struct Case {
        const char* text;
        std::optional<float> value;
    };
    // Parentheses mean a negative number, so "(3.5e1 )" is -35, and a sign may trail, so "2-" is
    // -2. Blanks are allowed around the number and before a trailing sign, but not between a
    // leading sign or parenthesis and the digits. One sign at most is accepted. A value too small
    // becomes 0, while one too large is refused.
    const Case cases[] = {
        {"3.5", 3.5f},        {" 3.5 ", 3.5f},     {"\t-1e0\n", -1.0f}, {"+2", 2.0f},      {"2-", -2.0f},
        {"7 + ", 7.0f},       {"(3)", -3.0f},       {"(3.5e1 )", -35.0f}, {"1E+2", 100.0f},  {"25e-1", 2.5f},
        {".5", 0.5f},         {"5.", 5.0f},         {"-0", -0.0f},       {"007.250", 7.25f}, {"1e-999", 0.0f},
        {"abc", {}},          {"", {}},             {" ", {}},           {"3 4", {}},       {"--3", {}},
        {"+-3", {}},          {"- 3", {}},          {"( 3)", {}},        {"(3", {}},        {"3)", {}},
        {"-(3)", {}},         {"(3)-", {}},         {"1e", {}},          {"e5", {}},        {"3.5.1", {}},
        {"0x10", {}},         {"NaN", {}},          {"Infinity", {}},    {"1e999", {}},     {"3,5x", {}},
        {"3;", {}},
    };
    for (const auto& c : cases) {
        auto parsed = LevelLoader::ParseNumber(c.text);
        // An assertion, not an expectation, because the lines below dereference both optionals.
        ASSERT_EQ(parsed.has_value(), c.value.has_value()) << '"' << c.text << '"';
        if (parsed) {
            EXPECT_FLOAT_EQ(*parsed, *c.value) << '"' << c.text << '"';
            // Zero and negative zero compare equal as floats, so the sign bit is what tells "-0"
            // apart from "0".
            EXPECT_EQ(std::signbit(*parsed), std::signbit(*c.value)) << '"' << c.text << '"';
        }
    }
}

TEST(LevelNumbers, TargetIsAWhole32BitNumber)
{
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // Both ends of the 32-bit range are accepted and one past the top is refused instead of
    // wrapping. The rules are tighter than for ParseNumber: fractions, exponents and a trailing
    // sign all fail, so "5-" is no integer although "2-" is a number.
    const Case cases[] = {{"30", 30},    {" +30 ", 30},  {"-5", -5},          {"-2147483648", INT_MIN},
                          {"2147483647", INT_MAX},       {"2147483648", {}},  {"+-5", {}},
                          {"3.0", {}},   {"1e2", {}},    {"", {}},            {"abc", {}},   {"5-", {}}};
    for (const auto& c : cases)
        EXPECT_EQ(LevelLoader::ParseInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST_F(LevelLoaderTest, EndMarkerLiesFiveUnitsBehindTheRightMostPlacedEntry)
{
    struct Case {
        std::string body;
        float endX;
    };
    // The search for the right-most entry starts at 0: with stars at -3 and -40 the marker lies at
    // 0 + 5 = 5, not at -3 + 5 = 2, and an empty level gives the same 5. In the fourth case the
    // entry at 99 is dropped for its unreadable y, so the star at 12 decides and the end is 17.
    const Case cases[] = {
        {"<Stars>" + Entry(At(10)) + Entry(At(42)) + "</Stars><Hazards>" + Entry("type=\"1\" " + At(30)) + "</Hazards>",
         47},
        {"<Stars>" + Entry(At(-3)) + Entry(At(-40)) + "</Stars>", 5},
        // The letters of a group count; an entry that is not placed does not.
        {"<Groups><G " + At(2) + ">" + Entry("type=\"0\" " + At(42)) + "</G></Groups>", 47},
        {"<Stars>" + Entry(At(12)) + Entry("position=\"99,abc\" rotation=\"0,0,0\" scale=\"1,1\"") + "</Stars>", 17},
        {"", 5},
    };
    for (const auto& c : cases) {
        Load(c.body);
        // The result is published twice, as the static endPos and as the position of the LevelEnd
        // object, and the two must agree.
        EXPECT_FLOAT_EQ(LevelLoader::endPos.x, c.endX) << c.body;
        EXPECT_EQ(end->transform()->position(), (Vec3{c.endX, 0, 0})) << c.body;
    }
}

TEST_F(LevelLoaderTest, PlacesEachEntryWithItsPositionRotationScaleAndSwing)
{
    // The first letter exercises the number styles inside lists: blanks around values, an
    // exponent, and parentheses for a negative phase. The second has too many values and only a
    // vertical swing, and the third has swing values that do not parse.
    Load("<Letters>"
         "<L type=\"0\" position=\" 3.5 , -1e0 \" rotation=\"0, 0, 45\" scale=\"2,3\""
         " horizontalOscillation=\"0.5, 2, 3.1415927\" verticalOscillation=\"1,4,(1.5707964)\"/>"
         "<L type=\"1\" position=\"1,2,99,100\" rotation=\"0,0,0,7\" scale=\"1,1\" verticalOscillation=\"1,1,1\"/>"
         "<L type=\"1\" position=\"4,0\" rotation=\"0,0,0\" scale=\"1,1\""
         " horizontalOscillation=\"x,1,2\" verticalOscillation=\"1,,3\"/>"
         "</Letters>");
    ASSERT_EQ(PlacedCount(), 3);

    Transform* first = Placed("Letra0");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->position(), (Vec3{3.5f, -1, 0}));
    EXPECT_FLOAT_EQ(first->eulerAngles().z, 45);
    // A scale has two values in the file; the x value is used again for z, so "2,3" becomes (2, 3,
    // 2).
    EXPECT_EQ(first->localScale(), (Vec3{2, 3, 2}));
    auto* letter = first->gameObject()->GetComponent<GameplayLetter>();
    // The three swing values go in order to a, w and the phase. The phase is divided by a full
    // turn, so 3.1415927 is stored as 0.5, and p() turns it back into radians.
    EXPECT_FLOAT_EQ(letter->HorizontalOscillation.a, 0.5f);
    EXPECT_FLOAT_EQ(letter->HorizontalOscillation.w, 2);
    EXPECT_FLOAT_EQ(letter->HorizontalOscillation.d, 0.5f) << "the phase is kept as a fraction of a turn";
    EXPECT_FLOAT_EQ(letter->HorizontalOscillation.p(), Oscillation::Pi);
    // "(1.5707964)" is minus a quarter turn, so the stored fraction is -0.25.
    EXPECT_FLOAT_EQ(letter->VerticalOscillation.d, -0.25f);

    // Extra values are ignored; a vertical swing alone is not read.
    auto* second = Placed("Letra1")->gameObject()->GetComponent<GameplayLetter>();
    // The file gives 99 as a third value, yet z stays 0 because two values are read.
    EXPECT_EQ(second->transform()->position(), (Vec3{1, 2, 0}));
    EXPECT_FLOAT_EQ(second->VerticalOscillation.a, 0);

    // Swing numbers that do not parse are 0 and keep the entry.
    auto* third = Placed("Letra1", 1)->gameObject()->GetComponent<GameplayLetter>();
    // In "x,1,2" only the first value is unreadable, so a is 0 while w keeps its 1. The empty
    // middle value of "1,,3" makes w 0 in the same way.
    EXPECT_FLOAT_EQ(third->HorizontalOscillation.a, 0);
    EXPECT_FLOAT_EQ(third->HorizontalOscillation.w, 1);
    EXPECT_FLOAT_EQ(third->VerticalOscillation.w, 0);
    // Unreadable swing values pass without an error, unlike an unreadable position, which drops
    // the entry.
    EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

TEST_F(LevelLoaderTest, SectionsInDocumentOrderAndTypesLookedUpAsText)
{
    // These come after the fixture's templates and repeat their keys, so they must lose. If the
    // later one won, the names checked below would begin with "Otra".
    TemplateFolder::Register(LevelLoader::TemplatesFolder, "OtraLetra1", Plain<GameplayLetter>("OtraLetra1", 1));
    TemplateFolder::Register(LevelLoader::TemplatesFolder, "OtraEstrella", Plain<Star>("OtraEstrella"));
    // The x values number the entries 1 to 8. Entries 2 and 3 fail on their type and entry 4 sits
    // in an unknown section, which leaves 1, 5, 6, 7 and 8 in that order. The second Letters
    // section shows that sections are not merged by kind.
    Load("<Letters>" + Entry("type=\"1\" " + At(1)) + Entry("type=\"01\" " + At(2)) + Entry("type=\" 1\" " + At(3)) +
         "</Letters><Decorado>" + Entry("type=\"1\" " + At(4)) + "</Decorado><Stars>" + Entry(At(5)) +
         "</Stars><Letters>" + Entry("type=\"1\" " + At(6)) + "</Letters>"
         "<PowerUps>" + Entry("type=\"1\" " + At(7)) + "</PowerUps><Hazards>" + Entry("type=\"1\" " + At(8)) +
         "</Hazards>");
    std::vector<std::string> names;
    for (auto* child : loader->transform()->children())
        names.push_back(child->gameObject()->name());
    // The first template of a key wins; "01" and " 1" name no template; other children of "Level"
    // are ignored; the same number is a key of each kind.
    EXPECT_EQ(names, (std::vector<std::string>{"Letra1", "Estrella", "Letra1", "Iman", "Roca"}));
    // One message each for "01" and " 1". The unknown section adds none of these.
    EXPECT_EQ(log.Count("no hay plantilla de letra de tipo"), 2);
}

TEST_F(LevelLoaderTest, GroupLettersAreChildrenOfTheirGroup)
{
    // The first group has two letters; the second has an unreadable y, so it is not placed,
    // although its letter at 50 is well formed.
    Load("<Groups><G " + At(1) + ">" + Entry("type=\"0\" " + At(5, 2)) + Entry("type=\"1\" " + At(6, 3)) +
         "</G><G position=\"2,zz\" rotation=\"0,0,0\" scale=\"1,1\">" + Entry("type=\"0\" " + At(50)) +
         "</G></Groups>");
    ASSERT_EQ(PlacedCount(), 1) << "a group that is not placed leaves its letters out";
    Transform* group = loader->transform()->GetChild(0);
    ASSERT_EQ(group->childCount(), 2);
    // The group stands at x 1. Were the letter's position taken as local, it would end up at x 7
    // instead of 6.
    EXPECT_EQ(group->GetChild(1)->position(), (Vec3{6, 3, 0})) << "letters are placed at world positions";
    // The right-most placed letter is at 6, so the end is 11. Had the letter of the dropped group
    // counted, it would be 55.
    EXPECT_FLOAT_EQ(LevelLoader::endPos.x, 11);
}

TEST_F(LevelLoaderTest, MalformedEntriesAreLoggedWithFileAndLineAndSkipped)
{
    // Placed after every faulty entry, to show that loading goes on past the fault.
    const std::string good = "  <Ok type=\"1\" " + At(1) + "/>\n";
    struct Case {
        std::string section, entry, why;
        // The line number expected in the message; the loose-text case overrides it with 2, the
        // line of its section's tag.
        int line = 3;
    };
    const Case cases[] = {
        {"Hazards", "<E type=\"1\" rotation=\"0,0,0\" scale=\"1,1\" position=\"3\"/>", "\"position\" necesita dos valores"},
        {"Hazards", "<E type=\"1\" position=\"3,4\" scale=\"1,1\"/>", "falta el atributo \"rotation\""},
        {"Hazards", "<E type=\"1\" position=\"3,4\" rotation=\"0,0\" scale=\"1,1\"/>", "\"rotation\" necesita tres"},
        {"Hazards", "<E type=\"1\" position=\"3,abc\" rotation=\"0,0,0\" scale=\"1,1\"/>", "\"abc\", que no es"},
        {"Hazards", "<E " + At(3) + "/>", "falta el atributo \"type\""},
        {"Hazards", "<E type=\"9\" " + At(3) + "/>", "no hay plantilla de obstáculo de tipo \"9\""},
        {"Hazards", "<E type=\"1\" " + At(3) + " horizontalOscillation=\"1,1,1\"/>", "sin \"verticalOscillation\""},
        {"Hazards", "<E type=\"1\" " + At(3) + " horizontalOscillation=\"1,1\" verticalOscillation=\"1,1,1\"/>",
         "necesita tres valores"},
        {"Groups", "<G " + At(3) + " verticalOscillation=\"1,1,1\"><L type=\"0\" " + At(4) + "/></G>",
         "un grupo no lleva oscilación"},
        // Loose text is not an entry: the section that holds it is named.
        {"Hazards", "suelto", "texto suelto", 2},
    };
    for (const auto& c : cases) {
        // Without this, a message from an earlier case could satisfy the checks of the current
        // one.
        log.Clear();
        // The faulty entry sits on line 3, before a good one.
        std::string text = "<Level Target=\"5\">\n<" + c.section + ">\n" + c.entry + "\n" + "</" + c.section +
                           "><Hazards>\n" + good + "</Hazards>\n</Level>";
        loader->LoadFromText(text, File);
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string(File) + ", línea " + std::to_string(c.line)))
            << c.entry;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.why)) << c.entry;
        // Exactly the good entry remains. For the group case this also means that the letter
        // inside the refused group is gone.
        EXPECT_EQ(PlacedCount(), 1) << c.entry;
        // A faulty entry does not disturb the level's own target.
        EXPECT_EQ(loader->scoreTarget, 5);
    }
}

TEST_F(LevelLoaderTest, FaultsOfTheWholeFileLeaveAnEmptyStrip)
{
    struct Case {
        std::string text;
        int target;
        const char* error;
    };
    // A null error means the text must load without complaint. A target that is unreadable or
    // negative becomes 0, while blanks around a valid one are accepted. In the last case the
    // nested Level comes first in document order, so the target is 3 and not 9, although the other
    // sits higher in the tree.
    const Case cases[] = {
        {"<Level Target=\"abc\"/>", 0, "que no es un número entero"},
        {"<Level Target=\"-5\"/>", 0, "\"Target\" tiene \"-5\""},
        {"<Level Target=\" 42 \"/>", 42, nullptr},
        {"<Level/>", 0, "falta el atributo \"Target\""},
        {"<Niveles/>", 0, "no tiene elemento \"Level\""},
        {"<Level Target=\"3\"><Stars>", 0, "no se puede leer"},
        {"", 0, "no se puede leer"},
        // The first "Level" in the document is the level.
        {"<Todo><Otro><Level Target=\"3\"/></Otro><Level Target=\"9\"/></Todo>", 3, nullptr},
    };
    for (const auto& c : cases) {
        // Puts one star at 20 on the strip first, which moves the end to 25. Otherwise an empty
        // strip and an end at 5 could not show that the failed load cleared anything.
        Load("<Stars>" + Entry(At(20)) + "</Stars>");
        log.Clear();
        loader->LoadFromText(c.text, File);
        EXPECT_EQ(loader->scoreTarget, c.target) << c.text;
        EXPECT_EQ(PlacedCount(), 0) << c.text;
        EXPECT_FLOAT_EQ(LevelLoader::endPos.x, 5) << c.text;
        if (c.error)
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << c.text;
        else
            EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << c.text;
    }
}

TEST_F(LevelLoaderTest, AReloadClearsTheStripAtOnceButKeepsTheTutorial)
{
    // The tutorial is a group with four target letters, built from the registered templates. It
    // can be placed before any level is loaded.
    LevelLoader::PlaceTutorial({2, -1, 0});
    GameObject* tutorial = SceneManager::Find("Grupo");
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(tutorial->transform()->childCount(), 4);
    // Above the dinosaur's head, each badge (1.5 across) clear of the others, all within reach of
    // a flight straight up.
    for (int i = 0; i < 4; ++i) {
        Transform* letter = tutorial->transform()->GetChild(i);
        EXPECT_EQ(letter->gameObject()->name(), "Letra0");
        // The tutorial was placed at (2, -1), so letters start at y 1 or higher and stay between x
        // 1.5 and 2.5.
        EXPECT_GE(letter->position().y, -1 + 2.0f);
        EXPECT_LE(std::fabs(letter->position().x - 2), 0.5f);
        // Comparing each letter only with the earlier ones covers all six pairs once.
        for (int j = 0; j < i; ++j)
            EXPECT_GE(Vec3::Distance(letter->position(), tutorial->transform()->GetChild(j)->position()), 1.5f) << i << j;
    }

    Load("<Stars>" + Entry(At(1)) + Entry(At(2)) + "</Stars>");
    // Held as a Ref because it turns false once the object is destroyed; a raw pointer would keep
    // its old value and could not show that.
    Ref<GameObject> old = loader->transform()->GetChild(0)->gameObject();
    Load("<Hazards>" + Entry("type=\"1\" " + At(3)) + "</Hazards>");
    EXPECT_FALSE(old) << "gone before the frame ends";
    ASSERT_EQ(PlacedCount(), 1);
    EXPECT_EQ(loader->transform()->GetChild(0)->gameObject()->name(), "Roca");
    // Comparing pointers proves that it is the same object, not a fresh tutorial built by the
    // reload.
    EXPECT_EQ(SceneManager::Find("Grupo"), tutorial);
    EXPECT_EQ(tutorial->transform()->childCount(), 4);
}

TEST_F(LevelLoaderTest, LoadLevelFallsBackToTheDefaultLevel)
{
    namespace fs = std::filesystem;
    // Works on its own copy of the resource tree in the test output folder, so the packaged levels
    // are not touched.
    fs::path root = fs::path(ABRA_TEST_OUT) / "level-loader";
    fs::create_directories(root / "Levels");
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before any load reads it.
    std::ofstream(root / "Levels" / "default.xml") << "<Level Target=\"30\"><Stars>" << Entry(At(4)) << "</Stars></Level>";
    std::ofstream(root / "Levels" / "3-2.xml") << "<Level Target=\"77\"><Stars>" << Entry(At(8)) << Entry(At(9))
                                               << "</Stars></Level>";
    // Remembered so that the last line can put it back. This test uses expectations only, since an
    // assertion that failed in between would return early and skip that line.
    fs::path before = Resources::Root();
    Resources::SetRoot(root);

    LevelLoader::LoadLevel("Levels/3-2");
    EXPECT_EQ(loader->scoreTarget, 77);
    EXPECT_EQ(PlacedCount(), 2);

    LevelLoader::LoadLevel("");
    EXPECT_EQ(PlacedCount(), 2) << "an empty path clears nothing";

    // There is no such file, so the default level loads: target 30 and one star at 4, which puts
    // the end at 9.
    LevelLoader::LoadLevel("Levels/9-9");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No existe el archivo Levels/9-9"));
    EXPECT_EQ(loader->scoreTarget, 30);
    EXPECT_EQ(PlacedCount(), 1);
    EXPECT_EQ(end->transform()->position(), (Vec3{9, 0, 0}));

    // A file that is not XML is played, and counted, as the default level.
    std::ofstream(root / "Levels" / "roto.xml") << "<Level Target=\"77\"><Stars>" << Entry(At(8));
    std::ofstream(root / "Levels" / "negativo.xml") << "<Level Target=\"-40\"/>";
    LevelLoader::LoadLevel("Levels/roto");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nivel Levels/roto: no se puede leer"));
    EXPECT_EQ(loader->scoreTarget, 30);
    EXPECT_EQ(PlacedCount(), 1);
    // LevelTarget reads the target without building a level and has to agree with the loader about
    // broken files. The value set beforehand tells writing from leaving alone: a negative target
    // turns 12 into 0, while a missing file leaves 12 as it was and logs no error.
    struct TargetCase {
        const char* path;
        int before, target;
        const char* error;
    } targets[] = {{"Levels/3-2", 0, 77, nullptr},
                   {"Levels/roto", 0, 30, "the level file Levels/roto cannot be read"},
                   {"Levels/negativo", 12, 0, "target \"-40\", which is not a whole number"},
                   {"Levels/9-9", 12, 12, nullptr}};
    for (const auto& c : targets) {
        log.Clear();
        GameManager::ObjetivoNivel = c.before;
        LevelTarget::Load(c.path);
        EXPECT_EQ(GameManager::ObjetivoNivel, c.target) << c.path;
        EXPECT_EQ(log.Contains(LogLevel::Error, c.error ? c.error : ""), c.error != nullptr) << c.path;
    }

    // Removes the loader at once, so the next call finds none in the scene. The fixture's loader
    // pointer must not be used from here on.
    SceneManager::DestroyImmediate(loader->gameObject());
    LevelLoader::LoadLevel("Levels/3-2");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "No hay un LevelLoader en la escena"));
    // Without a loader the end position goes back to 0, not to the 5 of an empty level.
    EXPECT_FLOAT_EQ(LevelLoader::endPos.x, 0);
    Resources::SetRoot(before);
}

TEST_F(LevelLoaderTest, TheGameTemplatesServeEveryKindOfEntry)
{
    // Switches from the bare test templates to those of the game, which must cover each type
    // number used below.
    scenes::RegisterLevelElementTemplates();
    std::string body = "<PowerUps>";
    // Power-up types run from 0 to 3 and hazard types from 0 to 4. A new type in the game needs
    // these bounds and the expected counts below raised together.
    for (int t = 0; t < 4; ++t)
        body += Entry("type=\"" + std::to_string(t) + "\" " + At(float(t)));
    body += "</PowerUps><Hazards>";
    for (int t = 0; t < 5; ++t)
        body += Entry("type=\"" + std::to_string(t) + "\" " + At(float(t)));
    body += "</Hazards><Stars>" + Entry(At(1)) + "</Stars><Letters>" + Entry("type=\"0\" " + At(2)) +
            Entry("type=\"1\" " + At(3)) + "</Letters><Groups><G " + At(4) + ">" + Entry("type=\"0\" " + At(5)) +
            "</G></Groups>";
    Load(body);
    EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
    // Four power-ups, five hazards, one star, two letters and one group make 13. The letter inside
    // the group is a grandchild and is not counted.
    ASSERT_EQ(PlacedCount(), 4 + 5 + 1 + 2 + 1);
    int kinds[4] = {};
    for (auto* child : loader->transform()->children()) {
        auto* go = child->gameObject();
        // Each comparison adds 0 or 1, so every slot counts the direct children that carry its
        // component.
        kinds[0] += go->GetComponent<PowerUp>() != nullptr;
        kinds[1] += go->GetComponent<Hazard>() != nullptr;
        kinds[2] += go->GetComponent<GameplayLetter>() != nullptr;
        kinds[3] += go->GetComponent<GameplayGroup>() != nullptr;
        // Everything placed directly must be on the elements layer, except the group, which is
        // exempt from this check.
        EXPECT_TRUE(go->GetComponent<GameplayGroup>() || go->layer() == scenes::LayerElementos);
    }
    EXPECT_EQ(kinds[0], 4);
    EXPECT_EQ(kinds[1], 5);
    EXPECT_EQ(kinds[2], 2);
    EXPECT_EQ(kinds[3], 1);
}

TEST_F(LevelLoaderTest, EveryPackagedLevelLoadsWithoutAFault)
{
    scenes::RegisterLevelElementTemplates();
    int files = 0;
    // Runs over whatever files the folder holds, in no fixed order, so a new level is covered
    // without changing the test.
    for (const auto& file : std::filesystem::directory_iterator(Resources::Root() / "Levels")) {
        if (file.path().extension() != ".xml")
            continue;
        ++files;
        // Level paths are written without the extension, hence the stem.
        std::string path = "Levels/" + file.path().stem().string();
        log.Clear();
        LevelLoader::LoadLevel(path);
        // A file that cannot be parsed would still fill the strip, because the default level takes
        // its place. The logged error is what gives it away.
        EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << path << ": " << (log.Lines().empty() ? "" : log.Lines()[0].text);
        EXPECT_GT(PlacedCount(), 0) << path;
        EXPECT_GT(loader->scoreTarget, 0) << path;
    }
    // Guards against an empty folder, where the loop would pass without checking anything.
    EXPECT_GT(files, 0);
}
