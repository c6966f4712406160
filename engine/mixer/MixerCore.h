// Abracadino — the state the mixer shares with its sources and its device thread.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class AudioClip;
struct BakedPiece;
class MidiRenderer;
class MixerChannel;

// Lives as long as the mixer or any source made by it, so a source outliving the mixer stays
// harmless. One lock guards the sources and their playback state: the device thread holds it
// while it mixes a block (tens of microseconds), the main thread for each call on a source. The
// device thread never waits on anything else: a MIDI stream that is not rendered yet is silence.
class MixerCore {
public:
    static constexpr int BlockFrames = 1024;
    // Peaks never pass -1.5 dBFS: a peak limiter that takes the gain down at once where a sum
    // would go over and brings it back over a fifth of a second, so busy moments keep their
    // shape and nothing clips.
    static constexpr float Ceiling = 0.8414f;
    static constexpr float LimiterReleaseSeconds = 0.2f;
    // While a voice speaks, the music dips by 10 dB: down in 80 ms, back up in 400 ms once
    // the sentence has ended.
    static constexpr float DuckGain = 0.3162f;
    static constexpr float DuckDownSeconds = 0.08f;
    static constexpr float DuckUpSeconds = 0.4f;

    struct Options {
        // False when nothing listens: sources still advance and end on time, but no sound is
        // made and no MIDI rendered (headless runs without recording).
        bool synthesize = true;
        // True when renders come from the main thread (recording, tests): a block then waits for
        // the MIDI worker and the voice, so the output repeats exactly from run to run.
        bool mayWait = false;
    };

    explicit MixerCore(Options options);
    ~MixerCore();
    MixerCore(const MixerCore&) = delete;
    MixerCore& operator=(const MixerCore&) = delete;

    // Mixes `frames` interleaved stereo frames into `out` (overwriting it).
    void Mix(float* out, int frames);

    bool Synthesize() const { return _options.synthesize; }
    bool MayWait() const { return _options.mayWait; }
    // The MIDI worker, started with the core when it synthesises; null otherwise.
    MidiRenderer* Renderer() const { return _renderer.get(); }

    // Main thread: the MIDI piece baked into memory, asked of the worker now if it never was (it
    // plays live until ready): one settled pass for a loop, or for a short piece played once
    // the whole of it; null when the clip plays live (a long piece played once) or nothing
    // synthesises.
    std::shared_ptr<BakedPiece> Baked(const AudioClip& clip, bool loop);
    // Main thread: bakes every short MIDI piece of the list in the worker's spare time, as it
    // plays by default (once or looping), so the first play already comes from memory.
    void Prepare(const std::vector<std::shared_ptr<AudioClip>>& clips);

    void SetMasterVolume(float volume);
    float MasterVolume() const { return _master.load(std::memory_order_relaxed); }
    // The level the music bus plays at now (1, or down to DuckGain under the voice).
    float DuckLevel() const { return _duckLevel.load(std::memory_order_relaxed); }

    // Sources register themselves: Add takes the lock; Remove expects it held, because a
    // source removes itself in the same locked step that tears its voices down.
    // Main thread, once a frame: sources drop what their finished voices still hold.
    void Collect();

    void Add(MixerChannel* source);
    void Remove(MixerChannel* source);
    std::mutex& Lock() { return _mutex; }
    // A MIDI stream read in this mix runs low (lock held): the worker is woken to top it up.
    void NoteMidiRead() { _midiRead = true; }

private:
    void MixBlock(float* out, int frames);
    void Limit(float* out, int frames);

    Options _options;
    std::mutex _mutex;
    std::vector<MixerChannel*> _sources;   // raw: each source removes itself before it dies
    std::unique_ptr<MidiRenderer> _renderer;
    std::atomic<float> _master{1.0f};
    float _appliedMaster = 1.0f;
    bool _midiRead = false;
    std::vector<float> _scratch;
    std::vector<float> _musicBus;   // sources that dip under the voice
    float _duck = 1.0f;
    std::atomic<float> _duckLevel{1.0f};
    float _limiterGain = 1.0f;
};

} // namespace engine
