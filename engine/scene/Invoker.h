// Abracadino — the one queue of named delayed calls, in game time, in posting order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class Component;

class Invoker {
public:
    static void Post(Component* target, std::string_view name, float delaySeconds, float repeatSeconds);
    static void Cancel(const Component* target, std::string_view name);
    static void CancelAll(const Component* target);
    static bool Pending(const Component* target, std::string_view name);
    static bool PendingAny(const Component* target);
    // Runs every call that is due, in time order then posting order. A call posted while
    // running waits for a later frame even when its delay is 0.
    static void RunDue(double now);
    static size_t Count() { return _calls.size(); }
    static void Clear() { _calls.clear(); }

    // A runaway chain of calls would freeze the game: past this many in one frame, the rest
    // wait for the next frame and a line is logged.
    static constexpr int MaxCallsPerFrame = 4096;

private:
    struct Call {
        double due;
        uint64_t sequence;
        ObjectId target;
        std::string name;
        float repeat;
        bool cancelled = false;
    };
    static inline std::vector<Call> _calls;
    static inline uint64_t _sequence = 0;
};

} // namespace engine
