// Abracadino — the game clock.
#include "engine/time/Time.h"

namespace engine {

// Advances the scaled and unscaled clocks together once per frame; at a time scale of 0 only the
// unscaled one moves.
void Time::BeginFrame(double unscaledSeconds)
{
    _unscaledDelta = unscaledSeconds;
    _delta = unscaledSeconds * _timeScale;
    _unscaledTime += _unscaledDelta;
    _time += _delta;
    ++_frame;
}

void Time::Reset()
{
    _delta = _unscaledDelta = _time = _unscaledTime = _levelLoadTime = 0;
    _timeScale = 1;
    _frame = 0;
}

} // namespace engine
