// Abracadino — a curve that fades one text, keeping its colour.
#pragma once

#include "engine/math/Math.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/Object.h"
#include "ui/AnimCurvePlayer.h"

class AnimTextTransparencyCurvePlayer : public AnimCurvePlayer {
public:
    // The text object; targetText stands for a plain UI text and is used when it is not set.
    engine::Ref<engine::TextRenderer> targetTMPText;
    engine::Ref<engine::TextRenderer> targetText;
    // The text's colour, read when enabled (white without a target); the curve sets its alpha.
    engine::Color currentColor = engine::Color::White();

    void PlayAnim(AnimationAsset animation = nullptr) override { PlayAlpha(animation); }
    void SetInitialState(AnimationAsset animation = nullptr) override { SetStateAtTime(0, std::move(animation)); }
    void StopAnim() override;
    void SetStateAtTime(float time, AnimationAsset animation) override;
    void OnEnable() override;
    const char* TypeName() const override { return "AnimTextTransparencyCurvePlayer"; }

protected:
    bool HasTarget() const override { return Target() != nullptr; }
    void ApplyAlpha(float alpha) override;

private:
    engine::TextRenderer* Target() const;
};
