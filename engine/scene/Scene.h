// Abracadino — a scene owns its game objects; destruction and removal happen at the flush.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }

    // Creates an empty object (under parent when given). During a scene's build its scripts wake
    // only once the whole scene exists, so an Awake may look up any object of its scene.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);

    // The first active object with that name, in hierarchy order; nullptr when none.
    GameObject* Find(std::string_view name) const;
    GameObject* FindIncludingInactive(std::string_view name) const;
    std::vector<GameObject*> FindAll(std::string_view name, bool includeInactive = false) const;
    std::vector<GameObject*> FindWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const
    {
        for (auto* root : _roots)
            if (auto* c = root->GetComponentInChildren<T>(includeInactive))
                return c;
        return nullptr;
    }

    const std::vector<GameObject*>& roots() const { return _roots; }
    size_t objectCount() const { return _objects.size(); }

    // Queues the object (and its children) for removal at the flush.
    void Destroy(GameObject* object);
    // Removes at once; only for loaders that rebuild a strip of objects in one go. Called from a
    // routine or delayed call of the object itself (or of a child), it waits for the flush instead.
    void DestroyImmediate(GameObject* object);
    // Applies queued destructions and component removals. Returns whether anything went.
    bool Flush();

    // Live scenes wake their scripts at once; a scene being built waits for Activate.
    bool live() const { return _live; }
    void Activate();

    // Moving objects between scenes (objects that persist across loads).
    // Moves a root object with its children into another scene (as roots keep their world place).
    void MoveObjectTo(GameObject* object, Scene& target);

    // Depth-first over active objects, parents before children, in sibling order.
    void ForEachActive(const std::function<void(GameObject*)>& visit) const;

    // Engine-side: keeps roots in order as parents change.
    void OnParentChanged(GameObject* object, Transform* oldParent);
    // Engine-side: a component of this object was destroyed; the flush takes it off the object.
    void NoteDestroyedComponent(GameObject* object) { _componentsToRemove.push_back(object->Id()); }

private:
    void DestroyNow(GameObject* object);
    void Collect(GameObject* object, std::vector<GameObject*>& out) const;

    std::string _name;
    bool _live = false;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<GameObject*> _roots;
    std::vector<ObjectId> _pendingDestroy;
    // Objects with a destroyed component, so that a frame's flush never walks the whole scene.
    std::vector<ObjectId> _componentsToRemove;
};

} // namespace engine
