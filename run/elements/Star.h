// Abracadino — a star on the strip: it spins into the star counter.
#pragma once

#include "engine/scene/Object.h"
#include "run/elements/LevelElement.h"

namespace engine {
class SpriteRenderer;
}
class ContadorEstrellas;

class Star : public LevelElement {
public:
    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
    engine::Ref<ContadorEstrellas> starDisplay;

    void Collect(bool collectedByPajaro) override;
    const char* TypeName() const override { return "Star"; }

protected:
    void TakeParts() override;

private:
    engine::Routine VueloEstrella();
};
