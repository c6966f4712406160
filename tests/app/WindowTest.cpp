// Abracadino — the game in a real window on a virtual display: it opens, draws and closes.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

#include "core/DatosJuego.h"
#include "support/RunProgram.h"
#include "support/SavedData.h"
#include "support/Screenshots.h"

TEST(Window, OpensAFrameOfTheRightSizeAndClosesCleanly)
{
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps brings it)";
    std::string shot = std::string(ABRA_TEST_OUT) + "/window.png";
    std::filesystem::remove(shot);
    std::string script = test::WriteScript("window.txt", "expect-scene company 3\nframes 3\nscreenshot " + shot + "\nquit\n");
    auto r = test::RunProgram("xvfb-run -a -s '-screen 0 1280x720x24' " + std::string(ABRA_BINARY) + " --mute --data-dir " +
                              test::FreshDataDir("window") + " --script " + script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    SDL_Surface* png = IMG_Load(shot.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 1280);
    EXPECT_EQ(png->h, 720);
    SDL_FreeSurface(png);
}

namespace {

// In a window, large pictures are cut into bands around their ink with flat middles (at sizes
// where bands fall between pixels a rasteriser could leave a row out), blended flat colour is
// premultiplied, still groups are painted once into textures and drawn texel for pixel from the
// nearest texel. The menu and a witch's run must come out as with all of that switched off.
void ExpectTheQuickWaysToLookLikeThePlainOnes(int bruja)
{
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps brings it)";
    for (const char* size : {"853x480", "400x226"}) {
        std::string shots[2][2];
        for (int ink = 0; ink < 2; ++ink) {
            const std::string tag = std::string(size) + "-witch" + std::to_string(bruja) + (ink ? "-cut" : "-whole");
            shots[ink][0] = std::string(ABRA_TEST_OUT) + "/ink-menu-" + tag + ".png";
            shots[ink][1] = std::string(ABRA_TEST_OUT) + "/ink-run-" + tag + ".png";
            const std::string data = test::FreshDataDir("ink-" + tag);
            {
                test::SavedData saved(data);
                DatosJuego::SetBrujaSeleccionada(bruja);
            }
            std::string script = test::WriteScript("ink-" + tag + ".txt",
                "expect-scene Cinematica 15\nframes 2\ntap-object BotonCinematicaSkip\nexpect-scene Menu 20\nframes 30\n"
                "screenshot " + shots[ink][0] + "\nload-scene Gameplay\nexpect-scene Gameplay 2\nwait 5\nscreenshot " +
                shots[ink][1] + "\nquit\n");
            const std::string plain =
                ink ? "" : "ABRA_RENDER_INK=0 ABRA_RENDER_NEAREST=0 ABRA_RENDER_PREMULTIPLIED=0 ABRA_RENDER_CACHE=0 ";
            auto r = test::RunProgram("env -u SDL_VIDEODRIVER " + plain + "xvfb-run -a -s '-screen 0 1280x720x24' " +
                                      std::string(ABRA_BINARY) + " --mute --seed 4 --system-language es --window " + size +
                                      " --data-dir " + data + " --script " + script);
            ASSERT_EQ(r.exitCode, 0) << r.err;
        }
        EXPECT_EQ(test::DifferentPixels(shots[0][0], shots[1][0], 8), 0) << "the menu at " << size;
        EXPECT_EQ(test::DifferentPixels(shots[0][1], shots[1][1], 8), 0) << "the run at " << size;
    }
}

} // namespace

// A low sun behind the hills: a glow cut to what shows above them.
TEST(Window, TheQuickWaysOfDrawingLookTheSameAsThePlainOnes) { ExpectTheQuickWaysToLookLikeThePlainOnes(1); }

// A rainbow painted in columns: its translucent edge would show a line where two columns were
// blended over each other, and its bands would shift where a column lies between pixels.
TEST(Window, APaintedRainbowLooksAsItsPicturesDrawnOneByOne) { ExpectTheQuickWaysToLookLikeThePlainOnes(4); }
