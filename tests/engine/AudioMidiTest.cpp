// Abracadino — tests of MIDI clips: file reading, lengths, seeking, seamless loops, repeatable output.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "engine/mixer/AudioFormat.h"
#include "engine/mixer/Mixer.h"
#include "engine/mixer/MixerChannel.h"
#include "engine/mixer/MixerCore.h"
#include "engine/mixer/MidiRenderer.h"
#include "engine/mixer/MidiSequence.h"
#include "engine/mixer/SoundLibrary.h"

namespace engine {
namespace {

constexpr int Rate = AudioFormat::SampleRate;

// Writes small Standard MIDI Files: one track, 480 ticks per quarter note.
class MidiFile {
public:
    explicit MidiFile(int microsPerQuarter = 500000)   // 120 beats per minute
    {
        Meta(0, 0x51, {uint8_t(microsPerQuarter >> 16), uint8_t(microsPerQuarter >> 8), uint8_t(microsPerQuarter)});
    }
    MidiFile& Event(uint32_t tick, std::vector<uint8_t> bytes, bool runningStatus = false)
    {
        Delta(tick);
        if (runningStatus)
            bytes.erase(bytes.begin());
        _track.insert(_track.end(), bytes.begin(), bytes.end());
        return *this;
    }
    MidiFile& Meta(uint32_t tick, uint8_t type, std::vector<uint8_t> data)
    {
        Delta(tick);
        _track.insert(_track.end(), {0xFF, type, uint8_t(data.size())});
        _track.insert(_track.end(), data.begin(), data.end());
        return *this;
    }
    MidiFile& Note(uint32_t on, uint32_t off, int key, int channel = 0)
    {
        Event(on, {uint8_t(0x90 | channel), uint8_t(key), 100});
        return Event(off, {uint8_t(0x90 | channel), uint8_t(key), 0});   // velocity 0: a note-off
    }
    std::vector<uint8_t> Bytes(uint32_t endTick)
    {
        std::vector<uint8_t> track = _track;
        auto end = VlqFrom(_last, endTick);
        track.insert(track.end(), end.begin(), end.end());
        track.insert(track.end(), {0xFF, 0x2F, 0x00});
        std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
        const auto n = uint32_t(track.size());
        out.insert(out.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
        out.insert(out.end(), track.begin(), track.end());
        return out;
    }
    std::shared_ptr<AudioClip> Clip(uint32_t endTick)
    {
        const auto bytes = Bytes(endTick);
        std::string error;
        auto seq = MidiSequence::Parse(bytes, &error);
        EXPECT_TRUE(seq) << error;
        return AudioClip::FromMidi("test", seq);
    }

private:
    static std::vector<uint8_t> VlqFrom(uint32_t last, uint32_t tick)
    {
        uint32_t v = tick - last;
        std::vector<uint8_t> out{uint8_t(v & 0x7F)};
        while (v >>= 7)
            out.insert(out.begin(), uint8_t(0x80 | (v & 0x7F)));
        return out;
    }
    void Delta(uint32_t tick)
    {
        auto d = VlqFrom(_last, tick);
        _track.insert(_track.end(), d.begin(), d.end());
        _last = tick;
    }
    std::vector<uint8_t> _track;
    uint32_t _last = 0;
};

constexpr uint32_t Beat = 480;   // 0.5 s at 120 beats per minute

TEST(MidiSequenceTest, TimesFollowTheTempoMapAndLengthIsTheEndOfTrack)
{
    MidiFile f;
    f.Event(0, {0xC0, 73});
    f.Note(0, Beat, 60);
    f.Meta(2 * Beat, 0x51, {0x0F, 0x42, 0x40});   // one beat per second from here on
    f.Event(3 * Beat, {0x90, 64, 90});
    f.Event(3 * Beat, {0x90, 67, 90}, true);        // running status
    f.Event(4 * Beat, {0x80, 64, 0});
    const auto bytes = f.Bytes(5 * Beat);
    std::string error;
    auto seq = MidiSequence::Parse(bytes, &error);
    ASSERT_TRUE(seq) << error;
    // 2 beats at 0.5 s, then 3 beats at 1 s.
    EXPECT_EQ(seq->LengthFrames(), int64_t(4.0 * Rate));
    ASSERT_EQ(seq->Events().size(), 6u);
    EXPECT_EQ(seq->Events()[1].Kind(), 0x90);
    EXPECT_EQ(seq->Events()[2].Kind(), 0x80);   // velocity 0 read as a note-off
    EXPECT_EQ(seq->Events()[2].frame, Rate / 2);
    EXPECT_EQ(seq->Events()[3].frame, int64_t(2.0 * Rate));
    EXPECT_EQ(seq->Events()[4].data1, 67);
    EXPECT_EQ(seq->Events()[5].frame, int64_t(3.0 * Rate));
    EXPECT_EQ(seq->FirstEventAt(Rate), 3u);
}

TEST(MidiSequenceTest, DamagedFilesAreRefusedWithAReason)
{
    MidiFile f;
    f.Note(0, Beat, 60);
    const auto good = f.Bytes(Beat);
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        {'R', 'I', 'F', 'F', 0, 0, 0, 0},
        std::vector<uint8_t>(good.begin(), good.end() - 6),                 // track cut short
        std::vector<uint8_t>(good.begin(), good.begin() + 14),              // header, no track
    };
    for (const auto& bytes : bad) {
        std::string error;
        EXPECT_FALSE(MidiSequence::Parse(bytes, &error));
        EXPECT_FALSE(error.empty());
    }
}

class MidiPlayback : public ::testing::Test {
protected:
    std::unique_ptr<Mixer> mixer = Mixer::ForTesting();

