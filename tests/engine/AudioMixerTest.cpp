// Abracadino — tests of the mixer and its sound sources: sums, volume, position, pause, one-shots.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "engine/mixer/AudioFormat.h"
#include "engine/mixer/Mixer.h"
#include "engine/mixer/MixerCore.h"
#include "engine/mixer/PcmStream.h"
#include "engine/mixer/SynthEffects.h"

namespace engine {
namespace {

constexpr int Rate = AudioFormat::SampleRate;

std::shared_ptr<AudioClip> Constant(float value, int frames)
{
    return AudioClip::FromSamples("constant", std::vector<float>(std::size_t(frames), value));
}

// Sample i holds i / frames: any position read back tells where playback was.
std::shared_ptr<AudioClip> Ramp(int frames)
{
    std::vector<float> s(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[std::size_t(i)] = float(i) / float(frames);
    return AudioClip::FromSamples("ramp", std::move(s));
}

class MixerTest : public ::testing::Test {
protected:
    std::unique_ptr<Mixer> mixer = Mixer::ForTesting();

    // Left channel of the next `frames` frames (both channels carry mono clips equally).
    std::vector<float> Render(int frames)
    {
        std::vector<float> stereo(std::size_t(frames) * 2);
        mixer->RenderInto(stereo);
        std::vector<float> left(static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            EXPECT_FLOAT_EQ(stereo[std::size_t(i) * 2], stereo[std::size_t(i) * 2 + 1]);
            left[std::size_t(i)] = stereo[std::size_t(i) * 2];
        }
        return left;
    }
    static float Peak(const std::vector<float>& s)
    {
        float p = 0;
        for (float v : s)
            p = std::max(p, std::fabs(v));
        return p;
    }
};

TEST_F(MixerTest, TwoSourcesAddUpAndVolumeZeroIsSilent)
{
    auto a = mixer->CreateSource();
    auto b = mixer->CreateSource();
    auto silent = mixer->CreateSource();
    a->SetClip(Constant(0.25f, Rate));
    b->SetClip(Constant(0.125f, Rate));
    silent->SetClip(Constant(0.5f, Rate));
    silent->SetVolume(0.0f);
    a->Play();
    b->Play();
    silent->Play();
    // A clip that does not start in silence glides in over the first block, then holds.
    const auto first = Render(1024);
    EXPECT_LT(first[0], 0.01f);
    EXPECT_FLOAT_EQ(first[1023], 0.375f);
    for (float v : Render(2048))
        ASSERT_FLOAT_EQ(v, 0.375f);

    // Turning a playing source down glides to silence within one block, then stays silent.
    a->SetVolume(0.0f);
    b->SetVolume(0.0f);
    Render(1024);
    EXPECT_EQ(Peak(Render(1024)), 0.0f);
    EXPECT_TRUE(a->IsPlaying());
}

TEST_F(MixerTest, ClipThatDoesNotLoopEndsAndRewinds)
{
    auto s = mixer->CreateSource();
    s->SetClip(Constant(0.5f, 3000));
    s->Play();
    Render(1024);
    const auto out = Render(2048);
    EXPECT_FLOAT_EQ(out[1000], 0.5f);
    // It does not end in silence, so its last 256 frames fade out instead of clicking.
    EXPECT_LT(std::fabs(out[3000 - 1024 - 1]), 0.5f / 128);
    EXPECT_GT(out[3000 - 1024 - 128], 0.2f);
    EXPECT_EQ(out[3000 - 1024], 0.0f);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->GetTime(), 0.0);
}

TEST_F(MixerTest, LoopRepeatsTheClipSampleForSample)
{
    auto clip = Ramp(1000);
    auto s = mixer->CreateSource();
    s->SetClip(clip);
    s->SetLoop(true);
    s->SetVolume(0.5f);   // under the limiter's ceiling
    s->Play();
    const auto out = Render(3500);
    for (int i = 0; i < 3500; ++i)
        ASSERT_FLOAT_EQ(out[std::size_t(i)], 0.5f * clip->Samples()[std::size_t(i % 1000)]) << "frame " << i;
    EXPECT_NEAR(s->GetTime(), 500.0 / Rate, 1e-9);
}

TEST_F(MixerTest, SetTimeChoosesWherePlaybackStarts)
{
    const int frames = 2 * Rate;
    auto clip = Ramp(frames);
    struct Case {
        const char* what;
        bool loop;
        bool playFirst;
        double seconds;
        bool plays;
        double expectedStart;   // seconds into the clip of the first frame heard
    };
    const Case cases[] = {
        {"before Play", false, false, 0.5, true, 0.5},
        {"while playing", false, true, 1.25, true, 1.25},
        {"past the end", false, false, 3.0, false, 0.0},
        {"past the end of a loop", true, false, 2.5, true, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = mixer->CreateSource();
        s->SetClip(clip);
        s->SetLoop(c.loop);
        if (c.playFirst) {
            s->Play();
            Render(4096);
        }
        s->SetTime(c.seconds);
        s->Play();   // right after SetTime: starts (or goes on) from there
        // Starting inside a clip glides in over the first block and a cut voice fades out over
        // 256 frames; after those, only the new position is heard, at full level.
        Render(64);
        const auto out = Render(512);
        EXPECT_EQ(s->IsPlaying(), c.plays);
        if (c.plays) {
            EXPECT_NEAR(out[300], float((c.expectedStart * Rate + 364) / frames), 1e-6);
            EXPECT_NEAR(s->GetTime(), c.expectedStart + 576.0 / Rate, 1e-9);
        } else {
            EXPECT_EQ(Peak(out), 0.0f);
        }
        s->Stop();
        EXPECT_EQ(s->GetTime(), 0.0);
    }
}

TEST_F(MixerTest, PauseHoldsThePositionAndUnPauseGoesOn)
{
    auto clip = Ramp(2 * Rate);
    auto s = mixer->CreateSource();
    s->SetClip(clip);
    s->Play();
    Render(Rate / 2);
    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(s->IsPaused());
    EXPECT_EQ(Peak(Render(Rate)), 0.0f);
    EXPECT_DOUBLE_EQ(s->GetTime(), 0.5);
    s->UnPause();
    EXPECT_TRUE(s->IsPlaying());
    const auto out = Render(16);
    EXPECT_FLOAT_EQ(out[0], clip->Samples()[std::size_t(Rate / 2)]);
}

TEST_F(MixerTest, OneShotsOverlapAndOutliveStop)
{
    auto s = mixer->CreateSource();
    s->SetClip(Constant(0.25f, Rate));
    s->Play();
    auto shot = Constant(0.125f, 3000);
    s->PlayOneShot(shot);
    s->PlayOneShot(shot, 0.5f);
    EXPECT_EQ(s->OneShotsPlaying(), 2);
    EXPECT_FLOAT_EQ(Render(1000)[999], 0.25f + 0.125f + 0.0625f);

    s->Stop();
    EXPECT_FLOAT_EQ(Render(1000)[999], 0.125f + 0.0625f);

    // They follow the source's pause and volume too.
    s->Pause();
    EXPECT_EQ(Peak(Render(1000)), 0.0f);
    s->UnPause();
    Render(1000);
    EXPECT_EQ(s->OneShotsPlaying(), 0);
    EXPECT_EQ(Peak(Render(100)), 0.0f);
}

TEST_F(MixerTest, TooManyOneShotsReplaceTheOldest)
{
    auto s = mixer->CreateSource();
    for (int i = 0; i < MixerChannel::MaxOneShots + 4; ++i)
        s->PlayOneShot(Constant(0.01f, Rate));
    EXPECT_EQ(s->OneShotsPlaying(), MixerChannel::MaxOneShots);
    Render(1024);
    EXPECT_NEAR(Render(10)[0], 0.01f * MixerChannel::MaxOneShots, 1e-5);
}

TEST_F(MixerTest, PeaksStayUnderTheCeilingAndTheLevelComesBackAfter)
{
    auto s = mixer->CreateSource();
    s->SetClip(Constant(0.8f, 2 * Rate));
    s->PlayOneShot(Constant(0.8f, 2 * Rate));
    s->Play();
    // 1.6 at once: held at the ceiling (-1.5 dBFS) from its first frame, never clipped.
    const auto loud = Render(2048);
    EXPECT_LE(Peak(loud), MixerCore::Ceiling + 1e-6f);
    EXPECT_NEAR(loud[2000], MixerCore::Ceiling, 1e-4f);
    // A sum that falls under the ceiling returns to within 1 % of its level in a second, gradually.
    mixer->SetMasterVolume(0.25f);
    const auto after = Render(Rate);
    EXPECT_NEAR(after[std::size_t(Rate - 1)], 0.4f, 0.004f);
    float biggestStep = 0;
    for (std::size_t i = 1; i < after.size(); ++i)
        biggestStep = std::max(biggestStep, std::fabs(after[i] - after[i - 1]));
    EXPECT_LT(biggestStep, 0.002f) << "no audible step while the gain recovers";
}

TEST_F(MixerTest, MusicDipsTenDecibelsWhileTheVoiceSpeaksAndComesBackSmoothly)
{
    auto music = mixer->CreateSource();
    music->SetClip(Constant(0.5f, 4 * Rate));
    music->SetDuckUnderVoice(true);
    music->Play();
    auto effect = mixer->CreateSource();   // effects and loops keep their level
    effect->SetClip(Constant(0.1f, 4 * Rate));
    effect->Play();
    auto stream = std::make_shared<PcmStream>(Rate);
    auto voice = mixer->CreateSource();
    voice->SetClip(AudioClip::FromStream("voz", stream));
    Render(1024);   // both glide in over their first block
    EXPECT_NEAR(Render(1024)[1000], 0.6f, 1e-5f);

    stream->Begin(1);
    voice->Play();
    std::vector<int16_t> silent(std::size_t(Rate / 2), 0);   // a sentence that only tells the timing
    stream->Push(1, silent.data(), silent.size());
    auto speaking = Render(Rate / 4);
    EXPECT_NEAR(speaking.back(), 0.5f * MixerCore::DuckGain + 0.1f, 1e-4f) << "-10 dB within a quarter second";
    stream->End(1);
    Render(Rate / 4);
    auto after = Render(Rate / 2);
    EXPECT_NEAR(after.back(), 0.6f, 1e-4f) << "back up once the sentence is over";
    float biggestStep = 0;
    for (auto* part : {&speaking, &after})
        for (std::size_t i = 1; i < part->size(); ++i)
            biggestStep = std::max(biggestStep, std::fabs((*part)[i] - (*part)[i - 1]));
    EXPECT_LT(biggestStep, 0.0002f) << "ramps, not steps";
}

// Made effects are kept as S16: played, each sounds as its recipe makes it, within the last bit.
TEST_F(MixerTest, AMadeEffectPlaysAsItsRecipeMakesIt)
{
    for (auto name : {"chime", "pop", "wind"}) {
        SCOPED_TRACE(name);
        const auto recipe = SynthEffects::Generate(name, 1.0f);
        auto clip = AudioClip::FromSynth(name, name);
        ASSERT_TRUE(clip->Data().shorts) << "kept at half the memory of float";
        auto s = mixer->CreateSource();
        s->SetClip(clip);
        s->SetVolume(0.5f);   // under the limiter's ceiling
        s->Play();
        const auto out = Render(int(recipe.size()));
        float worst = 0;
        // A texture does not start in silence and glides in over its first block; a clip that
        // does not end in silence fades over its last 256 frames.
        for (std::size_t i = 1024; i < recipe.size(); ++i) {
            if (recipe.size() - i <= 256)
                break;
            worst = std::max(worst, std::fabs(out[i] - 0.5f * recipe[i]));
        }
        EXPECT_LT(worst, 1.0f / 32767.0f);
        EXPECT_GT(Peak(out), 0.1f);
    }
}

TEST(MixerTiming, HeadlessMixerMakesNoSoundButKeepsTime)
{
    auto mixer = Mixer::ForHeadless();
    EXPECT_FALSE(mixer->MakesSound());
    auto s = mixer->CreateSource();
    s->SetClip(AudioClip::FromSynth("pop", "pop"));
    s->Play();
    for (int i = 0; i < 5; ++i)
        mixer->Render(1.0 / 60.0);
    EXPECT_TRUE(s->IsPlaying());   // 0.083 s of a 0.14 s pop
    EXPECT_NEAR(s->GetTime(), 5.0 / 60.0, 1e-4);
    for (int i = 0; i < 5; ++i)
        mixer->Render(1.0 / 60.0);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(mixer->RenderedFrames(), 10 * 735);
}

TEST(MixerTiming, SourceOutlivingItsMixerIsHarmless)
{
    std::shared_ptr<MixerChannel> s;
    {
        auto mixer = Mixer::ForTesting();
        s = mixer->CreateSource();
        s->SetClip(AudioClip::FromSynth("chime", "chime"));
        s->Play();
    }
    s->Stop();
    s->PlayOneShot(AudioClip::FromSynth("pop", "pop"));
    EXPECT_FALSE(s->IsPlaying());
}

// Made effects: each joins its end to its start without a step, so looping never clicks. The
// textures are cross-faded onto themselves; the others open and close at silence.
TEST(SynthEffectsTest, EveryRecipeLoopsWithoutAStep)
{
    for (auto name : SynthEffects::Names()) {
        for (float pitch : {0.8f, 1.0f, 1.25f}) {
            SCOPED_TRACE(std::string(name) + " at pitch " + std::to_string(pitch));
            const auto s = SynthEffects::Generate(name, pitch);
            ASSERT_EQ(int64_t(s.size()), SynthEffects::LengthFrames(name, pitch));
            ASSERT_GT(s.size(), 100u);
            double sumSq = 0, peak = 0;
            for (std::size_t i = 1; i < s.size(); ++i) {
                sumSq += double(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
                peak = std::max(peak, double(std::fabs(s[i])));
            }
            const double rmsStep = std::sqrt(sumSq / double(s.size() - 1));
            EXPECT_NEAR(peak, 0.5, 0.01);   // gentle level, the clip's gain does the rest
            EXPECT_LE(std::fabs(s.front() - s.back()), 3.0 * rmsStep + 1e-6);
            if (!SynthEffects::IsTexture(name)) {
                EXPECT_EQ(s.front(), 0.0f);
                EXPECT_EQ(s.back(), 0.0f);
            }
        }
    }
    EXPECT_TRUE(SynthEffects::Generate("roar", 1.0f).empty());
}

TEST(SynthEffectsTest, SameRecipeSameSamples)
{
    EXPECT_EQ(SynthEffects::Generate("wind", 1.1f), SynthEffects::Generate("wind", 1.1f));
    EXPECT_NE(SynthEffects::Generate("pop", 1.0f), SynthEffects::Generate("pop", 1.2f));
    EXPECT_GT(SynthEffects::LengthFrames("pop", 0.5f), SynthEffects::LengthFrames("pop", 1.0f));
}

TEST(AudioClipTest, PcmAtAnotherRateIsResampledToTheMixerRate)
{
    // One second of a 441 Hz sine at 22050 Hz becomes one second at 44100 Hz, same tone.
    std::vector<int16_t> pcm(22050);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = int16_t(std::lround(16000.0 * std::sin(2.0 * M_PI * 441.0 * double(i) / 22050.0)));
    auto clip = AudioClip::FromPcm("tone", pcm, 22050);
    ASSERT_NEAR(double(clip->LengthFrames()), 44100.0, 2.0);
    const auto& s = clip->Samples();
    double worst = 0;
    for (std::size_t i = 100; i + 100 < s.size(); ++i)
        worst = std::max(worst, std::fabs(double(s[i]) - 16000.0 / 32768.0 * std::sin(2.0 * M_PI * 441.0 * double(i) / 44100.0)));
    EXPECT_LT(worst, 0.002);
}

} // namespace
} // namespace engine
