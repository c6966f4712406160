// Abracadino — an endlessly tiled background strip that scrolls with the run's speed.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
}

// The strip's children are its tiles, laid side by side one tile width apart. The strip moves
// only between the run's start and stop events; a tile that leaves on the left is put back
// behind the last one, so a few tiles make an endless landscape.
class BackgroundMovement : public engine::Component {
public:
    // Speed divisor: a strip with a larger value moves slower and looks farther away.
    float Parallax = 1;

    void OnEnable() override;
    void OnDisable() override;
    // Collects the tiles: they must all be in place by the strip's first frame.
    void Start() override;
    void Update() override;
    const char* TypeName() const override { return "BackgroundMovement"; }

    void StartMoving() { _move = true; }
    void StopMoving() { _move = false; }

    bool moving() const { return _move; }
    float speed() const { return _speed; }
    float width() const { return _width; }
    float leftLimit() const { return _leftLimit; }
    engine::Vec3 advanceStep() const { return _advanceStep; }

private:
    float _speed = 3;
    bool _move = false;
    std::vector<engine::Ref<engine::GameObject>> _tiles;
    int _count = 0;
    float _width = 0;
    float _leftLimit = 0;
    engine::Vec3 _advanceStep;
    engine::Subscription _started, _stopped;
};
