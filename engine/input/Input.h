// Abracadino — touches, the mouse and the back key, sampled once per frame.
//
// Positions are output pixels with the origin at the top left. The window build feeds SDL events
// in; tests and the automation mode feed scripted ones through the same calls.
#pragma once

#include <vector>

#include "engine/math/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
    Vec2 deltaPosition;
};

class Input {
public:
    // Touches of this frame (a finger that ended is reported once with Ended).
    static int touchCount() { return int(_touches.size()); }
    static const Touch& GetTouch(int index) { return _touches.at(index); }
    static const std::vector<Touch>& touches() { return _touches; }

    // The left mouse button; touches act as mouse presses while simulateMouseWithTouches is on
    // (finger 0 only, as on a phone).
    static bool GetMouseButtonDown(int button = 0) { return button == 0 && _mouseDown; }
    static bool GetMouseButton(int button = 0) { return button == 0 && _mouseHeld; }
    static bool GetMouseButtonUp(int button = 0) { return button == 0 && _mouseUp; }
    static Vec2 mousePosition() { return _mousePosition; }
    static bool simulateMouseWithTouches() { return _simulateMouse; }
    static void SetSimulateMouseWithTouches(bool on) { _simulateMouse = on; }

    // The back key (Escape on a desktop, the system back button on a phone).
    static bool GetBackKeyDown() { return _backDown; }
    // True when anything was pressed, moved or released this frame (for idle detection).
    static bool AnyActivity() { return _activity; }

    // ---- Feeding input: events arrive between frames and take effect at the next BeginFrame.
    static void FeedTouch(int fingerId, TouchPhase phase, Vec2 position);
    static void FeedMouseButton(bool down, Vec2 position);
    static void FeedMouseMove(Vec2 position);
    static void FeedBackKey();
    // Called by the engine first thing in a frame: this frame's touches and button edges.
    static void BeginFrame();
    static void Reset();

private:
    struct Event {
        enum class Kind { Touch, MouseDown, MouseUp, MouseMove, Back } kind;
        int fingerId = 0;
        TouchPhase phase = TouchPhase::Began;
        Vec2 position;
    };
    static inline std::vector<Event> _queue;
    static inline std::vector<Touch> _touches;
    static inline std::vector<Touch> _held; // fingers down, carried as Stationary
    static inline bool _mouseDown = false, _mouseHeld = false, _mouseUp = false;
    static inline bool _realMouseHeld = false;
    static inline bool _backDown = false;
    static inline bool _activity = false;
    static inline bool _simulateMouse = true;
    static inline Vec2 _mousePosition;
};

} // namespace engine
