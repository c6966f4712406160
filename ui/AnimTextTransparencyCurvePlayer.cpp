// Abracadino — curve-driven text alpha.
#include "ui/AnimTextTransparencyCurvePlayer.h"

#include "engine/core/Log.h"

// Fades one text by writing a curve's value into the alpha of its colour. OnEnable caches the
// target's colour, SetStateAtTime samples the curve, and ApplyAlpha writes the whole cached colour
// back, so a tint set elsewhere after enabling is overwritten at the next write.
engine::TextRenderer* AnimTextTransparencyCurvePlayer::Target() const
{
    if (auto* t = targetTMPText.Get())
        return t;
    return targetText.Get();
}

void AnimTextTransparencyCurvePlayer::OnEnable()
{
    auto* t = Target();
    currentColor = t ? t->color : engine::Color::White();
    AnimCurvePlayer::OnEnable();
}

void AnimTextTransparencyCurvePlayer::ApplyAlpha(float alpha)
{
    currentColor.a = alpha;
    if (auto* t = Target())
        t->color = currentColor;
}

void AnimTextTransparencyCurvePlayer::SetStateAtTime(float time, AnimationAsset animation)
{
    const AnimationAsset& a = Resolve(animation);
    if (!a) {
        engine::Log::Error("Failed playing anim: anim is null");
        return;
    }
    if (!Target()) {
        engine::Log::Error("Failed playing anim: target is not set " + ObjectName());
        return;
    }
    ApplyAlpha(a->animationCurve.Evaluate(time));
}

void AnimTextTransparencyCurvePlayer::StopAnim()
{
    // Taken before the base call, so the end value comes from the animation that was playing
    // whatever that call does to _playing.
    AnimationAsset last = _playing;
    AnimCurvePlayer::StopAnim();
    SetStateAtTime(1, last);
}
