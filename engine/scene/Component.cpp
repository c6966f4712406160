// Abracadino — components: routines, named calls and delayed calls.
#include "engine/scene/Component.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Invoker.h"

namespace engine {

// Keeps a component's routines and its methods callable by name. StartRoutine, the stop methods
// and StepRoutines share _routines: while _stepping is above zero, a stop only marks its entry, so
// the coroutine frame being run is not freed under itself, and StepRoutines sweeps marked entries
// later. Call looks methods up in _calls. Delayed calls are handed to Invoker keyed by this
// component, which is why destruction cancels them.
Component::~Component()
{
    Invoker::CancelAll(this);
    // Routine frames go first: their guards may still read this component.
    _routines.clear();
}

Transform* Component::transform() const { return _gameObject ? _gameObject->transform() : nullptr; }

// Returns early on an unchanged value; otherwise the flag is set first, because RefreshActivation
// reads it to decide between OnEnable and OnDisable.
void Component::SetEnabled(bool enabled)
{
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    if (_gameObject)
        _gameObject->RefreshActivation();
}

bool Component::isActiveAndEnabled() const
{
    return _enabled && !IsDestroyed() && _gameObject && _gameObject->activeInHierarchy();
}

RoutineId Component::StartRoutine(Routine routine)
{
    // An empty routine yields id 0, which tests false; real ids start at 1.
    if (!routine.Valid())
        return {};
    // A refused routine has run none of its body, since it starts suspended; its frame dies with
    // the parameter.
    if (!isActiveAndEnabled()) {
        Log::Warning(std::string("a routine cannot start on the inactive object ") +
                     (_gameObject ? _gameObject->name() : std::string("?")));
        return {};
    }
    auto running = std::make_unique<Running>();
    running->id = _nextRoutine++;
    running->routine = std::move(routine);
    // The pointer survives growth of _routines because each Running has its own heap allocation.
    Running* raw = running.get();
    _routines.push_back(std::move(running));
    RoutineId id{raw->id};
    // Runs to its first wait now, as a script expects; it may stop itself (or everything) meanwhile.
    ++_stepping;
    uint64_t rid = raw->id;
    raw->routine.Step();
    --_stepping;
    // Searched afresh, since nested starts may have reallocated the vector. A start made inside
    // another step leaves its finished entry for a later StepRoutines sweep.
    auto it = std::find_if(_routines.begin(), _routines.end(), [&](auto& r) { return r->id == rid; });
    if (it != _routines.end() && ((*it)->routine.Done() || (*it)->stopped) && _stepping == 0)
        _routines.erase(it);
    return id;
}

// Ids are not reused, so stopping a routine that has already finished and been erased matches
// nothing.
void Component::StopRoutine(RoutineId id)
{
    for (auto& r : _routines)
        if (r->id == id.value)
            r->stopped = true;
    if (_stepping == 0)
        std::erase_if(_routines, [](auto& r) { return r->stopped; });
}

void Component::StopAllRoutines()
{
    for (auto& r : _routines)
        r->stopped = true;
    if (_stepping == 0)
        _routines.clear();
}

int Component::RunningRoutines() const
{
    return int(std::count_if(_routines.begin(), _routines.end(),
                             [](auto& r) { return !r->stopped && !r->routine.Done(); }));
}

void Component::StepRoutines()
{
    if (_routines.empty())
        return;
    ++_stepping;
    // Routines started during this step run their first part at once and wait for next frame.
    size_t count = _routines.size();
    for (size_t i = 0; i < count && i < _routines.size(); ++i) {
        auto* r = _routines[i].get();
        if (r->stopped || r->routine.Done())
            continue;
        r->routine.Step();
        // Only destruction ends the loop early; a component that was merely disabled keeps
        // stepping its remaining routines.
        if (!isActiveAndEnabled() && IsDestroyed())
            break;
    }
    --_stepping;
    if (_stepping == 0)
        std::erase_if(_routines, [](auto& r) { return r->stopped || r->routine.Done(); });
}

void Component::RegisterCall(std::string name, std::function<void()> method)
{
    // Wrapped to drop the argument, so _calls holds a single signature. Registering a name again
    // replaces its earlier method.
    _calls[std::move(name)] = [m = std::move(method)](const CallArgument&) { m(); };
}

void Component::RegisterCall(std::string name, std::function<void(const CallArgument&)> method)
{
    _calls[std::move(name)] = std::move(method);
}

bool Component::Call(std::string_view name) { return Call(name, CallArgument{}); }

bool Component::Call(std::string_view name, const CallArgument& argument)
{
    auto it = _calls.find(name);
    if (it == _calls.end())
        return false;
    auto method = it->second; // the call may register or replace calls
    // A counter rather than a flag, because calls nest: a method calling another raises it to 2,
    // then back to 1, and busy() stays true until the outer one returns.
    ++_calling;
    method(argument);
    --_calling;
    return true;
}

bool Component::HasCall(std::string_view name) const { return _calls.find(name) != _calls.end(); }

void Component::Invoke(std::string_view name, float delaySeconds) { Invoker::Post(this, name, delaySeconds, 0); }

void Component::InvokeRepeating(std::string_view name, float delaySeconds, float repeatSeconds)
{
    // A repeat of 0 or less becomes 0.001 s, keeping it distinct from the 0 that Invoke passes.
    Invoker::Post(this, name, delaySeconds, std::max(repeatSeconds, 0.001f));
}

void Component::CancelInvoke(std::string_view name) { Invoker::Cancel(this, name); }
void Component::CancelInvoke() { Invoker::CancelAll(this); }
bool Component::IsInvoking(std::string_view name) const { return Invoker::Pending(this, name); }
bool Component::IsInvoking() const { return Invoker::PendingAny(this); }

} // namespace engine
