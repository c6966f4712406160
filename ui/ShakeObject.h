// Abracadino — shakes an object around where it stands for a while, then puts it back.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

class ShakeObject : public engine::Component {
public:
    float shakeTime = 2;       // seconds
    float shakeAmount = 0.7f;  // world units: radius of the random offsets
    engine::Vec3 initialPosition;

    // Starts a shake; one already running is put back first, so shakes never drift the object.
    void Shake();
    void CancelShake();
    bool isShaking() const { return _shaking; }
    // A disabled object's shake stops where it is: put it back.
    void OnDisable() override;
    const char* TypeName() const override { return "ShakeObject"; }

private:
    engine::Routine Shaking();
    engine::RoutineId _routine;
    bool _shaking = false;
};