    std::vector<float> Render(Mixer& m, double seconds)
    {
        std::vector<float> out(std::size_t(AudioFormat::FramesFromSeconds(seconds)) * 2);
        for (std::size_t done = 0; done < out.size();) {
            const std::size_t n = std::min<std::size_t>(out.size() - done, 735 * 2);
            m.RenderInto(std::span<float>(out.data() + done, n));
            done += n;
        }
        return out;
    }
    std::vector<float> Render(double seconds) { return Render(*mixer, seconds); }

    // First frame louder than a faint level, or -1.
    static int64_t Onset(const std::vector<float>& stereo, float level = 0.01f)
    {
        for (std::size_t i = 0; i < stereo.size(); ++i)
            if (std::fabs(stereo[i]) > level)
                return int64_t(i / 2);
        return -1;
    }
};

TEST_F(MidiPlayback, SetTimeSeeksIntoThePiece)
{
    // Silence, then one note at 1.0 s: starting at 0.9 s, the note sounds 0.1 s in.
    MidiFile f;
    f.Event(0, {0xC0, 0});
    f.Note(2 * Beat, 3 * Beat, 72);
    auto clip = f.Clip(4 * Beat);
    EXPECT_DOUBLE_EQ(clip->LengthSeconds(), 2.0);
    auto s = mixer->CreateSource();
    s->SetClip(clip);
    s->SetTime(0.9);
    EXPECT_DOUBLE_EQ(s->GetTime(), 0.9);
    s->Play();
    const auto out = Render(0.3);
    const int64_t onset = Onset(out);
    EXPECT_GE(onset, int64_t(0.098 * Rate));
    EXPECT_LE(onset, int64_t(0.115 * Rate));
    EXPECT_NEAR(s->GetTime(), 1.2, 1e-6);

    // A seek while playing jumps back before the note: the note fades out within 6 ms, silence,
    // then the note again.
    s->SetTime(0.8);
    auto again = Render(0.3);
    std::fill(again.begin(), again.begin() + 300 * 2, 0.0f);   // the fade of the cut note
    EXPECT_GE(Onset(again), int64_t(0.198 * Rate));
    EXPECT_LE(Onset(again), int64_t(0.215 * Rate));

    // Played to its end without a loop, the source stops and rewinds.
    Render(1.0);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->GetTime(), 0.0);
}

TEST_F(MidiPlayback, LoopJoinIsSeamless)
{
    // A bar of repeated notes that end exactly at the loop point, as the game's pieces do.
    MidiFile f;
    f.Event(0, {0xC0, 73});   // flute: a sustained tone that would show any gap or step
    for (uint32_t k = 0; k < 4; ++k)
        f.Note(k * Beat / 2, (k + 1) * Beat / 2, 67 + int(k % 2) * 5);
    auto clip = f.Clip(2 * Beat);
    const int64_t length = clip->LengthFrames();
    ASSERT_EQ(length, Rate);
    auto s = mixer->CreateSource();
    s->SetClip(clip);
    s->SetLoop(true);
    s->Play();
    const auto out = Render(3.5);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->GetTime(), 0.5, 1e-6);

