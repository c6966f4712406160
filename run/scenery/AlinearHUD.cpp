// Abracadino — edge alignment.
#include "run/scenery/AlinearHUD.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

using namespace engine;

void AlinearHUD::OnEnable()
{
    // The first enable is handled by Start, once every object of the scene exists.
    if (repositionOnEnable && _started)
        Alinear();
}

void AlinearHUD::Start()
{
    _started = true;
    Alinear();
}

void AlinearHUD::Alinear()
{
    const Camera* camera = Camera::main();
    if (!camera && !(ForceCameraPos && ForceCameraSize))
        return;
    // The view is always letterboxed to the reference shape.
    const float aspect = Camera::ReferenceWidth / Camera::ReferenceHeight;
    const float cameraX = ForceCameraPos ? forcedCameraPos.x : camera->transform()->position().x;
    const float halfWidth = (ForceCameraSize ? CameraSize : camera->orthographicSize) * aspect;
    Vec3 p = transform()->position();
    p.x = Izquierda ? cameraX - (halfWidth - Distancia) : cameraX + (halfWidth - Distancia);
    transform()->SetPosition(p);
}
