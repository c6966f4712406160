// Abracadino — a device that keeps nothing: headless runs and tests.
#pragma once

#include "engine/mixer/AudioDevice.h"

namespace engine {

// With wantsSamples false the mixer makes no sound at all and only keeps time (clip ends,
// positions), which is what a headless run without recording needs. With it true, renders mix
// for real, so tests can read what Mixer::RenderInto returns.
class NullAudioDevice : public AudioDevice {
public:
    explicit NullAudioDevice(bool wantsSamples) : _wantsSamples(wantsSamples) {}

    bool Open() override { return true; }
    void Start(Pull) override {}
    void Close() override {}
    bool IsRealTime() const override { return false; }
    bool WantsSamples() const override { return _wantsSamples; }
    std::string Describe() const override { return _wantsSamples ? "null (mixing)" : "null (timing only)"; }

private:
    bool _wantsSamples;
};

} // namespace engine
