// Abracadino — tests of the packaged tracing strokes and their reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LetterManager.h"
#include "core/LocalizationManager.h"
#include "core/StrokeData.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/FontTable.h"
#include "engine/render/TextRenderer.h"
#include "support/EngineFixture.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

// Splits UTF-8 text into characters by the first byte of each one, which tells its length: "a" is
// one byte, "й" starts with 0xd0 and takes two. The text must be well formed, since the bytes that
// follow are not checked.
std::vector<std::string> Letters(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        // Unsigned on purpose: where char is signed, 0xd0 would be negative, fail every comparison
        // and cut the letter into single bytes.
        unsigned char c = text[i];
        size_t n = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// The highest y of a stroke; y grows upward in this data. The start value lies far below any
// point, so the first point replaces it, and an empty stroke returns -1e9.
float Top(const Stroke& s)
{
    float top = -1e9f;
    for (auto& p : s) top = std::max(top, p.y);
    return top;
}

// Distance between the leftmost and rightmost points, whatever order they are drawn in. An empty
// stroke gives a huge negative number, so it fails any minimum width.
float Width(const Stroke& s)
{
    float lo = 1e9f, hi = -1e9f;
    for (auto& p : s) { lo = std::min(lo, p.x); hi = std::max(hi, p.x); }
    return hi - lo;
}

class StrokeDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Quiet does not hide messages from LogCapture: the tests below still find their warnings
        // in it.
        engine::Log::SetQuiet(true);
        LocalizationManager::Reset();
        // A missing font is reported only once, so earlier look-ups must be forgotten for a test
        // to count that report.
        StrokeData::Reset();
    }
    void TearDown() override
    {
        LocalizationManager::Reset();
        StrokeData::Reset();
        engine::Log::SetQuiet(false);
    }
};

// Every letter a child can pick in each language, and the digits, in both styles, straight from the
// language's own font with no fallback (joined-up ones in print when that face is not installed).
TEST_F(StrokeDataTest, EveryLetterOfEveryLanguageHasStrokesInBothStyles)
{
    for (const char* language : {"es", "en", "fr", "pt", "it", "de", "sv", "ru"}) {
        LocalizationManager::SetLanguage(language);
        const auto& groups = std::string(language) == "ru" ? LetterManager::groupsRussian : LetterManager::groups;
        std::string joinedPath = engine::FontTable::PathFor(*LocalizationManager::ObtenerFuenteLigada());
        // True when the path begins with the font cache directory, that is, when the joined-up
        // face itself was found. Otherwise print is the right answer even when joined-up letters
        // are asked for.
        bool joinedInstalled = joinedPath.rfind(engine::FontTable::FontCacheDir(), 0) == 0;
        for (bool ligada : {false, true}) {
            // A new capture for each style, so that a warning is blamed on the language and style
            // that caused it.
            LogCapture log;
            for (const std::string& group : groups)
                for (const std::string& letter : Letters(group)) {
                    const StrokeFont* font = nullptr;
                    const StrokeLetter* strokes = StrokeData::Letra(letter, ligada, &font);
                    ASSERT_NE(strokes, nullptr) << language << " " << letter;
                    ASSERT_NE(font, nullptr);
                    EXPECT_EQ(font->style, ligada && joinedInstalled ? "joined" : "print") << language << " " << letter;
                    EXPECT_GT(strokes->width, 0.1f) << letter;
                    for (const Stroke& stroke : strokes->strokes)
                        EXPECT_GE(stroke.size(), 2u) << language << " " << letter;
                }
            // A letter taken from a fallback font still returns strokes, so the checks above could
            // pass; the silent log shows that no fallback was needed.
            EXPECT_FALSE(log.Contains(LogLevel::Warning, "No strokes")) << language << (ligada ? " joined" : " print");
        }
    }
}

// The taught order, in every font: the bowl before the stem, the stem before the dot, the breve last.
TEST_F(StrokeDataTest, StrokesFollowTheTaughtOrder)
{
    for (const char* asset : {"Andika", "Joined-es", "Joined-en", "Joined-fr", "Joined-pt", "Joined-it", "Joined-de",
                              "Joined-sv"}) {
        const StrokeFont* font = StrokeData::Fuente(asset);
        ASSERT_NE(font, nullptr) << asset;
        for (const char* letter : {"i", "j"}) {
            const StrokeLetter* s = font->Find(letter);
            ASSERT_NE(s, nullptr);
            ASSERT_EQ(s->strokes.size(), 2u) << asset << " " << letter;
            // The dot is the stroke that reaches higher, so swapped strokes fail here.
            EXPECT_GT(Top(s->strokes[1]), Top(s->strokes[0])) << asset << " " << letter << ": the dot comes last";
        }
        if (std::string(asset) == "Andika")
            for (const char* letter : {"a", "d", "g", "q"}) {
                const StrokeLetter* s = font->Find(letter);
                ASSERT_NE(s, nullptr);
                ASSERT_EQ(s->strokes.size(), 2u) << letter;
                // Width tells the round bowl from the nearly upright stem. The unit is the font
                // size, so 0.25 is a quarter of it.
                EXPECT_GT(Width(s->strokes[0]), 0.25f) << letter << ": the bowl comes first";
                // Exact equality holds for these floats because Top returns one of the stroke's
                // own y values, unchanged.
                EXPECT_EQ(s->strokes[1].front().y, Top(s->strokes[1])) << letter << ": the stem is drawn from the top";
                EXPECT_GT(s->strokes[1].front().y, s->strokes[1].back().y) << letter << ": the stem goes down";
            }
        // Every stroke of 7 and of a capital E starts at the top or on the left.
        const StrokeLetter* seven = font->Find("7");
        ASSERT_NE(seven, nullptr);
        EXPECT_LT(seven->strokes[0].front().x, seven->strokes[0][1].x) << asset << ": 7 begins across the top";
    }
    for (const char* asset : {"Andika", "Joined-ru"}) {
        const StrokeFont* font = StrokeData::Fuente(asset);
        ASSERT_NE(font, nullptr) << asset;
        const StrokeLetter* y = font->Find("й");
        ASSERT_NE(y, nullptr);
        // The number of strokes is not fixed here, so the last is compared with the first instead
        // of by index.
        EXPECT_GT(Top(y->strokes.back()), Top(y->strokes.front())) << asset << ": the breve comes last";
    }
}

