// Abracadino — random play across every scene (scripts/soak): the real game takes a few thousand
// random taps, drags, clicks and back presses without a crash, a hang or a log line it does not
// mean to write; and the soak itself notices each of those when a program does them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

std::string Soak() { return "python3 " + std::string(ABRA_TEST_DIR) + "/../scripts/soak"; }

std::string BuildDir() { return fs::path(ABRA_BINARY).parent_path().string(); }

} // namespace

TEST(Soak, ThreeThousandRandomActionsOverEverySceneFindNothing)
{
    auto r = test::RunProgram(Soak() + " --build " + BuildDir() + " --binary " + ABRA_BINARY +
                              " --actions 3000 --seed 1 --watchdog 120");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("; clean"), std::string::npos) << r.out;
    // The game's own scenes were all played, not only the menu.
    for (const char* scene : {"Menu", "Gameplay", "Caligrafia", "Cinematica"})
        EXPECT_NE(r.out.find(std::string(scene) + " "), std::string::npos) << scene << "\n" << r.out;
    for (const char* kind : {" tap", " click", " drag", " back", " touch"})
        EXPECT_NE(r.out.find(kind), std::string::npos) << kind << "\n" << r.out;
}

// Stand-ins for the game, each doing one thing the soak must catch. They answer every dump of
// the script with a line like the game's, so only their fault tells them apart from a clean run.
TEST(Soak, CatchesACrashAHangAStoppedClockASanitizerReportAndAnUndesignedErrorLine)
{
    struct Case {
        const char* name;
        const char* fault;     // shell lines run after the dumps (or, for the hang, before)
        bool before;
        const char* expected;  // in the soak's report; empty for the clean stand-in
        int frameStep;
    };
    const Case cases[] = {
        {"clean", "", false, "", 1},
        {"crash", "kill -SEGV $$", false, "died of signal 11", 1},
        {"hang", "exec sleep 30", true, "no frame for 2 s", 1},
        {"stopped clock", "", false, "the frame count stood still", 0},
        {"sanitizer", "echo '==7==ERROR: AddressSanitizer: heap-use-after-free on address 0x1' >&2", false,
         "sanitizer report", 1},
        {"error line", "echo '[error] the cauldron fell over' >&2", false, "undesigned error line", 1},
        {"failed command", "echo 'script line 3 (tap): expects X Y' >&2; exit 3", false, "exit code 3", 1},
    };
    fs::path dir = fs::path(ABRA_TEST_OUT) / "soak-stand-ins";
    fs::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = c.name;
        std::replace(file.begin(), file.end(), ' ', '-');
        fs::path program = dir / file;
        {
            std::ofstream f(program);
            f << "#!/bin/sh\n"
                 "for a in \"$@\"; do script=$a; done\n"
              << (c.before ? c.fault : "") << "\n"
              << "n=$(grep -c '^dump$' \"$script\"); i=1\n"
                 "while [ $i -le $n ]; do echo \"{\\\"scene\\\":\\\"Menu\\\",\\\"frame\\\":$((i * " << c.frameStep
              << " + 1))}\"; i=$((i + 1)); done\n"
              << (c.before ? "" : c.fault) << "\n";
        }
        fs::permissions(program, fs::perms::owner_all);
        auto r = test::RunProgram(Soak() + " --binary " + program.string() +
                                  " --scenes Menu --actions 60 --seed 5 --watchdog 2");
        if (*c.expected == '\0') {
            EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
            continue;
        }
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
        // The failure says how to play the same actions again.
        EXPECT_NE(r.out.find("replay: scripts/soak --build build --seed 5 --actions 60"), std::string::npos) << r.out;
    }
}

TEST(Soak, CatchesMemoryThatGrowsAfterTheWarmUp)
{
    // Answers each dump for two seconds, holding 16 MiB more at each one of its second half.
    fs::path program = fs::path(ABRA_TEST_OUT) / "soak-stand-ins" / "growing";
    fs::create_directories(program.parent_path());
    {
        std::ofstream f(program);
        f << "#!/usr/bin/env python3\n"
             "import sys, time\n"
             "n = sum(1 for line in open(sys.argv[-1]) if line.strip() == 'dump')\n"
             "held = []\n"
             "for i in range(n):\n"
             "    print('{\"scene\":\"Menu\",\"frame\":%d}' % (i + 1), flush=True)\n"
             "    if i >= n // 2:\n"
             "        held.append(b'x' * (16 << 20))\n"
             "    time.sleep(2.0 / n)\n";
    }
    fs::permissions(program, fs::perms::owner_all);
    auto r = test::RunProgram(Soak() + " --binary " + program.string() + " --scenes Menu --actions 100 --seed 5");
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("FAILED: resident memory grew from"), std::string::npos) << r.out;
}
