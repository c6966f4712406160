// Abracadino — input sampling.
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

void Input::FeedTouch(int fingerId, TouchPhase phase, Vec2 position)
{
    _queue.push_back({Event::Kind::Touch, fingerId, phase, position});
}
void Input::FeedMouseButton(bool down, Vec2 position)
{
    _queue.push_back({down ? Event::Kind::MouseDown : Event::Kind::MouseUp, 0, TouchPhase::Began, position});
}
void Input::FeedMouseMove(Vec2 position) { _queue.push_back({Event::Kind::MouseMove, 0, TouchPhase::Moved, position}); }
void Input::FeedBackKey() { _queue.push_back({Event::Kind::Back, 0, TouchPhase::Began, {}}); }

void Input::BeginFrame()
{
    _touches.clear();
    _mouseDown = _mouseUp = false;
    _backDown = false;
    _activity = !_queue.empty();
    // Fingers still down carry over as stationary unless an event this frame says otherwise.
    std::vector<Touch> frame = _held;
    for (auto& t : frame) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // A press that begins and ends between two frames is seen pressed in this frame and released
    // in the next (a touchpad tap, a quick click, a light touch): whoever reads the held state
    // sees it too. Once one event of a finger (or of the mouse) waits, the later ones wait behind it.
    std::vector<Event> deferred;
    std::vector<int> waiting; // fingers with events held back; MouseKey for the mouse
    constexpr int MouseKey = -1000000;
    auto held = [&](int key) { return std::find(waiting.begin(), waiting.end(), key) != waiting.end(); };
    auto holdBack = [&](const Event& e, int key) {
        deferred.push_back(e);
        if (!held(key))
            waiting.push_back(key);
    };
    std::vector<int> begunNow;
    bool touchMouseDown = false, touchMouseUp = false, mouseDownNow = false;
    for (auto& e : _queue) {
        const bool mouseEvent = e.kind == Event::Kind::MouseDown || e.kind == Event::Kind::MouseUp ||
                                e.kind == Event::Kind::MouseMove;
        if (mouseEvent && held(MouseKey)) {
            holdBack(e, MouseKey);
            continue;
        }
        if (e.kind == Event::Kind::Touch && held(e.fingerId)) {
            holdBack(e, e.fingerId);
            continue;
        }
        switch (e.kind) {
        case Event::Kind::Touch: {
            bool ending = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
            auto it = std::find_if(frame.begin(), frame.end(), [&](auto& t) { return t.fingerId == e.fingerId; });
            if (it == frame.end()) {
                if (ending)
                    break; // an end for a finger we never saw
                frame.push_back({e.fingerId, TouchPhase::Began, e.position, {}});
                begunNow.push_back(e.fingerId);
                it = frame.end() - 1;
            } else if (ending && std::find(begunNow.begin(), begunNow.end(), e.fingerId) != begunNow.end()) {
                holdBack(e, e.fingerId);
                break;
            } else {
                it->deltaPosition += e.position - it->position;
                it->position = e.position;
                if (it->phase != TouchPhase::Began)
                    it->phase = ending ? e.phase : TouchPhase::Moved;
            }
            if (e.fingerId == 0 && _simulateMouse) {
                _mousePosition = it->position;
                if (it->phase == TouchPhase::Began)
                    touchMouseDown = true;
                if (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled)
                    touchMouseUp = true;
            }
            break;
        }
        case Event::Kind::MouseDown:
            _mousePosition = e.position;
            if (!_realMouseHeld) {
                _mouseDown = true;
                mouseDownNow = true;
            }
            _realMouseHeld = true;
            break;
        case Event::Kind::MouseUp:
            if (mouseDownNow) {
                holdBack(e, MouseKey);
                break;
            }
            _mousePosition = e.position;
            if (_realMouseHeld)
                _mouseUp = true;
            _realMouseHeld = false;
            break;
        case Event::Kind::MouseMove: _mousePosition = e.position; break;
        case Event::Kind::Back: _backDown = true; break;
        }
    }
    _queue = std::move(deferred);
    _touches = frame;
    _held.clear();
    for (auto& t : frame)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            _held.push_back(t);
    bool fingerDown = std::any_of(_held.begin(), _held.end(), [](auto& t) { return t.fingerId == 0; });
    _mouseDown = _mouseDown || touchMouseDown;
    _mouseUp = _mouseUp || touchMouseUp;
    _mouseHeld = _realMouseHeld || (_simulateMouse && fingerDown);
}

void Input::Reset()
{
    _queue.clear();
    _touches.clear();
    _held.clear();
    _mouseDown = _mouseHeld = _mouseUp = _realMouseHeld = _backDown = _activity = false;
    _simulateMouse = true;
}

} // namespace engine
