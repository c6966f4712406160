// Abracadino — curve-driven image alpha.
#include "ui/AnimImageTransparencyCurvePlayer.h"

#include "engine/core/Log.h"

// Fades one sprite by its alpha while red, green and blue keep the values read on enable. OnEnable
// reads the colour before the base call because that call may start a fade. A colour set on the
// sprite elsewhere is overwritten at the next alpha write.
void AnimImageTransparencyCurvePlayer::OnEnable()
{
    if (auto* image = targetImage.Get())
        currentColor = image->color;
    AnimCurvePlayer::OnEnable();
}

void AnimImageTransparencyCurvePlayer::ApplyAlpha(float alpha)
{
    currentColor.a = alpha;
    if (auto* image = targetImage.Get())
        image->color = currentColor;
}

void AnimImageTransparencyCurvePlayer::SetStateAtTime(float time, AnimationAsset animation)
{
    const AnimationAsset& a = Resolve(animation);
    if (!a) {
        engine::Log::Error("Failed playing anim: anim is null");
        return;
    }
    if (!targetImage) {
        engine::Log::Error("Failed playing anim: target is not set");
        return;
    }
    ApplyAlpha(a->animationCurve.Evaluate(time));
}

void AnimImageTransparencyCurvePlayer::StopAnim()
{
    AnimationAsset last = _playing;
    AnimCurvePlayer::StopAnim();
    // When nothing has played, last is null and animSO is used.
    SetStateAtTime(1, last);
}