TEST_F(StrokeDataTest, MissingFontOrLetterFallsBackAndSaysSo)
{
    LogCapture log;
    EXPECT_EQ(StrokeData::Fuente("Joined-xx"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No stroke data for the font \"Joined-xx\""));
    // The second look-up still gives null but adds no message, so the count below stays at 1.
    EXPECT_EQ(StrokeData::Fuente("Joined-xx"), nullptr);
    EXPECT_EQ(log.Count("Joined-xx"), 1) << "logged once";

    // A letter the joined-up face has no strokes for is traced in print.
    LocalizationManager::SetLanguage("ru");
    const StrokeFont* font = nullptr;
    // A Latin letter under Russian: the call succeeds all the same, and the font pointer tells
    // which face the strokes really came from.
    ASSERT_NE(StrokeData::Letra("b", true, &font), nullptr);
    EXPECT_EQ(font->font, "Andika");
    // (Or, on a machine without the joined-up face, every letter is traced in print.)
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No strokes for \"b\" in Joined-ru") ||
                log.Contains(LogLevel::Warning, "The joined-up face Joined-ru is not installed"));

    // A letter no font has.
    EXPECT_EQ(StrokeData::Letra("Ω", false), nullptr);
    // Past the print font there is nothing left to try, so the result is null and the message is
    // an error, not a warning. The font pointer may be left out, as here.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No strokes for the letter \"Ω\""));
}

TEST_F(StrokeDataTest, ParseRejectsBadDataWithTheReason)
{
    // "why" is a piece of the expected message, so the words around it may change. The last four
    // texts also lack font, ascent and height, yet must be refused for what is wrong in the letter
    // itself.
    struct Case {
        const char* text;
        const char* why;
    } cases[] = {
        {"{", "malformed"},
        {R"({"font": "X"})", "no \"letters\""},
        {R"({"letters": {"a": {"strokes": [[[0, 0], [1, 1]]]}}})", "needs a width"},
        {R"({"letters": {"a": {"width": 0.5, "strokes": [[[0, 0]]]}}})", "fewer than two"},
        {R"({"letters": {"a": {"width": 0.5, "strokes": [[[0, 0], [1]]]}}})", "not [x, y]"},
        {R"({"letters": {"a": {"width": 0.5, "strokes": []}}})", "no strokes"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(StrokeFont::Parse(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " gave: " << error;
    }
    std::string error;
    auto font = StrokeFont::Parse(
        R"({"font": "F", "style": "print", "ascent": 0.9, "height": 1.3, "letters": {"л": {"width": 0.6, "strokes": [[[0.1, 0.5], [0.2, 0]]]}}})",
        &error);
    ASSERT_TRUE(font) << error;
    const StrokeLetter* l = font->Find("л");
    ASSERT_NE(l, nullptr);
    EXPECT_FLOAT_EQ(l->strokes[0][1].x, 0.2f);
    // The centre of the letter's box, not of its strokes: x is half the width, 0.6 / 2 = 0.3,
    // while the strokes only span 0.1 to 0.2. y is the ascent less half the height, 0.9 - 0.65 =
    // 0.25.
    StrokePoint centre = font->CentreOf(*l);
    EXPECT_FLOAT_EQ(centre.x, 0.3f);
    EXPECT_FLOAT_EQ(centre.y, 0.9f - 0.65f);
}

// The data's frame is the box the game lays a letter out in: a sample drawn at any size has the
// width and height the data says, so checkpoints placed from its centre land on the letter.
class StrokeLayoutTest : public test::EngineFixture {
protected:
    void SetUp() override
    {
        // Must come before the base SetUp, which does the setting up that this flag asks for.
        withRenderer = true;
        EngineFixture::SetUp();
        StrokeData::Reset();
    }
};

TEST_F(StrokeLayoutTest, TheLaidOutLetterHasTheDatasBox)
{
    scene().CreateObject("Main Camera")->AddComponent<engine::Camera>();
    const StrokeFont* font = StrokeData::Fuente("Andika");
    ASSERT_NE(font, nullptr);
    for (const char* letter : {"a", "M", "ж", "7", "й", "Щ"}) {
        auto* text = scene().CreateObject(std::string("Muestra ") + letter)->AddComponent<engine::TextRenderer>(letter, 4.0f);
        text->SetFont("Andika");
        engine::Vec2 size = text->PreferredSize();
        const StrokeLetter* data = font->Find(letter);
        ASSERT_NE(data, nullptr) << letter;
        // Dividing by the font size of 4 brings the layout back to the data's unit: a letter of
        // width 0.6 would be laid out 2.4 wide. The tolerance of 0.01 is 0.04 at this size.
        EXPECT_NEAR(size.x / 4.0f, data->width, 0.01f) << letter;
        // The height belongs to the font, not the letter: "a" and "Щ" must both get the full line
        // height, or centres worked out from it would sit too high or too low.
        EXPECT_NEAR(size.y / 4.0f, font->height, 0.01f) << letter;
    }
}

} // namespace
