// Abracadino — the mixer: sound sources summed into one 44100 Hz stereo stream for a device.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/mixer/AudioDevice.h"
#include "engine/mixer/MixerChannel.h"

namespace engine {

class MixerCore;

// Window build: ForWindow(); the sound card's thread pulls sound and Render does nothing.
// Headless build: ForRecording(file) or ForHeadless(), and Render(Engine::FixedStep) once per
// step, so the audio follows game time exactly.
class Mixer {
public:
    // The sound card; without one, a timing-only mixer (with a log line), so the game goes on.
    static std::unique_ptr<Mixer> ForWindow();
    // Records everything played to a WAV file; timing only (with a log line) when the file
    // cannot be written.
    static std::unique_ptr<Mixer> ForRecording(const std::string& wavPath);
    // Makes no sound: clips still end on time and positions advance with Render.
    static std::unique_ptr<Mixer> ForHeadless();
    // Mixes for real into RenderInto's buffer without any device (tests, benchmarks).
    static std::unique_ptr<Mixer> ForTesting();

    // Takes a device that is already open.
    explicit Mixer(std::unique_ptr<AudioDevice> device);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    std::shared_ptr<MixerChannel> CreateSource();

    // Renders game time into a device that does not pull by itself: frames are counted from
    // the total, so 60 steps of 1/60 s are exactly 44100 frames. Does nothing for the sound card.
    void Render(double seconds);
    // Mixes size/2 frames into `interleaved` and hands them to the device (tests, benchmarks);
    // never with the sound card, whose own thread pulls.
    void RenderInto(std::span<float> interleaved);

    // Bakes the short MIDI pieces among `clips` (effects, fanfares, short loops) into memory in
    // the worker's spare time, so they play without the synthesiser and the sound font can be
    // let go while the game plays. A piece asked for before its turn plays live.
    void Prepare(const std::vector<std::shared_ptr<AudioClip>>& clips);

    // Main thread, once a frame: frees what finished sounds still hold.
    void Collect();

    void SetMasterVolume(float volume);   // 0..1
    float MasterVolume() const;

    bool IsRealTime() const { return _device->IsRealTime(); }
    // False for ForHeadless: nothing is synthesised.
    bool MakesSound() const { return _device->WantsSamples(); }
    const AudioDevice& Device() const { return *_device; }
    int64_t RenderedFrames() const { return _renderedFrames; }

private:
    std::unique_ptr<AudioDevice> _device;
    std::shared_ptr<MixerCore> _core;
    double _renderedSeconds = 0.0;
    int64_t _renderedFrames = 0;
    std::unique_ptr<float[]> _block;
};

} // namespace engine
