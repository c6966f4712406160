// Abracadino — the easy-mode button of the initials and word-building games: it slides in from
// above while a round is played, shows a check mark while easy mode is on, and pops when touched.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}
class AnimScaleCurvePlayer;

class BotonFacil : public engine::Component {
public:
    // Designer data: the check mark shown while easy mode is on, and the press animation.
    engine::Ref<engine::GameObject> checkGO;
    engine::Ref<AnimScaleCurvePlayer> animScaleCurvePlayer;

    // First frame: waits at its hidden place.
    void Start() override;
    // Plays the press animation, then lets the game flip easy mode.
    void OnTouchDown() override;
    void Inspect(engine::JsonWriter& out) const override;

    void UpdateUI(bool modoFacilActivado);
    bool CheckVisible() const;
    void Entrar();
    void Salir();

protected:
    BotonFacil(engine::Vec3 visible, engine::Vec3 oculta) : _visible(visible), _oculta(oculta) {}
    // The game's ToggleEasyMode.
    virtual void Pulsado() = 0;

private:
    engine::Routine Deslizar(engine::Vec3 hasta, float velocidad);
    engine::Vec3 _visible, _oculta;
};
