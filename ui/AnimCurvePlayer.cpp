// Abracadino — the base of the curve players.
#include "ui/AnimCurvePlayer.h"

#include "engine/json/JsonWriter.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

// Runs an animation curve against a target that derived players supply. PlayAlpha checks MayPlay,
// resolves the asset and starts AlphaRoutine, which advances a time by frame delta times animSpeed
// and hands the curve's value to the virtual ApplyAlpha. The animPlaying flag links the two: the
// routine raises it, its guard lowers it, and MayPlay reads it to refuse an overlap.
AnimCurvePlayer::~AnimCurvePlayer()
{
    // The routines' guards write animPlaying: let them run while this part of the object lives.
    StopAllRoutines();
}

void AnimCurvePlayer::PlayAnim(AnimationAsset) {}
void AnimCurvePlayer::SetInitialState(AnimationAsset) {}

void AnimCurvePlayer::StopAnim()
{
    animPlaying = false;
    StopAllRoutines();
}

void AnimCurvePlayer::OnEnable()
{
    if (playOnEnable)
        PlayAnim(nullptr);
}

bool AnimCurvePlayer::MayPlay(const AnimationAsset& animation, bool refuseWhileRunning)
{
    // Either source is enough; passing here is what lets the routine use the resolved asset
    // without a null check.
    if (!animSO && !animation) {
        engine::Log::Error("Failed playing anim: anim is null");
        return false;
    }
    if (animPlaying && refuseWhileRunning) {
        engine::Log::Info("Anim is already playing " + ObjectName());
        return false;
    }
    if (!HasTarget()) {
        engine::Log::Error("Failed playing anim: target is not set");
        return false;
    }
    return true;
}

void AnimCurvePlayer::PlayAlpha(const AnimationAsset& animation)
{
    if (!MayPlay(animation, true))
        return;
    _routine = StartRoutine(AlphaRoutine(Resolve(animation)));
}

engine::Routine AnimCurvePlayer::AlphaRoutine(AnimationAsset animation)
{
    engine::ScopeExit done{[this] { animPlaying = false; }};
    _playing = animation;
    animPlaying = true;
    float t = 0;
    for (;;) {
        // Tested a frame after the last step: with animSpeed 2 and 0.2 s frames, t goes 0.4, 0.8,
        // 1.2, and the next frame settles on exactly 1.
        if (!loop && t >= 1) {
            SetStateAtTime(1, animation);
            co_return;
        }
        // Past 1 a looping fade keeps going: the curve's own wrap decides what it shows.
        t += engine::Time::deltaTime() * animation->animSpeed;
        ApplyAlpha(animation->animationCurve.Evaluate(t));
        co_await engine::NextFrame();
    }
}

std::string AnimCurvePlayer::ObjectName() const { return gameObject() ? gameObject()->name() : std::string(); }

void AnimCurvePlayer::Inspect(engine::JsonWriter& out) const { out.Field("animPlaying", animPlaying); }
