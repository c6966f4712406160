// Abracadino — orbiting a pivot.
#include "ui/RotateAround.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

// Carries an object around a pivot while holding its own rotation at zero. Update turns the
// frame's time into physics steps, Step picks the axis and direction, and RotatePoint works out
// the new position from the current one.
engine::Vec3 RotateAround::RotatePoint(engine::Vec3 point, engine::Vec3 pivot, engine::Vec3 axis, float degrees)
{
    const float len = axis.Length();
    // A zero axis has no direction, and dividing by its length would give invalid coordinates.
    if (len < 1e-6f)
        return point;
    const engine::Vec3 k = axis / len;
    const engine::Vec3 v = point - pivot;
    const float r = degrees * engine::Deg2Rad, c = std::cos(r), s = std::sin(r);
    // Rodrigues: v cos + (k × v) sin + k (k · v)(1 − cos).
    const engine::Vec3 cross{k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x};
    const float dot = k.x * v.x + k.y * v.y + k.z * v.z;
    return pivot + v * c + cross * s + k * (dot * (1 - c));
}

void RotateAround::Update()
{
    // A frame of 0.01 s is half a step, so speed 1 turns 0.5 degrees, or 50 degrees a second.
    const float steps = engine::Time::deltaTime() / PhysicsStepSeconds;
    if (steps > 0)
        Step(m_rotationSpeed * steps);
}

void RotateAround::Step(float degrees)
{
    auto* pivot = rotateAroundThis.Get();
    if (!pivot)
        return;
    switch (rotateAroundThisAxis) {
    case Axis::XAxis: axisVector = XAxisVector; break;
    case Axis::YAxis: axisVector = YAxisVector; break;
    case Axis::ZAxis: axisVector = ZAxisVector; break;
    }
    // Positive degrees turn counter-clockwise about the axis, so flipping the axis reverses the
    // orbit.
    if (clockwise)
        axisVector = axisVector * -1.0f;
    auto* t = transform();
    t->SetPosition(RotatePoint(t->position(), pivot->transform()->position(), axisVector, degrees));
    t->SetEulerAngles({0, 0, 0});
}
