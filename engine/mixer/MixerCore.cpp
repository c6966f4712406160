// Abracadino — the state the mixer shares with its sources and its device thread.
#include "engine/mixer/MixerCore.h"

#include <algorithm>
#include <cmath>

#include "engine/mixer/AudioClip.h"
#include "engine/mixer/AudioFormat.h"
#include "engine/mixer/MidiRenderer.h"
#include "engine/mixer/MixerChannel.h"

namespace engine {

MixerCore::MixerCore(Options options)
    : _options(options), _scratch(std::size_t(BlockFrames) * AudioFormat::Channels),
      _musicBus(std::size_t(BlockFrames) * AudioFormat::Channels)
{
    // Started now so the sound font is loaded (23 ms, on the worker) before the first piece plays.
    if (_options.synthesize)
        _renderer = std::make_unique<MidiRenderer>();
}

MixerCore::~MixerCore() = default;

std::shared_ptr<BakedPiece> MixerCore::Baked(const AudioClip& clip, bool loop)
{
    // Any MIDI piece can loop; only a short one is kept for playing once.
    if (!_renderer || clip.GetKind() != AudioClip::Kind::Midi || (!loop && !clip.KeptInMemory()))
        return nullptr;
    auto piece = loop ? clip.Baked() : clip.Phrase();
    if (!piece || piece->abandoned.load(std::memory_order_acquire)) {
        piece = _renderer->Bake(clip.Sequence(), loop);
        if (loop)
            clip.SetBaked(piece);
        else
            clip.SetPhrase(piece);
    }
    return piece;
}

void MixerCore::Prepare(const std::vector<std::shared_ptr<AudioClip>>& clips)
{
    for (const auto& clip : clips) {
        if (!clip || !clip->KeptInMemory())
            continue;
        Baked(*clip, clip->LoopByDefault());
    }
}

void MixerCore::SetMasterVolume(float volume)
{
    _master.store(std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f, std::memory_order_relaxed);
}

void MixerCore::Add(MixerChannel* source)
{
    std::lock_guard lock(_mutex);
    _sources.push_back(source);
}

void MixerCore::Collect()
{
    // Sources are made and destroyed on the main thread only, so the copy stays valid.
    std::vector<MixerChannel*> sources;
    {
        std::lock_guard lock(_mutex);
        sources = _sources;
    }
    for (MixerChannel* source : sources)
        source->Collect();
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
    const std::size_t samples = std::size_t(frames) * AudioFormat::Channels;
    std::fill(out, out + samples, 0.0f);
    bool speaking = false;
    bool music = false;
    for (MixerChannel* source : _sources) {
        speaking = speaking || source->SpeakingLocked();
        music = music || source->DucksUnderVoice();
    }
    // The music goes through its own bus only while it dips or comes back up: at full level it
    // is mixed straight in, which is most of the time (one pass less over the block at rest).
    const float duckTarget = speaking ? DuckGain : 1.0f;
    music = music && (speaking || _duck != 1.0f);
    float* bus = _musicBus.data();
    if (music)
        std::fill(bus, bus + samples, 0.0f);
    for (MixerChannel* source : _sources)
        source->MixLocked(out, music ? bus : out, frames, _scratch.data());
    if (!_options.synthesize)
        return;

    // The music bus follows the voice with a linear glide, never a step.
    const float down = (1.0f - DuckGain) / (DuckDownSeconds * AudioFormat::SampleRate);
    const float up = (1.0f - DuckGain) / (DuckUpSeconds * AudioFormat::SampleRate);
    if (music) {
        float d = _duck;
        for (std::size_t i = 0; i < samples; i += 2) {
            d = d > duckTarget ? std::max(duckTarget, d - down) : std::min(duckTarget, d + up);
            out[i] += bus[i] * d;
            out[i + 1] += bus[i + 1] * d;
        }
        _duck = d;
    } else {
        // Nothing to dip: the level still moves on, so music starting mid-sentence starts low.
        const float span = float(frames) * (_duck > duckTarget ? down : up);
        _duck = _duck > duckTarget ? std::max(duckTarget, _duck - span) : std::min(duckTarget, _duck + span);
    }
    _duckLevel.store(_duck, std::memory_order_relaxed);

    // The master volume glides over the block, so a change never steps audibly.
    const float target = _master.load(std::memory_order_relaxed);
    const float from = _appliedMaster;
    if (target != 1.0f || from != 1.0f) {
        for (int i = 0; i < frames; ++i) {
            const float g = from + (target - from) * float(i + 1) / float(frames);
            out[std::size_t(i) * 2] *= g;
            out[std::size_t(i) * 2 + 1] *= g;
        }
    }
    _appliedMaster = target;
    Limit(out, frames);
}

void MixerCore::Limit(float* out, int frames)
{
    // Per frame, both channels with one gain so the stereo image holds. The gain falls at once
    // to what keeps the frame under the ceiling and recovers exponentially; a sum under the
    // ceiling with the gain at rest passes untouched.
    static const float release = 1.0f - std::exp(-1.0f / (LimiterReleaseSeconds * AudioFormat::SampleRate));
    float g = _limiterGain;
    for (int i = 0; i < frames; ++i) {
        float* f = out + std::size_t(i) * 2;
        if (!std::isfinite(f[0]) || !std::isfinite(f[1]))
            f[0] = f[1] = 0.0f;
        const float peak = std::max(std::fabs(f[0]), std::fabs(f[1]));
        if (g < 1.0f)
            g = std::min(1.0f, g + (1.0f - g) * release);
        if (peak * g > Ceiling)
            g = Ceiling / peak;
        if (g < 1.0f) {
            f[0] *= g;
            f[1] *= g;
        }
    }
    if (g > 0.9999f)
        g = 1.0f;
    _limiterGain = g;
}

} // namespace engine
