// Abracadino — hint marker.
#include "run/loop/AyudaGameplay.h"

#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

using namespace engine;

// Fades a sprite in and slides it vertically towards a collider found in a fixed area around its
// starting place. Start takes the position and area that Update works from; Update then writes the
// kept colour and position back each frame, overwriting changes made elsewhere.
void AyudaGameplay::Awake()
{
    RegisterCall(CallMostrar, [this](const CallArgument& a) { Mostrar(a.integer != 0 || a.number != 0); });
}

void AyudaGameplay::Start()
{
    _sprite = gameObject()->GetComponent<SpriteRenderer>();
    _color = Color::White();
    _position = transform()->position();
    // A marker starting at x = 3 searches from x = 1 to 3.5.
    _areaMin = {_position.x - 2, -5};
    _areaMax = {_position.x + 0.5f, 5};
}

void AyudaGameplay::Update()
{
    const float dt = Time::deltaTime();
    if (_visible)
        _color.a = MoveTowards(_color.a, 1, dt);
    if (auto* sprite = _sprite.Get())
        sprite->color = _color;
    for (const Collider2D* c : Collider2D::All()) {
        if (!(unsigned(MascaraFormas) & (1u << c->layer())))
            continue;
        const Rect b = c->WorldBounds();
        if (b.x > _areaMax.x || b.x + b.w < _areaMin.x || b.y > _areaMax.y || b.y + b.h < _areaMin.y)
            continue;
        // Closes 4 * dt of the remaining gap: 8% in a frame of 0.02 s.
        _position.y = Lerp(_position.y, c->transform()->position().y - 1, 4 * dt);
        break;
    }
    transform()->SetPosition(_position);
}

void AyudaGameplay::Mostrar(bool visible)
{
    if (!visible)
        _color.a = 0;
    _visible = visible;
}
