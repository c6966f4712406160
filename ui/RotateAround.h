// Abracadino — keeps an object orbiting a pivot without turning itself.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
}

class RotateAround : public engine::Component {
public:
    enum class Axis { XAxis = 0, YAxis = 1, ZAxis = 2 };

    // Degrees per physics step; our physics steps are reckoned at 50 a second, so the orbit
    // keeps its speed whatever the display's frame rate.
    static constexpr float PhysicsStepSeconds = 0.02f;
    float m_rotationSpeed = 1;
    engine::Ref<engine::GameObject> rotateAroundThis;
    Axis rotateAroundThisAxis = Axis::ZAxis;
    bool clockwise = true;
    engine::Vec3 XAxisVector{1, 0, 0};
    engine::Vec3 YAxisVector{0, 1, 0};
    engine::Vec3 ZAxisVector{0, 0, 1};
    engine::Vec3 axisVector;

    void Update() override;
    const char* TypeName() const override { return "RotateAround"; }

    // Turns point around pivot about a unit axis by degrees (counter-clockwise seen from the tip
    // of the axis, so about +z it is counter-clockwise on screen).
    static engine::Vec3 RotatePoint(engine::Vec3 point, engine::Vec3 pivot, engine::Vec3 axis, float degrees);

private:
    void Step(float degrees);
};
