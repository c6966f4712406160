// Abracadino — tests of the WAV recorder: a valid header, game-time length, same run same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/mixer/Mixer.h"

namespace engine {
namespace {

// A file that can't be opened gives an empty vector rather than an error, so callers check the
// size before reading fields.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Le32(const std::vector<uint8_t>& b, std::size_t at)
{
    // Lowest byte first: 44 AC 00 00 in hex is 0x44 + 0xAC * 256 = 68 + 44032 = 44100. Each byte
    // is widened before the shift so that the top one can't overflow a signed int. The caller
    // keeps at + 3 inside the vector.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

uint16_t Le16(const std::vector<uint8_t>& b, std::size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

class WavRecording : public ::testing::Test {
protected:
    // The test's name is part of the folder, so tests of this fixture running side by side don't
    // delete each other's files in TearDown.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("abra-wav-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // 90 steps of 1/60 s with an effect, a one-shot and a volume change on the way.
    std::filesystem::path Record(const std::string& name)
    {
        const auto path = dir / name;
        auto mixer = Mixer::ForRecording(path.string());
        EXPECT_FALSE(mixer->IsRealTime());
        auto s = mixer->CreateSource();
        s->SetClip(AudioClip::FromSynth("wind", "wind"));
        s->SetLoop(true);
        s->Play();
        // At 44100 Hz a step is 735 frames, so the one-shot comes after 30 * 735 = 22050 frames
        // and the volume change after 33075. Both are made before that step's Render.
        for (int step = 0; step < 90; ++step) {
            if (step == 30)
                s->PlayOneShot(AudioClip::FromSynth("pop", "pop"));
            if (step == 45)
                s->SetVolume(0.3f);
            mixer->Render(1.0 / 60.0);
        }
        return path;
    }
};

TEST_F(WavRecording, HeaderIsValidAndLengthIsTheRenderedGameTime)
{
    const auto bytes = ReadFile(Record("a.wav"));
    // The header fields below are read up to byte 43, so a shorter file must stop the test here.
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
    // The RIFF size leaves out its own 8-byte start: 264644 - 8 = 264636.
    EXPECT_EQ(Le32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(Le32(bytes, 16), 16u);
    EXPECT_EQ(Le16(bytes, 20), 1);        // PCM
    EXPECT_EQ(Le16(bytes, 22), 2);        // stereo
    EXPECT_EQ(Le32(bytes, 24), 44100u);
    // Bytes per second: two channels of 16 bits make 4 bytes a frame, hence 176400.
    EXPECT_EQ(Le32(bytes, 28), 44100u * 4);
    EXPECT_EQ(Le16(bytes, 32), 4);
    EXPECT_EQ(Le16(bytes, 34), 16);
    EXPECT_EQ(std::memcmp(bytes.data() + 36, "data", 4), 0);
    // 1.5 s of game time is exactly 66150 frames of 4 bytes.
    EXPECT_EQ(Le32(bytes, 40), 66150u * 4);
    EXPECT_EQ(bytes.size(), 44u + 66150u * 4);

    int16_t peak = 0;
    // The samples start after the 44-byte header. The cast to int16_t brings back the sign: bytes
    // 18 FC read as 64536, which is -1000, and count as 1000.
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
        peak = std::max<int16_t>(peak, int16_t(std::abs(int16_t(Le16(bytes, i)))));
    // A silent file would pass the length checks above, so the peak shows that the sources were
    // really mixed in.
    EXPECT_GT(peak, 3000);
}

TEST_F(WavRecording, SameRunWritesTheSameBytes)
{
    // Each recording has its own mixer and file, so equality means that neither the clock, chance
    // nor the file name reaches the bytes.
    EXPECT_EQ(ReadFile(Record("a.wav")), ReadFile(Record("b.wav")));
}

TEST_F(WavRecording, UnwritableFileFallsBackToSilentTiming)
{
    auto mixer = Mixer::ForRecording((dir / "missing-folder" / "x.wav").string());
    EXPECT_FALSE(mixer->MakesSound());
    // Game time must go on without a file: 0.5 s still counts 0.5 * 44100 = 22050 frames.
    mixer->Render(0.5);
    EXPECT_EQ(mixer->RenderedFrames(), 22050);
}

} // namespace
} // namespace engine
