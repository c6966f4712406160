// Abracadino — one playing instance of a MIDI clip: rendered ahead by the worker into a ring.
#include "engine/mixer/MidiStream.h"

#include <algorithm>
#include <cstring>

#ifdef __unix__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace engine {

// munmap needs the size that was mapped, and MappedBytes works it out from `channels` and
// `_mappedFrames`, so neither may change after MapFile.
BakedPiece::~BakedPiece()
{
#ifdef __unix__
    if (_mapped)
        munmap(const_cast<int16_t*>(_mapped), MappedBytes());
#endif
}

bool BakedPiece::MapFile(int fd, int64_t count, int channelCount)
{
#ifdef __unix__
    // A negative count is treated as zero, and an empty mapping is refused without calling mmap,
    // which rejects a length of 0.
    const std::size_t bytes = std::size_t(std::max<int64_t>(count, 0)) * std::size_t(channelCount) * sizeof(int16_t);
    void* at = bytes > 0 ? mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (at == MAP_FAILED)
        return false;
    _mapped = static_cast<const int16_t*>(at);
    _mappedFrames = count;
    channels = channelCount;
    return true;
#else
    (void)fd, (void)count, (void)channelCount;
    return false;
#endif
}

void BakedPiece::LetPlayedPagesGo() const
{
#ifdef __unix__
    if (_mapped)
        madvise(const_cast<int16_t*>(_mapped), MappedBytes(), MADV_DONTNEED);
#endif
}

MidiStream::MidiStream(std::shared_ptr<const MidiSequence> sequence, int64_t startFrame, bool loop)
    : cursor(startFrame), _sequence(std::move(sequence)), _startFrame(startFrame), _loop(loop)
{
}

int MidiStream::Available() const
{
    // Both counters only grow and are never wrapped to the ring's size, so their difference is the
    // fill level and a full ring cannot be mistaken for an empty one.
    return int(_written.load(std::memory_order_acquire) - _read.load(std::memory_order_acquire));
}

int MidiStream::Read(float* out, int frames)
{
    const uint64_t read = _read.load(std::memory_order_relaxed);
    const int n = std::min(frames, int(_written.load(std::memory_order_acquire) - read));
    int done = 0;
    while (done < n) {
        const int at = int((read + done) % CapacityFrames);
        // Splits the copy where the ring wraps: 10 frames from position 16380 are 4 up to the end,
        // then 6 from index 0.
        const int run = std::min(n - done, CapacityFrames - at);
        std::memcpy(out + done * 2, _ring.data() + at * 2, sizeof(float) * 2 * run);
        done += run;
    }
    // Stored after the copy, with release, so the writer sees the space as free only once its
    // samples are out.
    _read.store(read + n, std::memory_order_release);
    return n;
}

// The caller must keep `frames` within Free(); nothing here checks it, and more would overwrite
// audio not yet read.
void MidiStream::Write(const float* interleaved, int frames)
{
    // The ring comes with the first audio: a stream that only carries a bake's synthesiser
    // never holds one. The reader sees it through the release of `_written` below.
    if (_ring.empty())
        _ring.resize(std::size_t(CapacityFrames) * 2);
    const uint64_t written = _written.load(std::memory_order_relaxed);
    int done = 0;
    while (done < frames) {
        const int at = int((written + done) % CapacityFrames);
        const int run = std::min(frames - done, CapacityFrames - at);
        std::memcpy(_ring.data() + at * 2, interleaved + done * 2, sizeof(float) * 2 * run);
        done += run;
    }
    // Publishes the samples: a reader that sees the new count also sees the data copied before it.
    _written.store(written + frames, std::memory_order_release);
}

} // namespace engine
