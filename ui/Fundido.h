// Abracadino — the full-screen fade: drawn over everything while its Alpha is above 0.01.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

class Fundido : public engine::Component {
public:
    engine::Color FadeColor = engine::Color::Black();
    float Alpha = 1;

    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }
    void OnDisable() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "Fundido"; }

    // Pushes the current alpha to the screen now (the fade is otherwise drawn after LateUpdate).
    void Apply();
};
