// Abracadino — tests of the key-value store: kinds per key, file safety, corrupt files, kills.
#include "engine/store/Store.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Each test works on a store file in a temporary folder of its own. Moved-aside copies land in
// that folder too, so they can be counted, and TearDown removes them with the rest.
class StoreFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "abra-store-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        _path = _dir + "/saved.db";
    }
    void TearDown() override { fs::remove_all(_dir); }

    // Finds only names that begin with saved.db.corrupt-, so the -wal and -shm companions never
    // count as copies of the main file.
    std::vector<fs::path> CorruptCopies() const
    {
        std::vector<fs::path> found;
        for (auto& entry : fs::directory_iterator(_dir))
            if (entry.path().filename().string().rfind("saved.db.corrupt-", 0) == 0)
                found.push_back(entry.path());
        return found;
    }

    // A file that cannot be opened gives an empty string, not an error.
    static std::string ReadBytes(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    static void WriteBytes(const fs::path& path, const std::string& bytes, std::streamoff at = 0)
    {
        // Opening for both reading and writing keeps the existing content, so bytes can be changed
        // at an offset while the rest stays. That mode fails if the file does not exist, and the
        // second open then creates it.
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        if (!out)
            out.open(path, std::ios::binary | std::ios::out);
        out.seekp(at);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

    std::string _dir;
    std::string _path;
};

TEST(StoreTest, EachKeyHoldsOneKind)
{
    auto store = Store::OpenInMemory();
    store->SetInt("Estrellas", 12);
    EXPECT_EQ(store->GetInt("Estrellas"), 12);
    EXPECT_EQ(store->GetString("Estrellas"), std::nullopt);

    // Writing the other kind replaces the value together with its kind. Unlike Settings, the store
    // does not convert, so the text "12" is not readable as an integer.
    store->SetString("Estrellas", "12");
    EXPECT_EQ(store->GetInt("Estrellas"), std::nullopt);
    EXPECT_EQ(store->GetString("Estrellas"), "12");
    EXPECT_TRUE(store->HasKey("Estrellas"));

    store->SetInt("Idioma", 1);
    // A second key is present, so this also shows that deleting one key leaves the others.
    store->DeleteKey("Estrellas");
    EXPECT_FALSE(store->HasKey("Estrellas"));
    EXPECT_EQ(store->GetString("Estrellas"), std::nullopt);
    EXPECT_TRUE(store->HasKey("Idioma"));

    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("Idioma"));
    EXPECT_EQ(store->GetInt("nunca"), std::nullopt);
}

TEST_F(StoreFileTest, ValuesSurviveReopeningWhateverTheKeyOrTextHolds)
{
    // Covers both ends of the 32-bit range, and a key that would break a statement if it were
    // pasted into the SQL text and not passed as data.
    const std::vector<std::pair<std::string, std::int32_t>> ints = {
        {"Estrellas", 0},
        {"min", std::numeric_limits<std::int32_t>::min()},
        {"max", std::numeric_limits<std::int32_t>::max()},
        {"x'); DROP TABLE kv; --", -1},
        {"", 7},
        {"clave con espacios y ñ", 42},
    };
    // The text with a zero byte is built with its length. If the store measured it as a C string,
    // only "a" would come back.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"vacío", ""},
        {"LetraGameplay", "ñ"},
        {"dino", "🦕 \"quoted\" 'single' \\ back"},
        {"nul", std::string("a\0b", 3)},
        {"Juego", std::string(5000, 'z')},
    };
    {
        // The inner scope closes this store, so the checks below read what reached the file and
        // not what the first store had in memory.
        auto store = Store::Open(_path);
        EXPECT_EQ(store->Path(), _path);
        for (auto& [key, value] : ints)
            store->SetInt(key, value);
        for (auto& [key, value] : strings)
            store->SetString(key, value);
    }
    LogCapture log;
    auto store = Store::Open(_path);
    for (auto& [key, value] : ints)
        EXPECT_EQ(store->GetInt(key), value) << key;
    for (auto& [key, value] : strings)
        EXPECT_EQ(store->GetString(key), value) << key;
    // A normal reopening logs nothing, so a line here would mean that recovery or a fallback had
    // stepped in.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StoreFileTest, FilesAndNewFoldersAreTheUsersOnly)
{
    std::string nested = _dir + "/a/b/saved.db";
    mode_t previous = ::umask(0);  // a careless umask must not widen what the store creates
    // Stays open through the checks: SQLite normally deletes the -wal and -shm files when the last
    // connection closes, and stat would then fail.
    auto store = Store::Open(nested);
    store->SetInt("Estrellas", 3);  // the first write creates the -wal and -shm files
    ::umask(previous);

    for (const std::string& path : {nested, nested + "-wal", nested + "-shm"}) {
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
        // The mask drops the file type bits, which st_mode also carries.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
    }
    // Each folder that had to be created is checked, not only the innermost one.
    for (const std::string& path : {_dir + "/a", _dir + "/a/b"}) {
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << path;
    }
}

