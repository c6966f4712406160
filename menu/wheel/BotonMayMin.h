// Abracadino — the button that switches the wheel between capitals and small letters.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

// Declares a button that holds no case of its own: it reads the wheel's and shows it through the
// colours of two texts.
class GloboLetras;
namespace engine {
class TextRenderer;
}

class BotonMayMin : public engine::Component {
public:
    engine::Ref<GloboLetras> selectorLetras;
    engine::Ref<engine::TextRenderer> minusLetterText;
    engine::Ref<engine::TextRenderer> mayusLetterText;
    // Both colours default to white, so the two letters look alike until they are set.
    engine::Color selectedColor = engine::Color::White();
    engine::Color unselectedColor = engine::Color::White();

    // The wheel also sets its case when it centres on a letter, so the colours are read afresh on
    // every enabling.
    void OnEnable() override { UpdateMayusMinusUI(); }
    void OnTouchDown() override;
    void OnTouchUp(bool over) override;
    const char* TypeName() const override { return "BotonMayMin"; }

    void UpdateMayusMinusUI();

private:
    engine::Routine Pulso();
};
