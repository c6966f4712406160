// Abracadino — the end-of-level marker: a vortex just behind the last thing of the level.
#pragma once

#include "engine/scene/Object.h"
#include "run/elements/LevelElement.h"

namespace engine {
class ParticleSystem;
}

class LevelEnd : public LevelElement {
public:
    // The swirl the dinosaur flies into; the run plays it when the level ends.
    engine::Ref<engine::ParticleSystem> Vortex;

    static LevelEnd* Instance() { return s_instance; }

    void OnEnable() override;
    void OnDisable() override;
    void Collect(bool collectedByPajaro) override;
    const char* TypeName() const override { return "LevelEnd"; }
    ~LevelEnd() override;

private:
    static inline LevelEnd* s_instance = nullptr;
};
