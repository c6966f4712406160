// Abracadino — what every bar of the game shares: the level it shows moves towards its target at
// a steady speed, and the frame throbs (red for a loss) when the target changes.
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
class BarraNivel : public engine::Component {
public:
    // Played when an animated change starts.
    engine::Ref<engine::ParticleSystem> Celebracion;
    float VelocidadCrecimiento = 0.1f; // fractions of the full bar per second
    int OrderInLayer = 0;              // of the fill, on the sorting layer "HUD"

    // Moves the shown level towards the target (also while the bar is hidden) and runs the
    // frame's pulse.
    void Update() override;

    float nivelMostrado() const { return _tamActual; }
    float objetivo() const { return _objetivo; }
    bool palpitando() const { return _palpito; }
    bool penalizacion() const { return _penalizacion; }

protected:
    // Sets the target: at once, or growing towards it with the frame's pulse (a change during a
    // pulse only moves the target).
    void FijarNivel(float nivel, bool inmediato);
    // Remembers the frame (the fill's parent) and its scale, to pulse it.
    void TomarMarco();
    // Draws the fill at the shown level.
    virtual void Apply() = 0;

    float _objetivo = 0;
    float _tamActual = 0;
    engine::Ref<engine::GameObject> _padre;
    // The picture a loss flashes red.
    engine::Ref<engine::SpriteRenderer> _caldero;

private:
    bool _palpito = false;
    bool _penalizacion = false;
    float _tiempoPalpito = 0;
    engine::Vec3 _escalaNormal{1, 1, 1};
};
