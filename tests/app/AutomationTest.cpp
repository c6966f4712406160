// Abracadino — the automation mode and the command line, on the real binaries.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "support/RunProgram.h"

namespace {

std::string Sample(const std::string& data, const std::string& args)
{
    return std::string(ABRA_SAMPLE_BINARY) + " --headless --seed 1 --data-dir " + data + " " + args;
}

} // namespace

TEST(Automation, EveryCommandRunsAgainstTheSampleScene)
{
    std::string out = std::string(ABRA_TEST_OUT) + "/sample-a.png";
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
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] == '{')
            lines.push_back(l);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    for (const char* key : {"\"scene\":", "\"frame\":", "\"time\":", "\"language\":\"es\"", "\"gm\":{\"sample\":true}", "\"objects\":"})
        EXPECT_NE(lines[0].find(key), std::string::npos) << key << " in " << lines[0];
    EXPECT_NE(lines[0].find("\"Button\":{\"taps\":0"), std::string::npos) << lines[0];
    // touch 1 (not a mouse), drag, mouse down and the back key were all seen.
    EXPECT_NE(lines[1].find("\"taps\":2"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("\"backs\":1"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("\"mouseDowns\":4"), std::string::npos) << lines[1]; // drag, mouse, two taps
    EXPECT_NE(lines[2].find("\"scene\":\"SampleB\""), std::string::npos) << lines[2];

    // The screenshot is a 1280×720 picture of what was drawn.
    SDL_Surface* png = IMG_Load(out.c_str());
    ASSERT_NE(png, nullptr) << out;
    EXPECT_EQ(png->w, 1280);
    EXPECT_EQ(png->h, 720);
    SDL_FreeSurface(png);
}

TEST(Automation, FailuresExitWithThreeAndSayWhy)
{
    struct Case {
        const char* name;
        const char* script;
        const char* reason;
    } cases[] = {
        {"expect", "expect-scene Nowhere 0.2\n", "Nowhere"},
        {"unknown", "wait 1\nfly away\n", "unknown command fly"},
        {"arguments", "tap 10\n", "wrong number of arguments"},
        {"object", "tap-object NoSuchThing\n", "NoSuchThing"},
        {"scene", "load-scene Nowhere\n", "Nowhere"},
    };
    for (auto& c : cases) {
        std::string script = test::WriteScript(std::string("fail-") + c.name + ".txt", c.script);
        auto r = test::RunProgram(Sample(test::FreshDataDir(std::string("fail-") + c.name), "--script " + script));
        EXPECT_EQ(r.exitCode, 3) << c.name;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.name << ": " << r.err;
    }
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
    auto r = test::RunProgram("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(ABRA_BINARY) +
                              " --data-dir " + test::FreshDataDir("nodisplay"));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}
