// Abracadino — curve-driven group alpha.
#include "ui/AnimCanvsGroupCurvePlayer.h"

#include "engine/core/Log.h"

// Fades a canvas group by evaluating an animation curve and sending the result through ApplyAlpha,
// which caches the value even when the group is gone.
void AnimCanvsGroupCurvePlayer::ApplyAlpha(float alpha)
{
    currentAlpha = alpha;
    if (auto* cg = targetCG.Get()) {
        cg->alpha = alpha;
        cg->Apply();
    }
}

void AnimCanvsGroupCurvePlayer::SetStateAtTime(float time, AnimationAsset animation)
{
    const AnimationAsset& a = Resolve(animation);
    if (!a) {
        engine::Log::Error("Failed playing anim: anim is null");
        return;
    }
    if (!targetCG) {
        engine::Log::Error("Failed playing anim: target is not set " + ObjectName());
        return;
    }
    ApplyAlpha(a->animationCurve.Evaluate(time));
}

void AnimCanvsGroupCurvePlayer::StopAnim()
{
    AnimationAsset last = _playing;
    // Stopping comes first so no later frame can overwrite the end state.
    AnimCurvePlayer::StopAnim();
    SetStateAtTime(1, last);
}
