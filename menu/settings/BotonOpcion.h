// Abracadino — one of a pair of choice buttons of the parents' area: the chosen one shows its
// bright background, its tick and grows; the other one rests.
#pragma once

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

class BotonOpcion : public engine::Component {
public:
    // The background; the button's face (sample, picture, label) sits under it and grows with it.
    engine::Ref<engine::SpriteRenderer> Fondo;
    engine::Color FondoSeleccionada = engine::Color::Hex(0xffd166);
    engine::Color FondoApagada = engine::Color::Hex(0xffffff);
    // Shown only on the chosen button, so a parent sees at once which one is in use.
    engine::Ref<engine::GameObject> Marca;
    // The other button of the pair.
    engine::Ref<BotonOpcion> Contraria;

    // Called on creation: takes the background's scale as designed.
    void Awake() override;
    // Called each time the button is shown: it shows whether it is the saved choice, and follows
    // language changes while shown (Russian saves print letters).
    void OnEnable() override;
    void OnDisable() override { _subscription = {}; }
    // Called every frame while shown: after a language change, shows the choice saved by then.
    void Update() override;
    // Called when a touch is released on it: saves its choice unless a parental gate is open.
    void OnTouchUp(bool over) override;
    // Shows the button as not chosen.
    void Apagar();
    bool encendido() const { return _encendido; }

protected:
    // Whether the saved setting is this button's.
    virtual bool Elegida() const = 0;
    // Saves this button's setting and sends its analytics action.
    virtual void Guardar() = 0;

private:
    void Encender();
    void Mostrar();
    void TomarEscala();
    engine::Vec3 _originScale{1, 1, 1};
    bool _escalaTomada = false;
    bool _encendido = false;
    bool _revisar = false;
    engine::Subscription _subscription;
};
