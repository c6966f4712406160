// Abracadino — a sound a source can play: samples in memory, a MIDI piece, or a live stream.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/mixer/MidiSequence.h"
#include "engine/mixer/MidiStream.h"
#include "engine/mixer/PcmStream.h"

namespace engine {

// Clips are shared, immutable sound data (gain and default loop aside, which only the main
// thread reads). Lengths are known on the main thread at once: a MIDI piece's from its file, a
// made effect's from its recipe, without rendering anything.
class AudioClip {
public:
    enum class Kind {
        Samples,   // mono at 44100 Hz in memory: made effects (S16), converted PCM (float)
        Midi,      // rendered ahead while it plays; a short one, or a loop once heard, from memory
        Stream,    // PCM that arrives while it plays (the voice)
    };

    // Mono 44100 Hz samples.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> mono);
    // Mono S16 at any rate, converted to 44100 Hz once.
    static std::shared_ptr<AudioClip> FromPcm(std::string name, std::span<const int16_t> mono, int sampleRate);
    // A made effect (SynthEffects); its samples are made on first use. Null for an unknown recipe.
    static std::shared_ptr<AudioClip> FromSynth(std::string name, std::string_view recipe, float pitch = 1.0f);
    static std::shared_ptr<AudioClip> FromMidi(std::string name, std::shared_ptr<const MidiSequence> sequence);
    // Reads a Standard MIDI File; null (and a log line) when it cannot be read.
    static std::shared_ptr<AudioClip> LoadMidi(std::string name, const std::string& path);
    static std::shared_ptr<AudioClip> FromStream(std::string name, std::shared_ptr<PcmStream> stream);

    Kind GetKind() const { return _kind; }
    const std::string& Name() const { return _name; }
    // Play length at 44100 Hz; 0 for a stream, whose length nobody knows in advance.
    int64_t LengthFrames() const { return _lengthFrames; }
    double LengthSeconds() const;

    // The level this clip plays at, multiplying the source's volume (a one-shot's scale too).
    float Gain() const { return _gain; }
    void SetGain(float gain);
    // Whether the sound is meant to repeat; a source's own loop flag is what counts when it
    // plays, so whoever sets the clip on a source copies this over.
    bool LoopByDefault() const { return _loopByDefault; }
    void SetLoopByDefault(bool loop) { _loopByDefault = loop; }

    // Samples kind: the frames, made now if they were not yet (main thread before playing, or
    // the library's preparing thread). A made effect is kept as S16, half the memory of float
    // and far below hearing at its level; samples given as float stay float.
    struct SampleData {
        const float* floats = nullptr;
        const int16_t* shorts = nullptr;
        int64_t frames = 0;
        float At(int64_t i) const { return floats ? floats[i] : float(shorts[i]) * (1.0f / 32767.0f); }
    };
    SampleData Data() const;
    // The float samples of a clip made from them (FromSamples, FromPcm); empty for a made effect.
    const std::vector<float>& Samples() const;
    const std::shared_ptr<const MidiSequence>& Sequence() const { return _sequence; }
    // MIDI kind, main thread: the looping piece rendered into memory while anything plays it
    // (see MidiRenderer::Bake); once nothing does, a long one is freed, a short one is kept.
    std::shared_ptr<BakedPiece> Baked() const { return _baked.lock(); }
    void SetBaked(const std::shared_ptr<BakedPiece>& piece) const;
    // MIDI kind, main thread: a short piece played once (an effect, a fanfare) is rendered into
    // memory once and kept, so playing it needs neither the synthesiser nor the sound font;
    // null while it was never asked for. A long piece (the opening story) always plays live.
    static constexpr double MaxKeptSeconds = 5.0;
    bool KeptInMemory() const;
    std::shared_ptr<BakedPiece> Phrase() const { return _phrase; }
    void SetPhrase(std::shared_ptr<BakedPiece> piece) const { _phrase = std::move(piece); }
    const std::shared_ptr<PcmStream>& Stream() const { return _stream; }

    AudioClip(Kind kind, std::string name);

private:
    Kind _kind;
    std::string _name;
    int64_t _lengthFrames = 0;
    float _gain = 1.0f;
    bool _loopByDefault = false;
    mutable std::vector<float> _samples;
    mutable std::vector<int16_t> _made;
    mutable std::once_flag _made16;
    std::string _recipe;
    float _pitch = 1.0f;
    std::shared_ptr<const MidiSequence> _sequence;
    mutable std::weak_ptr<BakedPiece> _baked;
    mutable std::shared_ptr<BakedPiece> _keptLoop;
    mutable std::shared_ptr<BakedPiece> _phrase;
    std::shared_ptr<PcmStream> _stream;
};

} // namespace engine
