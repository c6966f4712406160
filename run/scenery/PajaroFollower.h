// Abracadino — the bird companion: it flies along once the third witch has been freed.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Animator;
}

class PajaroFollower : public engine::Component {
public:
    static constexpr const char* EstadoVolar = "VolarPajaro";
    // Tag of the bird's contact area, so level elements know who touched them.
    static constexpr const char* TagPajaro = "GameplayPajaro";
    static constexpr int CapaContacto = 10;

    // Its flight; the first animator on the bird or its children when not set.
    engine::Ref<engine::Animator> m_animator;

    void Awake() override;
    const char* TypeName() const override { return "PajaroFollower"; }
};
