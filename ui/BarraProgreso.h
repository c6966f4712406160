// Abracadino — a bar that fills upwards towards a target level, and makes its frame throb (red
// for a loss) when the level changes.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
class ParticleSystem;
class SpriteRenderer;
} // namespace engine

// On the fill of a bar (the object that is scaled); its parent object is the bar's frame.
class BarraProgreso : public engine::Component {
public:
    // The fill drawing: its sprite shows the bottom part of its image, so a patterned fill is
    // cut rather than squeezed as it grows.
    engine::Ref<engine::GameObject> Barra;
    // Played when an animated change starts.
    engine::Ref<engine::ParticleSystem> Celebracion;
    float VelocidadCrecimiento = 0.1f; // fractions of the full bar per second
    int OrderInLayer = 0;              // of the fill, on the sorting layer "HUD"

    // First frame: puts the fill on the HUD layer and remembers the frame's scale.
    void Start() override;
    // Moves the shown level towards the target and runs the frame's pulse.
    void Update() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "BarraProgreso"; }

    // Sets the fill level (capped at 1), at once or growing at VelocidadCrecimiento.
    void ActualizaBarra(float porcentaje, bool inmediato);

    float nivelMostrado() const { return _tamActual; }
    float objetivo() const { return _objetivo; }
    bool palpitando() const { return _palpito; }
    bool penalizacion() const { return _penalizacion; }

private:
    void SetUp();
    void Apply();
    engine::SpriteRenderer* Relleno() const;

    float _objetivo = 0;
    float _tamActual = 0;
    bool _palpito = false;
    bool _penalizacion = false;
    float _tiempoPalpito = 0;
    engine::Vec3 _escalaNormal{1, 1, 1};
    engine::Ref<engine::GameObject> _padre;
    engine::Ref<engine::SpriteRenderer> _caldero;
    bool _preparada = false;
};
