// Abracadino — animation state machines: parameters, states playing key-framed clips on the
// object and its children, transitions, and events that call named methods.
#pragma once

#include <map>
#include <memory>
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

class Animator : public Component {
public:
    std::shared_ptr<const AnimatorController> controller;
    float speed = 1;
    // Runs on unscaled time (menus that animate while the game is paused).
    bool unscaledTime = false;

    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // Jumps to a state now (from its normalised time); an unknown state logs and changes nothing.
    void Play(std::string_view state, float normalizedTime = 0);
    const std::string& currentState() const { return _state; }
    bool IsInState(std::string_view state) const { return _state == state; }
    // Time in the current state's clip, as a fraction of its length (grows past 1 for loops).
    float normalizedTime() const;

    void OnEnable() override;
    void Inspect(JsonWriter& out) const override;
    const char* TypeName() const override { return "Animator"; }

    // Engine-side: every enabled animator advances once per frame after the delayed calls.
    void Advance(float dt);
    static void AdvanceAll();
    static const std::vector<Animator*>& All();

private:
    void Enter(const std::string& state, float normalizedTime);
    void Apply();
    bool ConditionsHold(const AnimTransition& t) const;

    std::string _state;
    float _time = 0;
    std::map<std::string, float, std::less<>> _values;
    bool _entered = false;
};

} // namespace engine
