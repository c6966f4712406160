// Abracadino — a power-up on the strip (giant, magnet, tiny, bomb): it bursts where it is touched.
#pragma once

#include "engine/scene/Object.h"
#include "run/elements/LevelElement.h"

namespace engine {
class SpriteRenderer;
}

class PowerUp : public LevelElement {
public:
    // The kinds, as Tipo and as the run's AplicarPowerUP take them.
    static constexpr int Gigante = 0;
    static constexpr int Iman = 1;
    static constexpr int Diminuto = 2;
    static constexpr int Bomba = 3;

    engine::Ref<engine::SpriteRenderer> _spriteRenderer;

    void Collect(bool collectedByPajaro) override;
    const char* TypeName() const override { return "PowerUp"; }

protected:
    void TakeParts() override;

private:
    engine::Routine Estallido();
};
