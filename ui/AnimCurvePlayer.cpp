// Abracadino — the base of the curve players.
#include "ui/AnimCurvePlayer.h"

#include "engine/automation/JsonWriter.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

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

std::string AnimCurvePlayer::ObjectName() const { return gameObject() ? gameObject()->name() : std::string(); }

void AnimCurvePlayer::Inspect(engine::JsonWriter& out) const { out.Field("animPlaying", animPlaying); }
