// Abracadino — an event that scripts subscribe to; a subscription ends itself when it goes.
//
//     engine::Subscription _started = LevelManager::OnLevelStarted.Add([this] { StartMoving(); });
//
// Keep the subscription as a member of whatever the handler captures: when the member is destroyed
// (or reset), the handler is removed from the event, so no handler outlives its object. An event
// that dies first leaves its subscriptions empty.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
// The part of an event that a subscription reaches without knowing the event's arguments.
class EventCore {
public:
    virtual ~EventCore() = default;
    virtual void Drop(uint64_t id) = 0;
};
} // namespace detail

// Move-only; destroying it (or Reset) unsubscribes.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventCore> core, uint64_t id) : _core(std::move(core)), _id(id) {}
    Subscription(Subscription&& o) noexcept : _core(std::move(o._core)), _id(std::exchange(o._id, 0)) {}
    Subscription& operator=(Subscription&& o) noexcept
    {
        if (this != &o) {
            Reset();
            _core = std::move(o._core);
            _id = std::exchange(o._id, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset()
    {
        if (_id != 0)
            if (auto core = _core.lock())
                core->Drop(_id);
        _core.reset();
        _id = 0;
    }
    // Subscribed to an event that still exists.
    explicit operator bool() const { return _id != 0 && !_core.expired(); }

private:
    std::weak_ptr<detail::EventCore> _core;
    uint64_t _id = 0;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : _state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Subscription Add(Handler handler)
    {
        uint64_t id = ++_state->next;
        _state->handlers.push_back({id, std::move(handler)});
        return Subscription(_state, id);
    }

    // Subscribers run in subscription order; one removed meanwhile is skipped, one added
    // meanwhile waits for the next time.
    void Invoke(Args... args)
    {
        auto state = _state; // a handler may clear or even destroy the event
        ++state->invoking;
        size_t count = state->handlers.size();
        for (size_t i = 0; i < count && i < state->handlers.size(); ++i)
            if (state->handlers[i].id != 0)
                if (auto h = state->handlers[i].handler) // a copy: the handler may unsubscribe itself
                    h(args...);
        if (--state->invoking == 0)
            state->Sweep();
    }
    void Clear()
    {
        if (_state->invoking > 0)
            for (auto& h : _state->handlers)
                h.id = 0;
        else
            _state->handlers.clear();
    }
    // Live subscriptions.
    size_t Count() const
    {
        size_t n = 0;
        for (auto& h : _state->handlers)
            n += h.id != 0;
        return n;
    }
    // Entries kept, removed ones waiting for a running Invoke included (tests of clean-up).
    size_t Capacity() const { return _state->handlers.size(); }

private:
    struct Entry {
        uint64_t id; // 0: removed while the event was running
        Handler handler;
    };
    struct State : detail::EventCore {
        std::vector<Entry> handlers;
        uint64_t next = 0;
        int invoking = 0;
        void Drop(uint64_t id) override
        {
            for (auto& h : handlers)
                if (h.id == id)
                    h.id = 0;
            if (invoking == 0)
                Sweep();
        }
        void Sweep()
        {
            std::erase_if(handlers, [](const Entry& h) { return h.id == 0; });
        }
    };
    std::shared_ptr<State> _state;
};

} // namespace engine
