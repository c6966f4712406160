// Abracadino — the registry of named scenes, loading by name at the end of the frame, and the
// scene that holds objects persisting across loads.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Scene.h"

namespace engine {

using SceneBuilder = std::function<void(Scene&)>;

// A background load: the scene is ready to take over once progress reaches 0.9, and does so
// at the end of a frame in which allowSceneActivation is set.
struct AsyncLoad {
    std::string sceneName;
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
};

class SceneManager {
public:
    static void Register(std::string name, SceneBuilder builder);
    static bool IsRegistered(std::string_view name);
    static std::vector<std::string> RegisteredNames();

    // Replaces the active scene at the end of the current frame. An unknown name logs and is
    // ignored. The last request of a frame wins.
    static void LoadScene(std::string_view name);
    static std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name);

    static Scene* ActiveScene() { return _active.get(); }
    static Scene* PersistentScene();
    static std::string ActiveSceneName();

    // Looks in the active scene first, then among the persistent objects.
    static GameObject* Find(std::string_view name);
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false)
    {
        if (_active)
            if (auto* t = _active->FindObjectOfType<T>(includeInactive))
                return t;
        return PersistentScene()->FindObjectOfType<T>(includeInactive);
    }

    // Creates an object in the active scene (the persistent scene when none is active).
    static GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    static void Destroy(GameObject* object);
    static void Destroy(Component* component);
    static void DestroyImmediate(GameObject* object);
    static void DontDestroyOnLoad(GameObject* object);

    // Engine-side, called once per frame after the flush: performs a pending load.
    static bool ProcessLoads();
    // Every scene's objects in frame order: the persistent ones first.
    static void ForEachActive(const std::function<void(GameObject*)>& visit);
    static void FlushAll();
    // Tears everything down (tests, quitting).
    static void Shutdown();
    static bool HasPendingLoad() { return !_pending.empty(); }

private:
    static void LoadNow(const std::string& name);

    static inline std::map<std::string, SceneBuilder, std::less<>> _registry;
    static inline std::unique_ptr<Scene> _active;
    static inline std::unique_ptr<Scene> _persistent;
    static inline std::string _pending;
    static inline std::vector<std::shared_ptr<AsyncLoad>> _async;
};

// Short forms for scripts.
inline GameObject* Find(std::string_view name) { return SceneManager::Find(name); }
inline void Destroy(GameObject* object) { SceneManager::Destroy(object); }
inline void Destroy(Component* component) { SceneManager::Destroy(component); }
inline void DontDestroyOnLoad(GameObject* object) { SceneManager::DontDestroyOnLoad(object); }

} // namespace engine
