// Abracadino — the button that reads the exercise's instruction again.
#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Collider2D;
}

class BotonLeerInstrucciones : public engine::Component {
public:
    // A second reading waits this long, so a child's repeated taps do not restart the sentence.
    static constexpr float SegundosAntiRebote = 5;

    void Start() override;
    void OnTouchDown() override;
    const char* TypeName() const override { return "BotonLeerInstrucciones"; }

private:
    engine::Routine AntiRebote();
    engine::Ref<engine::Collider2D> col;
};
