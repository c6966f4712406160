// Abracadino — easing functions of a progress t from 0 to 1, for the menu's flights.
#pragma once

#include <cmath>

#include "engine/math/Math.h"

struct EffectSteps {
    static float EaseOut(float t) { return std::sin(t * engine::Pi * 0.5f); }
    static float EaseIn(float t) { return 1 - std::cos(t * engine::Pi * 0.5f); }
    static float SmoothStep(float t) { return t * t * (3 - 2 * t); }
    static float SmootherStep(float t) { return t * t * t * (t * (6 * t - 15) + 10); }
    static float ParabollicStep(float t) { return t * t; }
    static float InverseParabollicStep(float t) { return (2 - t) * t; }
};
