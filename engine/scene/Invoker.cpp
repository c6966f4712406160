// Abracadino — delayed calls.
#include "engine/scene/Invoker.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/time/Time.h"

namespace engine {

// Keeps one static list of named calls, each due at a point in game time, and runs them by name
// once they are due. Entries hold the target's id instead of a pointer, so a call whose target no
// longer resolves is dropped. Cancelling only sets a flag, which leaves the list's positions
// intact, and RunDue sweeps the flagged entries out at its end.
void Invoker::Post(Component* target, std::string_view name, float delaySeconds, float repeatSeconds)
{
    _calls.push_back({Time::time() + std::max(0.0f, delaySeconds), ++_sequence, target->Id(),
                      std::string(name), repeatSeconds});
}

void Invoker::Cancel(const Component* target, std::string_view name)
{
    for (auto& c : _calls)
        if (c.target == target->Id() && c.name == name)
            c.cancelled = true;
}

void Invoker::CancelAll(const Component* target)
{
    for (auto& c : _calls)
        if (c.target == target->Id())
            c.cancelled = true;
}

bool Invoker::Pending(const Component* target, std::string_view name)
{
    return std::any_of(_calls.begin(), _calls.end(), [&](const Call& c) {
        return !c.cancelled && c.target == target->Id() && c.name == name;
    });
}

bool Invoker::PendingAny(const Component* target)
{
    return std::any_of(_calls.begin(), _calls.end(),
                       [&](const Call& c) { return !c.cancelled && c.target == target->Id(); });
}

void Invoker::RunDue(double now)
{
    // Anything posted during the pass gets a higher number and waits, repeats included. With due
    // 1.0, repeat 0.1 and now 1.35 the call runs once, and its next turn, due 1.1, comes in the
    // next pass.
    const uint64_t postedBefore = _sequence;
    int ran = 0;
    for (;;) {
        // Pick the earliest due call posted before this pass began.
        int best = -1;
        for (int i = 0; i < int(_calls.size()); ++i) {
            auto& c = _calls[i];
            if (c.cancelled || c.sequence > postedBefore || c.due > now + 1e-6)
                continue;
            if (best < 0 || c.due < _calls[best].due ||
                (c.due == _calls[best].due && c.sequence < _calls[best].sequence))
                best = i;
        }
        if (best < 0)
            break;
        // Checked before the entry is taken out, so the call that hits the limit stays queued.
        if (++ran > MaxCallsPerFrame) {
            Log::Warning("too many delayed calls in one frame; the rest run next frame");
            break;
        }
        // Copied out and erased before it runs, because the called method may post and reallocate
        // the list.
        Call call = _calls[best];
        _calls.erase(_calls.begin() + best);
        auto* target = static_cast<Component*>(Object::Resolve(call.target));
        if (!target)
            continue;
        // Posted before the call runs, so the method can cancel its own repeat. Counting from the
        // old due time rather than from now keeps the interval from drifting.
        if (call.repeat > 0) {
            // Re-posted keeping its place in the order of the repeats.
            _calls.push_back({call.due + call.repeat, ++_sequence, call.target, call.name, call.repeat});
        }
        if (!target->Call(call.name))
            Log::Warning("delayed call to unknown method " + call.name + " on " + target->TypeName());
    }
    std::erase_if(_calls, [](const Call& c) { return c.cancelled; });
}

} // namespace engine
