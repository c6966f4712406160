// Abracadino — the log file: private to the user, kept from programs the game starts, never
// written through a link.
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// The descriptor this process holds on path, or -1.
int DescriptorOf(const std::string& path)
{
    // On Linux each entry here is a link from a descriptor number to the file it has open. The
    // comparison is of plain text, so path must be absolute and free of links. An entry that
    // cannot be read gives an empty path and is passed over.
    for (auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(entry.path(), error) == path)
            return std::atoi(entry.path().filename().c_str());
    }
    return -1;
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the real name over the X's, so it needs a string it may change.
        std::string pattern = ::testing::TempDir() + "abra-log-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // The links in /proc show resolved paths; without canonical, DescriptorOf would miss the
        // log where the temporary folder is itself reached through a link.
        _dir = fs::canonical(pattern).string();
        _path = _dir + "/abracadino.log";
    }
    void TearDown() override
    {
        Log::CloseFile();
        fs::remove_all(_dir);
    }
    std::string _dir, _path;
};

TEST_F(LogFileTest, IsTheUsersOnlyAndClosedOnExec)
{
    // With no mask the mode seen below is the one OpenFile asked for. A mask of 077 would turn
    // even 0666 into 0600 and hide a mistake.
    mode_t previous = ::umask(0);
    Log::OpenFile(_path);
    ::umask(previous);
    Log::Info("una línea");

    struct stat info {};
    ASSERT_EQ(::stat(_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    int fd = DescriptorOf(_path);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
    Log::CloseFile();
    std::ifstream in(_path);
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(in), {}).find("[info] una línea\n"), std::string::npos);
}

TEST_F(LogFileTest, ALinkOrAFifoAtItsPathIsNotWrittenAndTheLinesStillGoOut)
{
    std::string target = _dir + "/elsewhere.txt";
    std::ofstream(target) << "someone's notes\n";
    ::chmod(target.c_str(), 0644);
    for (bool link : {true, false}) {
        SCOPED_TRACE(link ? "link" : "FIFO");
        // Removes the link itself from the first turn, not its target, to make room for the FIFO.
        fs::remove(_path);
        if (link)
            fs::create_symlink(target, _path);
        else
            ASSERT_EQ(::mkfifo(_path.c_str(), 0600), 0);
        // Must exist before OpenFile, whose warning it has to catch.
        LogCapture capture;
        Log::OpenFile(_path);  // returns at once: nothing waits on the FIFO's other end
        Log::Info("después");
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, link ? "a symbolic link" : "a FIFO"));
        EXPECT_TRUE(capture.Contains("después"));
        Log::CloseFile();
    }
    struct stat info {};
    // Opening through the link could have emptied the notes or narrowed their mode to 0600, so
    // both are compared with what was set above.
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone's notes\n");
}

} // namespace
} // namespace engine
