// Abracadino — a queue of PCM that a producer fills while a source plays it (the voice).
#include "engine/mixer/PcmStream.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/mixer/AudioFormat.h"

namespace engine {

PcmStream::PcmStream(int sourceRate)
    : _sourceRate(sourceRate > 0 ? sourceRate : AudioFormat::SampleRate),
      _step(double(_sourceRate) / AudioFormat::SampleRate)
{
    DesignFilter();
}

void PcmStream::DesignFilter()
{
    // Butterworth low-pass at 45 % of the producer's rate (bilinear transform); none when the
    // producer already runs at the mixer's rate.
    if (_sourceRate >= AudioFormat::SampleRate) {
        _b0 = 1;
        _b1 = _b2 = _a1 = _a2 = 0;
        return;
    }
    const double k = std::tan(3.14159265358979 * 0.45 * _sourceRate / AudioFormat::SampleRate);
    const double q = 0.7071067811865476;
    const double norm = 1.0 / (1.0 + k / q + k * k);
    _b0 = float(k * k * norm);
    _b1 = 2.0f * _b0;
    _b2 = _b0;
    _a1 = float(2.0 * (k * k - 1.0) * norm);
    _a2 = float((1.0 - k / q + k * k) * norm);
}

int PcmStream::SourceRate() const
{
    std::lock_guard lock(_mutex);
    return _sourceRate;
}

void PcmStream::SetSourceRate(int sourceRate)
{
    if (sourceRate <= 0)
        return;
    std::lock_guard lock(_mutex);
    _sourceRate = sourceRate;
    _step = double(sourceRate) / AudioFormat::SampleRate;
    DesignFilter();
}

void PcmStream::Begin(uint64_t utterance)
{
    {
        std::lock_guard lock(_mutex);
        _utterance.store(utterance, std::memory_order_release);
        // The interrupted sentence does not stop dead (a click): its next 3 ms fade out first.
        const std::size_t tail = std::min<std::size_t>(128, _queue.size() - _head);
        std::vector<float> fade(tail);
        for (std::size_t i = 0; i < tail; ++i)
            fade[i] = _queue[_head + i] * (1.0f - float(i + 1) / float(tail));
        _queue = std::move(fade);
        _head = 0;
        _open = true;
        // One silent sample before the first: the interpolator always has a left neighbour.
        _input.assign(1, 0.0f);
        _position = 1.0;
        _x1 = _x2 = _y1 = _y2 = 0.0f;
    }
    _changed.notify_all();
}

void PcmStream::Push(uint64_t utterance, const int16_t* samples, std::size_t count)
{
    {
        std::lock_guard lock(_mutex);
        if (utterance != _utterance.load(std::memory_order_relaxed) || !_open)
            return;
        for (std::size_t i = 0; i < count; ++i)
            _input.push_back(float(samples[i]) / 32768.0f);
        Emit(false);
    }
    _changed.notify_all();
}

void PcmStream::End(uint64_t utterance)
{
    {
        std::lock_guard lock(_mutex);
        if (utterance != _utterance.load(std::memory_order_relaxed) || !_open)
            return;
        Emit(true);
        _open = false;
    }
    _changed.notify_all();
}

void PcmStream::Close()
{
    {
        std::lock_guard lock(_mutex);
        _utterance.fetch_add(1, std::memory_order_acq_rel);
        _queue.clear();
        _head = 0;
        _input.clear();
        _open = false;
    }
    _changed.notify_all();
}

void PcmStream::Emit(bool flush)
{
    if (flush) {
        _input.push_back(0.0f);
        _input.push_back(0.0f);
    }
    while (_position + 2.0 < double(_input.size())) {
        const std::size_t i = std::size_t(_position);
        const float t = float(_position - double(i));
        const float x = AudioFormat::CatmullRom(_input[i - 1], _input[i], _input[i + 1], _input[i + 2], t);
        const float y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
        _x2 = _x1;
        _x1 = x;
        _y2 = _y1;
        _y1 = y;
        _queue.push_back(y);
        _position += _step;
    }
    // Keep one sample left of the read position for the next call.
    const std::size_t drop = std::min(_input.size(), std::size_t(_position) - 1);
    _input.erase(_input.begin(), _input.begin() + std::ptrdiff_t(drop));
    _position -= double(drop);
}

std::size_t PcmStream::Pull(float* mono, std::size_t frames)
{
    std::lock_guard lock(_mutex);
    const std::size_t n = std::min(frames, _queue.size() - _head);
    std::copy_n(_queue.begin() + std::ptrdiff_t(_head), n, mono);
    _head += n;
    if (_head == _queue.size()) {
        _queue.clear();
        _head = 0;
    }
    return n;
}

std::size_t PcmStream::Skip(std::size_t frames)
{
    std::lock_guard lock(_mutex);
    const std::size_t n = std::min(frames, _queue.size() - _head);
    _head += n;
    if (_head == _queue.size()) {
        _queue.clear();
        _head = 0;
    }
    return n;
}

std::size_t PcmStream::Available() const
{
    std::lock_guard lock(_mutex);
    return _queue.size() - _head;
}

bool PcmStream::Drained() const
{
    std::lock_guard lock(_mutex);
    return !_open && _queue.size() == _head;
}

void PcmStream::WaitFor(std::size_t frames)
{
    std::unique_lock lock(_mutex);
    // Synthesis runs far ahead of real time; the bound only keeps a stuck producer from
    // stalling a headless run for ever.
    _changed.wait_for(lock, std::chrono::seconds(2), [&] { return !_open || _queue.size() - _head >= frames; });
}

} // namespace engine
