// Abracadino — a sound a source can play: samples in memory, a MIDI piece, or a live stream.
#include "engine/mixer/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/mixer/AudioFormat.h"
#include "engine/mixer/SynthEffects.h"

namespace engine {

// Builds clips through static factories, each filling the fields its kind of source needs. Samples
// and PCM are stored as floats at once, while a synth recipe is rendered only when Data() is first
// called. MIDI and stream clips keep a shared pointer to their source. FromSynth(), FromMidi() and
// FromStream() return null when the source is missing or unknown, so callers must check.
AudioClip::AudioClip(Kind kind, std::string name) : _kind(kind), _name(std::move(name)) {}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> mono)
{
    auto clip = std::make_shared<AudioClip>(Kind::Samples, std::move(name));
    // Taken before the move, which leaves mono without its samples.
    clip->_lengthFrames = int64_t(mono.size());
    clip->_samples = std::move(mono);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromPcm(std::string name, std::span<const int16_t> mono, int sampleRate)
{
    // An empty input must stop here, since size() - 1 below would wrap around to a huge number.
    if (sampleRate <= 0 || mono.empty())
        return FromSamples(std::move(name), {});
    const double step = double(sampleRate) / AudioFormat::SampleRate;
    // The last output frame must not lie past the last source sample. Four samples at half the
    // output rate give a step of 0.5 and floor(3 / 0.5) + 1 = 7 frames, at positions 0 to 3.
    const auto frames = std::size_t(std::floor(double(mono.size() - 1) / step)) + 1;
    // The curve needs one neighbour before and two after each position; those beyond either end
    // count as silence.
    auto at = [&](std::ptrdiff_t i) {
        return i < 0 || i >= std::ptrdiff_t(mono.size()) ? 0.0f : float(mono[std::size_t(i)]) / 32768.0f;
    };
    std::vector<float> out(frames);
    for (std::size_t k = 0; k < frames; ++k) {
        const double pos = double(k) * step;
        const auto i = std::ptrdiff_t(pos);
        out[k] = AudioFormat::CatmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), float(pos - double(i)));
    }
    return FromSamples(std::move(name), std::move(out));
}

std::shared_ptr<AudioClip> AudioClip::FromSynth(std::string name, std::string_view recipe, float pitch)
{
    if (!SynthEffects::Exists(recipe))
        return nullptr;
    auto clip = std::make_shared<AudioClip>(Kind::Samples, std::move(name));
    clip->_recipe = std::string(recipe);
    clip->_pitch = SynthEffects::ClampPitch(pitch);
    // Uses the clamped pitch, the same one Data() renders with.
    clip->_lengthFrames = SynthEffects::LengthFrames(recipe, clip->_pitch);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromMidi(std::string name, std::shared_ptr<const MidiSequence> sequence)
{
    if (!sequence)
        return nullptr;
    auto clip = std::make_shared<AudioClip>(Kind::Midi, std::move(name));
    clip->_lengthFrames = sequence->LengthFrames();
    clip->_sequence = std::move(sequence);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadMidi(std::string name, const std::string& path)
{
    return FromMidi(std::move(name), MidiSequence::Load(path));
}

std::shared_ptr<AudioClip> AudioClip::FromStream(std::string name, std::shared_ptr<PcmStream> stream)
{
    if (!stream)
        return nullptr;
    auto clip = std::make_shared<AudioClip>(Kind::Stream, std::move(name));
    clip->_stream = std::move(stream);
    return clip;
}

void AudioClip::SetBaked(const std::shared_ptr<BakedPiece>& piece) const
{
    _baked = piece;
    // A clip that fails the test keeps its earlier _keptLoop untouched.
    if (KeptInMemory())
        _keptLoop = piece;
}

bool AudioClip::KeptInMemory() const
{
    return _kind == Kind::Midi && _lengthFrames > 0 && LengthSeconds() <= MaxKeptSeconds;
}

double AudioClip::LengthSeconds() const { return AudioFormat::SecondsFromFrames(_lengthFrames); }

// The finite test comes first because clamp would let NaN through. Infinity becomes 1 as well, not
// 4.
void AudioClip::SetGain(float gain) { _gain = std::isfinite(gain) ? std::clamp(gain, 0.0f, 4.0f) : 1.0f; }

AudioClip::SampleData AudioClip::Data() const
{
    // Renders a synth clip once even when several threads ask together; the others wait for it.
    // Full scale maps to 32767 on both sides, so -1 becomes -32767. For a clip without a recipe it
    // does nothing.
    std::call_once(_made16, [this] {
        if (_recipe.empty())
            return;
        const auto floats = SynthEffects::Generate(_recipe, _pitch);
        _made.resize(floats.size());
        for (std::size_t i = 0; i < floats.size(); ++i)
            _made[i] = int16_t(std::lrint(std::clamp(floats[i], -1.0f, 1.0f) * 32767.0f));
    });
    // Only one of the two pointers is used: 16-bit for synth clips, float for the rest. Both lead
    // into the clip's own vectors, so the clip must outlive their use.
    if (!_recipe.empty())
        return {nullptr, _made.data(), int64_t(_made.size())};
    return {_samples.data(), nullptr, int64_t(_samples.size())};
}

// FromSynth() leaves this vector empty; its sound comes from Data().
const std::vector<float>& AudioClip::Samples() const { return _samples; }

} // namespace engine
