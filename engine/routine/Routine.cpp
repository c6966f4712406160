// Abracadino — stepping routines.
#include "engine/routine/Routine.h"

#include "engine/core/Log.h"
#include "engine/time/Time.h"

namespace engine {

// Wait thresholds allow for the rounding of a clock summed from 1/60 s steps.
constexpr double Epsilon = 1e-6;

void Routine::promise_type::unhandled_exception()
{
    Log::Error("a routine stopped on an exception");
}

bool Routine::Step()
{
    if (Done())
        return true;
    Handle h = _h;
    while (h.promise().child)
        h = h.promise().child;
    auto& p = h.promise();
    bool ready = false;
    switch (p.wait) {
    case Wait::None: ready = true; break;
    case Wait::Frame: ready = Time::frameCount() > p.waitFrame; break;
    case Wait::Seconds: ready = Time::time() + Epsilon >= p.waitUntil; break;
    case Wait::Realtime: ready = Time::unscaledTime() + Epsilon >= p.waitUntil; break;
    case Wait::Until: ready = !p.predicate || p.predicate(); break;
    }
    if (ready) {
        p.wait = Wait::None;
        p.predicate = nullptr;
        h.resume();
    }
    return Done();
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept
{
    h.promise().wait = Routine::Wait::Frame;
    h.promise().waitFrame = Time::frameCount();
}

void Seconds::await_suspend(Routine::Handle h) const noexcept
{
    h.promise().wait = Routine::Wait::Seconds;
    h.promise().waitUntil = Time::time() + seconds;
}

void SecondsRealtime::await_suspend(Routine::Handle h) const noexcept
{
    h.promise().wait = Routine::Wait::Realtime;
    h.promise().waitUntil = Time::unscaledTime() + seconds;
}

void Until::await_suspend(Routine::Handle h) noexcept
{
    h.promise().wait = Routine::Wait::Until;
    h.promise().predicate = std::move(predicate);
}

namespace {

// clang 14 cannot lay out the coverage counters of this coroutine in the fuzz build ("cannot
// represent a difference across sections"); the fuzzers lose nothing by not counting it.
#if defined(__clang__)
#define ABRA_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define ABRA_NO_COVERAGE
#endif

ABRA_NO_COVERAGE Routine OverClock(float seconds, std::function<void(float)> step, float (*delta)())
{
    if (seconds > 0) {
        for (double elapsed = 0; elapsed + Epsilon < seconds; elapsed += delta()) {
            step(float(elapsed / seconds));
            co_await NextFrame();
        }
    }
    step(1);
}

} // namespace

Routine OverFunction(float seconds, std::function<void(float)> step, bool realtime)
{
    return OverClock(seconds, std::move(step), realtime ? &Time::unscaledDeltaTime : &Time::deltaTime);
}

} // namespace engine
