// Abracadino — the letter-style buttons of the parents' area: joined-up or print letters, for
// every letter the game shows (the wheel, the runs, the delivery and the exercise games).
#pragma once

#include "engine/core/Event.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "menu/settings/BotonOpcion.h"

class BotonTipoLetra : public BotonOpcion {
public:
    // This button stands for joined-up letters (false: print).
    bool Ligada = false;
    // The sample drawn in the button's style; the joined-up one follows the language's face.
    engine::Ref<engine::TextRenderer> Muestra;
    void OnEnable() override;
    const char* TypeName() const override { return "BotonTipoLetra"; }
    void Inspect(engine::JsonWriter& out) const override;

protected:
    bool Elegida() const override;
    void Guardar() override;
};

// Offers joined-up letters except in Russian, whose children start with print letters only; the
// print button then stands alone in the middle.
class SeleccionTipoLetra : public engine::Component {
public:
    engine::Ref<engine::GameObject> letraCursivaButtonGO;
    engine::Ref<engine::GameObject> letraPrintedButtonGO;
    // Called on creation: notes where the print button was placed.
    void Awake() override;
    // Called each time the parents' tab is shown, and again for a language chosen while it is.
    void OnEnable() override;
    void OnDisable() override { _subscription = {}; }
    const char* TypeName() const override { return "SeleccionTipoLetra"; }

private:
    engine::Vec3 _posicionImprenta;
    // Where the print button stands alone: where the pair was.
    engine::Vec3 _posicionSola;
    void Ofrecer();
    void TomarPosiciones();
    bool _posicionesTomadas = false;
    engine::Subscription _subscription;
};
