// Abracadino — listening to recorded headless runs: the logo's music and voice, and silence.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/sha.h>
#include <sqlite3.h>

#include "support/RunProgram.h"
#include "support/Wav.h"

namespace {

std::string Companion(const std::string& value, const std::string& salt)
{
    std::string bytes = value + salt;
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    unsigned char out[64] = {};
    int n = EVP_EncodeBlock(out, digest, SHA_DIGEST_LENGTH);
    return std::string(reinterpret_cast<char*>(out), size_t(n));
}

// Saves a boolean the way the game does, with its companion, straight into the store file.
void SaveBool(const std::string& dir, const std::string& key, bool value)
{
    sqlite3* db = nullptr;
    sqlite3_open((dir + "/abracadino.db").c_str(), &db);
    std::string salt;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = 'Juego'", -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW)
        salt = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    std::string v = value ? "1" : "0";
    std::string sql = "INSERT OR REPLACE INTO kv(key, type, value) VALUES('" + key + "', 1, " + v + "), ('" + key +
                      "CK', 2, '" + Companion(v, salt) + "')";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

test::Wav RecordLogo(const std::string& data, const std::string& name)
{
    std::string wav = std::string(ABRA_TEST_OUT) + "/" + name + ".wav";
    std::string script = test::WriteScript(name + ".txt", "expect-scene company 3\nwait 6\n");
    auto r = test::RunProgram(std::string(ABRA_BINARY) + " --headless --seed 2 --data-dir " + data +
                              " --system-language es --record-audio " + wav + " --script " + script);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    test::Wav w;
    EXPECT_TRUE(test::ReadWav(wav, w)) << wav;
    return w;
}

} // namespace

TEST(SoundScenario, TheLogoPlaysItsMusicThenItsVoiceAndIsSilentWithSoundOff)
{
    std::string data = test::FreshDataDir("sound-logo");
    // The loader shows for 0.8 s before the logo scene starts its music; the voice follows 2.5 s later.
    test::Wav on = RecordLogo(data, "logo-on");
    ASSERT_GT(on.Seconds(), 6.0);
    EXPECT_LT(on.Rms(0.0, 0.7), 0.002) << "nothing sounds while the loader turns";
    EXPECT_GT(on.Rms(0.9, 2.0), 0.01) << "the intro music";
    // The voice speaks over the music: louder than the music alone once it has finished.
    EXPECT_GT(on.Rms(3.3, 3.9), 2 * on.Rms(4.3, 5.3)) << "the intro voice over the music";

    SaveBool(data, "Sonido", false);
    // Straight to the menu: the cinematic's voice has a switch of its own.
    SaveBool(data, "Cinematica", true);
    test::Wav off = RecordLogo(data, "logo-off");
    ASSERT_GT(off.Seconds(), 6.0);
    EXPECT_LT(off.Rms(0.0, off.Seconds()), 0.0005) << "with the sound switched off the logo is silent";
}
