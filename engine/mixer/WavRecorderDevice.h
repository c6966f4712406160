// Abracadino — a device that records the mixed sound to a WAV file (--record-audio).
#pragma once

#include <string>

#include "engine/mixer/AudioDevice.h"
#include "engine/mixer/WavWriter.h"

namespace engine {

// 44100 Hz stereo 16-bit. The game renders into it once per fixed step, so the file follows game
// time, not the wall clock, and the same run writes the same bytes.
class WavRecorderDevice : public AudioDevice {
public:
    explicit WavRecorderDevice(std::string path) : _path(std::move(path)) {}
    ~WavRecorderDevice() override { Close(); }

    bool Open() override;
    void Start(Pull) override {}
    void Close() override { _writer.Close(); }
    bool IsRealTime() const override { return false; }
    void Write(const float* interleaved, int frames) override;
    std::string Describe() const override { return "recording to " + _path; }

private:
    std::string _path;
    WavWriter _writer;
    int64_t _sinceFlush = 0;
};

} // namespace engine
