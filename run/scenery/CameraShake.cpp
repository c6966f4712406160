// Abracadino — camera shake.
#include "run/scenery/CameraShake.h"

#include <cmath>

#include "engine/json/JsonWriter.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {
constexpr float TwoPi = 2 * 3.1415927f;

// A random point inside the unit circle, normalised: every direction is equally likely.
Vec2 RandomDirection()
{
    for (;;) {
        Vec2 p{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
        float l = p.Length();
        if (l > 1e-4f && l <= 1)
            return p / l;
    }
}
} // namespace

CameraShake::~CameraShake()
{
    if (s_cameraShake == this)
        s_cameraShake = nullptr;
}

void CameraShake::OnEnable() { s_cameraShake = this; }

void CameraShake::OnDisable()
{
    if (s_cameraShake == this)
        s_cameraShake = nullptr;
}

void CameraShake::Play(float intensity, float duration)
{
    if (shaking || !isActiveAndEnabled())
        return;
    StartRoutine(Shake(intensity, duration));
}

Routine CameraShake::Shake(float intensity, float duration)
{
    shaking = true;
    const Vec3 start = transform()->position();
    const Vec2 direction = RandomDirection();
    // Disabling the camera mid-shake must not leave it off its place.
    ScopeExit rest{[this, start] {
        transform()->SetPosition(start);
        shaking = false;
    }};
    // One swing out and back: a whole sine over the shake's duration.
    co_await Over(duration, [this, start, direction, intensity](float p) {
        const float offset = p < 1 ? intensity * std::sin(TwoPi * p) : 0;
        transform()->SetPosition(start + Vec3{direction.x * offset, direction.y * offset, 0});
    });
}

void CameraShake::Inspect(JsonWriter& out) const { out.Field("shaking", shaking); }
