// Abracadino — collider shapes.
#include "engine/physics/Collider2D.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine {

// Answers point and bounds questions for box and circle colliders from their object's transform,
// and keeps the shared list of enabled colliders. OnEnable adds a collider to it; OnDisable and
// the destructor both remove it, and the second removal finds nothing.
int Collider2D::layer() const { return gameObject()->layer(); }
void Collider2D::OnEnable() { _all.push_back(this); }
void Collider2D::OnDisable() { std::erase(_all, this); }
Collider2D::~Collider2D() { std::erase(_all, this); }

bool BoxCollider2D::OverlapPoint(Vec2 world) const
{
    // Testing in the object's own space covers turn and scale: under a scale of 2, a point 0.8
    // away lands at 0.4, inside a box of size 1.
    Vec2 local = transform()->LocalToWorld().Inverse().Apply(world) - offset;
    return std::fabs(local.x) <= size.x * 0.5f && std::fabs(local.y) <= size.y * 0.5f;
}

Rect BoxCollider2D::WorldBounds() const
{
    Affine m = transform()->LocalToWorld();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vec2 c : {Vec2{-0.5f, -0.5f}, Vec2{0.5f, -0.5f}, Vec2{0.5f, 0.5f}, Vec2{-0.5f, 0.5f}}) {
        Vec2 p = m.Apply(Vec2{c.x * size.x, c.y * size.y} + offset);
        x0 = std::min(x0, p.x); y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x); y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

float CircleCollider2D::WorldRadius() const
{
    Vec3 s = transform()->lossyScale();
    return radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

Vec2 CircleCollider2D::WorldCenter() const { return transform()->LocalToWorld().Apply(offset); }

bool CircleCollider2D::OverlapPoint(Vec2 world) const
{
    return Vec2::Distance(world, WorldCenter()) <= WorldRadius();
}

Rect CircleCollider2D::WorldBounds() const
{
    Vec2 c = WorldCenter();
    float r = WorldRadius();
    return {c.x - r, c.y - r, 2 * r, 2 * r};
}

} // namespace engine
