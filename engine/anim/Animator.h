// Abracadino — animation state machines: parameters, states playing key-framed clips on the
// object and its children, transitions, and events that call named methods.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// What a track animates, on the object at its path.
enum class AnimProperty {
    PosX, PosY, PosZ,           // local position
    RotX, RotY, RotZ,           // local Euler angles, degrees
    ScaleX, ScaleY,             // local scale
    ColorR, ColorG, ColorB, Alpha, // the first SpriteRenderer or TextRenderer of the object
    Active,                     // the object's active flag (value > 0.5)
};

struct AnimKey {
    float time = 0;
    float value = 0;
};

struct AnimTrack {
    std::string path;           // "" for the animator's own object, else "Child/Grandchild"
    AnimProperty property = AnimProperty::PosX;
    std::vector<AnimKey> keys;  // sorted by time; linear between keys, held past the ends
    bool step = false;          // jump at each key instead of interpolating
};

struct AnimEvent {
    float time = 0;
    std::string method;         // called on every component of the animator's object that has it
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

struct AnimationClip {
    std::string name;
    float length = 1;           // seconds
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events; // fired once each time the clip's time passes them, also across a loop wrap
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimTransition {
    std::string from;           // "" for any state
    std::string to;
    std::vector<AnimCondition> conditions; // all must hold; a trigger is used up when taken
    bool hasExitTime = false;   // only once the clip reached exitTime (normalised, 1 = its end)
    float exitTime = 1;
};

struct AnimState {
    std::string name;
    AnimationClip clip;
    float speed = 1;
};

enum class AnimParamType { Int, Float, Bool, Trigger };

struct AnimatorController {
    std::vector<AnimState> states;
    std::string defaultState;   // the first state when empty
    std::vector<AnimTransition> transitions;
    std::map<std::string, AnimParamType, std::less<>> parameters;

    const AnimState* Find(std::string_view name) const;
};

class SpriteRenderer;
class TextRenderer;

class Animator : public Component {
public:
    ~Animator() override;

    std::shared_ptr<const AnimatorController> controller;
    float speed = 1;
    // Runs on unscaled time (menus that animate while the game is paused).
    bool unscaledTime = false;

    // Parameters by name. A name the controller does not declare logs one line (the first time)
    // and changes nothing; before a controller is assigned, values are kept for it.
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // A trigger stays set until a transition that tests it is taken, or until it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // Jumps to a state now (from its normalised time); an unknown state logs and changes nothing.
    // currentState() changes at once; the state's pose and its events at that time come with
    // the next animation step of the frame.
    void Play(std::string_view state, float normalizedTime = 0);
    const std::string& currentState() const { return _state; }
    bool IsInState(std::string_view state) const { return _state == state; }
    // Time in the current state's clip, as a fraction of its length (grows past 1 for loops, and
    // for a clip held at its end).
    float normalizedTime() const;

    // Joins the animators that advance each frame.
    void OnEnable() override;
    // Leaves them; the next enable starts again from the default state (parameters are kept).
    void OnDisable() override;
    void Inspect(JsonWriter& out) const override;
    const char* TypeName() const override { return "Animator"; }

    // Engine-side: every enabled animator advances once per frame after the delayed calls.
    // Advance plays the current clip on by dt × speed × the state's speed (firing the events
    // crossed, in time order), writes its pose, then takes the first transition that holds.
    void Advance(float dt);
    // Advances every enabled animator with the frame's time (unscaled ones with real time); while
    // the time scale is 0 the others hold completely, transitions included.
    static void AdvanceAll();
    static const std::vector<Animator*>& All();

private:
    // What one track of the current clip writes to, looked up once when its state is entered.
    struct Binding {
        Ref<GameObject> object;
        Ref<SpriteRenderer> sprite;
        Ref<TextRenderer> text;
    };

    void Enter(const std::string& state, float normalizedTime);
    void Apply();
    bool ConditionsHold(const AnimTransition& t) const;
    // Takes a newly assigned controller and enters its default state when nothing is playing.
    bool Ready();
    void TakeController();
    void Bind();
    // Fires the events whose times fall in (from, to] of the clip, or [from, to] when inclusive.
    // False when an event changed the state or removed the animator: stop using this frame.
    bool FireEvents(float from, float to, bool inclusive);
    const AnimTransition* FindTransition() const;
    bool Known(std::string_view parameter) const;
    float Value(std::string_view parameter) const;
    void Set(std::string_view parameter, float value);
    // Logs one line the first time a name is missing, so a per-frame call does not flood the log.
    void Report(std::string_view what, std::string_view name) const;

    static inline std::vector<Animator*> _all;

    std::string _state;
    float _time = 0;
    std::map<std::string, float, std::less<>> _values;
    bool _entered = false;
    bool _pending = false;          // the entered state's first events and pose are still due
    uint32_t _serial = 0;           // counts entries, so an event that switches state is noticed
    const AnimState* _current = nullptr;
    std::shared_ptr<const AnimatorController> _bound; // keeps _current valid
    std::vector<Binding> _bindings;
    mutable std::set<std::string, std::less<>> _reported;
};

} // namespace engine
