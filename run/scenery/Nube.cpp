// Abracadino — drifting cloud.
#include "run/scenery/Nube.h"

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

using namespace engine;

void Nube::Start()
{
    // The cloud comes back from well outside the view, on the side it drifts from.
    const float sign = Velocidad < 0 ? -1.0f : 1.0f;
    _pos = transform()->position();
    _posInicial = _pos;
    _posInicial.x -= 15 * sign;
    _seen = Seen();
}

void Nube::Update()
{
    _pos = transform()->position();
    _pos.x += Velocidad * Time::deltaTime();
    transform()->SetPosition(_pos);
    // Only the moment it leaves the view counts: a cloud that has not come in yet keeps going.
    const bool seen = Seen();
    if (_seen && !seen) {
        _pos = _posInicial;
        transform()->SetPosition(_pos);
    }
    _seen = seen;
}

bool Nube::Seen() const
{
    const Camera* camera = Camera::main();
    const Renderer* renderer = gameObject()->GetComponent<Renderer>();
    if (!camera || !renderer)
        return false;
    Rect box = renderer->Bounds();
    const float halfH = camera->orthographicSize;
    const float halfW = halfH * Camera::ReferenceWidth / Camera::ReferenceHeight;
    const Vec2 c = camera->transform()->position().xy();
    return box.x < c.x + halfW && box.x + box.w > c.x - halfW && box.y < c.y + halfH && box.y + box.h > c.y - halfH;
}
