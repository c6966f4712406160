// Abracadino — layers that follow a camera move at their own rates, so far layers seem to lag.
#pragma once

#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
}

struct ParallaxLayer {
    engine::Ref<engine::GameObject> BackgroundLayer;
    float MovementRate = 0;
};

class Parallax : public engine::Component {
public:
    std::vector<ParallaxLayer> ParallaxLayers;

    const char* TypeName() const override { return "Parallax"; }

    // Moves every layer by movement times its rate; missing layers are skipped.
    void MoveLayers(engine::Vec3 movement);
};
