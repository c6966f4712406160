// Abracadino — the Box2D world behind Physics2D: mirrored colliders, bodies, trigger pairs, queries.
//
// Every enabled collider on an active object gets a fixture. Box2D only pairs shapes when one of
// the two bodies is dynamic, so a trigger that no dynamic rigidbody carries sits on a body of its
// own that is dynamic but asleep: the broad phase pairs it with everything, and the solver never
// spends a thing on it. Such a "carrier" holds a loose box around the trigger rather than its
// shape, and moves only when the shape leaves the box: a level full of drifting letters then
// costs the broad phase a few re-insertions a step instead of one per letter. The exact shape is
// kept beside it in world space. Solid colliders without a dynamic rigidbody sit on static (or
// kinematic) bodies with their real shapes, and colliders under a dynamic rigidbody share its body.
//
// Box2D's own "touching" flag is not used for triggers: it is only refreshed for awake bodies and
// lags a step behind the solver. After each step every candidate pair with a trigger is tested
// exactly at the final poses, and the set of overlapping pairs, keyed by collider ids, is compared
// with the previous step's: new pairs enter, missing ones exit. Rebuilding a fixture (rescale,
// re-layer, a new body type) therefore never fakes an exit and a fresh enter. The solver itself
// runs only when a dynamic body has something to do.
#pragma once

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class Transform;

class PhysicsWorld {
public:
    static PhysicsWorld& Get();

    void IgnoreLayers(int layerA, int layerB, bool ignore);
    bool Ignores(int layerA, int layerB) const { return (_ignore[layerA & 31] >> (layerB & 31)) & 1u; }

    // Rigidbody2D lifecycle (OnEnable / OnDisable / destructor).
    void AddBody(Rigidbody2D* rb);
    void RemoveBody(Rigidbody2D* rb);

    void Step(float dt);
    void Reset();

    // Queries bring the world up to date with the transforms first, so they see the scene as it is.
    std::vector<Collider2D*> OverlapPoint(Vec2 point, int layerMask, bool firstOnly);
    std::vector<Collider2D*> OverlapCircle(Vec2 center, float radius, int layerMask, bool firstOnly);
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask);

    Physics2D::Stats Stats() const;

