// Abracadino — the real game launched headless: first run, saved language, hand-edited values.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/sha.h>
#include <sqlite3.h>

#include "support/RunProgram.h"

namespace {

// Fixes only the binary, headless mode and data directory. The rest comes through args, so a
// launch can leave out --system-language and depend on what an earlier one saved in the same
// directory.
std::string Game(const std::string& data, const std::string& args)
{
    return std::string(ABRA_BINARY) + " --headless --data-dir " + data + " " + args;
}

std::string Script(const std::string& name, const std::string& text) { return test::WriteScript(name, text); }

// The companion computed here on its own: Base64 of SHA-1 of value text + salt.
std::string Companion(const std::string& value, const std::string& salt)
{
    std::string bytes = value + salt;
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    // SHA-1 gives 20 bytes, which Base64 turns into 28 characters plus a closing NUL, so 64 bytes
    // hold it; n is 28 and leaves the NUL out.
    unsigned char out[64] = {};
    int n = EVP_EncodeBlock(out, digest, SHA_DIGEST_LENGTH);
    return std::string(reinterpret_cast<char*>(out), size_t(n));
}

// Holds the store open for its own lifetime. The tests keep it in an inner block so that the
// handle is closed before the game is launched again on the same directory.
struct Db {
    sqlite3* db = nullptr;
    explicit Db(const std::string& dir) { sqlite3_open((dir + "/abracadino.db").c_str(), &db); }
    ~Db() { sqlite3_close(db); }
    std::string Text(const std::string& key)
    {
        sqlite3_stmt* st = nullptr;
        // Returned when the key has no row, which keeps a missing key apart from an empty value.
        std::string out = "<none>";
        sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // SQLite converts a number to text here, so a stored integer 1 is returned as "1". The
        // text is copied into out because the column pointer does not outlive the statement.
        if (sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // Must come before the destructor runs: sqlite3_close refuses to close a connection that
        // still has an open statement.
        sqlite3_finalize(st);
        return out;
    }
    void Exec(const std::string& sql) { sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }
};

double TimeOf(const std::string& dumpLine)
{
    // The 7 skips the characters of "time": with its quotes and colon, and stod stops at the first
    // character after the number. A line without a time gives -1.
    auto at = dumpLine.find("\"time\":");
    return at == std::string::npos ? -1 : std::stod(dumpLine.substr(at + 7));
}

std::vector<std::string> Dumps(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    // A dump is recognised by its opening brace, so each must be printed on one line; other output
    // is dropped.
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] == '{')
            lines.push_back(l);
    return lines;
}

} // namespace

TEST(StartupScenario, FirstRunInSpanishThenStraightToTheMenu)
{
    std::string data = test::FreshDataDir("startup-es");
    auto first = test::RunProgram(Game(data, "--system-language es --script " +
        Script("first-run.txt", "expect-scene company 3\ndump\nexpect-scene Cinematica 3\ndump\n"
                                "frames 2\ntap-object BotonCinematicaSkip\nexpect-scene Menu 4\n")));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    auto dumps = Dumps(first.out);
    // Asserted, not just expected, because the next lines index both dumps.
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_NEAR(TimeOf(dumps[1]) - TimeOf(dumps[0]), 1.0, 0.05) << "the logo hands over after one second";
    EXPECT_NE(dumps[1].find("\"language\":\"es\""), std::string::npos);

    {
        Db db(data);
        std::string salt = db.Text("Juego");
        EXPECT_EQ(salt.size(), 28u);
        EXPECT_EQ(db.Text("Idioma"), "es");
        // Recomputed with the salt read from the store, so the game's own hashing is not used to
        // check itself.
        EXPECT_EQ(db.Text("IdiomaCK"), Companion("es", salt));
        EXPECT_EQ(db.Text("Cinematica"), "1");
    }

    // No --system-language here, and no Cinematica step: the menu has to follow the logo within
    // 1.2 s, a little over the one second measured above.
    auto second = test::RunProgram(Game(data, "--script " +
        Script("second-run.txt", "expect-scene company 3\nexpect-scene Menu 1.2\ndump\n")));
    ASSERT_EQ(second.exitCode, 0) << second.err << "the next launch goes from the logo to the menu";
}

TEST(StartupScenario, AJapaneseDeviceStartsInEnglish)
{
    std::string data = test::FreshDataDir("startup-ja");
    auto r = test::RunProgram(Game(data, "--system-language ja --script " +
        Script("ja.txt", "expect-scene Cinematica 4\ndump\n")));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"language\":\"en\""), std::string::npos) << r.out;
}

TEST(StartupScenario, HandEditedValuesFallBackAndARemovedSaltResetsEverything)
{
    std::string data = test::FreshDataDir("startup-edit");
    std::string script = Script("edit.txt", "expect-scene Cinematica 4\nframes 1\n");
    ASSERT_EQ(test::RunProgram(Game(data, "--system-language fr --script " + script)).exitCode, 0);
    {
        Db db(data);
        // Changes the value alone and leaves its companion as it was, so the two no longer agree.
        db.Exec("UPDATE kv SET value = 9 WHERE key = 'BrujaSeleccionada'");
    }
    auto r = test::RunProgram(Game(data, "--script " + Script("edit-dump.txt", "expect-scene company 3\ndump\n")));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"BrujaSeleccionada\":1"), std::string::npos) << "an edited value returns to its fallback";
    // No system language was passed, so French can only come from the store: one bad value does
    // not reset the others.
    EXPECT_NE(r.out.find("\"language\":\"fr\""), std::string::npos);
    {
        Db db(data);
        // The fallback is also written back to the store, not just used in memory.
        EXPECT_EQ(db.Text("BrujaSeleccionada"), "1");
        db.Exec("DELETE FROM kv WHERE key = 'Juego'");
    }
    // Another seed, so the new salt differs from the first run's.
    r = test::RunProgram(Game(data, "--seed 99 --system-language fr --script " + Script("edit-dump2.txt", "expect-scene company 3\ndump\n")));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The launch passes French as the system language, yet English is expected: the device's
    // language is not consulted again.
    EXPECT_NE(r.out.find("\"language\":\"en\""), std::string::npos) << "with a new salt the language falls back to English";
}
