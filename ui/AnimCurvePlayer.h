// Abracadino — the base of the curve players: an animation asset played on a target by a routine.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "ui/AnimationSO.h"

class AnimCurvePlayer : public engine::Component {
public:
    // The animation used when a call passes none.
    AnimationAsset animSO;
    // A looping animation never ends by itself.
    bool loop = false;
    // Plays animSO each time the object is enabled.
    bool playOnEnable = false;

    ~AnimCurvePlayer() override;

    // Plays the animation (animSO when null) on the target; the players say when they refuse.
    virtual void PlayAnim(AnimationAsset animation = nullptr);
    // Puts the target in the state the animation starts from.
    virtual void SetInitialState(AnimationAsset animation = nullptr);
    // Ends the running animation at its final state.
    virtual void StopAnim();
    bool IsAnimPlaying() const { return animPlaying; }

    // Plays animSO when playOnEnable is set; derived players read their target's state first.
    void OnEnable() override;
    void Inspect(engine::JsonWriter& out) const override;

protected:
    virtual bool HasTarget() const { return false; }
    // The first three steps of playing: an asset, no refused overlap, a target. Logs why not.
    bool MayPlay(const AnimationAsset& animation, bool refuseWhileRunning);
    // The asset a call means: its argument, else animSO.
    const AnimationAsset& Resolve(const AnimationAsset& animation) const { return animation ? animation : animSO; }
    std::string ObjectName() const;

    // The fade players: play refuses while running; the routine drives ApplyAlpha every frame.
    void PlayAlpha(const AnimationAsset& animation);
    engine::Routine AlphaRoutine(AnimationAsset animation);
    // Caches the alpha and shows it on the target.
    virtual void ApplyAlpha(float /*alpha*/) {}
    // The curve's value at a time, cached and applied (the fade players give the log line).
    virtual void SetStateAtTime(float /*time*/, AnimationAsset /*animation*/) {}

    engine::RoutineId _routine;
    // The asset of the last pass started, whose final state StopAnim shows.
    AnimationAsset _playing;
    // True while a routine runs; the routine's guard clears it however the routine ends.
    bool animPlaying = false;
};