private:
    PhysicsWorld();

    static constexpr int MaxChain = 4;

    // The local values of a transform and its ancestors as last seen: comparing them is far cheaper
    // than rebuilding the world matrix, and tells a plain move of the object from anything else.
    struct Chain {
        enum class Change { None, OwnPosition, Other };
        struct Level {
            const Transform* transform = nullptr;
            Vec3 position, euler, scale;
        };
        int depth = -1;
        Level levels[MaxChain];
        Change Update(const Transform* t);
        // What changed, without recording it.
        Change Peek(const Transform* t) const;
    };

    struct BodyEntry {
        Rigidbody2D* rb = nullptr; // registered while enabled on an active object, so it is alive
        ObjectId id;
        ObjectId owner;
        BodyType type = BodyType::Dynamic;
        bool simulated = true;
        b2Body* body = nullptr; // only for a simulated dynamic body
        Vec2 position;          // the owner's pose as last placed or written back
        float angleDegrees = 0;
        Vec2 velocity;
        bool fixturesChanged = false;
    };

    enum class Placement : uint8_t { None, Excluded, Static, Kinematic, Carrier, OnDynamic };

    // A carrier's trigger about its object's origin (kept apart: the sync loop runs past it).
    struct CarrierShape {
        b2PolygonShape polygon;
        b2CircleShape circle;
    };

    // Laid out for the per-step walk: what a still or merely moving collider needs comes first.
    struct ColliderRec {
        bool used = false;
        bool fresh = true;
        bool circle = false;
        bool trigger = false;
        Placement placement = Placement::None;
        int layer = 0;
        uint32_t stamp = 0;
        uint32_t bodyVersion = 0;
        ObjectId id;
        b2Fixture* fixture = nullptr;
        b2Body* own = nullptr; // the collider's own body (every placement but OnDynamic)
        Vec2 size;
        float radius = 0;
        Vec2 offset;
        Affine parentWorld, world;
        // Carriers: the loose box in world space, the exact shape's bounds about the object's
        // origin, where that origin is, and its last move.
        b2AABB loose, shapeBounds;
        Vec2 exactAt;
        Vec2 drift;
        Vec2 placed; // where the own body was last put
        Chain chain;
        ObjectId object;
        ObjectId group;    // colliders of one rigidbody (or one object) never meet each other
        ObjectId receiver; // the rigidbody's object when it is not the collider's own
        uint32_t seq = 0;
        BodyEntry* governing = nullptr; // the nearest rigidbody, valid while bodyVersion is current
        BodyEntry* entry = nullptr;     // the dynamic body the fixture is on (OnDynamic only)
        Vec2 scale{1, 1}; // the chain's product of scales (circles use its larger axis)
        Affine relative;  // world matrix in the body's frame, as the fixture was built from it
        std::unique_ptr<CarrierShape> exact;
    };

    struct Exact {
        const b2Shape* shape;
        b2Transform xf;
    };

    struct Pair {
        uint64_t lo = 0, hi = 0; // collider ids, lo < hi
        ObjectId a, b;           // colliders
        ObjectId receiverA, receiverB;
        bool operator<(const Pair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
        bool operator==(const Pair& o) const { return lo == o.lo && hi == o.hi; }
    };

    class Filter : public b2ContactFilter {
    public:
        explicit Filter(PhysicsWorld& w) : _w(w) {}
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

    private:
        PhysicsWorld& _w;
    };

    void EnsureWorld();
    void Sync();
    void SyncBodies();
    void SyncCollider(Collider2D* collider);
    bool QuickSync(Collider2D* collider);
    void MoveKinematics(float dt);
    void WriteBack();
    std::vector<Pair> FindOverlaps();
    void Dispatch(const std::vector<Pair>& exits, const std::vector<Pair>& enters);
    void Notify(ObjectId self, ObjectId receiver, ObjectId other, bool enter);
    std::vector<Collider2D*> Sorted(std::vector<int>& slots, bool firstOnly) const;

    int SlotOf(Collider2D* collider);
    void DropFixture(ColliderRec& rec);
    void Release(int slot);
    void DestroyEntryBody(BodyEntry& entry);
    bool BuildFixture(ColliderRec& rec, int slot);
    bool ShapeFrom(const ColliderRec& rec, const Affine& m, b2PolygonShape& polygon, b2CircleShape& circle) const;
    void PlaceOwnBody(ColliderRec& rec, bool force);
    void SyncCarrier(ColliderRec& rec, int slot, bool reshape);
    Exact ExactOf(ColliderRec& rec, b2Fixture* fixture);
    static b2AABB BoundsOf(const ColliderRec& rec)
    {
        b2AABB b;
        b.lowerBound = rec.shapeBounds.lowerBound + b2Vec2(rec.exactAt.x, rec.exactAt.y);
        b.upperBound = rec.shapeBounds.upperBound + b2Vec2(rec.exactAt.x, rec.exactAt.y);
        return b;
    }
    bool SolverHasWork() const;
    void Prune(b2Contact* contact);
    // Box2D hands out its contact manager read-only; the pair search and the pruning of pairs that
    // sleeping bodies leave behind are what a step would do, without the step.
    b2ContactManager& Contacts() { return const_cast<b2ContactManager&>(_world->GetContactManager()); }
    ColliderRec& RecOf(b2Fixture* fixture) { return _recs[fixture->GetUserData().pointer - 1]; }
    BodyEntry* GoverningBody(GameObject* object) const;

    std::unique_ptr<b2World> _world;
    Filter _filter{*this};
    std::vector<ColliderRec> _recs;
    std::vector<int> _freeRecs;
    std::vector<std::unique_ptr<BodyEntry>> _bodies;
    std::vector<Pair> _pairs;
    uint32_t _ignore[32] = {};
    bool _matrixChanged = false;
    uint32_t _stamp = 0;
    int _seen = 0; // records stamped by the sync in progress
    uint32_t _seq = 0;
    uint32_t _bodyVersion = 1;
    uint32_t _generation = 0; // bumped by Reset, so a dispatch in progress stops touching state
    bool _dispatching = false;
};

} // namespace engine
