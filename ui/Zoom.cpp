// Abracadino — the camera zoom.
#include "ui/Zoom.h"

#include "engine/json/JsonWriter.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "ui/Parallax.h"

// Glides the camera from the position and size captured by ZoomStart to the requested ones, with a
// single linear progress driving both. Each frame's displacement is also passed to the parallax
// layers. Update does nothing until a zoom starts.
void Zoom::Awake()
{
    _parallax = gameObject()->GetComponent<Parallax>();
    _camera = gameObject()->GetComponent<engine::Camera>();
}

void Zoom::ZoomStart(engine::Vec2 destination, float cameraSize)
{
    _posicionInicial = transform()->position();
    if (auto* cam = _camera.Get())
        _sizeInicial = cam->orthographicSize;
    _posicionFinal = {destination.x, destination.y, -10};
    _sizeFinal = cameraSize;
    _zooming = true;
}

void Zoom::Update()
{
    if (!_zooming)
        return;
    // With ZoomTime 2 and a 0.5 second frame, progress grows by 0.25; it stops at exactly 1, which
    // the equality test below relies on.
    _progress = engine::MoveTowards(_progress, 1, engine::Time::deltaTime() / ZoomTime);
    const engine::Vec3 before = transform()->position();
    const engine::Vec3 now = engine::Vec3::Lerp(_posicionInicial, _posicionFinal, _progress);
    transform()->SetPosition(now);
    if (auto* p = _parallax.Get())
        p->MoveLayers(now - before);
    if (auto* cam = _camera.Get())
        cam->orthographicSize = engine::Lerp(_sizeInicial, _sizeFinal, _progress);
    if (_progress == 1) {
        // State is cleared before the event, so a handler may start another zoom from progress 0.
        _zooming = false;
        _progress = 0;
        ZoomEndEvent.Invoke();
    }
}

void Zoom::Inspect(engine::JsonWriter& out) const { out.Field("zooming", _zooming).Field("progress", _progress); }
