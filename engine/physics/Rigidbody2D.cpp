// Abracadino — rigidbodies: the physics world learns of them as they come and go.
#include "engine/physics/Physics2D.h"

#include "engine/physics/box2d/PhysicsWorld.h"

namespace engine {

void Rigidbody2D::MovePosition(Vec2 position)
{
    _moveTo = position;
    _moving = true;
}

void Rigidbody2D::AddForce(Vec2 force) { _force += force; }

void Rigidbody2D::OnEnable() { PhysicsWorld::Get().AddBody(this); }

void Rigidbody2D::OnDisable() { PhysicsWorld::Get().RemoveBody(this); }

// A body destroyed without a disable (a scene built but never shown) must not stay registered.
Rigidbody2D::~Rigidbody2D() { PhysicsWorld::Get().RemoveBody(this); }

bool Rigidbody2D::TakeMove(Vec2& position)
{
    if (!_moving)
        return false;
    position = _moveTo;
    _moving = false;
    return true;
}

Vec2 Rigidbody2D::TakeForce()
{
    Vec2 force = _force;
    _force = {};
    return force;
}

} // namespace engine
