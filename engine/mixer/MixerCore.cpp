// Abracadino — the state the mixer shares with its sources and its device thread.
#include "engine/mixer/MixerCore.h"

#include <algorithm>
#include <cmath>

#include "engine/mixer/AudioFormat.h"
#include "engine/mixer/MidiRenderer.h"
#include "engine/mixer/MixerChannel.h"

namespace engine {

MixerCore::MixerCore(Options options)
    : _options(options), _scratch(std::size_t(BlockFrames) * AudioFormat::Channels)
{
    // Started now so the sound font is loaded (23 ms, on the worker) before the first piece plays.
    if (_options.synthesize)
        _renderer = std::make_unique<MidiRenderer>();
}

MixerCore::~MixerCore() = default;

void MixerCore::SetMasterVolume(float volume)
{
    _master.store(std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f, std::memory_order_relaxed);
}

void MixerCore::Add(MixerChannel* source)
{
    std::lock_guard lock(_mutex);
    _sources.push_back(source);
}

void MixerCore::Remove(MixerChannel* source)
{
    // The caller holds the lock (a source removes itself while it tears its voices down).
    _sources.erase(std::remove(_sources.begin(), _sources.end(), source), _sources.end());
}

void MixerCore::Mix(float* out, int frames)
{
    bool wake = false;
    {
        std::lock_guard lock(_mutex);
        _midiRead = false;
        for (int done = 0; done < frames;) {
            const int n = std::min(BlockFrames, frames - done);
            MixBlock(out + std::size_t(done) * AudioFormat::Channels, n);
            done += n;
        }
        wake = _midiRead;
    }
    // Only while music plays: an idle game does not wake the worker 43 times a second.
    if (wake && _renderer)
        _renderer->Wake();
}

void MixerCore::MixBlock(float* out, int frames)
{
    std::fill(out, out + std::size_t(frames) * AudioFormat::Channels, 0.0f);
    for (MixerChannel* source : _sources)
        source->MixLocked(out, frames, _scratch.data());
    if (!_options.synthesize)
        return;
    // The master volume glides over the block, so a change never steps audibly.
    const float target = _master.load(std::memory_order_relaxed);
    const float from = _appliedMaster;
    for (int i = 0; i < frames; ++i) {
        const float g = from + (target - from) * float(i + 1) / float(frames);
        float* f = out + std::size_t(i) * AudioFormat::Channels;
        f[0] = std::clamp(f[0] * g, -1.0f, 1.0f);
        f[1] = std::clamp(f[1] * g, -1.0f, 1.0f);
    }
    _appliedMaster = target;
}

} // namespace engine
