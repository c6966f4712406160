// Abracadino — the tracing game through the real binary and the automation commands: a script
// reads each stroke's checkpoints from the dump and traces them with raw touches, round after
// round, until the game goes on to the story run.
#include <gtest/gtest.h>

#include <sstream>

#include "support/RunProgram.h"
#include "support/Playthrough.h"

namespace {

using test::LastDump;

auto Puntos(const std::string& dump) { return test::StrokePoints(dump); }
std::string Trace(const std::vector<std::pair<int, int>>& pts) { return test::TraceStroke(pts); }

test::ProgramResult Jugar(const std::string& name, const std::string& body)
{
    std::string data = test::FreshDataDir(name);
    std::string script = test::WriteScript(name + ".txt", "expect-scene Menu 45\nload-scene Caligrafia\nexpect-scene Caligrafia 2\nwait 5\n" + body);
    return test::RunProgram(std::string(ABRA_BINARY) + " --headless --seed 3 --system-language es --data-dir " + data +
                            " --script " + script);
}

} // namespace

TEST(TracingScenario, TouchesAlongEveryStrokeWinBothRoundsAndGoOnToTheRun)
{
    // The letter comes back to the same place every round, so its strokes read once serve both.
    std::string traced;
    std::vector<std::string> strokes;
    for (int s = 0; s < 8; ++s) {
        auto r = Jugar("tracing-read", traced + "wait 0.5\ndump\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        auto pts = Puntos(LastDump(r.out));
        if (pts.empty())
            break;
        ASSERT_GE(pts.size(), 2u);
        strokes.push_back(Trace(pts));
        traced += strokes.back();
    }
    ASSERT_GE(strokes.size(), 2u) << "the capital A has more than one stroke";
    std::string both = traced + "wait 6\n" + traced + "wait 4.5\ndump\nexpect-scene Gameplay 10\n";
    auto r = Jugar("tracing-win", both);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string dump = LastDump(r.out);
    EXPECT_NE(dump.find("\"rondasMarcadas\":2"), std::string::npos) << dump;
}

TEST(TracingScenario, LiftingTheFingerHalfWayLeavesNothingDrawn)
{
    auto first = Jugar("tracing-lift-read", "wait 0.5\ndump\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    auto pts = Puntos(LastDump(first.out));
    ASSERT_GE(pts.size(), 4u);
    pts.resize(pts.size() / 2);
    auto r = Jugar("tracing-lift", Trace(pts) + "dump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string dump = LastDump(r.out);
    EXPECT_NE(dump.find("\"tramoActual\":0,\"proximoPunto\":0"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"reinicios\":1"), std::string::npos) << dump;
}
