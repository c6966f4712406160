// Abracadino — routines: C++20 coroutines that scripts write for sequences lasting several frames.
//
// A routine is lazy and move-only; it owns its frame. `StartRoutine` hands it to its component,
// which steps it once per frame after Update and destroys it when the object is disabled or
// destroyed (guards in the frame still run then, so clean-up code belongs in RAII guards).
#pragma once

#include <coroutine>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

class Routine {
public:
    enum class Wait { None, Frame, Seconds, Realtime, Until };

    struct promise_type {
        Wait wait = Wait::None;
        long long waitFrame = 0;
        double waitUntil = 0;
        std::function<bool()> predicate;
        // The routine this one awaits (runs first, inner-most wins) and the one awaiting this.
        std::coroutine_handle<promise_type> child;
        std::coroutine_handle<promise_type> parent;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept
            {
                // A finished child hands control straight back to the routine that awaited it.
                auto parent = h.promise().parent;
                if (parent) {
                    parent.promise().child = {};
                    return parent;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Routine& operator=(Routine&& o) noexcept
    {
        if (this != &o) {
            Destroy();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    ~Routine() { Destroy(); }

    bool Valid() const { return bool(_h); }
    bool Done() const { return !_h || _h.done(); }

    // Runs the inner-most waiting frame when its wait is over. Returns true once finished.
    bool Step();

    // Awaiting another routine runs it at once, to its first wait, then resumes when it ends.
    bool await_ready() const noexcept { return !_h || _h.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept
    {
        awaiting.promise().child = _h;
        _h.promise().parent = awaiting;
        awaiting.promise().wait = Wait::None;
        return _h;
    }
    void await_resume() const noexcept {}

private:
    void Destroy()
    {
        if (_h)
            _h.destroy();
        _h = {};
    }
    Handle _h;
};

// co_await NextFrame(): resume at the next frame's routine step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await Seconds(t): resume once t seconds of game time have passed (scaled; stops while paused).
struct Seconds {
    float seconds;
    explicit Seconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await SecondsRealtime(t): the same in unscaled time (runs while paused).
struct SecondsRealtime {
    float seconds;
    explicit SecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await Until(pred): resume at the first routine step at which pred() is true.
struct Until {
    std::function<bool()> predicate;
    explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

Routine OverFunction(float seconds, std::function<void(float)> step, bool realtime);

// co_await Over(t, step): the movements of the game as one line. step(p) runs once a frame while p
// grows from 0 to 1 over t seconds of game time (stopping while paused); the last call is always
// step(1), so the movement ends exactly on its end value, also for t <= 0.
//
// g++ 12 destroys a temporary of a co_await expression twice, so a lambda written in place must
// own nothing (capture by reference, `this` or plain values); one that owns a string or a vector
// is named first (`auto step = [v](float p) {...}; co_await Over(t, step);`). The check below
// turns that double free into a compile error.
template <class F>
Routine Over(float seconds, F&& step)
{
    static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_reference_t<F>>,
                  "a step written in place must own nothing: name it before co_await");
    return OverFunction(seconds, std::function<void(float)>(std::forward<F>(step)), false);
}
// The same in unscaled time, for what moves while the game is paused.
template <class F>
Routine OverRealtime(float seconds, F&& step)
{
    static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_reference_t<F>>,
                  "a step written in place must own nothing: name it before co_await");
    return OverFunction(seconds, std::function<void(float)>(std::forward<F>(step)), true);
}

// Runs a function when the scope ends, also when a routine's frame is destroyed mid-way.
template <class F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : _f(std::move(f)) {}
    ~ScopeExit() { _f(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F _f;
};

} // namespace engine
