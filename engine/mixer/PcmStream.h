// Abracadino — a queue of PCM that a producer fills while a source plays it (the voice).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace engine {

// Mono S16 at the producer's rate goes in; mono float at 44100 Hz comes out. The producer speaks
// in utterances: Begin drops whatever is still queued (a new sentence interrupts the old one,
// after a 3 ms fade) and from then on pieces of older utterances are ignored, however late they
// arrive.
class PcmStream {
public:
    explicit PcmStream(int sourceRate);
    PcmStream(const PcmStream&) = delete;
    PcmStream& operator=(const PcmStream&) = delete;

    int SourceRate() const;
    // The producer's real rate, once it knows it (before its first Push).
    void SetSourceRate(int sourceRate);

    // Producer side, any thread.
    void Begin(uint64_t utterance);
    uint64_t CurrentUtterance() const { return _utterance.load(std::memory_order_acquire); }
    void Push(uint64_t utterance, const int16_t* samples, std::size_t count);
    // No more samples will come for this utterance.
    void End(uint64_t utterance);
    // Drops everything and expects nothing more (stop speaking now).
    void Close();

    // Consumer side (the mixer).
    std::size_t Pull(float* mono, std::size_t frames);
    // Discards up to `frames` (timing-only mixing); returns how many.
    std::size_t Skip(std::size_t frames);
    std::size_t Available() const;
    // Nothing queued and nothing more expected.
    bool Drained() const;
    // Blocks until `frames` are queued or the utterance has ended; for renders that may wait.
    void WaitFor(std::size_t frames);

private:
    void Emit(bool flush);
    void DesignFilter();

    int _sourceRate;
    double _step;   // input samples per output frame
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<float> _queue;
    std::size_t _head = 0;
    bool _open = false;
    std::atomic<uint64_t> _utterance{0};
    // Resampler: input not yet turned into output, and the read position inside it.
    std::vector<float> _input;
    double _position = 1.0;
    // Interpolation leaves faint images of the voice above the producer's Nyquist frequency; a
    // second-order low-pass just below it removes most of them.
    float _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0;
    float _x1 = 0, _x2 = 0, _y1 = 0, _y2 = 0;
};

} // namespace engine