    // The largest step between neighbouring frames near each join is no larger than the
    // largest step anywhere in the middle of the first pass.
    auto largestStep = [&](int64_t from, int64_t to) {
        float step = 0;
        for (int64_t i = std::max<int64_t>(from, 1); i < to; ++i)
            step = std::max(step, std::fabs(out[std::size_t(i) * 2] - out[std::size_t(i - 1) * 2]));
        return step;
    };
    const float inside = largestStep(length / 8, length * 7 / 8);
    ASSERT_GT(inside, 0.0f);
    for (int join = 1; join <= 3; ++join) {
        SCOPED_TRACE(join);
        EXPECT_LE(largestStep(join * length - 256, join * length + 256), inside * 1.1f);
    }
    // Every pass sounds as loud as the first: no repetition dropped or cut short.
    auto energy = [&](int64_t from) {
        double e = 0;
        for (int64_t i = from; i < from + Rate / 2; ++i)
            e += double(out[std::size_t(i) * 2]) * out[std::size_t(i) * 2];
        return e;
    };
    for (int pass = 1; pass <= 3; ++pass)
        EXPECT_GT(energy(pass * length), 0.7 * energy(0)) << "pass " << pass;
}

TEST_F(MidiPlayback, TwoPiecesSoundTogetherAndRepeatExactly)
{
    MidiFile a, b;
    a.Event(0, {0xC0, 0});
    a.Note(0, Beat, 60);
    b.Event(0, {0xC0, 46});
    b.Note(Beat / 2, 2 * Beat, 67, 1);
    auto clipA = a.Clip(2 * Beat);
    auto clipB = b.Clip(2 * Beat);

    // The same calls give the same samples, on any mixer, every time.
    auto play = [&](Mixer& m, bool both) {
        auto s1 = m.CreateSource();
        auto s2 = m.CreateSource();
        s1->SetClip(clipA);
        s1->Play();
        std::vector<float> out = Render(m, 0.2);
        if (both) {
            s2->SetClip(clipB);
            s2->SetVolume(0.5f);
            s2->SetTime(0.1);
            s2->Play();
        }
        const auto rest = Render(m, 0.6);
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    };
    auto other = Mixer::ForTesting();
    const auto first = play(*mixer, true);
    const auto second = play(*other, true);
    EXPECT_EQ(first, second);

    // Cross-fade case: both pieces are heard, so the mix differs from the first piece alone.
    auto third = Mixer::ForTesting();
    const auto alone = play(*third, false);
    double diff = 0;
    for (std::size_t i = 0; i < alone.size(); ++i)
        diff = std::max(diff, double(std::fabs(alone[i] - first[i])));
    EXPECT_GT(diff, 0.01);
}

// A loop of flute notes: a sustained tone would show any gap or step.
std::shared_ptr<AudioClip> FluteLoop()
{
    MidiFile f;
    f.Event(0, {0xC0, 73});
    for (uint32_t k = 0; k < 4; ++k)
        f.Note(k * Beat / 2, (k + 1) * Beat / 2, 67 + int(k % 2) * 5);
    return f.Clip(2 * Beat);
}

