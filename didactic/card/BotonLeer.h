// Abracadino — the read-aloud button on a picture card: it speaks the card's word.
#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Collider2D;
}
class TarjetaIniciales;

class BotonLeer : public engine::Component {
public:
    static constexpr float SegundosAntiRebote = 3;

    // First frame: the card among its parents, and its own touch area.
    void Start() override;
    void OnTouchDown() override;
    const char* TypeName() const override { return "BotonLeer"; }

private:
    engine::Routine AntiRebote();
    engine::Ref<TarjetaIniciales> _tarjeta;
    engine::Ref<engine::Collider2D> _col;
};
