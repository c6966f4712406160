// Abracadino — a curve that fades one image, keeping its colour.
#pragma once

#include "engine/math/Math.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Object.h"
#include "ui/AnimCurvePlayer.h"

class AnimImageTransparencyCurvePlayer : public AnimCurvePlayer {
public:
    engine::Ref<engine::SpriteRenderer> targetImage;
    // The image's colour, read when enabled; the curve replaces only its alpha.
    engine::Color currentColor = engine::Color::White();

    void PlayAnim(AnimationAsset animation = nullptr) override { PlayAlpha(animation); }
    void SetInitialState(AnimationAsset animation = nullptr) override { SetStateAtTime(0, std::move(animation)); }
    void StopAnim() override;
    void SetStateAtTime(float time, AnimationAsset animation) override;
    void OnEnable() override;
    const char* TypeName() const override { return "AnimImageTransparencyCurvePlayer"; }

protected:
    bool HasTarget() const override { return bool(targetImage); }
    void ApplyAlpha(float alpha) override;
};
