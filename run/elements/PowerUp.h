// Abracadino — a power-up on the strip (giant, magnet, tiny, bomb): it bursts where it is touched.
#pragma once

#include "engine/scene/Object.h"
#include "run/elements/LevelElement.h"

namespace engine {
class SpriteRenderer;
}

// The kinds of power-up, by the numbers of the level files' "type" (and a power-up's Tipo).
enum class TipoPowerUp { Gigante = 0, Iman = 1, Diminuto = 2, Bomba = 3 };

class PowerUp : public LevelElement {
public:
    TipoPowerUp Kind() const { return TipoPowerUp(Tipo); }

    engine::Ref<engine::SpriteRenderer> _spriteRenderer;

    void Collect(bool collectedByPajaro) override;
    const char* TypeName() const override { return "PowerUp"; }

protected:
    void TakeParts() override;

private:
    engine::Routine Estallido();
};
