// Abracadino — a height indicator whose knob slides up and down with its character.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
}

class ControlLupoUI : public engine::Component {
public:
    int _personaje = 0;                           // the character this indicator belongs to
    engine::Ref<engine::GameObject> _character;   // that character's avatar
    engine::Ref<engine::GameObject> _slider;      // the knob
    float _minY = 0, _maxY = 0, _offsetY = 0;     // knob range, in its parent's space

    // Only the chosen character's indicator stays on.
    void Start() override;
    void LateUpdate() override;
    const char* TypeName() const override { return "ControlLupoUI"; }
};
