// Abracadino — the tracing game through the real binary and the automation commands: a script
// reads each stroke's checkpoints from the dump and traces them with raw touches, round after
// round, until the game goes on to the story run.
#include <gtest/gtest.h>

#include <sstream>

#include "support/RunProgram.h"

namespace {

std::string LastDump(const std::string& out)
{
    std::string last;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] == '{')
            last = l;
    return last;
}

// The active stroke's checkpoints from a dump, as reference-screen points.
std::vector<std::pair<int, int>> Puntos(const std::string& dump)
{
    std::vector<std::pair<int, int>> out;
    auto at = dump.find("\"puntos\":[");
    if (at == std::string::npos)
        return out;
    std::istringstream in(dump.substr(at + 10, dump.find(']', at) - at - 10));
    std::string x, y;
    while (std::getline(in, x, ',') && std::getline(in, y, ','))
        out.emplace_back(std::stoi(x), std::stoi(y));
    return out;
}

// A finger down on the first checkpoint, through the others a few pixels at a time, and up.
std::string Trace(const std::vector<std::pair<int, int>>& pts)
{
    std::ostringstream s;
    s << "touch 0 began " << pts[0].first << " " << pts[0].second << "\n";
    for (size_t k = 1; k < pts.size(); ++k)
        for (int i = 1; i <= 4; ++i) {
            int x = pts[k - 1].first + (pts[k].first - pts[k - 1].first) * i / 4;
            int y = pts[k - 1].second + (pts[k].second - pts[k - 1].second) * i / 4;
            s << "touch 0 moved " << x << " " << y << "\n";
        }
    s << "touch 0 ended " << pts.back().first << " " << pts.back().second << "\n" << "frames 3\n";
    return s.str();
}

test::ProgramResult Jugar(const std::string& name, const std::string& body)
{
    std::string data = test::FreshDataDir(name);
    std::string script = test::WriteScript(name + ".txt", "expect-scene Menu 15\nload-scene Caligrafia\nexpect-scene Caligrafia 2\nwait 5\n" + body);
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
