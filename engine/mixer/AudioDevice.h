// Abracadino — where the mixed sound goes: a sound card, a WAV file, or nowhere.
#pragma once

#include <functional>
#include <string>

namespace engine {

class AudioDevice {
public:
    // Mixes `frames` interleaved stereo float frames at 44100 Hz into `out`.
    using Pull = std::function<void(float* out, int frames)>;

    virtual ~AudioDevice() = default;

    // Acquires the device (opens the sound card or the file); false, with a log line, when it
    // cannot. Nothing plays before Start.
    virtual bool Open() = 0;
    // Real-time devices call `pull` from their own thread from now until Close.
    virtual void Start(Pull pull) = 0;
    // Stops pulling and releases the device; safe to call twice.
    virtual void Close() = 0;

    // True when the device's own thread asks for sound (the sound card); false when the game
    // renders it step by step and hands it over with Write.
    virtual bool IsRealTime() const = 0;
    // False when nothing ever listens: the mixer then only keeps time.
    virtual bool WantsSamples() const { return true; }
    virtual void Write(const float* interleaved, int frames) { (void)interleaved, (void)frames; }
    virtual std::string Describe() const = 0;
};

} // namespace engine
