// Abracadino — puts a heads-up element a set distance from the left or right edge of the view,
// whatever the screen's shape.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

class AlinearHUD : public engine::Component {
public:
    bool Izquierda = true;       // align to the left edge (else the right one)
    float Distancia = 1;         // from the edge, world units
    bool ForceCameraSize = false;
    float CameraSize = 5;        // half the view's height used when ForceCameraSize is set
    bool repositionOnEnable = false;
    bool ForceCameraPos = false;
    engine::Vec3 forcedCameraPos;

    void OnEnable() override;
    void Start() override;
    const char* TypeName() const override { return "AlinearHUD"; }

    void Alinear();

private:
    bool _started = false;
};
