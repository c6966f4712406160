// Abracadino — glides the camera to a point and a size, dragging the parallax layers along.
#pragma once

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Camera;
}
class Parallax;

// On the camera.
class Zoom : public engine::Component {
public:
    float ZoomTime = 1; // seconds for a whole zoom
    // Raised when a zoom arrives; subscribe with Add and unsubscribe with Remove.
    static inline engine::Event<> ZoomEndEvent;

    // Takes the camera's parallax script.
    void Awake() override;
    void Update() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "Zoom"; }

    // From where the camera is now to destination (z becomes −10) and the orthographic size.
    // A zoom under way carries on from here, its progress kept.
    void ZoomStart(engine::Vec2 destination, float cameraSize);

    bool zooming() const { return _zooming; }
    float progress() const { return _progress; }

private:
    bool _zooming = false;
    float _progress = 0;
    engine::Vec3 _posicionInicial, _posicionFinal;
    float _sizeInicial = 5, _sizeFinal = 5;
    engine::Ref<Parallax> _parallax;
    engine::Ref<engine::Camera> _camera;
};
