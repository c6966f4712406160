// Abracadino — a letter on the strip: the run's target letter, which flies into the progress bar,
// or a wrong letter, which tumbles away and costs a little life.
#pragma once

#include "engine/scene/Object.h"
#include "run/elements/LevelElement.h"

namespace engine {
class GameObject;
class TextRenderer;
} // namespace engine
class BarraProgreso;
class GameplayGroup;

class GameplayLetter : public LevelElement {
public:
    static constexpr const char* PoolExplosion = "FXPoolExplosion";

    engine::Ref<engine::TextRenderer> _tmPro;
    engine::Ref<BarraProgreso> _scoreDisplay;
    engine::Ref<GameplayGroup> _parentGroup;
    engine::Ref<FXPool> fxPoolExplode;
    // What the letter flies to once a magnet caught it (the dinosaur); empty until then.
    engine::Ref<engine::GameObject> Magnet;

    void Collect(bool collectedByPajaro) override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "GameplayLetter"; }

    bool IsTarget() const { return Tipo == 0; }
    // The bomb: the letter bursts where it is and is gone from the strip, without a reaction.
    void Explode();

protected:
    engine::Routine Move() override;
    void TakeParts() override;

private:
    engine::Routine VueloRecoger();
    engine::Routine Caida(bool collectedByPajaro);
    // Hides what shows the letter (the text and whatever is drawn with it), not its effects.
    void HideLook();
};
