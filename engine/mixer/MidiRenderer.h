// Abracadino — the one worker thread that renders every playing MIDI stream ahead, with FluidSynth.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/mixer/MidiStream.h"

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_sfont_t fluid_sfont_t;

namespace engine {

// Each stream gets a synthesiser of its own (0.1 ms to make, under 1 MiB) so two pieces can
// sound at once with their own state, while all of them share one loaded copy of the sound
// font: loading it costs 23 ms and 6 MiB per copy, so it is loaded once, on the worker.
// FluidSynth is only ever called from the worker thread.
class MidiRenderer {
public:
    // How far ahead the worker keeps each stream while it plays (a mixer callback takes 1024):
    // it tops a stream up to AheadFrames once it has fallen below LowFrames, so it wakes about
    // ten times a second per piece rather than at every callback.
    static constexpr int AheadFrames = 8192;
    static constexpr int LowFrames = 4096;
    // With loops and phrases played from memory the synthesiser is rarely needed: the sound font
    // goes after a quiet second and comes back (23 ms, on this thread) when a piece plays live.
    static constexpr int IdleSecondsBeforeUnload = 1;

    MidiRenderer();
    ~MidiRenderer();
    MidiRenderer(const MidiRenderer&) = delete;
    MidiRenderer& operator=(const MidiRenderer&) = delete;

    // A new stream rendering the sequence from startFrame (already inside the piece).
    std::shared_ptr<MidiStream> Start(std::shared_ptr<const MidiSequence> sequence, int64_t startFrame, bool loop);
    // Renders a piece once, whole, in the worker's spare time (live streams first), in the order
    // asked: a looping piece as one settled pass, a phrase (loop false) as a live play of it
    // sounds. Played from memory afterwards, no synthesiser runs for it, and the sound font can
    // go. Ready when `ready` is set; a piece still waiting when the renderer goes is abandoned.
    std::shared_ptr<BakedPiece> Bake(std::shared_ptr<const MidiSequence> sequence, bool loop = true);
    // Blocks until the piece is baked (renders that may wait: recording, tests).
    void WaitFor(const BakedPiece& piece);
    // The consumer took frames; the worker tops the rings up. Never blocks.
    void Wake();
    // Blocks until the stream holds `frames` or its end. Only for renders that may wait
    // (recording, tests); the device callback never calls it.
    void WaitFor(MidiStream& stream, int frames);

    // Live streams started so far: what still needs the synthesiser (and the sound font).
    int64_t LiveStreamsStarted() const { return _liveStarts.load(std::memory_order_relaxed); }

    // The sound font in use, or empty when none could be loaded (MIDI then renders silence).
    // Waits for the worker to have tried.
    std::string SoundFontPath();

private:
    void Run();
    void LoadSoundFont();
    void UnloadSoundFont();
    void ReloadSoundFont();
    void Setup(MidiStream& stream);
    void RenderChunk(MidiStream& stream, int frames);
    // Synthesises up to `frames` of the stream's piece into `out` (stereo); returns how many,
    // and sets `ended` at the end of a piece that does not loop.
    int Synthesize(MidiStream& stream, float* out, int frames, bool& ended);
    struct BakeJob;
    void BakeChunk();
    static void Compact(BakedPiece& piece);
    // A stored phrase goes into a nameless file, mapped (see BakedPiece); false when it stays in
    // memory (short, or no file could be written).
    static bool MoveToFile(BakedPiece& piece);
    // Writes the job's n frames (in _chunk) from frame `at` of its pass on; false when the file
    // cannot take them (the piece then goes on in memory).
    bool WriteToFile(BakeJob& job, int64_t at, int n);
    void LetPlayedPagesGo();
    void Free(MidiStream& stream);

    std::mutex _mutex;
    std::condition_variable _work;   // new streams, consumed frames, releases, quit
    std::condition_variable _done;   // a chunk was written, or the sound font was tried
    std::vector<std::shared_ptr<MidiStream>> _streams;
    struct BakeJob {
        std::shared_ptr<BakedPiece> piece;
        std::shared_ptr<MidiStream> state;   // the synthesiser and its place, looping
        int64_t done = 0;                    // frames rendered: one pass plus the join's tail
        bool begun = false;
        int file = -1;                       // a long loop's file, written as it renders
    };
    std::deque<BakeJob> _bakes;   // the worker renders the front one without the lock
    std::atomic<int64_t> _liveStarts{0};
    bool _quit = false;
    bool _ready = false;
    std::string _soundFontPath;

    // Worker only.
    fluid_settings_t* _settings = nullptr;
    fluid_synth_t* _host = nullptr;          // holds the loaded sound font; never renders
    fluid_sfont_t* _soundFont = nullptr;
    bool _unloaded = false;
    std::vector<float> _chunk;
    std::vector<int16_t> _pcm;
    // Long loops and phrases kept in files, for as long as the renderer lives: they cost the
    // game no memory of its own, and playing one again needs neither the sound font nor a new bake.
    std::vector<std::shared_ptr<BakedPiece>> _mapped;
    std::chrono::steady_clock::time_point _lastLetGo{};

    std::thread _thread;
};

} // namespace engine
