// Abracadino — the menu in a real window that keeps its picture between frames, drawing again
// only what changed: what a child sees must be the frame drawn whole.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

#include "support/RunProgram.h"
#include "support/Screenshots.h"

TEST(MenuWindow, DrawingOnlyWhatChangedShowsTheSamePictureAsDrawingItAll)
{
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps brings it)";
    // The title after seconds of sparkles and breathing drawn in parts; the witches after the
    // camera's glide and a tab chosen; the title again after the settings panel closed.
    const char* momentos[] = {"titulo", "brujas", "vuelta"};
    std::string shots[2][3];
    for (int parcial = 0; parcial < 2; ++parcial) {
        const std::string tag = parcial ? "parts" : "whole";
        for (int i = 0; i < 3; ++i)
            shots[parcial][i] = std::string(ABRA_TEST_OUT) + "/damage-" + momentos[i] + "-" + tag + ".png";
        std::string script = test::WriteScript(
            "damage-" + tag + ".txt",
            "expect-scene Cinematica 15\nframes 2\ntap-object BotonCinematicaSkip\nexpect-scene Menu 20\nwait 4\n"
            "screenshot " + shots[parcial][0] + "\ntap-object ContenedorBotonPlay\nwait 2.5\ntap-object PestanaEjercicios\n"
            "wait 1\ntap-object PestanaHistoria\nwait 3\nscreenshot " + shots[parcial][1] +
            "\ntap-object BotonAtrasSeleccion\nwait 2\ntap-object BotonConfig\nwait 1\ntap-object BotonConfig\nwait 3\n"
            "screenshot " + shots[parcial][2] + "\nquit\n");
        auto r = test::RunProgram("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ABRA_RENDER_DAMAGE=" +
                                  std::string(parcial ? "1" : "0") + " xvfb-run -a -s '-screen 0 1280x720x24' " +
                                  std::string(ABRA_BINARY) + " --mute --seed 4 --system-language es --data-dir " +
                                  test::FreshDataDir("damage-" + tag) + " --script " + script);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        if (parcial && (r.out + r.err).find("only what changes is drawn again") == std::string::npos)
            GTEST_SKIP() << "this display's renderer does not keep its picture: every frame is drawn whole";
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(test::DifferentPixels(shots[0][i], shots[1][i]), 0) << momentos[i];
}
