// Abracadino — text to speech: a voice chosen by culture code, speaking through one sound source.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/mixer/AudioClip.h"
#include "engine/mixer/PcmStream.h"
#include "engine/mixer/MixerChannel.h"
#include "engine/voice/VoiceInfo.h"

namespace engine {

// Synthesis runs on the process's one espeak-ng thread (EspeakWorker) and its samples reach the
// given source through a stream clip, so Speak returns at once and the main thread never waits
// for speech. A new sentence interrupts the one playing: its queued samples are dropped and its
// synthesis stops. Normal rate, pitch and volume; nothing is written to a file.
class SpeechEngine {
public:
    explicit SpeechEngine(std::shared_ptr<MixerChannel> output);
    ~SpeechEngine();
    SpeechEngine(const SpeechEngine&) = delete;
    SpeechEngine& operator=(const SpeechEngine&) = delete;

    // The voice for a culture code ("es-ES", "pt-BR", "nb-NO"): the exact language and region
    // first, else the same language in another region (or without one), else none, and the game
    // stays silent. No other language is ever offered. The first call may wait a few
    // milliseconds for the speech library to start.
    std::optional<std::string> FindVoice(std::string_view culture) const;
    // The matching rule on its own, over any list of voices.
    static std::optional<std::string> MatchVoice(std::string_view culture, const std::vector<VoiceInfo>& voices);

    // Speaks at once with a voice FindVoice returned, interrupting whatever this engine was
    // saying. An empty voice or text says nothing.
    void Speak(std::string_view text, std::string_view voice);
    // Silence now.
    void Stop();
    // A sentence is being synthesised or still has samples to play.
    bool IsSpeaking() const;

    // "espeak-ng 1.51", for the start-up log line.
    static std::string DefaultEngineName();

    const std::shared_ptr<MixerChannel>& Output() const { return _output; }
    // What the engine hands to the mixer (tests and benchmarks watch it).
    const std::shared_ptr<PcmStream>& Stream() const { return _stream; }

private:
    std::shared_ptr<MixerChannel> _output;
    std::shared_ptr<PcmStream> _stream;
    std::shared_ptr<AudioClip> _clip;
};

} // namespace engine
