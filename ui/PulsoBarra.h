// Abracadino — the pulse the run's bars give when their level changes: the frame swells and comes
// back in half a second, and a loss flashes its picture red.
#pragma once

#include "engine/math/Math.h"

namespace engine {
class SpriteRenderer;
class Transform;
} // namespace engine

// Advances a pulse by dt; returns false (everything back to rest) once it is over.
bool AvanzarPulsoBarra(float& tiempo, float dt, bool penalizacion, engine::Transform* marco, engine::Vec3 escalaNormal,
                       engine::SpriteRenderer* imagen);
