// Abracadino — 2D physics on Box2D: bodies, trigger contacts and queries by layer mask.
//
// Colliders (Collider2D.h) describe shapes; a Rigidbody2D makes its object a body. Objects
// without one are static bodies. Whatever moves an object — its body, a script setting its
// transform, an animation — the world follows the transforms each step, and a collider that
// begins to overlap a trigger (or a trigger that begins to overlap anything) raises
// OnTriggerEnter2D on the components of both objects, once per pair, after the step.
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
    // Dynamic bodies move with it; kinematic ones too, without forces.
    Vec2 velocity{0, 0};
    bool simulated = true;
    // A body that must never miss a contact (the player): never sleeps.
    bool neverSleep = true;

    void MovePosition(Vec2 position);
    void AddForce(Vec2 force);
    const char* TypeName() const override { return "Rigidbody2D"; }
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

    // Queries over enabled colliders on active objects whose layer is in the mask (bit per layer).
    static Collider2D* OverlapPoint(Vec2 point, int layerMask = AllLayers);
    static std::vector<Collider2D*> OverlapPointAll(Vec2 point, int layerMask = AllLayers);
    static Collider2D* OverlapCircle(Vec2 center, float radius, int layerMask = AllLayers);
    static std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, int layerMask = AllLayers);
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask = AllLayers);

    // Engine-side: one step of dt seconds (bodies integrate, transforms sync, contacts dispatch).
    static void Step(float dt);
    static void Reset();
};

} // namespace engine
