// Abracadino — the automation mode and the command line, on the real binaries.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "support/RunProgram.h"

namespace {

// Joins the two strings with plain spaces and no quoting, so args can hold several options at
// once.
std::string Sample(const std::string& data, const std::string& args)
{
    // The seed is fixed so that each run draws the same random numbers, and --headless lets the
    // sample run without a display.
    return std::string(ABRA_SAMPLE_BINARY) + " --headless --seed 1 --data-dir " + data + " " + args;
}

} // namespace

// One script goes through the commands, and its three dumps are the checkpoints: before any input,
// after the pointer and key commands with two taps on the button, and after a third tap has
// changed the scene.
TEST(Automation, EveryCommandRunsAgainstTheSampleScene)
{
    std::string out = std::string(ABRA_TEST_OUT) + "/sample-a.png";
    // A picture left by an earlier run would let the check at the end pass even if this run wrote
    // none.
    std::filesystem::remove(out);
    std::string script = test::WriteScript("every-command.txt",
        "# every command of the automation mode\n"
        "expect-scene SampleA 1\n"
        "frames 2\n"
        "wait 0.5   # half a second\n"
        "dump\n"
        "touch 1 began 100 100\n"
        "touch 1 moved 120 110\n"
        "touch 1 stationary 120 110\n"
        "touch 1 ended 120 110\n"
        "drag 200 600 400 600 0.25\n"
        "mouse move 640 360\n"
        "mouse down 640 360\n"
        "mouse up 640 360\n"
        "key back\n"
        "screenshot " + out + "\n"
        "tap-object Button\n"
        "tap 820 540\n"
        "dump\n"
        "tap-object Button\n"
        "expect-scene SampleB 2\n"
        "dump\n"
        "load-scene SampleA\n"
        "expect-scene SampleA 1\n"
        "quit\n");
    auto r = test::RunProgram(Sample(test::FreshDataDir("every"), "--script " + script));
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // Three dumps, one JSON line each, with the documented keys.
    std::vector<std::string> lines = test::DumpLines(r.out);
    // An assertion, not an expectation, because the lines below index all three dumps.
    ASSERT_EQ(lines.size(), 3u) << r.out;
    for (const char* key : {"\"scene\":", "\"frame\":", "\"time\":", "\"language\":\"es\"", "\"gm\":{\"sample\":true}", "\"objects\":"})
        EXPECT_NE(lines[0].find(key), std::string::npos) << key << " in " << lines[0];
    // The starting point for the count: nothing has been pressed before the first dump, so the 2
    // taps in the second come from the script alone.
    EXPECT_NE(lines[0].find("\"Button\":{\"taps\":0"), std::string::npos) << lines[0];
    // touch 1 (not a mouse), drag, mouse down and the back key were all seen.
    EXPECT_NE(lines[1].find("\"taps\":2"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("\"backs\":1"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("\"mouseDowns\":4"), std::string::npos) << lines[1]; // drag, mouse, two taps
    // The third tap on the button, sent after the second dump, is what moves the sample on to
    // SampleB.
    EXPECT_NE(lines[2].find("\"scene\":\"SampleB\""), std::string::npos) << lines[2];

    // The screenshot is a 1280×720 picture of what was drawn.
    SDL_Surface* png = IMG_Load(out.c_str());
    // Stops the test here on failure, since the size checks read through the pointer.
    ASSERT_NE(png, nullptr) << out;
    EXPECT_EQ(png->w, 1280);
    EXPECT_EQ(png->h, 720);
    // The surface belongs to the caller of IMG_Load; the two size checks do not stop the test, so
    // it is freed even when they fail.
    SDL_FreeSurface(png);
}

// Runs each bad script in a process of its own and looks at two things: the exit code and a piece
// of the message on the error output.
TEST(Automation, FailuresExitWithThreeAndSayWhy)
{
    struct Case {
        // Also names the script file and the data folder, so it has to be unique in the table and
        // fit in a file name.
        const char* name;
        const char* script;
        // Only a part of the message, so the wording around it can change without breaking the
        // case.
        const char* reason;
    } cases[] = {
        {"expect", "expect-scene Nowhere 0.2\n", "Nowhere"},
        {"unknown", "wait 1\nfly away\n", "unknown command fly"},
        {"arguments", "tap 10\n", "wrong number of arguments"},
        {"object", "tap-object NoSuchThing\n", "NoSuchThing"},
        {"scene", "load-scene Nowhere\n", "Nowhere"},
        // Numbers no frame count can hold, or no screen: refused, never run as something else.
        {"frames-huge", "frames 1e10\n", "whole number of frames"},
        {"frames-fraction", "frames 2.5\n", "whole number of frames"},
        {"frames-negative", "frames -1\n", "whole number of frames"},
        {"wait-huge", "wait 35791395\n", "expects seconds"},
        {"wait-nan", "wait nan\n", "expects seconds"},
        {"expect-huge", "expect-scene SampleB 1e300\n", "expects NAME [S]"},
        {"drag-huge", "drag 0 0 10 10 1e12\n", "expects X1 Y1 X2 Y2 S"},
        {"touch-finger", "touch 1e20 began 10 10\n", "finger number"},
        {"touch-point", "touch 1 began 1e20 10\n", "coordinates"},
        {"tap-point", "tap 10 -1e39\n", "coordinates"},
        {"click-point", "click inf 10\n", "coordinates"},
        {"mouse-point", "mouse down 1e30 1\n", "coordinates"},
        {"screenshot-device", "screenshot /dev/full\n", "could not write /dev/full"},
        {"screenshot-folder", "screenshot /\n", "could not write /"},
        {"screenshot-missing", "screenshot /nonexistent-folder/shot.png\n", "could not write"},
    };
    // The checks inside are expectations, so one failing case does not hide the ones after it.
    for (auto& c : cases) {
        std::string script = test::WriteScript(std::string("fail-") + c.name + ".txt", c.script);
        auto r = test::RunProgram(Sample(test::FreshDataDir(std::string("fail-") + c.name), "--script " + script));
        // Code 3 stands for a script that failed; a bad command line gives 2, as the test of the
        // unknown option checks.
        EXPECT_EQ(r.exitCode, 3) << c.name;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.name << ": " << r.err;
    }
    // A script path that names a folder runs nothing, and says so.
    auto folder = test::RunProgram(Sample(test::FreshDataDir("fail-folder"), std::string("--script ") + ABRA_TEST_OUT));
    EXPECT_EQ(folder.exitCode, 3);
    EXPECT_NE(folder.err.find("is a folder"), std::string::npos) << folder.err;
}

TEST(Automation, AClickPressesAndReleasesWithinOneFrame)
{
    // The sample's button counts a tap when a press that began on it ends over it.
    std::string script = test::WriteScript("click.txt",
        "expect-scene SampleA 1\n"
        "click 820 540\n"
        "click 820 540\n"
        "dump\n"
        "click 820 540\n"
        "expect-scene SampleB 1\n");
    auto r = test::RunProgram(Sample(test::FreshDataDir("click"), "--script " + script));
    // This also proves the third click: had it not led to SampleB, the last expect-scene would
    // have failed and the exit code would be 3.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The script dumps once, after two clicks, so the whole output can be searched: two presses,
    // two taps, none lost or doubled.
    EXPECT_NE(r.out.find("\"taps\":2"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"mouseDowns\":2"), std::string::npos) << r.out;
}

TEST(CommandLine, HelpListsTheOptionsAndAnUnknownOptionExitsTwo)
{
    auto help = test::RunProgram(std::string(ABRA_BINARY) + " --help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* opt : {"--data-dir", "--headless", "--script", "--seed", "--system-language", "--window",
                            "--fullscreen", "--mute", "--log", "--help", "--version"})
        EXPECT_NE(help.out.find(opt), std::string::npos) << opt;

    auto bad = test::RunProgram(std::string(ABRA_BINARY) + " --fly");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("unknown option --fly"), std::string::npos);
    EXPECT_NE(bad.err.find("usage:"), std::string::npos);
}

