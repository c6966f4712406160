// Abracadino — scene loading.
#include "engine/scene/SceneManager.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/core/Log.h"
#include "engine/scene/Invoker.h"
#include "engine/time/Time.h"

namespace engine {

// Keeps a registry of scene builders, one active scene and one persistent scene, and swaps the
// active one by name. LoadScene and LoadSceneAsync only record a request. ProcessLoads settles
// which request wins and passes it to LoadNow, which tears down the old scene, builds the new one
// and then wakes it. Calls that act on an object go to the scene the object belongs to, whichever
// of the two that is.
void SceneManager::Register(std::string name, SceneBuilder builder) { _registry[std::move(name)] = std::move(builder); }

bool SceneManager::IsRegistered(std::string_view name) { return _registry.find(name) != _registry.end(); }

std::vector<std::string> SceneManager::RegisteredNames()
{
    // The registry is a std::map, so the names come out sorted.
    std::vector<std::string> names;
    for (auto& [name, builder] : _registry)
        names.push_back(name);
    return names;
}

Scene* SceneManager::PersistentScene()
{
    // Made on first use, and again if asked for after Shutdown. It has no builder to wait for, so
    // it goes live at once.
    if (!_persistent) {
        _persistent = std::make_unique<Scene>("DontDestroyOnLoad");
        _persistent->Activate();
    }
    return _persistent.get();
}

std::string SceneManager::ActiveSceneName() { return _active ? _active->name() : std::string(); }

void SceneManager::LoadScene(std::string_view name)
{
    if (!IsRegistered(name)) {
        Log::Error("there is no scene named " + std::string(name));
        return;
    }
    _pending = std::string(name);
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(std::string_view name)
{
    auto op = std::make_shared<AsyncLoad>();
    op->sceneName = std::string(name);
    if (!IsRegistered(name)) {
        Log::Error("there is no scene named " + std::string(name));
        // The operation comes back already done and is not queued, so a caller waiting on isDone
        // does not hang.
        op->isDone = true;
        return op;
    }
    op->allowSceneActivation = true;
    // The list shares the operation with the caller, who can clear allowSceneActivation to hold
    // the swap back.
    _async.push_back(op);
    return op;
}

GameObject* SceneManager::Find(std::string_view name)
{
    if (_active)
        if (auto* go = _active->Find(name))
            return go;
    return PersistentScene()->Find(name);
}

GameObject* SceneManager::CreateObject(std::string name, Transform* parent)
{
    // The parent's scene takes precedence over the active one, so a child of a persistent object
    // is persistent too.
    if (parent && parent->gameObject()->scene())
        return parent->gameObject()->scene()->CreateObject(std::move(name), parent);
    Scene* scene = _active ? _active.get() : PersistentScene();
    return scene->CreateObject(std::move(name), parent);
}

void SceneManager::Destroy(GameObject* object)
{
    if (object && object->scene())
        object->scene()->Destroy(object);
}

void SceneManager::Destroy(Component* component)
{
    if (!component || component->IsDestroyed())
        return;
    component->MarkForDestroy();
    // The flush removes it; it gets no more hooks from now on.
    if (GameObject* go = component->gameObject()) {
        if (go->scene())
            go->scene()->NoteDestroyedComponent(go);
        go->RefreshActivation();
    }
}

void SceneManager::DestroyImmediate(GameObject* object)
{
    if (object && object->scene())
        object->scene()->DestroyImmediate(object);
}

void SceneManager::DontDestroyOnLoad(GameObject* object)
{
    if (!object)
        return;
    // Only a root can persist: a child takes its whole top-level object along.
    GameObject* root = object;
    while (root->transform()->parent())
        root = root->transform()->parent()->gameObject();
    root->SetPersistent(true);
    // An object already in the persistent scene only has its flag set, so a repeated call moves
    // nothing.
    if (root->scene() && root->scene() != PersistentScene())
        root->scene()->MoveObjectTo(root, *PersistentScene());
}

void SceneManager::FlushAll()
{
    PersistentScene()->Flush();
    if (_active)
        _active->Flush();
}

void SceneManager::ForEachActive(const std::function<void(GameObject*)>& visit)
{
    PersistentScene()->ForEachActive(visit);
    if (_active)
        _active->ForEachActive(visit);
}

void SceneManager::LoadNow(const std::string& name)
{
    auto it = _registry.find(name);
    if (it == _registry.end())
        return;
    // The old scene goes first, so its scripts clear their singletons before the new ones wake.
    _active.reset();
    // unique_ptr::reset empties _active before it runs the old scene's destructor, so an object
    // created without a parent from an OnDestroy there lands in the persistent scene.
    auto scene = std::make_unique<Scene>(name);
    _active = std::move(scene);
    Time::MarkLevelLoaded();
    // _active is already set, so Find and CreateObject reach the new scene from inside the
    // builder. The scene is not live until Activate, which lets scripts wake with all the built
    // objects in place.
    it->second(*_active);
    _active->Activate();
#ifdef __GLIBC__
    // The old scene and what loading the new one decoded are freed now: give their pages back.
    malloc_trim(0);
#endif
    Log::Info("scene " + name + " loaded");
}

bool SceneManager::ProcessLoads()
{
    // Background loads become ready one frame after the request; they take over when allowed.
    for (auto& op : _async) {
        // The first pass only raises progress to 0.9. A load requested during frame 10 therefore
        // takes over at the end of frame 11 at the earliest.
        if (op->progress < 0.9f) {
            op->progress = 0.9f;
            continue;
        }
        // A LoadScene request, or an earlier operation in the list, keeps its claim on this frame.
        // This operation then stays queued and tries again in the next one.
        if (op->allowSceneActivation && _pending.empty())
            _pending = op->sceneName;
    }
    std::erase_if(_async, [&](auto& op) {
        // Matched by name, so several ready operations for the same scene finish together, even
        // when a plain LoadScene asked for it.
        if (op->progress >= 0.9f && op->allowSceneActivation && op->sceneName == _pending) {
            op->progress = 1;
            op->isDone = true;
            return true;
        }
        return false;
    });
    if (_pending.empty())
        return false;
    // Taken out and cleared before loading, so a LoadScene called by a waking script is kept as a
    // new request for the next frame.
    std::string name = std::move(_pending);
    _pending.clear();
    LoadNow(name);
    return true;
}

void SceneManager::Shutdown()
{
    _pending.clear();
    _async.clear();
    _active.reset();
    _persistent.reset();
    // Cleared last, so calls posted by hooks during the teardown go as well. The registered
    // builders are kept.
    Invoker::Clear();
}

} // namespace engine
