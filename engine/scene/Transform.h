// Abracadino — position, rotation and scale of a game object in its parent's space.
#pragma once

#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class GameObject;

// Euler angles are in degrees. The view is orthographic along z, so a turn about x or y shows as
// a squeeze of the other axis (a card turning over), and z is kept for depth-like uses only.
class Transform {
public:
    explicit Transform(GameObject* owner) : _owner(owner) {}

    GameObject* gameObject() const { return _owner; }

    Vec3 localPosition() const { return _localPosition; }
    void SetLocalPosition(Vec3 p) { _localPosition = p; }
    Vec3 localEulerAngles() const { return _localEuler; }
    void SetLocalEulerAngles(Vec3 e) { _localEuler = e; }
    Vec3 localScale() const { return _localScale; }
    void SetLocalScale(Vec3 s) { _localScale = s; }

    // World-space position (z summed along the chain).
    Vec3 position() const;
    void SetPosition(Vec3 p);
    // World-space angles: the sum of the chain's angles (exact about z, which faces the viewer).
    Vec3 eulerAngles() const;
    void SetEulerAngles(Vec3 e);
    // The product of the chain's scales.
    Vec3 lossyScale() const;

    void Translate(Vec3 delta) { SetPosition(position() + delta); }
    void Rotate(Vec3 eulerDelta) { _localEuler += eulerDelta; }

    Transform* parent() const { return _parent; }
    // Keeps the world position when worldPositionStays is set (as a re-parent in the editor would).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return _children; }
    int childCount() const { return int(_children.size()); }
    Transform* GetChild(int i) const { return (i >= 0 && i < childCount()) ? _children[i] : nullptr; }
    // A direct child by name, or a path "a/b/c" of names.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* other) const;

    // Local space of this object → its parent's space, and → world space.
    Affine LocalMatrix() const;
    Affine LocalToWorld() const;
    Vec2 TransformPoint(Vec2 local) const { return LocalToWorld().Apply(local); }
    Vec2 InverseTransformPoint(Vec2 world) const { return LocalToWorld().Inverse().Apply(world); }

private:
    friend class GameObject;
    friend class Scene;
    void DetachChild(Transform* child);

    GameObject* _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vec3 _localPosition;
    Vec3 _localEuler;
    Vec3 _localScale{1, 1, 1};
};

} // namespace engine
