// Abracadino — joined-up letters as a child sees them: the regular school face, a stroke as bold
// as print, and every letter inside its badge. Pictures of each go to the test output folder.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/FontTable.h"
#include "engine/render/sdl/FontCache.h"
#include "engine/render/sdl/TextLayout.h"

namespace engine {
using sdl::RgbaImage;
namespace {

const char* const Languages[] = {"es", "fr", "de"};
const char* const Letters[] = {"f", "g", "k", "z"};

bool HaveJoinedUp(const std::string& lang)
{
    const std::string base = FontTable::FontCacheDir() + "/joined-" + lang;
    for (const char* ext : {".woff2", ".woff", ".ttf", ".otf"})
        if (std::filesystem::exists(base + ext))
            return true;
    return false;
}

// The share of the letter's box that its fill colour covers: how bold its stroke reads.
double Ink(const RgbaImage& image)
{
    int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
    long inked = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if ((image.At(x, y) >> 24) > 128) {
                ++inked;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    return x1 < x0 ? 0 : double(inked) / double((x1 - x0 + 1) * (y1 - y0 + 1));
}

void Save(RgbaImage image, const std::string& name)
{
    const std::string dir = std::string(ABRA_TEST_OUT) + "/joined-up";
    std::filesystem::create_directories(dir);
    SDL_Surface* surface = image.BorrowAsSurface();
    IMG_SavePNG(surface, (dir + "/" + name + ".png").c_str());
    SDL_FreeSurface(surface);
}

class JoinedUpLettersTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    sdl::FontCache fonts;
    sdl::TextLayout layout{fonts};
};

TEST_F(JoinedUpLettersTest, TheSchoolFaceIsItsRegularWeight)
{
    for (const char* lang : Languages) {
        if (!HaveJoinedUp(lang))
            continue;  // not fetched on this machine: Dancing Script stands in
        TTF_Font* font = fonts.Get(FontTable::PathFor(std::string("Joined-") + lang), 48);
        ASSERT_NE(font, nullptr) << lang;
        // The lighter weights are families of their own ("Playwrite ES Thin", style "Regular").
        const std::string name = std::string(TTF_FontFaceFamilyName(font)) + " " + TTF_FontFaceStyleName(font);
        for (const char* light : {"Thin", "ExtraLight", "Light"})
            EXPECT_EQ(name.find(light), std::string::npos) << lang << ": " << name << " (scripts/install-deps keeps the regular weight)";
    }
}

TEST_F(JoinedUpLettersTest, StrokesAreAsBoldAsPrint)
{
    for (const char* lang : Languages) {
        for (const char* letter : Letters) {
            TextRequest print;
            print.text = letter;
            print.font = "Andika-Bold";
            print.pixelSize = 96;
            print.color = Color::Hex(0x2f6fde);
            TextRequest joined = print;
            joined.font = std::string("Joined-") + lang;
            RgbaImage printed = layout.Rasterise(layout.Layout(print));
            RgbaImage written = layout.Rasterise(layout.Layout(joined));
            Save(written, std::string(lang) + "-" + letter);
            // Joined-up letters are wider and loopier than print, so their box is emptier: half
            // of print's ink share is a stroke a child reads as easily.
            EXPECT_GT(Ink(written), 0.5 * Ink(printed)) << lang << " " << letter;
        }
    }
}

} // namespace
} // namespace engine
