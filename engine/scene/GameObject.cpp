// Abracadino — game objects: activation and the component lifecycle.
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/scene/Scene.h"

namespace engine {

// Turns changes of activity into component hooks. SetActive and Attach end in RefreshActivation,
// which compares the state each component should have with its enableNotified flag, fires the hook
// for a difference, then recurses into child objects. Destroyed components are skipped but stay in
// _components until RemoveDestroyedComponents gives them their last hooks and frees them.
GameObject::GameObject(Scene* scene, std::string name) : _scene(scene), _name(std::move(name)) {}

GameObject::~GameObject()
{
    // Components die before the transform so their guards may still read it.
    _components.clear();
}

bool GameObject::activeInHierarchy() const
{
    // Starts at this object and climbs, so one inactive ancestor is enough to make everything
    // below it inactive.
    for (const Transform* t = &_transform; t; t = t->parent())
        if (!t->gameObject()->_activeSelf)
            return false;
    return true;
}

void GameObject::SetActive(bool active)
{
    if (_activeSelf == active)
        return;
    _activeSelf = active;
    RefreshActivation();
}

void GameObject::Attach(std::unique_ptr<Component> component)
{
    // The owner is set before the refresh, because Awake and OnEnable may run inside it and use
    // gameObject().
    component->AttachTo(this);
    _components.push_back(std::move(component));
    RefreshActivation();
}

void GameObject::RefreshActivation()
{
    const bool live = _scene && _scene->live();
    const bool active = live && !IsDestroyed() && activeInHierarchy();
    // By index: a hook may add components or children while we walk.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (c->IsDestroyed())
            continue;
        if (active && !c->awoken()) {
            // Marked before the hook, so a refresh triggered from within Awake does not run Awake
            // again.
            c->MarkAwoken();
            c->Awake();
        }
        // Evaluated again rather than trusting active, since Awake may have changed things: if it
        // calls SetEnabled(false), OnEnable is not fired.
        bool shouldBeEnabled = active && c->enabled() && !c->IsDestroyed() && !IsDestroyed() && activeInHierarchy();
        if (shouldBeEnabled && !c->enableNotified()) {
            c->SetEnableNotified(true);
            c->OnEnable();
        } else if (!shouldBeEnabled && c->enableNotified()) {
            c->SetEnableNotified(false);
            // Routines belong to the object being active: going inactive ends them.
            if (!activeInHierarchy() || IsDestroyed() || c->IsDestroyed())
                c->StopAllRoutines();
            c->OnDisable();
        }
    }
    // Each child judges its own activity, so one switched off itself stays inactive when this
    // object becomes active.
    auto children = _transform.children();
    for (auto* child : children)
        child->gameObject()->RefreshActivation();
}

bool GameObject::SendMessage(std::string_view method, const CallArgument& argument)
{
    bool any = false;
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (!c->IsDestroyed() && c->HasCall(method)) {
            c->Call(method, argument);
            any = true;
        }
    }
    return any;
}

void GameObject::RemoveDestroyedComponents()
{
    // Hooks run in a first pass and erasing waits for the second, so indices hold while hooks
    // execute.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (!c->IsDestroyed())
            continue;
        if (c->enableNotified()) {
            c->SetEnableNotified(false);
            c->StopAllRoutines();
            c->OnDisable();
        }
        // A component that never had Awake gets no OnDestroy either.
        if (c->awoken())
            c->OnDestroy();
    }
    std::erase_if(_components, [](auto& c) { return c->IsDestroyed(); });
}

} // namespace engine
