// Abracadino — the sound card through SDL: its callback thread pulls mixed blocks.
#pragma once

#include <cstdint>
#include <string>

#include "engine/mixer/AudioDevice.h"

namespace engine {

class SdlAudioDevice : public AudioDevice {
public:
    // 1024 frames (23 ms) per callback: short enough for prompt effects, long enough that a
    // busy frame never starves the card.
    explicit SdlAudioDevice(int bufferFrames = 1024) : _bufferFrames(bufferFrames) {}
    ~SdlAudioDevice() override { Close(); }

    bool Open() override;
    void Start(Pull pull) override;
    void Close() override;
    bool IsRealTime() const override { return true; }
    std::string Describe() const override { return _description; }
    // Frames per callback the card settled on.
    int BufferFrames() const { return _bufferFrames; }

private:
    static void Callback(void* self, uint8_t* stream, int bytes);

    int _bufferFrames;
    uint32_t _device = 0;
    bool _subsystem = false;
    Pull _pull;
    std::string _description = "SDL (closed)";
};

} // namespace engine
