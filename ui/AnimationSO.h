// Abracadino — a shared animation asset: an easing curve and how fast one pass of it plays.
#pragma once

#include <memory>

#include "ui/Curve.h"

struct AnimationSO {
    // Normalised time (0 … 1) → a scale factor or an alpha.
    Curve animationCurve;
    // Normalised time per second: one pass from 0 to 1 lasts 1 / animSpeed seconds.
    float animSpeed = 6;
};

// Assets are shared by every object that plays them and outlive any one of them.
using AnimationAsset = std::shared_ptr<const AnimationSO>;

inline AnimationAsset MakeAnimation(Curve curve, float animSpeed = 6)
{
    return std::make_shared<const AnimationSO>(AnimationSO{std::move(curve), animSpeed});
}
