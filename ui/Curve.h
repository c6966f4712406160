// Abracadino — easing curves: keyed values over normalised time, linear or smooth between keys.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "engine/math/Math.h"

struct CurveKey {
    float time = 0;
    float value = 0;
};

// A designer's curve. Between two keys the value moves linearly or eases in and out (flat at
// every key, so a pop 0 → 1.2 → 1 overshoots once and settles). Outside the keys the curve holds
// its end values, or repeats (Loop) or bounces (PingPong) for animations that keep running.
class Curve {
public:
    enum class Interpolation { Linear, Smooth };
    enum class Wrap { Clamp, Loop, PingPong };

    std::vector<CurveKey> keys;
    Interpolation interpolation = Interpolation::Smooth;
    Wrap postWrap = Wrap::Clamp;

    Curve() = default;
    Curve(std::initializer_list<CurveKey> k, Interpolation i = Interpolation::Smooth, Wrap post = Wrap::Clamp)
        : keys(k), interpolation(i), postWrap(post)
    {
        std::sort(keys.begin(), keys.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
    }

    static Curve Constant(float value) { return Curve({{0, value}, {1, value}}, Interpolation::Linear); }
    static Curve Linear(float from, float to) { return Curve({{0, from}, {1, to}}, Interpolation::Linear); }
    static Curve EaseInOut(float from, float to) { return Curve({{0, from}, {1, to}}, Interpolation::Smooth); }

    bool empty() const { return keys.empty(); }

    float Evaluate(float t) const
    {
        if (keys.empty())
            return 0;
        if (keys.size() == 1)
            return keys.front().value;
        const float first = keys.front().time, last = keys.back().time;
        const float span = last - first;
        if (t > last && span > 0) {
            if (postWrap == Wrap::Loop)
                t = first + std::fmod(t - first, span);
            else if (postWrap == Wrap::PingPong) {
                float u = std::fmod(t - first, 2 * span);
                t = first + (u <= span ? u : 2 * span - u);
            }
        }
        if (t <= first)
            return keys.front().value;
        if (t >= last)
            return keys.back().value;
        auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const CurveKey& k) { return v < k.time; });
        const CurveKey& b = *next;
        const CurveKey& a = *(next - 1);
        const float gap = b.time - a.time;
        float u = gap > 0 ? (t - a.time) / gap : 1;
        if (interpolation == Interpolation::Smooth)
            u = engine::SmoothStep01(u);
        return engine::Lerp(a.value, b.value, u);
    }
};
