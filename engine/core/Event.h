// Abracadino — an event that scripts subscribe to and unsubscribe from by token.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    int Add(Handler handler)
    {
        _handlers.push_back({++_next, std::move(handler)});
        return _next;
    }
    void Remove(int token)
    {
        for (auto& h : _handlers)
            if (h.first == token)
                h.second = nullptr;
    }
    // Subscribers run in subscription order; one removed meanwhile is skipped, one added
    // meanwhile waits for the next time.
    void Invoke(Args... args)
    {
        size_t count = _handlers.size();
        for (size_t i = 0; i < count; ++i)
            if (auto h = _handlers[i].second)
                h(args...);
        std::erase_if(_handlers, [](auto& h) { return !h.second; });
    }
    void Clear() { _handlers.clear(); }
    size_t Count() const
    {
        size_t n = 0;
        for (auto& h : _handlers)
            n += h.second != nullptr;
        return n;
    }

private:
    std::vector<std::pair<int, Handler>> _handlers;
    int _next = 0;
};

} // namespace engine
