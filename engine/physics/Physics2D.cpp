// Abracadino — the Physics2D front: settings and queries, handed to the Box2D world.
#include "engine/physics/Physics2D.h"

#include "engine/physics/box2d/PhysicsWorld.h"

namespace engine {

// Forwards the static physics calls to the one PhysicsWorld, which holds all state except the
// gravity setting. Single-answer queries ask that world for the first hit only and turn an empty
// list into null; the list versions pass its answer on as it is. Stepping, resetting and
// statistics go straight through.
void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    PhysicsWorld::Get().IgnoreLayers(layerA, layerB, ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB)
{
    // A layer outside 0 to 31 has no bit in the masks, so it is reported as not ignored before the
    // lookup.
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31)
        return false;
    return PhysicsWorld::Get().Ignores(layerA, layerB);
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, int layerMask)
{
    auto hits = PhysicsWorld::Get().OverlapPoint(point, layerMask, true);
    return hits.empty() ? nullptr : hits.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, int layerMask)
{
    return PhysicsWorld::Get().OverlapPoint(point, layerMask, false);
}

Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, int layerMask)
{
    auto hits = PhysicsWorld::Get().OverlapCircle(center, radius, layerMask, true);
    return hits.empty() ? nullptr : hits.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius, int layerMask)
{
    return PhysicsWorld::Get().OverlapCircle(center, radius, layerMask, false);
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask)
{
    return PhysicsWorld::Get().Raycast(origin, direction, distance, layerMask);
}

void Physics2D::Step(float dt) { PhysicsWorld::Get().Step(dt); }

void Physics2D::Reset() { PhysicsWorld::Get().Reset(); }

Physics2D::Stats Physics2D::GetStats() { return PhysicsWorld::Get().Stats(); }

} // namespace engine
