// Abracadino — one star of the run flying to the star counter.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
// A star that waits hidden until Entregar starts its flight, and whose llegada() turns true once
// the flight is over, for an owner to poll.
class ParticleSystem;
class SpriteRenderer;
} // namespace engine

class EstrellaEntregada : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> ParticulasLlegada;
    engine::Ref<engine::GameObject> _transformDestino;

    void Start() override;
    const char* TypeName() const override { return "EstrellaEntregada"; }

    void Entregar();
    bool llegada() const { return _llegada; }

private:
    engine::Routine Vuelo();
    void Preparar();

    engine::Vec3 _posOrigen, _posDestino, _tamDestino{1, 1, 1}, _tamOrigen{0.1f, 0.1f, 1};
    // Signed strength of the sideways bow, between -8 and 8 once Preparar has drawn it.
    float _variacion = 0;
    engine::Ref<engine::SpriteRenderer> _sr;
    bool _preparada = false;
    bool _llegada = false;
};
