// Abracadino — the game clock: one sample per frame that every phase of the frame reads.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    // Scaled seconds since the previous frame (0 while the time scale is 0).
    static float deltaTime() { return float(_delta); }
    static float unscaledDeltaTime() { return float(_unscaledDelta); }
    // Scaled seconds since the process started the clock.
    static double time() { return _time; }
    static double unscaledTime() { return _unscaledTime; }
    static float timeSinceLevelLoad() { return float(_time - _levelLoadTime); }
    static float timeScale() { return _timeScale; }
    static void setTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
    static int64_t frameCount() { return _frame; }

    // Called by the engine once per frame, before anything else runs.
    static void BeginFrame(double unscaledSeconds);
    static void MarkLevelLoaded() { _levelLoadTime = _time; }
    // Back to the state of a new process (tests).
    static void Reset();

private:
    static inline double _delta = 0, _unscaledDelta = 0, _time = 0, _unscaledTime = 0, _levelLoadTime = 0;
    static inline float _timeScale = 1;
    static inline int64_t _frame = 0;
};

} // namespace engine