TEST_F(StoreFileTest, AnEmptyFileIsAFreshStoreNotACorruptOne)
{
    // Leaves an existing file of zero bytes, which SQLite accepts as a new, empty database.
    WriteBytes(_path, "");
    LogCapture log;
    auto store = Store::Open(_path);
    store->SetInt("Estrellas", 1);
    EXPECT_EQ(store->GetInt("Estrellas"), 1);
    EXPECT_TRUE(CorruptCopies().empty());
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "moved it aside"));
}

TEST_F(StoreFileTest, AnUnreadableFileIsMovedAsideAndAFreshStoreStarts)
{
    struct Case {
        const char* name;
        bool damagePages;  // otherwise the file is replaced by plain text
    };
    // Both cases use the same path, so each round ends by removing the store and its copy.
    // Otherwise the second round would find two copies.
    for (Case c : {Case{"text", false}, Case{"damaged pages", true}}) {
        SCOPED_TRACE(c.name);
        if (c.damagePages) {
            // Enough rows for several pages; then the page after the header is overwritten.
            auto store = Store::Open(_path);
            // 300 texts of 200 characters are 60,000 bytes, so the file reaches well past the 8192
            // bytes at which the damage below ends.
            for (int i = 0; i < 300; ++i)
                store->SetString("palabra" + std::to_string(i), std::string(200, char('a' + i % 26)));
        } else {
            WriteBytes(_path, "esto no es una base de datos, es una carta de un niño\n");
        }
        // The store was closed at the end of its block, so its rows are in the main file by now.
        // Bytes 4096 to 8191 are overwritten and the header before them stays intact, so looking
        // at the header alone would not reveal the damage.
        if (c.damagePages)
            WriteBytes(_path, std::string(4096, '\xA5'), 4096);
        // Read before the store is opened again, since opening moves the file away.
        std::string original = ReadBytes(_path);

        LogCapture log;
        auto store = Store::Open(_path);
        auto copies = CorruptCopies();
        ASSERT_EQ(copies.size(), 1u);
        // The file is moved as it was, byte for byte, so its contents could still be examined
        // later.
        EXPECT_EQ(ReadBytes(copies[0]), original);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "moved it aside to " + copies[0].string())) << _path;
        EXPECT_EQ(store->Path(), _path);  // on a file again, not in memory
        // The fresh store starts empty; rows of the damaged file are not carried over.
        EXPECT_FALSE(store->HasKey("palabra1"));
        store->SetInt("Estrellas", 5);
        // Closes the store first, so that the next Open has to find the value in the file.
        store.reset();

        log.Clear();
        EXPECT_EQ(Store::Open(_path)->GetInt("Estrellas"), 5);
        EXPECT_TRUE(log.Lines().empty());
        fs::remove(copies[0]);
        fs::remove(_path);
    }
}

