// Abracadino — the real game started on a data folder holding strange things: it never waits on
// them, says what it found, and plays on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

// `timeout` turns a hang into exit code 124 instead of a stuck suite.
test::ProgramResult Play(const std::string& data)
{
    std::string script = test::WriteScript("data-folder.txt", "expect-scene Cinematica 10\nframes 2\ntap-object BotonCinematicaSkip\nexpect-scene Menu 45\n");
    return test::RunProgram("timeout 60 " + std::string(ABRA_BINARY) + " --headless --system-language es --data-dir " +
                            data + " --script " + script);
}

mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

TEST(DataFolderScenario, FifosInPlaceOfTheGamesFilesNeitherHangTheStartNorStopTheGame)
{
    std::string data = test::FreshDataDir("fifos");
    for (const char* name : {"abracadino.db", "settings.json", "analytics.jsonl", "abracadino.log"})
        ASSERT_EQ(::mkfifo((data + "/" + name).c_str(), 0600), 0) << name;

    auto r = Play(data);
    ASSERT_EQ(r.exitCode, 0) << (r.exitCode == 124 ? "the start hung" : r.err);
    for (const char* line : {"Settings: cannot read", "Analytics: cannot open", "cannot write the log file",
                             "Store: " /* the store's FIFO is moved aside */})
        EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
    EXPECT_NE(r.err.find("a FIFO, not a regular file); moved it aside"), std::string::npos) << r.err;

    // The store started afresh as a plain file; the other FIFOs were left as they were.
    EXPECT_TRUE(fs::is_regular_file(data + "/abracadino.db"));
    for (const char* name : {"settings.json", "analytics.jsonl", "abracadino.log"})
        EXPECT_TRUE(fs::is_fifo(data + "/" + name)) << name;
}

TEST(DataFolderScenario, AFolderOpenToOthersIsReportedInThePrivateLog)
{
    std::string data = test::FreshDataDir("open-folder");
    ::chmod(data.c_str(), 0755);
    // A log an older version left readable to all.
    std::ofstream(data + "/abracadino.log") << "[info] an older run\n";
    ::chmod((data + "/abracadino.log").c_str(), 0644);

    auto r = Play(data);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ModeOf(data + "/abracadino.log"), 0600u);
    std::ifstream in(data + "/abracadino.log");
    std::string log((std::istreambuf_iterator<char>(in)), {});
    // Written while the data folder was opened, before the log file was: it still reaches the file.
    EXPECT_NE(log.find("[warning] the data folder " + data + " has mode 0755"), std::string::npos) << log;
    EXPECT_EQ(log.rfind("[info] an older run\n", 0), 0u) << "the old lines are kept";
    EXPECT_EQ(ModeOf(data), 0755u) << "reported, not changed behind the user's back";
}
