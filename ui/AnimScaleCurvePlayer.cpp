// Abracadino — curve-driven scale.
#include "ui/AnimScaleCurvePlayer.h"

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

// Drives a target's uniform scale from a curve, using its own routine instead of the base fade.
// PlayAnim refuses or replaces a running pass according to canBeOverride, then Play sets the scale
// frame by frame. A pass that ends, or is ended by StopAnim, leaves the curve's value at 1.
engine::GameObject* AnimScaleCurvePlayer::Target() const
{
    if (auto* rt = targetRT.Get())
        return rt;
    return targetT.Get();
}

void AnimScaleCurvePlayer::SetScale(float factor)
{
    if (auto* t = Target())
        t->transform()->SetLocalScale(engine::Vec3::One() * factor);
}

void AnimScaleCurvePlayer::PlayAnim(AnimationAsset animation)
{
    if (!MayPlay(animation, !canBeOverride))
        return;
    // Overriding replaces the running pass: two routines on one scale would fight every frame.
    if (animPlaying)
        StopRoutine(_routine);
    _routine = StartRoutine(Play(Resolve(animation)));
}

engine::Routine AnimScaleCurvePlayer::Play(AnimationAsset animation)
{
    engine::ScopeExit done{[this] { animPlaying = false; }};
    _playing = animation;
    animPlaying = true;
    float t = 0;
    while (loop || t < 1) {
        // Applied before t advances, so the first frame shows the curve at 0.
        SetScale(animation->animationCurve.Evaluate(t));
        t += engine::Time::deltaTime() * animation->animSpeed;
        // The excess is dropped: a t of 1.1 restarts at 0, not 0.1.
        if (t >= 1 && loop)
            t = 0;
        co_await engine::NextFrame();
    }
    SetScale(animation->animationCurve.Evaluate(1));
}

void AnimScaleCurvePlayer::SetInitialState(AnimationAsset animation)
{
    if (const auto& a = Resolve(animation))
        SetScale(a->animationCurve.Evaluate(0));
}

void AnimScaleCurvePlayer::StopAnim()
{
    AnimationAsset last = _playing ? _playing : animSO;
    AnimCurvePlayer::StopAnim();
    if (last)
        SetScale(last->animationCurve.Evaluate(1));
}

void AnimScaleCurvePlayer::SetFinalState()
{
    if (animSO)
        SetScale(animSO->animationCurve.Evaluate(1));
}

void AnimScaleCurvePlayer::OnDisable()
{
    // The scale stays wherever the curve left it, unlike StopAnim, which jumps to the end.
    animPlaying = false;
    StopAllRoutines();
}