TEST_F(MidiPlayback, ALoopPlaysFromMemoryOnceBakedAndALongOneIsFreedWhenNothingPlaysIt)
{
    // A loop of a few seconds (kept once baked) and one longer than a short effect (freed).
    auto shortLoop = FluteLoop();
    MidiFile f;
    f.Event(0, {0xC0, 73});
    for (uint32_t k = 0; k < 20; ++k)
        f.Note(k * Beat, (k + 1) * Beat, 67 + int(k % 3) * 2);
    auto longLoop = f.Clip(20 * Beat);
    ASSERT_GT(longLoop->LengthSeconds(), AudioClip::MaxKeptSeconds);
    for (const auto& clip : {shortLoop, longLoop}) {
        const int64_t length = clip->LengthFrames();
        auto s = mixer->CreateSource();
        s->SetClip(clip);
        s->SetLoop(true);
        s->Play();   // a render that may wait: it waits for the bake, and repeats exactly
        auto baked = clip->Baked();
        ASSERT_TRUE(baked && baked->ready);
        const auto out = Render(double(length) * 2.5 / Rate);
        for (int64_t i = 0; i < length / 2; ++i)
            ASSERT_EQ(out[std::size_t(length / 2 + i) * 2], out[std::size_t(length * 3 / 2 + i) * 2]) << "frame " << i;
        baked.reset();
        s->Stop();
        Render(0.1);
        mixer->Collect();
        if (clip == shortLoop)
            EXPECT_TRUE(clip->Baked()) << "a short loop stays baked, so it never needs the synthesiser again";
        else
            EXPECT_FALSE(clip->Baked()) << "nothing plays it: its memory is given back";
    }
}

