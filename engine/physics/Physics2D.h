// Abracadino — 2D physics on Box2D: bodies, trigger contacts and queries by layer mask.
//
// Colliders (Collider2D.h) describe shapes; a Rigidbody2D makes its object a body. Objects
// without one are static bodies. Whatever moves an object — its body, a script setting its
// transform, an animation — the world follows the transforms each step, and a collider that
// begins to overlap a trigger (or a trigger that begins to overlap anything) raises
// OnTriggerEnter2D on the components of both objects, once per pair, after the step; the pair's
// end raises OnTriggerExit2D (a collider switched off or a layer pair ignored ends it too). A
// collider under a rigidbody of another object also reports to that object's components.
#pragma once

#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/Component.h"

namespace engine {

enum class BodyType { Static, Kinematic, Dynamic };

class Rigidbody2D : public Component {
public:
    BodyType bodyType = BodyType::Dynamic;
    float gravityScale = 1;
    // Dynamic bodies move with it (and it reads back what the step made of it); kinematic ones
    // too, without forces.
    Vec2 velocity{0, 0};
    // Off: the body and the colliders it carries are out of the world (no contacts, no hits).
    bool simulated = true;
    // A dynamic body that never falls asleep when still (trigger contacts never need it awake).
    bool neverSleep = true;
    // A dynamic body that collisions must not turn.
    bool freezeRotation = false;

    // Puts the body's object at this world position at the next physics step.
    void MovePosition(Vec2 position);
    // A push in newtons on a dynamic body during the next physics step.
    void AddForce(Vec2 force);
    const char* TypeName() const override { return "Rigidbody2D"; }

    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody2D() override;

    // Engine-side: what the next step takes from the body (and clears).
    bool TakeMove(Vec2& position);
    Vec2 TakeForce();

private:
    Vec2 _moveTo{0, 0};
    bool _moving = false;
    Vec2 _force{0, 0};
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    static inline Vec2 gravity{0, -9.81f};
    static constexpr int AllLayers = -1;

    // Whether colliders on these two layers meet (all pairs do by default).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // Queries over enabled colliders (triggers included) on active objects whose layer is in the
    // mask (bit per layer), exact against the shapes, on the transforms as they are at the call.
    // The single answers and the lists go by lowest z first. A ray that starts inside a collider
    // hits it at distance 0.
    static Collider2D* OverlapPoint(Vec2 point, int layerMask = AllLayers);
    static std::vector<Collider2D*> OverlapPointAll(Vec2 point, int layerMask = AllLayers);
    static Collider2D* OverlapCircle(Vec2 center, float radius, int layerMask = AllLayers);
    static std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, int layerMask = AllLayers);
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask = AllLayers);

    // Engine-side: one step of dt seconds (bodies integrate, transforms sync, contacts dispatch).
    // Called once per frame right after input, with the scaled frame time.
    static void Step(float dt);
    // Forgets every body, contact and setting (gravity, ignored layer pairs); the colliders that
    // are still enabled come back at the next step as new arrivals.
    static void Reset();

    // What the world holds now (tests and the benchmark read it).
    struct Stats {
        int colliders = 0; // mirrored colliders
        int bodies = 0;    // bodies in the underlying world
        int contacts = 0;  // candidate pairs the broad phase keeps
        int overlaps = 0;  // trigger pairs overlapping after the last step
    };
    static Stats GetStats();
};

} // namespace engine
