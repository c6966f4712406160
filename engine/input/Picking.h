// Abracadino — which object a touch or a click lands on.
#pragma once

#include <cstdint>

#include "engine/math/Math.h"

namespace engine {

class GameObject;

// The object whose active collider holds a point of the output (pixels, origin top left), among
// the colliders on the layers of layerMask. A collider on an object that draws in screen space is
// tested in the camera-centred units a camera shake does not move, the others in the main
// camera's world.
// Where several hold the point, the one drawn on top wins: its object's renderer, or its first
// child's when the object draws nothing itself (highest sorting layer, then order; the later
// collider on a tie). nullptr when none.
GameObject* PickAt(Vec2 outputPixels, uint32_t layerMask = ~0u);

} // namespace engine
