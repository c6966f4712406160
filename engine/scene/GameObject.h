// Abracadino — a game object: name, tag, layer, active flag, a transform and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
public:
    GameObject(Scene* scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer & 31; }

    Transform* transform() { return &_transform; }
    const Transform* transform() const { return &_transform; }
    Scene* scene() const { return _scene; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    // Fires OnEnable/OnDisable on every component whose state changes, children included.
    void SetActive(bool active);

    // Adds a component; Awake and OnEnable run at once on an active object of a live scene.
    template <class T, class... Args>
    T* AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const
    {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->IsDestroyed())
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->IsDestroyed())
                out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive children are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false)
    {
        if (!includeInactive && !activeInHierarchy())
            return nullptr;
        if (auto* t = GetComponent<T>())
            return t;
        for (auto* child : _transform.children())
            if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false)
    {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const
    {
        for (const Transform* t = &_transform; t; t = t->parent())
            if (auto* c = t->gameObject()->GetComponent<T>())
                return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    // Calls a named method on every component of this object that registered it (animation
    // events and messages). Returns whether any did.
    bool SendMessage(std::string_view method, const CallArgument& argument = {});

    // Engine-side bookkeeping.
    void Attach(std::unique_ptr<Component> component);
    void RemoveDestroyedComponents();
    void SetScene(Scene* scene) { _scene = scene; }
    bool persistent() const { return _persistent; }
    void SetPersistent(bool p) { _persistent = p; }
    void MarkForDestroy() { MarkDestroyed(); }
    // Runs Awake/OnEnable/OnDisable as the hierarchy's activity now requires.
    void RefreshActivation();

private:
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive)
    {
        if (!includeInactive && !activeInHierarchy())
            return;
        for (auto* c : GetComponents<T>())
            out.push_back(c);
        for (auto* child : _transform.children())
            child->gameObject()->CollectInChildren<T>(out, includeInactive);
    }

    Scene* _scene;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _persistent = false;
    Transform _transform{this};
    std::vector<std::unique_ptr<Component>> _components;
};

} // namespace engine
