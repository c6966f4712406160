// Abracadino — tests of the local analytics sink.
#include "engine/platform/Analytics.h"

#include "engine/core/Log.h"
#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace engine {
namespace {

// "2025-03-01T10:15:00.123Z": ISO-8601 in UTC, to the millisecond.
bool IsUtcTime(const std::string& text)
{
    // Each d stands for one digit and the other characters must match as they are. Only the shape
    // is checked, so a month of 99 would pass.
    const std::string shape = "dddd-dd-ddTdd:dd:dd.dddZ";
    // Equal lengths keep text[i] in range in the loop below.
    if (text.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == 'd' ? !(text[i] >= '0' && text[i] <= '9') : text[i] != shape[i])
            return false;
    return true;
}

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "abra-analytics-XXXXXX";
        // mkdtemp writes the real name over the X's in place, so pattern holds the new directory
        // afterwards and each test works in its own.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        // The datos folder is not created here, so the sink has to make it before it can write.
        _path = _dir + "/datos/analytics.jsonl";
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::ifstream in(_path);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::string _dir;
    std::string _path;
};

TEST_F(AnalyticsTest, EachEventIsOneEscapedJsonLine)
{
    {
        // The inner block ends this session before the next one opens the same file.
        Analytics analytics;
        analytics.Open(_path);
        analytics.Event("home", {{"pantalla", "Menu"}, {"accion", "play-titulo"}});
        analytics.Event("vacío");
        // Covers a quote, a backslash, a line break, a tab and a bare control character, in both
        // the name and the parameters.
        analytics.Event("raro\"\n", {{"k\"ey", "línea\nsegunda \\ \t\x01"}});
    }
    {
        Analytics reopened;  // a later session appends
        reopened.Open(_path);
        reopened.Event("otra");
    }
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    for (auto& line : lines) {
        auto members = Json::ParseObject(line);
        ASSERT_TRUE(members) << line;
        ASSERT_EQ(members->size(), 3u) << line;
        EXPECT_EQ((*members)[0].first, "time");
        EXPECT_TRUE(IsUtcTime((*members)[0].second.text)) << line;
    }
    // Cuts off the time, which differs on each run, so the rest of the line can be compared
    // exactly.
    auto tail = [](const std::string& line) { return line.substr(line.find(",\"event\"")); };
    EXPECT_EQ(tail(lines[0]), R"(,"event":"home","params":{"pantalla":"Menu","accion":"play-titulo"}})");
    EXPECT_EQ(tail(lines[1]), R"(,"event":"vacío","params":{}})");
    EXPECT_EQ(tail(lines[2]), R"(,"event":"raro\"\n","params":{"k\"ey":"línea\nsegunda \\ \t\u0001"}})");
    EXPECT_EQ(tail(lines[3]), R"(,"event":"otra","params":{}})");

    struct stat info {};
    ASSERT_EQ(::stat(_path.c_str(), &info), 0);
    // The mask drops the file type bits. What is left lets the owner read and write, and nobody
    // else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(AnalyticsTest, RecentKeepsTheLatestEventsOldestFirst)
{
    Analytics analytics;  // never opened: events are only remembered
    // The loop includes last, so it sends capacity + 10 events. Numbers 0 to 9 drop out and "10"
    // becomes the oldest.
    const std::size_t last = Analytics::RecentCapacity + 9;
    for (std::size_t i = 0; i <= last; ++i)
        analytics.Event(std::to_string(i), {{"n", std::to_string(i)}});
    auto& recent = analytics.Recent();
    ASSERT_EQ(recent.size(), Analytics::RecentCapacity);
    EXPECT_EQ(recent.front().name, "10");
    EXPECT_EQ(recent.back().name, std::to_string(last));
    EXPECT_EQ(recent.back().params, (Analytics::Params{{"n", std::to_string(last)}}));
    EXPECT_TRUE(IsUtcTime(recent.back().time)) << recent.back().time;
}

TEST_F(AnalyticsTest, AFileThatCannotBeWrittenWarnsOnceAndEventsGoOn)
{
    struct Case {
        const char* name;
        std::string path;
    };
    // Nothing can be created under /proc, so the first path fails on opening. On Linux /dev/full
    // opens normally and then refuses each write as if the disk were full.
    for (auto& c : {Case{"cannot open", "/proc/abracadino-no/analytics.jsonl"}, Case{"disk full", "/dev/full"}}) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Analytics analytics;
        analytics.Open(c.path);
        for (int i = 0; i < 3; ++i)
            analytics.Event("evento");
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.path));
        // Events are still remembered when the file cannot take them.
        EXPECT_EQ(analytics.Recent().size(), 3u);
    }
}

} // namespace
} // namespace engine
