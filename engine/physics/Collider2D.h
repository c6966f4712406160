// Abracadino — 2D colliders: circles and boxes, triggers, on the object's layer.
//
// Their shapes answer point tests on their own (touches on buttons need nothing more); the
// physics world adds bodies, contacts and queries on top of them.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Collider2D : public Component {
public:
    bool isTrigger = false;
    Vec2 offset{0, 0};

    // World-space tests, with the object's transform (rotation and scale included).
    virtual bool OverlapPoint(Vec2 world) const = 0;
    virtual Rect WorldBounds() const = 0;
    int layer() const;

    // Every enabled collider on an active object (the physics world and touch picking walk it).
    static const std::vector<Collider2D*>& All() { return _all; }

    void OnEnable() override;
    void OnDisable() override;
    ~Collider2D() override;

    // Engine-side: where the physics world keeps this collider's record (checked against the id).
    int physicsSlot() const { return _physicsSlot; }
    void SetPhysicsSlot(int slot) { _physicsSlot = slot; }

private:
    static inline std::vector<Collider2D*> _all;
    int _physicsSlot = -1;
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};
    BoxCollider2D() = default;
    explicit BoxCollider2D(Vec2 s) : size(s) {}
    bool OverlapPoint(Vec2 world) const override;
    Rect WorldBounds() const override;
    const char* TypeName() const override { return "BoxCollider2D"; }
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
    CircleCollider2D() = default;
    explicit CircleCollider2D(float r) : radius(r) {}
    bool OverlapPoint(Vec2 world) const override;
    Rect WorldBounds() const override;
    // The radius in world units (the larger axis of the object's scale).
    float WorldRadius() const;
    Vec2 WorldCenter() const;
    const char* TypeName() const override { return "CircleCollider2D"; }
};

} // namespace engine
