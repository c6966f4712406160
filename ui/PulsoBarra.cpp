// Abracadino — the bars' pulse.
#include "ui/PulsoBarra.h"

#include <cmath>

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"

bool AvanzarPulsoBarra(float& tiempo, float dt, bool penalizacion, engine::Transform* marco, engine::Vec3 escalaNormal,
                       engine::SpriteRenderer* imagen)
{
    tiempo += dt;
    if (tiempo < 0.5f) {
        // 1 → 1.25 → 1 over half a second; a loss flashes red, strongest at a quarter second.
        const float d = std::fabs(tiempo - 0.25f);
        if (marco)
            marco->SetLocalScale(escalaNormal * (1.25f - d));
        if (penalizacion && imagen) {
            const float g = d * 2 + 0.5f;
            imagen->color = {1, g, g, imagen->color.a};
        }
        return true;
    }
    if (marco)
        marco->SetLocalScale(escalaNormal);
    // The flash ends where its curve does, at white.
    if (penalizacion && imagen)
        imagen->color = {1, 1, 1, imagen->color.a};
    return false;
}
