// Abracadino — the base of every script: lifecycle hooks, routines and named delayed calls.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
class JsonWriter;

// The argument an animation event or a message passes to a named call.
struct CallArgument {
    std::string text;
    float number = 0;
    int integer = 0;
};

// Identifies one running routine of a component, for StopRoutine.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return _gameObject; }
    Transform* transform() const;

    // A disabled component gets no hooks; its object may still be active.
    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const;

    // ---- Hooks, in frame order. None is called on a disabled component or an inactive object.
    // Once, when the component is added to an active object (or when its object first becomes
    // active): set up what other scripts may read in their Start.
    virtual void Awake() {}
    // Each time the component becomes enabled and active (after Awake, before Start).
    virtual void OnEnable() {}
    // Once, before the component's first Update.
    virtual void Start() {}
    // Every frame.
    virtual void Update() {}
    // Every frame, after routines, delayed calls and animation have run.
    virtual void LateUpdate() {}
    // When the component stops being enabled and active. Its routines are stopped just before
    // when the reason is its object going inactive or being destroyed.
    virtual void OnDisable() {}
    // Once, at the end-of-frame flush that removes the component or its object.
    virtual void OnDestroy() {}
    // A trigger collider of this object began to overlap another collider (after the physics step).
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
    // A touch (or mouse press) began on a collider of this object.
    virtual void OnTouchDown() {}
    // The touch that began on this object ended; over tells whether it ended over the object.
    virtual void OnTouchUp(bool /*over*/) {}
    // Fields of interest for the automation mode's dump; write nothing to stay out of it.
    virtual void Inspect(JsonWriter& /*out*/) const {}
    virtual const char* TypeName() const { return "Component"; }

    // ---- Routines: started at once (run to their first wait), stepped once per frame after Update.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    int RunningRoutines() const;

    // ---- Named calls: methods that delayed calls and animation events reach by name.
    void RegisterCall(std::string name, std::function<void()> method);
    // A method that takes the event's or message's argument.
    void RegisterCall(std::string name, std::function<void(const CallArgument&)> method);
    // Runs a registered method now; false (and nothing runs) when the name is not registered.
    bool Call(std::string_view name);
    bool Call(std::string_view name, const CallArgument& argument);
    bool HasCall(std::string_view name) const;

    // ---- Delayed calls in game time; they do not advance while the time scale is 0, survive a
    // disable and die with the component.
    void Invoke(std::string_view name, float delaySeconds);
    void InvokeRepeating(std::string_view name, float delaySeconds, float repeatSeconds);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

    // Engine-side bookkeeping.
    void StepRoutines();
    void AttachTo(GameObject* owner) { _gameObject = owner; }
    bool awoken() const { return _awoken; }
    bool started() const { return _started; }
    void MarkAwoken() { _awoken = true; }
    void MarkStarted() { _started = true; }
    bool enableNotified() const { return _enableNotified; }
    void SetEnableNotified(bool v) { _enableNotified = v; }
    void MarkForDestroy() { MarkDestroyed(); }
    // Running one of its routines or named calls: destroying its object now would free the code
    // that is running, so the scene waits for the end of the frame.
    bool busy() const { return _stepping > 0 || _calling > 0; }

private:
    struct Running {
        uint64_t id;
        Routine routine;
        bool stopped = false;
    };
    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableNotified = false;
    int _stepping = 0;
    int _calling = 0;
    uint64_t _nextRoutine = 1;
    std::vector<std::unique_ptr<Running>> _routines;
    std::map<std::string, std::function<void(const CallArgument&)>, std::less<>> _calls;
};

} // namespace engine
