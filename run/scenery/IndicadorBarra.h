// Abracadino — what the two bar height indicators share: their character, its avatar and the bar.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
}

class IndicadorBarra : public engine::Component {
public:
    int _personaje = 0;                           // the character this indicator belongs to
    engine::Ref<engine::GameObject> _character;   // that character's avatar
    engine::Ref<engine::GameObject> _fondoSlider; // the bar, scaled along its local y
    float _min = 0, _max = 1, _offset = 0;

    // Only the chosen character's indicator stays on.
    void Start() override;
    void LateUpdate() override;

protected:
    // The bar's length for the avatar's height (before clamping to [_min, _max]).
    virtual float Longitud(float altura) const = 0;
};
