// Abracadino — transforms.
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

// Places objects in a 2D world by combining local values up the chain of parents. World position,
// angles and scale are worked out on each request and not cached, so changing a parent needs no
// update of its children, but each read costs a walk to the root. The plane uses affine matrices,
// while z is carried beside them as a plain sum. SetParent relinks the tree and keeps the scene's
// ownership and root list in step with it.
Affine Transform::LocalMatrix() const
{
    // A turn about x or y is seen edge-on by the orthographic camera: it squeezes the other axis.
    float sx = _localScale.x * std::cos(_localEuler.y * Deg2Rad);
    // With a scale of 2, a turn of 60 degrees gives 1 and a turn of 180 gives -2, which mirrors
    // the object.
    float sy = _localScale.y * std::cos(_localEuler.x * Deg2Rad);
    return Affine::Translate(_localPosition.xy()) * Affine::Rotate(_localEuler.z) * Affine::Scale({sx, sy});
}

Affine Transform::LocalToWorld() const
{
    Affine m = LocalMatrix();
    // Each parent's matrix goes on the left, so a point passes through the innermost transform
    // first.
    for (const Transform* p = _parent; p; p = p->_parent)
        m = p->LocalMatrix() * m;
    return m;
}

Vec3 Transform::position() const
{
    // The local position is already in the parent's space, so the object's own turn and scale play
    // no part.
    Vec2 p = _parent ? _parent->LocalToWorld().Apply(_localPosition.xy()) : _localPosition.xy();
    float z = _localPosition.z;
    for (const Transform* t = _parent; t; t = t->_parent)
        z += t->_localPosition.z;
    return {p.x, p.y, z};
}

void Transform::SetPosition(Vec3 p)
{
    if (!_parent) {
        _localPosition = p;
        return;
    }
    Vec2 local = _parent->LocalToWorld().Inverse().Apply(p.xy());
    // The reverse of position(): under a parent at world z 3, a target z of 5 is stored as 2.
    _localPosition = {local.x, local.y, p.z - _parent->position().z};
}

Vec3 Transform::eulerAngles() const
{
    Vec3 e = _localEuler;
    // Angles are added axis by axis: 20 under a parent at 30 reads as 50. SetEulerAngles subtracts
    // the same sum.
    for (const Transform* t = _parent; t; t = t->_parent)
        e += t->_localEuler;
    return e;
}

void Transform::SetEulerAngles(Vec3 e)
{
    _localEuler = _parent ? e - _parent->eulerAngles() : e;
}

Vec3 Transform::lossyScale() const
{
    Vec3 s = _localScale;
    for (const Transform* t = _parent; t; t = t->_parent)
        s = {s.x * t->_localScale.x, s.y * t->_localScale.y, s.z * t->_localScale.z};
    return s;
}

void Transform::DetachChild(Transform* child)
{
    _children.erase(std::remove(_children.begin(), _children.end(), child), _children.end());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    // Hanging an object below itself or one of its descendants would close a loop, and the walks
    // up the parents would never end.
    if (parent == _parent || parent == this || (parent && parent->IsChildOf(this)))
        return;
    // Read before the link is cut, since all three depend on the old parent.
    Vec3 worldPos = position();
    Vec3 worldEuler = eulerAngles();
    Vec3 worldScale = lossyScale();
    Transform* old = _parent;
    if (_parent)
        _parent->DetachChild(this);
    // Must be null before MoveObjectTo, which would otherwise call SetParent again to detach the
    // object.
    _parent = nullptr;
    // An object joins its new parent's scene, so a scene never frees a child of another.
    Scene* from = _owner->scene();
    Scene* to = parent ? parent->_owner->scene() : nullptr;
    if (from && to && from != to) {
        // The object becomes a root of the old scene first, the state MoveObjectTo works from. It
        // arrives as a root of the new scene, and the OnParentChanged call near the end takes it
        // off that list.
        if (old)
            from->OnParentChanged(_owner, old);
        from->MoveObjectTo(_owner, *to);
        old = nullptr;
    }
    _parent = parent;
    if (parent)
        parent->_children.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetEulerAngles(worldEuler);
        Vec3 ps = parent ? parent->lossyScale() : Vec3::One();
        // World scale 6 under a parent scale of 2 gives a local 3. Under a parent scale near zero
        // no local value can restore it, so the world value is kept undivided.
        auto div = [](float a, float b) { return std::fabs(b) > 1e-6f ? a / b : a; };
        _localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    if (auto* scene = _owner->scene())
        scene->OnParentChanged(_owner, old);
    // The new parent may be active where the old one was not, or the reverse.
    _owner->RefreshActivation();
}

Transform* Transform::Find(std::string_view path) const
{
    const Transform* at = this;
    // An empty path returns this transform, and "a/" finds the same as "a". The first child with a
    // matching name is taken with no way back, so a second child of that name is not tried when
    // the rest of the path fails. Inactive children are found too.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto* c : at->_children)
            if (c->_owner->name() == part) {
                next = c;
                break;
            }
        if (!next)
            return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const
{
    // Roots have no parent list, so their place comes from the scene's root order.
    if (!_parent) {
        if (auto* scene = _owner->scene()) {
            auto& roots = scene->roots();
            auto it = std::find(roots.begin(), roots.end(), _owner);
            return it == roots.end() ? 0 : int(it - roots.begin());
        }
        return 0;
    }
    auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
    return int(it - _parent->_children.begin());
}

void Transform::SetAsLastSibling()
{
    // Roots keep their place, as only a parent's child list is reordered.
    if (_parent) {
        _parent->DetachChild(this);
        _parent->_children.push_back(this);
    }
}

void Transform::SetAsFirstSibling()
{
    if (_parent) {
        _parent->DetachChild(this);
        _parent->_children.insert(_parent->_children.begin(), this);
    }
}

bool Transform::IsChildOf(const Transform* other) const
{
    // Starts at this transform, so it counts as a child of itself. A null argument gives false.
    for (const Transform* t = this; t; t = t->_parent)
        if (t == other)
            return true;
    return false;
}

} // namespace engine