// The child tests the store in three phases: a write that fails, a write once there is room again,
// and a reopening that sees only the file. It reports each failed check as a bit in its exit
// status.
TEST_F(StoreFileTest, AFullDiskKeepsProgressInMemoryUntilTheFileTakesItAgain)
{
    // The child process gets a file size limit so the big write fails the way a full disk would;
    // raising it again is the disk getting room.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not come back into the test framework: a return would run the remaining tests
    // a second time, and TearDown would delete the folder the parent still owns. So it uses no
    // assertions and leaves through _exit.
    if (child == 0) {
        Log::SetQuiet(true);
        // Exceeding the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write fails with an error that the store can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        int failures = 0;
        {
            auto store = Store::Open(_path);
            store->SetInt("antes", 1);
            rlimit original{};
            ::getrlimit(RLIMIT_FSIZE, &original);
            // Only the soft limit drops to 256 KiB. The hard limit stays as it was, so the child
            // may raise the soft one again without privileges.
            rlimit limit{256 * 1024, original.rlim_max};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            LogCapture log;
            // 1 MiB, four times the limit, so this value cannot reach the file.
            store->SetString("enorme", std::string(1 << 20, 'x'));
            store->Set({{"par", 7}, {"parCK", "siete"}});
            // One line for the first failure and none for the Set after it: the log must not grow
            // with each write while the disk is full.
            failures |= log.Count("could not save \"enorme\"") == 1 && log.Lines().size() == 1 ? 0 : 1;
            // Both failed and later writes are answered from memory, and the store admits that
            // they are not on disk yet.
            failures |= store->GetString("enorme") == std::string(1 << 20, 'x') && store->GetInt("par") == 7
                                && store->GetString("parCK") == "siete" && store->HasUnsavedWrites()
                            ? 0
                            : 2;
            failures |= store->GetInt("antes") == 1 ? 0 : 4;

            ::setrlimit(RLIMIT_FSIZE, &original);
            // A single ordinary write is enough to bring the waiting ones along: afterwards
            // nothing is unsaved, and the log says so once.
            store->SetInt("despues", 2);
            failures |= !store->HasUnsavedWrites() && log.Contains(LogLevel::Info, "works again") ? 0 : 8;
        }
        // The first store was closed with its scope, so these values can come only from the file.
        auto reopened = Store::Open(_path);
        for (const char* key : {"antes", "par", "despues"})
            failures |= reopened->HasKey(key) ? 0 : 16;
        failures |= reopened->GetString("enorme").value_or("").size() == 1u << 20 ? 0 : 16;
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status, so this has to hold before WEXITSTATUS is
    // read.
    ASSERT_TRUE(WIFEXITED(status));
    // The numbers are bits and add up: a status of 10 means that checks 2 and 8 failed.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not one error line, 2: unsaved writes not read back, 4: old value lost, "
                                          "8: not saved once the disk has room, 16: lost on reopening";
}

TEST_F(StoreFileTest, ALinkOrAFifoInPlaceOfTheStoreIsMovedAsideAndItsTargetLeftAlone)
{
    // What a link points at is someone else's file: its mode and bytes must not change.
    const std::string target = _dir + "/elsewhere.txt";
    struct Case {
        const char* name;
        std::string at;  // the store's file or one of its companions
        bool link;       // otherwise a FIFO
    };
    // The odd entry is put in place of the main file and of its companions, since following a link
    // at any of these names would write into the target.
    for (const Case& c : {Case{"link at the file", _path, true}, Case{"link at the log", _path + "-wal", true},
                          Case{"FIFO at the file", _path, false}, Case{"FIFO at the shared memory", _path + "-shm", false}}) {
        SCOPED_TRACE(c.name);
        {
            auto store = Store::Open(_path);
            store->SetInt("antes", 1);
        }
        // The main file has to make way for the odd entry. A companion needs no removal, because
        // the closed store has left its name free.
        if (c.at == _path)
            fs::remove(_path);
        // Written afresh and given its mode explicitly in each round, so the comparison below does
        // not depend on the umask or the round before.
        std::ofstream(target) << "not the game's";
        ::chmod(target.c_str(), 0644);
        if (c.link)
            fs::create_symlink(target, c.at);
        else
            ASSERT_EQ(::mkfifo(c.at.c_str(), 0600), 0);

        LogCapture log;
        auto store = Store::Open(_path);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.link ? "a symbolic link" : "a FIFO")) << c.at;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "moved it aside"));
        EXPECT_EQ(store->Path(), _path);
        store->SetInt("despues", 2);
        // Closed so that the next line reads the new value from the file.
        store.reset();
        EXPECT_EQ(Store::Open(_path)->GetInt("despues"), 2);

        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0644u);
        EXPECT_EQ(ReadBytes(target), "not the game's");
        // What was moved aside is the link or FIFO itself, and whatever the old file held.
        bool keptOdd = false;
        // is_symlink asks about the entry itself, not what it points at, so a copy of the target
        // would not pass. The name is searched for .corrupt- anywhere because a moved companion
        // does not start like the main file's copies.
        for (auto& entry : fs::directory_iterator(_dir))
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
                keptOdd |= c.link ? entry.is_symlink() : entry.is_fifo();
        EXPECT_TRUE(keptOdd);
        // Clears the leftovers, so an odd entry found in the next round is that round's own.
        for (auto& entry : fs::directory_iterator(_dir))
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos || entry.path() == target)
                fs::remove(entry.path());
    }
}

