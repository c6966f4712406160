// Abracadino — one playing instance of a MIDI clip: rendered ahead by the worker into a ring.
#pragma once

#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/mixer/MidiSequence.h"

typedef struct _fluid_synth_t fluid_synth_t;

namespace engine {

// A piece rendered once, whole, into memory as S16 frames. A looping piece holds one pass
// whose opening already carries the tails that ring over from the pass before, so read round
// and round it joins exactly as the synthesiser would. A phrase (a piece played once: an
// effect, a fanfare) is rendered as a live play renders it, end fade included, and keeps only
// what is audible: the silence after its last sound is not stored, and a phrase whose two
// channels are the same is stored once. Written by the render worker; `ready`
// (release/acquire) hands it over, after which it never changes.
//
// A long loop (a piece of music) is kept in a file of its own instead, unnamed and mapped for
// reading: the pages played go back to the system's file cache every second (LetPlayedPagesGo),
// so the game holds about a second of each playing piece rather than all of its 7 MiB, and the
// file goes with the piece (or with the game, however it ends). A phrase is too, once stored:
// it sounds for a second or two now and then, and between plays costs the game nothing.
struct BakedPiece {
    std::vector<int16_t> frames;   // `channels` interleaved; may end before `length`
    int channels = 2;
    std::atomic<bool> ready{false};
    // Its renderer went away before it was done: whoever wants it asks again.
    std::atomic<bool> abandoned{false};
    int64_t length = 0;
    bool loop = true;

    BakedPiece() = default;
    BakedPiece(const BakedPiece&) = delete;
    BakedPiece& operator=(const BakedPiece&) = delete;
    ~BakedPiece();

    const int16_t* Samples() const { return _mapped ? _mapped : frames.data(); }
    int64_t StoredFrames() const { return _mapped ? _mappedFrames : int64_t(frames.size()) / channels; }
    // What it holds in the game's own memory (a mapped piece: none of its own; the file cache
    // holds its pages).
    std::size_t Bytes() const { return frames.capacity() * sizeof(int16_t); }
    bool Mapped() const { return _mapped != nullptr; }
    // Maps `frames` frames of `channelCount` channels of the file `fd` (the caller closes it
    // after); false when it cannot be mapped.
    bool MapFile(int fd, int64_t frames, int channelCount = 2);
    // The pages read so far leave the game's memory; the next read takes them from the file
    // cache again. Safe while the mixer reads.
    void LetPlayedPagesGo() const;

private:
    std::size_t MappedBytes() const { return std::size_t(_mappedFrames) * std::size_t(channels) * sizeof(int16_t); }

    const int16_t* _mapped = nullptr;
    int64_t _mappedFrames = 0;
};

// The ring is single-producer (the render worker) and single-consumer (whoever mixes): no lock,
// only the two counters. Everything under "worker only" is touched by the worker thread alone.
class MidiStream {
public:
    static constexpr int CapacityFrames = 16384;   // 0.37 s of stereo float

    MidiStream(std::shared_ptr<const MidiSequence> sequence, int64_t startFrame, bool loop);
    MidiStream(const MidiStream&) = delete;
    MidiStream& operator=(const MidiStream&) = delete;

    // Consumer side.
    int Available() const;
    // Copies up to `frames` interleaved stereo frames; returns how many it copied.
    int Read(float* out, int frames);
    // The worker has written the piece's last frame (never true while looping).
    bool EndWritten() const { return _endWritten.load(std::memory_order_acquire); }
    // All of the piece has been read.
    bool Finished() const { return EndWritten() && Available() == 0; }

    // Control, from the main thread.
    void SetLoop(bool loop) { _loop.store(loop, std::memory_order_relaxed); }
    bool Loop() const { return _loop.load(std::memory_order_relaxed); }
    // The owner no longer wants it; the worker frees its synthesiser and forgets it.
    void Release() { _released.store(true, std::memory_order_release); }
    bool Released() const { return _released.load(std::memory_order_acquire); }
    // Frames a waiting reader needs; the worker renders at least that far ahead.
    void Want(int frames) { _wanted.store(frames, std::memory_order_relaxed); }
    int Wanted() const { return _wanted.load(std::memory_order_relaxed); }

    const std::shared_ptr<const MidiSequence>& Sequence() const { return _sequence; }
    int64_t StartFrame() const { return _startFrame; }

    // Producer side.
    int Free() const { return CapacityFrames - Available(); }
    void Write(const float* interleaved, int frames);
    void MarkEndWritten() { _endWritten.store(true, std::memory_order_release); }

    // Worker only.
    fluid_synth_t* synth = nullptr;
    bool started = false;            // the synthesiser is set up at the start position
    bool filling = true;             // topping up to the full lead; off again once there
    int64_t cursor = 0;              // frame in the piece that renders next
    std::size_t nextEvent = 0;
    std::bitset<16 * 128> heldNotes; // notes on, so a loop join or the end can release them

private:
    std::shared_ptr<const MidiSequence> _sequence;
    int64_t _startFrame;
    std::atomic<bool> _loop;
    std::atomic<bool> _released{false};
    std::atomic<bool> _endWritten{false};
    std::atomic<int> _wanted{0};
    std::vector<float> _ring;   // producer-made on its first Write
    std::atomic<uint64_t> _written{0};
    std::atomic<uint64_t> _read{0};
};

} // namespace engine
