// Abracadino — a shine whose position an animation clip drives (a gleam timed with a pose).
#pragma once

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "ui/ShineBand.h"

class ShineEffectWithAnim : public engine::Component {
public:
    bool activateOnEnable = true;
    float currentPercentage = -0.5f;
    float targetPercentage = 1.5f;
    float shineWidth = 0.02f;
    float slope = 0.02f;
    bool inverseDirection = false;
    // Clips key transforms and colours, not script fields: the clip keys this object's local x,
    // which becomes currentPercentage each frame. Without it, whoever animates sets the field.
    engine::Ref<engine::GameObject> percentageTrack;

    void Awake() override;
    void OnEnable() override;
    // After the animators have run, so this frame's pose is what is drawn.
    void LateUpdate() override;
    const char* TypeName() const override { return "ShineEffectWithAnim"; }

    // Writes the rectangle, width and lean to the band and shows it.
    void SetupShine();

private:
    ShineLink _band;
    // Adding the band wakes the object's components again, this one's OnEnable included: that
    // call waits until Awake is done.
    bool _awake = false;
};