TEST_F(StoreFileTest, AReadOnlyFolderStillGivesTheSavedProgressAndKeepsTheNewUntilItCanBeWritten)
{
    {
        // Saved and closed while the folder is still writable, so the child starts from a complete
        // file.
        auto store = Store::Open(_path);
        store->SetInt("Estrellas", 30);
        store->SetString("LetraGameplay", "E");
    }
    // Root writes anywhere, so as root the child becomes an ordinary user who owns the folder.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log::SetQuiet(true);
        if (::geteuid() == 0) {
            for (auto& entry : fs::directory_iterator(_dir))
                (void)::chown(entry.path().c_str(), 65534, 65534);
            // The order matters: the folder changes owner while the process is still root, and the
            // group is dropped before the user, since an ordinary user may no longer change it. 64
            // lies outside the failure bits, which reach 31 at most, so the parent can tell it
            // apart.
            if (::chown(_dir.c_str(), 65534, 65534) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(64);
        }
        ::chmod(_dir.c_str(), 0500);
        // Mode 0500 lets files in the folder be read but none be created, so SQLite cannot add its
        // -wal and -shm files there.
        int failures = 0;
        {
            LogCapture log;
            auto store = Store::Open(_path);
            failures |= log.Contains(LogLevel::Error, "new progress is kept in memory") ? 0 : 1;
            // Values from before must stay readable although the store can write nothing.
            failures |= store->GetInt("Estrellas") == 30 && store->GetString("LetraGameplay") == "E" ? 0 : 2;
            // One key replaces a saved value and the other is new, so both kinds of pending write
            // are covered.
            store->Set({{"Estrellas", 31}, {"EstrellasCK", "x"}});
            failures |= store->GetInt("Estrellas") == 31 && store->HasUnsavedWrites() ? 0 : 4;
            failures |= log.Lines().size() == 1 ? 0 : 8;  // one line, not one on every write
            ::chmod(_dir.c_str(), 0700);
            // Closing tries the file once more, however soon.
        }
        // The folder became writable before the first store closed, so closing has to have written
        // the pending values. LetraGameplay shows that the older data is still there beside them.
        auto reopened = Store::Open(_path);
        failures |= reopened->GetInt("Estrellas") == 31 && reopened->GetString("EstrellasCK") == "x"
                            && reopened->GetString("LetraGameplay") == "E"
                        ? 0
                        : 16;
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(_dir.c_str(), 0700);
    // The folder is made writable again before these checks, so that TearDown can empty it even if
    // the child ended before it did so itself.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 64)
        GTEST_SKIP() << "running as root without the right to become an ordinary user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no error line, 2: saved progress not read, 4: new progress not kept, "
                                          "8: more than one line, 16: not saved once the folder is writable";
}

// Writes a counter and its echo in a loop, reporting each counter once both are committed.
[[noreturn]] void WriteUntilKilled(const std::string& path, int reportFd)
{
    auto store = Store::Open(path);
    // Goes on from the stored counter, so the numbers keep rising from one round to the next.
    std::int32_t next = store->GetInt("counter").value_or(0) + 1;
    // The bound ends the loop if the kill never comes.
    for (int i = 0; i < 10'000'000; ++i, ++next) {
        // Counter first, echo second, each as a write of its own: a kill between them leaves the
        // echo exactly one behind. The report follows both, so a reported number is known to be
        // committed.
        store->SetInt("counter", next);
        store->SetString("echo", std::to_string(next));
        if (::write(reportFd, &next, sizeof next) != sizeof next)
            break;
    }
    ::_exit(0);
}

TEST_F(StoreFileTest, AKilledWriterNeverLosesACommittedValueNorTheFile)
{
    // A fixed seed gives the same delays on each run, though where in a write the kill lands still
    // depends on the machine.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicros(500, 25'000);
    std::int32_t committed = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            WriteUntilKilled(_path, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        // The kill comes a random while after the child's first commit of the round, so every
        // round writes something however busy the machine is.
        std::int32_t reported = committed, value = 0;
        // Blocks until the child has reported its first commit. If the child ends without a
        // report, the value of the last round stands.
        if (::read(pipeFds[0], &value, sizeof value) == sizeof value)
            reported = value;
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        // The child must be gone before the store is opened, so that it can no longer hold locks
        // or write to the file.
        int status = 0;
        ::waitpid(child, &status, 0);

        // Collects the reports still in the pipe; the last one counts. The loop ends because the
        // parent closed its own write end and the child is dead, so read returns 0 once the pipe
        // is empty.
        while (::read(pipeFds[0], &value, sizeof value) == sizeof value)
            reported = value;
        ::close(pipeFds[0]);

        LogCapture log;
        auto store = Store::Open(_path);
        // Recovering from a kill is routine and must not log anything, least of all that a file
        // was moved aside.
        EXPECT_TRUE(log.Lines().empty());
        std::int32_t counter = store->GetInt("counter").value_or(0);
        // The kill may fall between a commit and its report, never before a reported commit.
        EXPECT_GE(counter, reported);
        // At most one ahead: with 41 as the last report, 42 may be committed but not yet reported,
        // and 43 is not begun before that report is written.
        EXPECT_LE(counter, reported + 1);
        std::int32_t echo = std::stoi(store->GetString("echo").value_or("0"));
        // If the kill came between the two writes, the counter is 42 and the echo still 41. Any
        // larger gap would mean that a committed value was lost.
        EXPECT_TRUE(echo == counter || echo == counter - 1) << counter << " / " << echo;
        // Becomes the baseline of the next round, whose writer goes on from this number.
        committed = counter;
    }
    EXPECT_TRUE(CorruptCopies().empty());
    // Each of the 20 rounds waits for a report before it kills, and each report raises the counter
    // by one, so fewer than 20 would mean that some round wrote nothing.
    EXPECT_GE(committed, 20);
}

} // namespace
} // namespace engine
