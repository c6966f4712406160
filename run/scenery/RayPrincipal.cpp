// Abracadino — protagonist effects.
#include "run/scenery/RayPrincipal.h"

#include "engine/particles/ParticleSystem.h"

// Binds two call names to methods that play one effect and stop the other; an empty effect
// reference makes its call do nothing.
void RayPrincipal::Awake()
{
    RegisterCall(CallActivarOnda, [this] { ActivarOnda(); });
    RegisterCall(CallDesactivarAura, [this] { DesactivarAura(); });
}

void RayPrincipal::ActivarOnda()
{
    if (auto* fx = FXOnda.Get())
        fx->Play();
}

void RayPrincipal::DesactivarAura()
{
    if (auto* fx = FxAura.Get())
        fx->Stop();
}
