// Abracadino — a curve that fades a whole panel through its group alpha.
#pragma once

#include "engine/scene/Object.h"
#include "ui/AnimCurvePlayer.h"
#include "ui/CanvasGroup.h"

class AnimCanvsGroupCurvePlayer : public AnimCurvePlayer {
public:
    engine::Ref<CanvasGroup> targetCG;
    float currentAlpha = 1;

    // Refused while a fade runs.
    void PlayAnim(AnimationAsset animation = nullptr) override { PlayAlpha(animation); }
    void SetInitialState(AnimationAsset animation = nullptr) override { SetStateAtTime(0, std::move(animation)); }
    void StopAnim() override;
    void SetStateAtTime(float time, AnimationAsset animation) override;
    const char* TypeName() const override { return "AnimCanvsGroupCurvePlayer"; }

protected:
    bool HasTarget() const override { return bool(targetCG); }
    void ApplyAlpha(float alpha) override;
};