TEST_F(MidiPlayback, ALiveLoopHandsOverToItsBakedCopyWithoutAStep)
{
    // As on the sound card: mixing never waits, the first pass renders live while the worker
    // bakes, and the hand-over happens wherever the bake is done.
    auto core = std::make_shared<MixerCore>(MixerCore::Options{true, false});
    MixerChannel s(core);
    auto clip = FluteLoop();
    s.SetClip(clip);
    s.SetLoop(true);
    s.Play();
    std::vector<float> out;
    std::vector<float> block(1024 * 2);
    for (int i = 0; i < 400 && out.size() < std::size_t(4 * Rate) * 2; ++i) {
        core->Mix(block.data(), 1024);
        out.insert(out.end(), block.begin(), block.end());
        // The card asks every 23 ms; the worker gets its time in between.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    auto baked = clip->Baked();
    ASSERT_TRUE(baked && baked->ready) << "baked within four seconds of sound";
    const int64_t onset = Onset(out);
    ASSERT_GE(onset, 0);
    float inside = 0, anywhere = 0;
    for (std::size_t i = std::size_t(onset + 1) * 2; i + 2 < out.size(); i += 2) {
        const float step = std::fabs(out[i + 2] - out[i]);
        anywhere = std::max(anywhere, step);
        if (i > std::size_t(onset + Rate / 8) * 2 && i < std::size_t(onset + Rate * 7 / 8) * 2)
            inside = std::max(inside, step);
    }
    EXPECT_LE(anywhere, inside * 1.2f) << "no click at the hand-over nor at the joins";
    double tail = 0;
    for (std::size_t i = out.size() - std::size_t(Rate / 2) * 2; i < out.size(); ++i)
        tail += double(out[i]) * out[i];
    EXPECT_GT(tail, 1.0) << "still playing from memory";
}

TEST_F(MidiPlayback, MidiPhrasesPlayAsOneShots)
{
    MidiFile f;
    f.Event(0, {0xC0, 9});
    f.Note(0, Beat / 2, 84);
    auto phrase = f.Clip(Beat);
    auto s = mixer->CreateSource();
    s->PlayOneShot(phrase);
    s->PlayOneShot(phrase, 0.5f);
    EXPECT_EQ(s->OneShotsPlaying(), 2);
    const auto out = Render(0.3);
    EXPECT_GE(Onset(out), 0);
    Render(0.3);
    EXPECT_EQ(s->OneShotsPlaying(), 0);
}

// The game's own effects and fanfares, each baked once and played from memory: the bake sounds
// as the live rendering does, also read back from its file once its pages have gone (between
// plays a phrase holds none of the game's memory), and the variants of an effect stay distinct.
TEST(MidiPhrases, EveryShortGamePieceBakesAsItSoundsLive)
{
    SoundLibrary library;
    ASSERT_TRUE(library.Load());
    MidiRenderer renderer;
    ASSERT_FALSE(renderer.SoundFontPath().empty()) << "the game's sound font is installed";
    std::vector<std::pair<std::string, std::shared_ptr<BakedPiece>>> phrases;
    for (const auto& name : library.Names()) {
        for (const auto& clip : library.Clips(name)) {
            if (!clip->KeptInMemory() || clip->LoopByDefault())
                continue;
            auto baked = renderer.Bake(clip->Sequence(), false);
            renderer.WaitFor(*baked);
            EXPECT_TRUE(baked->Mapped()) << clip->Name() << " is kept in a file";
            EXPECT_EQ(baked->Bytes(), 0u) << clip->Name();
            baked->LetPlayedPagesGo();
            auto live = renderer.Start(clip->Sequence(), 0, false);
            const int64_t length = clip->LengthFrames();
            std::vector<float> block(1024 * 2);
            float worst = 0, loudest = 0;
            for (int64_t at = 0; at < length;) {
                const int want = int(std::min<int64_t>(1024, length - at));
                renderer.WaitFor(*live, want);
                const int n = live->Read(block.data(), want);
                ASSERT_GT(n, 0) << clip->Name();
                for (int i = 0; i < n; ++i) {
                    for (int c = 0; c < 2; ++c) {
                        const int64_t frame = at + i;
                        const float b = frame < baked->StoredFrames()
                                            ? float(baked->Samples()[std::size_t(frame * baked->channels + (c ? baked->channels - 1 : 0))]) / 32768.0f
                                            : 0.0f;
                        worst = std::max(worst, std::fabs(b - block[std::size_t(i) * 2 + c]));
                        loudest = std::max(loudest, std::fabs(block[std::size_t(i) * 2 + c]));
                    }
                }
                at += n;
            }
            live->Release();
            EXPECT_GT(loudest, 0.05f) << clip->Name() << " is audible";
            EXPECT_LT(worst, 4.0f / 32768.0f) << clip->Name() << ": the bake differs from the live rendering";
            EXPECT_LE(baked->StoredFrames(), length);
            std::printf("[ phrase   ] %-16s %5.2f s, %d channel(s), %lld KiB in its file\n", clip->Name().c_str(),
                        clip->LengthSeconds(), baked->channels,
                        static_cast<long long>(baked->StoredFrames() * baked->channels * 2 / 1024));
            phrases.emplace_back(clip->Name(), baked);
        }
    }
    ASSERT_GE(phrases.size(), 3u);
    // Variants of one effect: different sounds, not one bake shared.
    auto find = [&](const std::string& name) {
        for (auto& [n, p] : phrases)
            if (n == name)
                return p;
        return std::shared_ptr<BakedPiece>();
    };
    const auto a = find("acierto#1"), b = find("acierto#2"), c = find("acierto#3");
    ASSERT_TRUE(a && b && c);
    auto differ = [](const BakedPiece& x, const BakedPiece& y) {
        double d = 0;
        const int64_t n = std::min(x.StoredFrames(), y.StoredFrames());
        for (int64_t i = 0; i < n; ++i)
            d += std::fabs(double(x.Samples()[std::size_t(i * x.channels)]) - y.Samples()[std::size_t(i * y.channels)]);
        return d / double(std::max<int64_t>(n, 1)) / 32768.0;
    };
    EXPECT_GT(differ(*a, *b), 0.005);
    EXPECT_GT(differ(*b, *c), 0.005);
    EXPECT_GT(differ(*a, *c), 0.005);
}

// As on the sound card: effects prepared when the sound opens play from memory, with no live
// stream (no synthesiser, so the sound font may go); one asked for before its bake is ready
// plays live at once, and from memory from then on.
// The game's music is kept in nameless files rather than in memory: what the mixer reads is the
// live rendering's, also after the pages already played have gone back to the file cache.
TEST(MidiLoops, AGamePieceOfMusicIsKeptInAFileAndSoundsAsItsLiveRendering)
{
    const auto cache = std::filesystem::temp_directory_path() / ("abra-music-" + std::to_string(::getpid()));
    std::filesystem::remove_all(cache);
    std::filesystem::create_directories(cache);
    ::setenv("ABRA_CACHE_DIR", cache.c_str(), 1);
    SoundLibrary library;
    ASSERT_TRUE(library.Load());
    auto clip = library.Clip("Menu");
    ASSERT_TRUE(clip);
    MidiRenderer renderer;
    ASSERT_FALSE(renderer.SoundFontPath().empty()) << "the game's sound font is installed";
    auto baked = renderer.Bake(clip->Sequence(), true);
    renderer.WaitFor(*baked);
    ::unsetenv("ABRA_CACHE_DIR");
    ASSERT_TRUE(baked->Mapped());
    EXPECT_EQ(baked->Bytes(), 0u) << "none of it in the game's own memory";
    EXPECT_EQ(baked->StoredFrames(), clip->LengthFrames());
    EXPECT_TRUE(std::filesystem::is_empty(cache)) << "the file has no name to leave behind";

    // Past the opening (which carries the tails of the pass before) the bake is the first pass.
    const int64_t from = 2 * Rate, to = 8 * Rate;
    auto live = renderer.Start(clip->Sequence(), 0, true);
    std::vector<float> first(std::size_t(to) * 2);
    for (int64_t at = 0; at < to;) {
        const int want = int(std::min<int64_t>(1024, to - at));
        renderer.WaitFor(*live, want);
        at += live->Read(first.data() + at * 2, want);
    }
    live->Release();
    auto worst = [&] {
        float w = 0;
        for (int64_t i = from * 2; i < to * 2; ++i)
            w = std::max(w, std::fabs(float(baked->Samples()[i]) / 32768.0f - first[std::size_t(i)]));
        return w;
    };
    EXPECT_LT(worst(), 4.0f / 32768.0f);
    baked->LetPlayedPagesGo();
    EXPECT_LT(worst(), 4.0f / 32768.0f) << "read again from the file cache";
    // Costing no memory of the game's own, it stays for the next time the piece plays.
    std::weak_ptr<BakedPiece> kept = baked;
    baked.reset();
    EXPECT_FALSE(kept.expired());
    std::filesystem::remove_all(cache);
}

TEST(MidiPhrases, PreparedEffectsPlayWithoutTheSynthesiserAndAnEarlyOnePlaysLive)
{
    SoundLibrary library;
    ASSERT_TRUE(library.Load());
    auto core = std::make_shared<MixerCore>(MixerCore::Options{true, false});
    MidiRenderer& renderer = *core->Renderer();
    auto prepared = library.Clip("acierto#2");
    auto early = library.Clip("estrella");
    ASSERT_TRUE(prepared && early);
    core->Prepare({prepared});
    renderer.WaitFor(*prepared->Phrase());
    MixerChannel s(core);
    std::vector<float> block(1024 * 2);
    auto play = [&](const std::shared_ptr<AudioClip>& clip) {
        s.PlayOneShot(clip);
        float loudest = 0;
        for (int i = 0; i < 40; ++i) {
            core->Mix(block.data(), 1024);
            for (float v : block)
                loudest = std::max(loudest, std::fabs(v));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return loudest;
    };
    const int64_t before = renderer.LiveStreamsStarted();
    EXPECT_GT(play(prepared), 0.05f);
    EXPECT_EQ(renderer.LiveStreamsStarted(), before) << "a prepared effect plays from memory";

    EXPECT_FALSE(early->Phrase());
    EXPECT_GT(play(early), 0.05f) << "the first play sounds while the bake is made";
    EXPECT_EQ(renderer.LiveStreamsStarted(), before + 1);
    ASSERT_TRUE(early->Phrase());
    renderer.WaitFor(*early->Phrase());
    EXPECT_GT(play(early), 0.05f);
    EXPECT_EQ(renderer.LiveStreamsStarted(), before + 1) << "later plays come from memory";
}

} // namespace
} // namespace engine
