// Abracadino — the life bar beside the character's face: fills sideways, turns orange then red
// as it empties, and is put away for the bonus part of a run.
#pragma once

#include <string>

#include "engine/math/Math.h"
#include "engine/scene/Object.h"
#include "ui/BarraNivel.h"

namespace engine {
class GameObject;
class ParticleSystem;
class SpriteRenderer;
} // namespace engine

// The look of the fill at one life level: a sprite tint, with a vertical gradient when set.
struct MaterialBarra {
    std::string nombre;
    engine::Color color = engine::Color::White();
    engine::Color color2 = engine::Color::White();
    bool gradient = false;
};

// On the fill (the object that is scaled); its parent object is the bar's frame; a loss flashes
// the character's face red.
class BarraProgresoVida : public BarraNivel {
public:
    engine::Ref<engine::GameObject> BarraVerde;
    MaterialBarra MaterialBarraVerde, MaterialBarraNaranja, MaterialBarraRoja;

    static constexpr const char* NombrePersonajeVida = "PersonajeVida";
    static constexpr const char* NombreBarraVacia = "BarraVacia";

    // Set up on creation (the run's first frame may already hit the bar): the fill on the HUD
    // layer and switched on, the frame's scale, the face "PersonajeVida".
    BarraProgresoVida() { _objetivo = 1; }
    void Awake() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "BarraProgresoVida"; }

    // Sets the life shown (clamped to 0 … 1) and picks the fill's look for it. The comparisons
    // are made in double precision, as the designers' thresholds were written.
    void ActualizaBarra(double porcentaje, bool inmediato);
    // Hides the fill, the face and the empty bar for the rest of the run.
    void DesaparecerPorBonus();

    bool modoBonus() const { return _modoBonus; }
    const std::string& materialActual() const { return _material; }

private:
    void Apply() override;
    void SetMaterial(const MaterialBarra& material);
    engine::SpriteRenderer* Relleno() const;

    bool _modoBonus = false;
    std::string _material;
};
