// Abracadino — scenes.
#include "engine/scene/Scene.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Log.h"

namespace engine {

// Owns a tree of game objects and controls when they wake and when they are freed. _objects holds
// the ownership, while _roots lists the objects without a parent, in order. Destroy marks a
// subtree and queues its top id, Flush later hands that id to DestroyNow, and DestroyNow runs the
// hooks before it frees anything. Hooks and visits can change the scene while a loop runs, so such
// loops work on copies or on ids that are resolved again.
Scene::Scene(std::string name) : _name(std::move(name)) {}

Scene::~Scene()
{
    // A copy, because DestroyNow erases from _roots.
    auto roots = _roots;
    for (auto* root : roots)
        DestroyNow(root);
    _objects.clear();
}

GameObject* Scene::CreateObject(std::string name, Transform* parent)
{
    // A child lives in its parent's scene, so the two always go together.
    if (parent && parent->gameObject()->scene() && parent->gameObject()->scene() != this)
        return parent->gameObject()->scene()->CreateObject(std::move(name), parent);
    _objects.push_back(std::make_unique<GameObject>(this, std::move(name)));
    GameObject* go = _objects.back().get();
    // Each object starts as a root. With a parent given, SetParent reports back through
    // OnParentChanged, which takes it out of _roots again.
    _roots.push_back(go);
    if (parent)
        go->transform()->SetParent(parent, false);
    return go;
}

void Scene::Collect(GameObject* object, std::vector<GameObject*>& out) const
{
    // The object comes before its children, so the hooks in DestroyNow run from the top down.
    out.push_back(object);
    for (auto* child : object->transform()->children())
        Collect(child->gameObject(), out);
}

void Scene::ForEachActive(const std::function<void(GameObject*)>& visit) const
{
    // A snapshot of ids: a visit may create or remove objects.
    std::vector<ObjectId> order;
    order.reserve(_objects.size());
    std::function<void(GameObject*)> walk = [&](GameObject* go) {
        // Stopping here leaves out the whole subtree, so the walk needs only activeSelf and not
        // the state of the parents.
        if (!go->activeSelf())
            return;
        order.push_back(go->Id());
        for (auto* child : go->transform()->children())
            walk(child->gameObject());
    };
    for (auto* root : _roots)
        walk(root);
    // Each id is checked again, since an earlier visit may have freed or deactivated the object.
    // Objects created by a visit are not in the list and wait for the next walk.
    for (auto id : order)
        if (auto* go = static_cast<GameObject*>(Object::Resolve(id)); go && go->activeInHierarchy())
            visit(go);
}

GameObject* Scene::Find(std::string_view name) const
{
    GameObject* found = nullptr;
    std::function<bool(GameObject*)> walk = [&](GameObject* go) {
        if (!go->activeSelf())
            return false;
        // An object stays in the tree between Destroy and the flush, so marked ones are passed
        // over by hand.
        if (go->name() == name && !go->IsDestroyed()) {
            found = go;
            return true;
        }
        for (auto* child : go->transform()->children())
            if (walk(child->gameObject()))
                return true;
        return false;
    };
    for (auto* root : _roots)
        if (walk(root))
            break;
    return found;
}

GameObject* Scene::FindIncludingInactive(std::string_view name) const
{
    // Walks the whole scene even when the first object matches.
    auto all = FindAll(name, true);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> Scene::FindAll(std::string_view name, bool includeInactive) const
{
    std::vector<GameObject*> out;
    std::function<void(GameObject*)> walk = [&](GameObject* go) {
        if (!includeInactive && !go->activeSelf())
            return;
        if (go->name() == name && !go->IsDestroyed())
            out.push_back(go);
        for (auto* child : go->transform()->children())
            walk(child->gameObject());
    };
    for (auto* root : _roots)
        walk(root);
    return out;
}

std::vector<GameObject*> Scene::FindWithTag(std::string_view tag) const
{
    std::vector<GameObject*> out;
    ForEachActive([&](GameObject* go) {
        if (go->tag() == tag && !go->IsDestroyed())
            out.push_back(go);
    });
    return out;
}

void Scene::Destroy(GameObject* object)
{
    // A second Destroy of the same object does nothing, so its id is not queued twice.
    if (!object || object->IsDestroyed())
        return;
    // Only the top id is queued. DestroyNow collects the subtree afresh, so a child attached
    // before the flush goes too.
    _pendingDestroy.push_back(object->Id());
    std::vector<GameObject*> all;
    Collect(object, all);
    for (auto* go : all)
        go->MarkForDestroy();
}

void Scene::DestroyImmediate(GameObject* object)
{
    if (!object)
        return;
    // A routine or delayed call of the object (or of one of its children) is running: freeing it
    // now would free the frame or the component that is running, so it goes at the flush.
    std::vector<GameObject*> all;
    Collect(object, all);
    // The whole subtree is checked, because freeing the object frees its children with it.
    bool busy = std::any_of(all.begin(), all.end(), [](GameObject* go) {
        return std::any_of(go->components().begin(), go->components().end(), [](auto& c) { return c->busy(); });
    });
    if (busy) {
#ifndef NDEBUG
        static bool told = false;
        if (!told) {
            told = true;
            Log::Info("DestroyImmediate of " + object->name() +
                      " from its own routine or delayed call waits for the end of the frame");
        }
#endif
        Destroy(object);
        return;
    }
    DestroyNow(object);
}

void Scene::DestroyNow(GameObject* object)
{
    std::vector<GameObject*> all;
    Collect(object, all);
    // Ids instead of pointers, as a hook below may itself free one of these objects.
    std::vector<ObjectId> ids;
    for (auto* go : all) {
        go->MarkForDestroy();
        ids.push_back(go->Id());
    }
    // Hooks first (they may still read their objects), then removal.
    for (auto id : ids)
        if (auto* go = static_cast<GameObject*>(Object::Resolve(id)))
            for (auto& c : go->components())
                if (c->enableNotified()) {
                    // Cleared before OnDisable runs, so a nested pass through here does not call
                    // the hook again.
                    c->SetEnableNotified(false);
                    c->StopAllRoutines();
                    c->OnDisable();
                }
    for (auto id : ids)
        if (auto* go = static_cast<GameObject*>(Object::Resolve(id)))
            for (auto& c : go->components())
                if (c->awoken() && !c->IsDestroyed()) {
                    // Marked before the hook for the same reason. A component that never woke gets
                    // no OnDestroy.
                    c->MarkForDestroy();
                    c->OnDestroy();
                }
    if (auto* go = static_cast<GameObject*>(Object::Resolve(object->Id())); go && go->transform()->parent()) {
        // Only the parent's list is edited. OnParentChanged is not called, since it would be wrong
        // to list a dying object as a root.
        go->transform()->parent()->DetachChild(go->transform());
    }
    std::unordered_set<GameObject*> doomed;
    for (auto id : ids)
        if (auto* go = static_cast<GameObject*>(Object::Resolve(id)))
            doomed.insert(go);
    std::erase_if(_roots, [&](GameObject* go) { return doomed.count(go) > 0; });
    // Take ownership out first: destructors must not see a half-edited vector.
    std::vector<std::unique_ptr<GameObject>> dying;
    for (auto& up : _objects)
        if (doomed.count(up.get()))
            dying.push_back(std::move(up));
    // Moving a unique_ptr out leaves it null, so the null entries are exactly the ones taken
    // above.
    std::erase_if(_objects, [](auto& up) { return !up; });
    // Children go before parents so no transform points at a freed parent.
    std::reverse(dying.begin(), dying.end());
    dying.clear();
}

bool Scene::Flush()
{
    bool any = false;
    while (!_componentsToRemove.empty()) {
        // The queue is emptied before the work starts, so hooks can add to it without disturbing
        // the loop. The outer while then picks up what they added.
        auto pending = std::move(_componentsToRemove);
        _componentsToRemove.clear();
        for (auto id : pending)
            if (auto* go = static_cast<GameObject*>(Object::Resolve(id)); go && !go->IsDestroyed()) {
                go->RemoveDestroyedComponents();
                any = true;
            }
    }
    // Runs after the component removals, which skip marked objects, as those are freed here whole.
    // An id whose object already went with its parent no longer resolves and is passed over.
    while (!_pendingDestroy.empty()) {
        auto pending = std::move(_pendingDestroy);
        _pendingDestroy.clear();
        for (auto id : pending)
            if (auto* go = static_cast<GameObject*>(Object::Resolve(id))) {
                DestroyNow(go);
                any = true;
            }
    }
    return any;
}

void Scene::Activate()
{
    if (_live)
        return;
    // Set before the waking starts, so whatever a script creates while waking already finds its
    // scene live.
    _live = true;
    // A copy, since waking scripts may add or reparent roots.
    auto roots = _roots;
    for (auto* root : roots)
        if (Object::Resolve(root->Id()))
            root->RefreshActivation();
}

void Scene::MoveObjectTo(GameObject* object, Scene& target)
{
    if (&target == this)
        return;
    // Detaching makes the object a root of this scene and keeps its world place. It is then taken
    // out of _roots below.
    if (object->transform()->parent())
        object->transform()->SetParent(nullptr, true);
    std::vector<GameObject*> all;
    Collect(object, all);
    std::unordered_set<GameObject*> moving(all.begin(), all.end());
    std::erase(_roots, object);
    for (auto& up : _objects)
        if (moving.count(up.get())) {
            // Only the owning pointer changes hands. The object keeps its address and id, so
            // existing pointers and Refs stay valid.
            up->SetScene(&target);
            target._objects.push_back(std::move(up));
        }
    std::erase_if(_objects, [](auto& up) { return !up; });
    target._roots.push_back(object);
    // Joining a live scene wakes what the scene being built had not woken yet.
    if (target.live())
        object->RefreshActivation();
}

void Scene::OnParentChanged(GameObject* object, Transform* oldParent)
{
    // A root without an old parent is left alone, because it is already listed. A move from one
    // parent to another erases nothing, since the object was not in _roots.
    bool isRoot = object->transform()->parent() == nullptr;
    if (isRoot && oldParent)
        _roots.push_back(object);
    else if (!isRoot)
        std::erase(_roots, object);
}

} // namespace engine
