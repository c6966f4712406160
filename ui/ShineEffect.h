// Abracadino — a gleam that sweeps across a sprite again and again.
#pragma once

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "ui/ShineBand.h"

class ShineEffect : public engine::Component {
public:
    bool activateOnEnable = true;
    float currentPercentage = -0.5f;
    float targetPercentage = 1.5f;
    float shineWidth = 0.343f;
    float slope = 1.54f;
    // Sweeps from right to left.
    bool inverseDirection = false;
    float shineSpeed = 2.2f;       // sprite widths per second
    float waitBetweenShines = 1;   // seconds
    float firstWait = 0;           // seconds before the first sweep

    // Finds the sprite and its band (added when missing) and blanks the band's rectangle.
    void Awake() override;
    void OnEnable() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "ShineEffect"; }

    void ActivateShine();
    void DeactivateShine();
    // Back to the start of a sweep, written to the band.
    void RestartShine();
    bool HasReachedPercentage() const;

private:
    engine::Routine Shine();

    ShineLink _band;
    // Adding the band wakes the object's components again, this one's OnEnable included: that
    // call waits until Awake is done.
    bool _awake = false;
    bool _enablePending = false;
};
