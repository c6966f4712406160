// Abracadino — the game in a real window on a virtual display: it opens, draws and closes.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

#include "support/RunProgram.h"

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
