// Abracadino — one alpha for a whole panel: every sprite and text under the object fades with it.
#pragma once

#include <vector>

#include "engine/scene/Component.h"

class CanvasGroup : public engine::Component {
public:
    float alpha = 1;

    // Applied late in the frame, after routines and animations have set this frame's alpha.
    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "CanvasGroup"; }

    // Shows the group alpha now on every sprite and text below (this object included), inactive
    // ones too, so a child switched on mid-fade shows the group's alpha at once.
    void Apply();

private:
    // Each renderer keeps its own alpha as a base that the group multiplies; a renderer whose
    // alpha someone else changed since takes that as its new base.
    struct Tracked {
        engine::ObjectId id;
        float base = 1;
        float applied = 1;
    };
    std::vector<Tracked> _tracked;
};
