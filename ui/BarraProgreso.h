// Abracadino — a bar that fills upwards towards a target level, and makes its frame throb (red
// for a loss) when the level changes.
#pragma once

#include "engine/scene/Object.h"
#include "ui/BarraNivel.h"

namespace engine {
class GameObject;
class ParticleSystem;
class SpriteRenderer;
} // namespace engine

// On the fill of a bar (the object that is scaled); its parent object is the bar's frame, whose
// picture flashes red for a loss.
class BarraProgreso : public BarraNivel {
public:
    // The fill drawing: its sprite shows the bottom part of its image, so a patterned fill is
    // cut rather than squeezed as it grows.
    engine::Ref<engine::GameObject> Barra;

    // First frame: puts the fill on the HUD layer and remembers the frame.
    void Start() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "BarraProgreso"; }

    // Sets the fill level (capped at 1), at once or growing at VelocidadCrecimiento.
    void ActualizaBarra(float porcentaje, bool inmediato);

private:
    void SetUp();
    void Apply() override;
    engine::SpriteRenderer* Relleno() const;

    bool _preparada = false;
};
