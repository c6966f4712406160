// Abracadino — the shake.
#include "ui/ShakeObject.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace {

// Uniform over the disc: the square root keeps points from crowding at the centre.
engine::Vec2 InsideUnitCircle()
{
    const float angle = engine::Random::Range(0.0f, 2 * engine::Pi);
    // Half the radius encloses a quarter of the disc's area, and a random value of 0.25 gives
    // exactly radius 0.5.
    const float radius = std::sqrt(engine::Random::Value());
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}

} // namespace

void ShakeObject::Shake()
{
    if (_shaking)
        CancelShake();
    // Read only after the cancel above; otherwise a shaken offset would become the new resting
    // place.
    initialPosition = transform()->localPosition();
    _routine = StartRoutine(Shaking());
}

engine::Routine ShakeObject::Shaking()
{
    _shaking = true;
    co_await engine::Over(shakeTime, [this](float p) {
        const engine::Vec2 offset = p < 1 ? InsideUnitCircle() * shakeAmount : engine::Vec2{};
        transform()->SetLocalPosition({initialPosition.x + offset.x, initialPosition.y + offset.y, initialPosition.z});
    });
    _shaking = false;
}

void ShakeObject::CancelShake()
{
    // Stopped before the position is restored, so the routine can't move the object again
    // afterwards.
    StopRoutine(_routine);
    if (_shaking)
        transform()->SetLocalPosition(initialPosition);
    _shaking = false;
}

void ShakeObject::OnDisable()
{
    if (_shaking)
        transform()->SetLocalPosition(initialPosition);
    // The interrupted routine doesn't reach its own reset; a flag left set would make the next
    // Shake jump back to an old initialPosition.
    _shaking = false;
}
