// Abracadino — the real game's saved progress through kills, a full disk and a read-only folder.
//
// scripts/kill-test kills the game with SIGKILL at random moments of story runs, deliveries,
// settings changes and random play, and checks after each kill that every value saved before it
// is still there, that each agrees with its companion check and that the store is whole; a full
// disk and a read-only data folder are played through the binary: the game says so once and
// plays on with its progress in memory.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

std::string Game(const std::string& data, const std::string& script, const std::string& extra = "")
{
    return "env SDL_AUDIODRIVER=dummy HOME=/tmp " + std::string(ABRA_BINARY) + " --headless --autopilot --seed 2 " +
           "--system-language es --data-dir " + data + " --script " + script + extra;
}

// The first start of a family's game: the store gets its defaults.
void FirstStart(const std::string& data)
{
    std::string script = test::WriteScript("kill-first-start.txt", "expect-scene Menu 60\n");
    auto r = test::RunProgram(Game(data, script));
    ASSERT_EQ(r.exitCode, 0) << r.err;
}

// A story run reached through the menu's own buttons and flown to its delivery.
std::string RunScript()
{
    return test::WriteScript("kill-run.txt",
                             "expect-scene Menu 60\n"
                             "tap 640 445\n"  // the title's play
                             "wait 1.5\n"
                             "tap 640 572\n"
                             "wait 1.5\n"
                             "dump\n"
                             "load-scene Gameplay\n"
                             "expect-scene Menu 250\n"
                             "wait 3\n"
                             "dump\n");
}

std::string Field(const std::string& out, int dump, const std::string& key)
{
    size_t at = 0;
    for (int i = 0; i <= dump; ++i) {
        at = out.find("{\"scene\"", i == 0 ? 0 : at + 1);
        if (at == std::string::npos)
            return {};
    }
    size_t k = out.find("\"" + key + "\":", at);
    if (k == std::string::npos)
        return {};
    k += key.size() + 3;
    size_t end = out.find_first_of(",}", k);
    std::string v = out.substr(k, end - k);
    return v.size() >= 2 && v.front() == '"' ? v.substr(1, v.size() - 2) : v;
}

struct Saved {
    std::string integrity;
    std::string letra;  // the letter of the next run, as saved
};

Saved ReadStore(const std::string& path)
{
    Saved s;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        s.integrity = sqlite3_errmsg(db);
        sqlite3_close(db);
        return s;
    }
    auto text = [&](const char* sql) {
        std::string out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            if (auto* t = sqlite3_column_text(st, 0))
                out = reinterpret_cast<const char*>(t);
        sqlite3_finalize(st);
        return out;
    };
    s.integrity = text("PRAGMA integrity_check");
    s.letra = text("SELECT value FROM kv WHERE key = 'LetraGameplay'");
    sqlite3_close(db);
    return s;
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// What a start on a store that cannot take writes must show: one line when the trouble starts,
// one when the session ends unsaved, the run played to its end and its progress (the next run's
// letter) known in memory, and the store as it was before, whole.
void ExpectPlayedOnWithProgressInMemory(const test::ProgramResult& r, const std::string& db, const char* firstLine)
{
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Count(r.err, firstLine), 1) << r.err;
    EXPECT_EQ(Count(r.err, "[error] Store: progress of this session could not be saved"), 1) << r.err;
    EXPECT_EQ(Count(r.err, "[error]"), 2) << "one line when it starts, one at the end, not one per write\n" << r.err;
    EXPECT_EQ(Field(r.out, 1, "scene"), "Menu");
    EXPECT_EQ(Field(r.out, 0, "LetraCorrectaGameplay"), "A");
    EXPECT_NE(Field(r.out, 1, "LetraCorrectaGameplay"), "A") << "the run's progress is kept in memory";
    Saved after = ReadStore(db);
    EXPECT_EQ(after.integrity, "ok");
    EXPECT_EQ(after.letra, "A") << "what was saved before is still there";
}

} // namespace

TEST(Kill, TwentyKillsDuringRunsDeliveriesAndSettingsLoseNothing)
{
    auto r = test::RunProgram("python3 " + std::string(ABRA_TEST_DIR) + "/../scripts/kill-test --binary " +
                              ABRA_BINARY + " --kills 20 --seed 1");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("kill-test: 20 kills in"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("nothing lost, every store whole"), std::string::npos) << r.out;
}

// Stand-ins for the game that leave a store the kill test must refuse: a value that disagrees with
// its companion check (the next read would reset it) and a file that is not a whole store.
TEST(Kill, ATestThatFindsADisagreeingPairAndABrokenStore)
{
    struct Case {
        const char* name;
        const char* write;     // Python run on the store's path
        const char* expected;  // in the kill test's report
    };
    const Case cases[] = {
        {"pair", "c = sqlite3.connect(db); c.execute('CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, "
                 "type INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID'); c.execute(\"INSERT OR REPLACE INTO kv "
                 "VALUES ('Juego', 2, 'sal'), ('Estrellas', 1, 5), ('EstrellasCK', 2, 'otra')\"); c.commit()",
         "Estrellas=5 disagrees with its companion"},
        {"broken", "open(db, 'wb').write(b'SQLite format 3\\0' + bytes(range(256)) * 64)", "integrity_check"},
    };
    fs::path dir = fs::path(ABRA_TEST_OUT) / "kill-stand-ins";
    fs::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path program = dir / c.name;
        {
            std::ofstream f(program);
            f << "#!/usr/bin/env python3\n"
                 "import sqlite3, sys, time\n"
                 "db = sys.argv[sys.argv.index('--data-dir') + 1] + '/abracadino.db'\n"
              << c.write << "\n"
                 "time.sleep(0.3)\n";
        }
        fs::permissions(program, fs::perms::owner_all);
        auto r = test::RunProgram("python3 " + std::string(ABRA_TEST_DIR) + "/../scripts/kill-test --binary " +
                                  program.string() + " --kills 2 --seed 3 --scenes Menu");
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out << r.err;
        EXPECT_NE(r.out.find("replay: scripts/kill-test"), std::string::npos) << r.out;
    }
}

TEST(Kill, AFullDiskIsSaidOnceAndTheGamePlaysOn)
{
    std::string data = test::FreshDataDir("kill-full-disk");
    FirstStart(data);
    // A file size limit is a disk that fills up: the store's log file soon cannot grow.
    auto r = test::RunProgram("prlimit --fsize=40960 " + Game(data, RunScript()));
    ExpectPlayedOnWithProgressInMemory(r, data + "/abracadino.db", "progress is kept in memory until it can be written");
    EXPECT_NE(r.err.find("[error] Store: could not save"), std::string::npos) << r.err;
}

TEST(Kill, AReadOnlyDataFolderIsSaidOnceAndTheGamePlaysOn)
{
    std::string data = test::FreshDataDir("kill-read-only");
    FirstStart(data);
    // Root writes anywhere: as root the game runs as an ordinary user who owns the folder.
    std::string as;
    if (::geteuid() == 0) {
        for (auto& entry : fs::recursive_directory_iterator(data))
            ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
        as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    ::chmod(data.c_str(), 0500);
    auto r = test::RunProgram(as + Game(data, RunScript()));
    ::chmod(data.c_str(), 0700);
    ExpectPlayedOnWithProgressInMemory(r, data + "/abracadino.db", "new progress is kept in memory until the file can be written");
    EXPECT_NE(r.err.find("[error] Store: cannot use " + data + "/abracadino.db"), std::string::npos) << r.err;
}