TEST(CommandLine, WithoutADisplayTheGameSaysSoAndStops)
{
    // SDL_VIDEODRIVER goes too, because the dummy video the test programs set would let the game
    // start without a display.
    auto r = test::RunProgram("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(ABRA_BINARY) +
                              " --data-dir " + test::FreshDataDir("nodisplay"));
    EXPECT_NE(r.exitCode, 0);
    // The message has to name the option that lets the game run without one.
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

namespace {

// The number after "key": in the dump's entry for an object (the first dump line that has it).
double ObjectNumber(const std::string& dump, const std::string& object, const std::string& key)
{
    // The search for the key runs forward from the object's opening brace and does not stop at its
    // end, so ask only for keys that the object's entry holds.
    auto at = dump.find("\"" + object + "\":{");
    at = at == std::string::npos ? at : dump.find("\"" + key + "\":", at);
    // Not a number rather than 0, which could pass for a real height: comparisons such as > are
    // false with it, so a missing entry fails the checks.
    if (at == std::string::npos)
        return std::nan("");
    // The 3 skips the two quotes and the colon: for the key y, the text "y": is 1 + 3 = 4
    // characters long. strtod then stops at the comma or brace after the number.
    return std::strtod(dump.c_str() + at + key.size() + 3, nullptr);
}

} // namespace

TEST(Automation, QuickClicksReachTheRun)
{
    // A click above the dinosaur lifts it; one on the pause button (bottom right) pauses.
    std::string script = test::WriteScript("run-clicks.txt",
        "expect-scene Cinematica 5\n"
        "frames 2\n"
        "tap-object BotonCinematicaSkip\n"
        "expect-scene Menu 5\n"
        "load-scene Gameplay\n"
        "expect-scene Gameplay 2\n"
        "wait 6\n"
        "dump\n"
        "click 335 300\n"
        "frames 3\n"
        "dump\n"
        "click 1218 657\n"
        "dump\n");
    auto r = test::RunProgram(std::string(ABRA_BINARY) + " --headless --seed 5 --system-language es --data-dir " +
                              test::FreshDataDir("run-clicks") + " --script " + script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> dumps = test::DumpLines(r.out);
    ASSERT_EQ(dumps.size(), 3u) << r.out;
    // The height before any click, which the later dumps are measured against.
    double ground = ObjectNumber(dumps[0], "Avatar0", "y");
    EXPECT_GT(ObjectNumber(dumps[1], "Avatar0", "y"), ground + 0.1) << "a tap's hop, not a twitch";
    EXPECT_EQ(ObjectNumber(dumps[1], "Avatar0", "velocidad") > 0, true) << "still rising three frames on";
    // The key that follows is part of the match, so this depends on the order in which the dump
    // writes pausa and avatar.
    auto paused = [](const std::string& dump) { return dump.find("\"pausa\":true,\"avatar\"") != std::string::npos; };
    // The first click must only lift the dinosaur; a pause here would mean that it reached the
    // button as well.
    EXPECT_FALSE(paused(dumps[1]));
    EXPECT_TRUE(paused(dumps[2])) << "the pause button answers a quick click";
}

TEST(Automation, ARealQuickClickInAWindowReachesTheRun)
{
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps brings them)";
    // The game marks the moment the run is on screen with a screenshot; then the X server gets a
    // press and a release at once, as from a touchpad tap: above the dinosaur, then on the pause.
    std::string ready = std::string(ABRA_TEST_OUT) + "/window-click-ready.png";
    // The driver script waits for this file to appear, so an old one would make it click before
    // the run has begun.
    std::filesystem::remove(ready);
    std::string commands = "expect-scene Cinematica 15\nframes 2\ntap-object BotonCinematicaSkip\nexpect-scene Menu 5\nload-scene Gameplay\nexpect-scene Gameplay 2\nwait 6\nscreenshot " + ready + "\n";
    // The clicks come from outside at moments the script cannot know, so it samples 300 frames,
    // one dump every 3, instead of dumping after each click.
    for (int i = 0; i < 100; ++i)
        commands += "frames 3\ndump\n";
    std::string script = test::WriteScript("window-click.txt", commands);
    // The game runs in the background while the shell polls for the screenshot, at most 300 times
    // 0.1 s, about 30 s, and then clicks twice, a second apart. The final wait hands on the game's
    // own exit code, which is the one checked below.
    std::string driver = test::WriteScript("window-click.sh",
        // The test programs pin SDL to its dummy video: this one needs the virtual display.
        "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " + std::string(ABRA_BINARY) + " --seed 5 --system-language es --data-dir " +
        test::FreshDataDir("window-click") + " --script " + script + " &\n"
        "game=$!\n"
        "for i in $(seq 1 300); do [ -s " + ready + " ] && break; sleep 0.1; done\n"
        "sleep 0.3; xdotool mousemove 335 300 click 1\n"
        "sleep 1; xdotool mousemove 1218 657 click 1\n"
        "wait $game\n");
    // With -a, xvfb-run picks a free display number, so a server already running does not get in
    // the way.
    auto r = test::RunProgram("xvfb-run -a -s '-screen 0 1280x720x24' sh " + driver);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The -1e9 marks that no height has been read yet; the loop takes ground from the dump it sees
    // while the mark is still there.
    double ground = 0, highest = -1e9;
    bool pausedAfterHop = false, pausedBeforeHop = false;
    for (const std::string& l : test::DumpLines(r.out)) {
        double y = ObjectNumber(l, "Avatar0", "y");
        if (highest == -1e9)
            ground = y;
        bool paused = l.find("\"pausa\":true,\"avatar\"") != std::string::npos;
        (highest > ground + 0.1 ? pausedAfterHop : pausedBeforeHop) |= paused;
        // Raised after the pause has been filed, so each dump is judged by the heights before it.
        // With ground at 1.0, a dump at 1.3 still counts as before the hop, and the next one as
        // after it.
        highest = std::max(highest, y);
    }
    EXPECT_GT(highest, ground + 0.1) << "the tap above the dinosaur lifted it";
    // Together with the next check this fixes the order: the lift is seen first, the pause later.
    EXPECT_FALSE(pausedBeforeHop);
    EXPECT_TRUE(pausedAfterHop) << "the tap on the pause button paused";
}
