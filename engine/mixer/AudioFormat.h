// Abracadino — the one sample format everything in the mixer speaks: 44100 Hz, stereo float.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

struct AudioFormat {
    static constexpr int SampleRate = 44100;
    static constexpr int Channels = 2;

    static int64_t FramesFromSeconds(double seconds)
    {
        return seconds <= 0.0 ? 0 : int64_t(std::llround(seconds * SampleRate));
    }
    static double SecondsFromFrames(int64_t frames) { return double(frames) / SampleRate; }

    // Catmull-Rom interpolation between y1 and y2 (t in [0, 1)): smooth enough for speech and
    // effect resampling, and cheap.
    static float CatmullRom(float y0, float y1, float y2, float y3, float t)
    {
        const float a = -0.5f * y0 + 1.5f * y1 - 1.5f * y2 + 0.5f * y3;
        const float b = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
        const float c = -0.5f * y0 + 0.5f * y2;
        return ((a * t + b) * t + c) * t + y1;
    }
};

} // namespace engine
