// Abracadino — the protagonist's own effects, played by its animation events.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
// Lets animation events play one particle effect and stop another, through calls registered by
// name in Awake.
class ParticleSystem;
}

class RayPrincipal : public engine::Component {
public:
    // An event must carry exactly this text, since Awake registers the call under it.
    static constexpr const char* CallActivarOnda = "ActivarOnda";
    static constexpr const char* CallDesactivarAura = "DesactivarAura";

    engine::Ref<engine::ParticleSystem> FXOnda;
    engine::Ref<engine::ParticleSystem> FxAura;

    void Awake() override;
    const char* TypeName() const override { return "RayPrincipal"; }

    void ActivarOnda();
    void DesactivarAura();
};
