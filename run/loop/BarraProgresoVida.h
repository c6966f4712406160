// Abracadino — the life bar beside the character's face: fills sideways, turns orange then red
// as it empties, and is put away for the bonus part of a run.
#pragma once

#include <string>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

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

// On the fill (the object that is scaled); its parent object is the bar's frame.
class BarraProgresoVida : public engine::Component {
public:
    engine::Ref<engine::GameObject> BarraVerde;
    engine::Ref<engine::ParticleSystem> Celebracion;
    float VelocidadCrecimiento = 0.1f;
    int OrderInLayer = 0;
    MaterialBarra MaterialBarraVerde, MaterialBarraNaranja, MaterialBarraRoja;

    static constexpr const char* NombrePersonajeVida = "PersonajeVida";
    static constexpr const char* NombreBarraVacia = "BarraVacia";

    // Set up on creation (the run's first frame may already hit the bar): the fill on the HUD
    // layer and switched on, the frame's scale, the face "PersonajeVida".
    void Awake() override;
    void Update() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "BarraProgresoVida"; }

    // Sets the life shown (clamped to 0 … 1) and picks the fill's look for it. The comparisons
    // are made in double precision, as the designers' thresholds were written.
    void ActualizaBarra(double porcentaje, bool inmediato);
    // Hides the fill, the face and the empty bar for the rest of the run.
    void DesaparecerPorBonus();

    float nivelMostrado() const { return _tamActual; }
    float objetivo() const { return _objetivo; }
    bool palpitando() const { return _palpito; }
    bool modoBonus() const { return _modoBonus; }
    const std::string& materialActual() const { return _material; }

private:
    void Apply();
    void SetMaterial(const MaterialBarra& material);
    engine::SpriteRenderer* Relleno() const;

    float _objetivo = 1;
    float _tamActual = 0;
    bool _palpito = false;
    bool _penalizacion = false;
    float _tiempoPalpito = 0;
    bool _modoBonus = false;
    engine::Vec3 _escalaNormal{1, 1, 1};
    engine::Ref<engine::GameObject> _padre;
    engine::Ref<engine::SpriteRenderer> _caldero;
    std::string _material;
};
