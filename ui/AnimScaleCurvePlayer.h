// Abracadino — a curve that drives an object's uniform scale (button pops, pulses).
#pragma once

#include "engine/scene/Object.h"
#include "ui/AnimCurvePlayer.h"

namespace engine {
class GameObject;
}

class AnimScaleCurvePlayer : public AnimCurvePlayer {
public:
    // A UI rectangle or a plain object; the rectangle wins when both are set.
    engine::Ref<engine::GameObject> targetRT;
    engine::Ref<engine::GameObject> targetT;
    // When set, a new PlayAnim replaces a running one; when clear it is refused.
    bool canBeOverride = true;

    void PlayAnim(AnimationAsset animation = nullptr) override;
    void SetInitialState(AnimationAsset animation = nullptr) override;
    // Ends at the final state of the animation that was running (animSO when none was).
    void StopAnim() override;
    // The default animation's final state.
    void SetFinalState();
    // Routines stop with the object; the flag must not claim one still runs.
    void OnDisable() override;
    const char* TypeName() const override { return "AnimScaleCurvePlayer"; }

protected:
    bool HasTarget() const override { return Target() != nullptr; }

private:
    engine::GameObject* Target() const;
    void SetScale(float factor);
    engine::Routine Play(AnimationAsset animation);
};
