// Abracadino — listening to recorded headless runs: the logo's music and voice, and silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <vector>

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

// The frame numbers of the script's `dump` lines, in order.
std::vector<int> DumpFrames(const std::string& out)
{
    std::vector<int> frames;
    std::regex frame("\"frame\": ?([0-9]+)");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), frame); it != std::sregex_iterator(); ++it)
        frames.push_back(std::stoi((*it)[1]));
    return frames;
}

int TimesPlayed(const std::string& out, const std::string& clip)
{
    std::smatch m;
    if (std::regex_search(out, m, std::regex("\"" + clip + "\": ?([0-9]+)")))
        return std::stoi(m[1]);
    return 0;
}

// How much of `reference` is in `mix` over [from, to): the least-squares gain. The voice is
// unrelated to the music, so over a sentence it tells the music's level under the voice.
double GainOf(const test::Wav& mix, const test::Wav& reference, double from, double to)
{
    const size_t a = size_t(from * mix.sampleRate) * 2;
    const size_t b = std::min({mix.samples.size(), reference.samples.size(), size_t(to * mix.sampleRate) * 2});
    double cross = 0, power = 0;
    for (size_t i = a; i < b; ++i) {
        cross += double(mix.samples[i]) * reference.samples[i];
        power += double(reference.samples[i]) * reference.samples[i];
    }
    return power > 0 ? cross / power : 0;
}

double PeakDbfs(const test::Wav& w)
{
    int peak = 0;
    for (int16_t s : w.samples)
        peak = std::max(peak, std::abs(int(s)));
    return 20 * std::log10(std::max(1, peak) / 32768.0);
}

// The longest stretch of [from, to) quieter than -50 dBFS, in 50 ms windows.
double LongestSilence(const test::Wav& w, double from, double to)
{
    double longest = 0, run = 0;
    for (double t = from; t + 0.05 <= to; t += 0.05) {
        run = w.Rms(t, t + 0.05) < 0.00316 ? run + 0.05 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

struct RecordedRun {
    test::Wav wav;
    std::string out;
    std::vector<int> dumps;
};

// A first launch up to the menu, so that recorded runs all start from the same second launch.
void FirstLaunch(const std::string& data)
{
    const std::string script = test::WriteScript("first-launch.txt", "expect-scene Menu 45\n");
    auto r = test::RunProgram(std::string(ABRA_BINARY) + " --headless --seed 4 --data-dir " + data +
                              " --system-language es --script " + script);
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

// A story run flown by the autopilot, paused 8 s in for 3 s, then played to the menu.
RecordedRun RecordRun(const std::string& data, const std::string& name)
{
    const std::string wav = std::string(ABRA_TEST_OUT) + "/" + name + ".wav";
    const std::string script = test::WriteScript(name + ".txt", "expect-scene Menu 45\n"
                                                                "load-scene Gameplay\n"
                                                                "expect-scene Gameplay 5\n"
                                                                "dump\n"
                                                                "wait 8\n"
                                                                "key back\n"
                                                                "dump\n"
                                                                "wait 3\n"
                                                                "key back\n"
                                                                "dump\n"
                                                                "expect-scene Menu 450\n"
                                                                "dump\n"
                                                                "wait 2\n"
                                                                "dump\n");
    auto r = test::RunProgram(std::string(ABRA_BINARY) + " --headless --seed 4 --autopilot --data-dir " + data +
                              " --system-language es --record-audio " + wav + " --script " + script);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    RecordedRun run;
    EXPECT_TRUE(test::ReadWav(wav, run.wav)) << wav;
    run.out = r.out;
    run.dumps = DumpFrames(r.out);
    return run;
}

} // namespace

TEST(SoundScenario, ARecordedRunTurnsItsEffectsHoldsItsLoopsInThePauseAndNeverGoesQuiet)
{
    const std::string data = test::FreshDataDir("sound-run");
    FirstLaunch(data);
    RecordedRun run = RecordRun(data, "run-voice");
    ASSERT_EQ(run.dumps.size(), 5u) << run.out;
    // Sound is rendered frame by frame from the first frame: a frame number is a time in the file.
    const double start = run.dumps[0] / 60.0, paused = run.dumps[1] / 60.0, resumed = run.dumps[2] / 60.0;
    const double menu = run.dumps[3] / 60.0;
    ASSERT_GT(run.wav.Seconds(), menu + 1.5);

    for (const char* clip : {"acierto#1", "acierto#2", "acierto#3"})
        EXPECT_GT(TimesPlayed(run.out, clip), 0) << clip << " is one of the right-answer sounds";

    EXPECT_GT(run.wav.Rms(paused - 1.0, paused), 0.01) << "the run sounds before the pause";
    // A one-shot caught in the moment before the hold (a letter's chime) rings out first.
    EXPECT_LT(run.wav.Rms(paused + 1.0, resumed - 0.1), 0.0003) << "music and running steps hold under the pause screen";
    EXPECT_GT(run.wav.Rms(resumed + 0.2, resumed + 1.2), 0.01) << "and go on after it";

    EXPECT_LT(LongestSilence(run.wav, resumed + 0.1, menu + 1.5), 0.5) << "no dead air up to the menu's music";
    EXPECT_LT(LongestSilence(run.wav, start + 0.5, paused), 0.5);
    EXPECT_LT(PeakDbfs(run.wav), -1.0) << "headroom";

    // The same run twice more: without the voice (the music as it is), and with the sound
    // switched off (the voice alone). Taking the voice out of the first recording leaves the
    // music as it was heard under the voice.
    auto recordWith = [&](const char* key) {
        const std::string dir = test::FreshDataDir(std::string("sound-run-") + key);
        FirstLaunch(dir);
        SaveBool(dir, key, false);
        return RecordRun(dir, std::string("run-no-") + key);
    };
    RecordedRun music = recordWith("Voz");
    RecordedRun voice = recordWith("Sonido");
    ASSERT_EQ(music.dumps, run.dumps) << "the voice changes nothing in the run itself";
    ASSERT_EQ(voice.dumps, run.dumps);
    test::Wav heard = run.wav;
    for (size_t i = 0; i < heard.samples.size() && i < voice.wav.samples.size(); ++i)
        heard.samples[i] = int16_t(heard.samples[i] - voice.wav.samples[i]);
    // While the instruction is spoken (after the first 0.1 s of each stretch of speech, the
    // dip's own glide) the music sits about 10 dB under it: a gain of 0.32.
    int spoken = 0;
    for (double t = start + 0.1; t < start + 6; t += 0.1) {
        if (voice.wav.Rms(t - 0.1, t) < 0.01 || voice.wav.Rms(t, t + 0.1) < 0.01)
            continue;
        ++spoken;
        EXPECT_NEAR(GainOf(heard, music.wav, t, t + 0.1), 0.32, 0.05) << "the music dips under the instruction at " << t;
    }
    EXPECT_GE(spoken, 5) << "the run speaks its instruction as it starts";
    EXPECT_NEAR(GainOf(heard, music.wav, paused - 1.0, paused), 1.0, 0.05) << "and comes back after it";
}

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
