// Abracadino — animation state machines: parameters, clip playback, transitions and events.
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/json/JsonWriter.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

// Plays key-framed clips as a state machine and writes the sampled values into transforms, colours
// and active flags. AdvanceAll walks the enabled animators; each Advance moves the clock, fires
// the events crossed, applies the pose and then tries one transition. Enter is the one way into a
// state: it points _current into the controller held by _bound and bumps _serial, which lets the
// code running events notice that a handler switched state. Parameters of all types live as floats
// in one map, so conditions compare plain numbers.
constexpr float MinLength = 1e-4f;

// Needs at least one key, since front and back are read unchecked; Apply skips tracks without
// keys. With keys (0, 10) and (2, 20), t = 0.5 gives the fraction 0.25 and the value 12.5.
float Sample(const AnimTrack& track, float t)
{
    const auto& keys = track.keys;
    if (t <= keys.front().time)
        return keys.front().value;
    if (t >= keys.back().time)
        return keys.back().value;
    // Finds the first key strictly later than t, so at a key's exact time prev is that key. The
    // two early returns rule out the first key and end() as results, which makes next - 1 valid.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimKey& k) { return v < k.time; });
    auto prev = next - 1;
    // An on/off flag has no in-between: it switches at its keys.
    if (track.step || track.property == AnimProperty::Active)
        return prev->value;
    float span = next->time - prev->time;
    return span > 0 ? Lerp(prev->value, next->value, (t - prev->time) / span) : next->value;
}

// Replaces one axis or channel and leaves the rest as it stands, so separate x and y tracks on one
// object combine, and an axis without a track keeps what other code gave it.
void Write(GameObject* go, SpriteRenderer* sprite, TextRenderer* text, AnimProperty property, float v)
{
    Transform* tr = go->transform();
    // The sprite wins when both are given; with neither, the colour is dropped silently.
    auto withColor = [&](auto&& set) {
        if (sprite)
            set(sprite->color);
        else if (text)
            set(text->color);
    };
    switch (property) {
    case AnimProperty::PosX: { Vec3 p = tr->localPosition(); p.x = v; tr->SetLocalPosition(p); break; }
    case AnimProperty::PosY: { Vec3 p = tr->localPosition(); p.y = v; tr->SetLocalPosition(p); break; }
    case AnimProperty::PosZ: { Vec3 p = tr->localPosition(); p.z = v; tr->SetLocalPosition(p); break; }
    case AnimProperty::RotX: { Vec3 e = tr->localEulerAngles(); e.x = v; tr->SetLocalEulerAngles(e); break; }
    case AnimProperty::RotY: { Vec3 e = tr->localEulerAngles(); e.y = v; tr->SetLocalEulerAngles(e); break; }
    case AnimProperty::RotZ: { Vec3 e = tr->localEulerAngles(); e.z = v; tr->SetLocalEulerAngles(e); break; }
    case AnimProperty::ScaleX: { Vec3 s = tr->localScale(); s.x = v; tr->SetLocalScale(s); break; }
    case AnimProperty::ScaleY: { Vec3 s = tr->localScale(); s.y = v; tr->SetLocalScale(s); break; }
    case AnimProperty::ColorR: withColor([v](Color& c) { c.r = v; }); break;
    case AnimProperty::ColorG: withColor([v](Color& c) { c.g = v; }); break;
    case AnimProperty::ColorB: withColor([v](Color& c) { c.b = v; }); break;
    case AnimProperty::Alpha: withColor([v](Color& c) { c.a = v; }); break;
    case AnimProperty::Active:
        // The track is written on every step, so SetActive is called only when the flag really
        // changes.
        if (go->activeSelf() != (v > 0.5f))
            go->SetActive(v > 0.5f);
        break;
    }
}

bool IsColor(AnimProperty p)
{
    return p == AnimProperty::ColorR || p == AnimProperty::ColorG || p == AnimProperty::ColorB || p == AnimProperty::Alpha;
}

} // namespace

// The result points into states, so it is valid only while the controller lives; with duplicate
// names the first one wins.
const AnimState* AnimatorController::Find(std::string_view name) const
{
    for (auto& s : states)
        if (s.name == name)
            return &s;
    return nullptr;
}

// _all holds raw pointers, so an animator that dies must take itself out.
Animator::~Animator() { std::erase(_all, this); }

void Animator::OnEnable()
{
    // A second entry in the list would advance the animator twice per frame.
    if (std::find(_all.begin(), _all.end(), this) == _all.end())
        _all.push_back(this);
}

void Animator::OnDisable()
{
    std::erase(_all, this);
    // Like a panel shown again: it plays from its default state, unless a script already chose one.
    _entered = false;
}

const std::vector<Animator*>& Animator::All() { return _all; }

void Animator::AdvanceAll()
{
    // Events may create, disable or remove animators: walk a copy of the ids and check each one.
    static std::vector<ObjectId> ids;
    ids.clear();
    for (auto* a : _all)
        ids.push_back(a->Id());
    for (ObjectId id : ids) {
        auto* a = static_cast<Animator*>(Object::Resolve(id));
        // Skips animators that an earlier one's events removed or disabled during this walk. One
        // enabled meanwhile is not in the copy and waits for the next call.
        if (!a || !a->isActiveAndEnabled())
            continue;
        if (a->unscaledTime)
            a->Advance(Time::unscaledDeltaTime());
        else if (Time::timeScale() > 0) // a paused game holds its animations, transitions included
            a->Advance(Time::deltaTime());
    }
}

// ---- Parameters

void Animator::Report(std::string_view what, std::string_view name) const
{
    // The kind of name is part of the key, so a missing state and a missing parameter of the same
    // name get a line each.
    std::string key = std::string(what) + ":" + std::string(name);
    if (!_reported.insert(key).second)
        return;
    std::string owner = gameObject() ? gameObject()->name() : std::string("?");
    Log::Warning("Animator on \"" + owner + "\": no " + std::string(what) + " \"" + std::string(name) + "\"");
}

bool Animator::Known(std::string_view parameter) const
{
    // Without a controller yet, values are kept for the one a script assigns later.
    if (!controller || controller->parameters.contains(parameter))
        return true;
    Report("parameter", parameter);
    return false;
}

float Animator::Value(std::string_view parameter) const
{
    if (!Known(parameter))
        return 0;
    auto it = _values.find(parameter);
    // A declared parameter without a stored value reads as 0, hence as false.
    return it == _values.end() ? 0.0f : it->second;
}

void Animator::Set(std::string_view parameter, float value)
{
    if (!Known(parameter))
        return;
    auto it = _values.find(parameter);
    if (it == _values.end())
        _values.emplace(std::string(parameter), value);
    else
        it->second = value;
}

// Whole numbers are kept as floats, which hold them exactly up to a size of 16777216.
void Animator::SetInteger(std::string_view name, int value) { Set(name, float(value)); }
int Animator::GetInteger(std::string_view name) const { return int(std::lround(Value(name))); }
void Animator::SetFloat(std::string_view name, float value) { Set(name, value); }
float Animator::GetFloat(std::string_view name) const { return Value(name); }
void Animator::SetBool(std::string_view name, bool value) { Set(name, value ? 1.0f : 0.0f); }
bool Animator::GetBool(std::string_view name) const { return Value(name) != 0; }
void Animator::SetTrigger(std::string_view name) { Set(name, 1); }
void Animator::ResetTrigger(std::string_view name) { Set(name, 0); }

// ---- States

bool Animator::Ready()
{
    // A true result promises that _bound is the current controller and _current one of its states;
    // Advance relies on both without checking again.
    if (!controller || controller->states.empty())
        return false;
    if (controller != _bound)
        TakeController();
    if (!_entered) {
        // An unknown default state is reported before the first state replaces it; an empty one
        // falls back without a log line.
        std::string first = controller->defaultState;
        if (first.empty() || !controller->Find(first)) {
            if (!first.empty())
                Report("state", first);
            first = controller->states.front().name;
        }
        Enter(first, 0);
    }
    return true;
}

void Animator::TakeController()
{
    // Letting go of the old controller may free the state _current points at, so a caller must go
    // on to Enter before _current is read. Ready and Play both do.
    _bound = controller;
    // Fills in only the names not stored yet: values a script set early, or left from a previous
    // controller under the same name, survive.
    for (auto& [name, type] : controller->parameters)
        _values.try_emplace(name, 0.0f);
    _entered = false;
}

void Animator::Play(std::string_view state, float normalizedTime)
{
    if (!controller || !controller->Find(state)) {
        Report("state", state);
        return;
    }
    // Enter looks the state up in _bound, so a controller assigned since the last step has to be
    // taken first.
    if (controller != _bound)
        TakeController();
    Enter(std::string(state), normalizedTime);
}

void Animator::Enter(const std::string& state, float normalizedTime)
{
    _current = _bound ? _bound->Find(state) : nullptr;
    if (!_current)
        return;
    _state = state;
    // Turns the fraction into seconds: 0.5 of a 4-second clip starts at 2, and a negative fraction
    // starts at 0. The length has the same lower limit as in normalizedTime, so the fraction reads
    // back unchanged even for a clip of length 0.
    _time = std::max(0.0f, normalizedTime) * std::max(_current->clip.length, MinLength);
    _pending = true;
    _entered = true;
    // Counts a re-entry of the same state too, so a handler that restarts the current clip also
    // ends the event pass it was called from.
    ++_serial;
    Bind();
}

void Animator::Bind()
{
    // One slot per track, in track order, because Apply pairs them by index. A slot left empty
    // makes Apply skip its track.
    _bindings.assign(_current->clip.tracks.size(), {});
    GameObject* self = gameObject();
    if (!self)
        return;
    for (size_t i = 0; i < _bindings.size(); ++i) {
        const AnimTrack& track = _current->clip.tracks[i];
        GameObject* target = self;
        if (!track.path.empty()) {
            Transform* t = self->transform()->Find(track.path);
            if (!t) {
                // The path is not looked up again while the state plays; a child added later is
                // found at the next entry.
                Report("child", track.path);
                continue;
            }
            target = t->gameObject();
        }
        Binding& b = _bindings[i];
        b.object = target;
        if (IsColor(track.property)) {
            // The first renderer that has a colour of its own, in component order.
            for (auto& c : target->components()) {
                if (auto* s = dynamic_cast<SpriteRenderer*>(c.get())) {
                    b.sprite = s;
                    break;
                }
                if (auto* t = dynamic_cast<TextRenderer*>(c.get())) {
                    b.text = t;
                    break;
                }
            }
        }
    }
}

float Animator::normalizedTime() const
{
    if (!_current)
        return 0;
    return _time / std::max(_current->clip.length, MinLength);
}

// ---- One frame

void Animator::Advance(float dt)
{
    if (!Ready())
        return;
    // Event handlers and pose writes can run foreign code: self tells whether this animator still
    // exists afterwards, serial whether the state is still the one this step began with.
    Ref<Animator> self(this);
    uint32_t serial = _serial;
    if (_pending) {
        // Cleared before the events run, because a handler that calls Play sets it again for the
        // new state. This step ignores dt and uses a closed range, so an event exactly at the
        // starting time fires; the next step's range excludes it.
        _pending = false;
        if (!FireEvents(_time, _time, true))
            return;
    } else {
        float from = _time;
        // A negative speed holds the clip still instead of playing it backwards. The time is not
        // wrapped here: loops keep counting up, and Apply folds the value back into the clip.
        _time += std::max(0.0f, dt * speed * _current->speed);
        if (!FireEvents(from, _time, false))
            return;
    }
    Apply();
    // A track may have switched this very object off.
    if (!self || !isActiveAndEnabled() || serial != _serial)
        return;
    // One transition per frame; the new state shows its first pose and events at once.
    const AnimTransition* taken = FindTransition();
    if (!taken)
        return;
    // Resets only the triggers this transition tests, so one meant for another transition keeps
    // waiting. It happens before the new state's events, so a trigger set by one of them is kept.
    for (auto& c : taken->conditions)
        if (auto it = controller->parameters.find(c.parameter); it != controller->parameters.end() && it->second == AnimParamType::Trigger)
            _values[c.parameter] = 0;
    Enter(taken->to, 0);
    // The first pose and events are delivered right here; left set, the flag would make the next
    // step repeat them.
    _pending = false;
    if (FireEvents(_time, _time, true))
        Apply();
}

// List order is the priority: the first transition to pass all tests wins, and those from any
// state get no precedence.
const AnimTransition* Animator::FindTransition() const
{
    for (auto& t : controller->transitions) {
        if (!t.from.empty() && t.from != _state)
            continue;
        if (t.from.empty() && t.to == _state) {
            // From any state back into the current one only when a trigger asks: a bool that
            // stays true would otherwise restart the clip every frame.
            bool triggered = std::any_of(t.conditions.begin(), t.conditions.end(), [&](const AnimCondition& c) {
                auto it = controller->parameters.find(c.parameter);
                return it != controller->parameters.end() && it->second == AnimParamType::Trigger;
            });
            if (!triggered)
                continue;
        }
        // The fraction keeps growing in a loop, so an exit time of 0.75 bars the transition only
        // during the first three quarters of the first lap.
        if (t.hasExitTime && normalizedTime() < t.exitTime)
            continue;
        if (!ConditionsHold(t))
            continue;
        // Tested last, so a bad target is reported only when the transition would be taken; the
        // search then goes on.
        if (!controller->Find(t.to)) {
            Report("state", t.to);
            continue;
        }
        return &t;
    }
    return nullptr;
}

bool Animator::ConditionsHold(const AnimTransition& t) const
{
    for (auto& c : t.conditions) {
        // An undeclared parameter fails the whole transition, even for IfNot or Less, which a
        // value of 0 could satisfy.
        if (!controller->parameters.contains(c.parameter)) {
            Report("parameter", c.parameter);
            return false;
        }
        float v = Value(c.parameter);
        bool holds = false;
        switch (c.mode) {
        case ConditionMode::If: holds = v != 0; break;
        case ConditionMode::IfNot: holds = v == 0; break;
        case ConditionMode::Greater: holds = v > c.threshold; break;
        case ConditionMode::Less: holds = v < c.threshold; break;
        // Equals and NotEqual share one tolerance and are exact opposites: 2.00005 counts as equal
        // to 2.
        case ConditionMode::Equals: holds = std::fabs(v - c.threshold) < 1e-4f; break;
        case ConditionMode::NotEqual: holds = std::fabs(v - c.threshold) >= 1e-4f; break;
        }
        if (!holds)
            return false;
    }
    return true;
}

bool Animator::FireEvents(float from, float to, bool inclusive)
{
    const AnimationClip& clip = _current->clip;
    if (clip.events.empty())
        return true;
    const float length = std::max(clip.length, MinLength);
    struct Due {
        float at;
        size_t index;
    };
    // Small and on the stack in practice: a clip has a handful of events.
    std::vector<Due> due;
    auto inRange = [&](float at) { return (inclusive ? at >= from : at > from) && at <= to; };
    if (!clip.loop) {
        // Held at its end: an event at (or past) the end fires once, when the end is reached.
        from = std::min(from, length);
        // In a 2-second clip, a step from 1.9 to 2.3 is cut to end at 2 and fires an event placed
        // there. The next step has both ends at 2 and returns early.
        to = std::min(to, length);
        if (to < from || (!inclusive && to == from))
            return true;
        for (size_t i = 0; i < clip.events.size(); ++i) {
            float at = std::clamp(clip.events[i].time, 0.0f, length);
            if (inRange(at))
                due.push_back({at, i});
        }
    } else {
        // A frame longer than the clip fires each event once, not once per lap.
        if (to - from > length) {
            // Keeps one lap's worth of time. The start must be open, or an event lying on both
            // ends of that range would fire twice.
            from = to - length;
            inclusive = false;
        }
        // Starts a lap early because an event at the full length falls on the next lap's start:
        // entering a 2-second clip at time 4 has to look at lap 1, whose event at 2 lands on 4.
        long first = std::max(0L, long(std::floor(from / length)) - 1);
        long last = long(std::floor(to / length));
        for (long lap = first; lap <= last; ++lap)
            for (size_t i = 0; i < clip.events.size(); ++i) {
                float at = float(lap) * length + std::clamp(clip.events[i].time, 0.0f, length);
                if (inRange(at))
                    due.push_back({at, i});
            }
    }
    // Events need not be listed in time order. The stable sort keeps ties as gathered, so one at
    // the end of a lap precedes one at the start of the next.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
    Ref<Animator> self(this);
    const uint32_t serial = _serial;
    const std::shared_ptr<const AnimatorController> keep = _bound; // an event may swap the controller
    for (const Due& d : due) {
        const AnimEvent& e = clip.events[d.index];
        GameObject* go = gameObject();
        if (!go)
            return false;
        std::string method = e.method; // the event's storage may go if the handler swaps controllers
        if (!go->SendMessage(method, CallArgument{e.stringParameter, e.floatParameter, e.intParameter})) {
            if (self)
                Report("method", method);
        }
        // The events still due are dropped. self is tested first, since the other checks read
        // members of an object that may be gone.
        if (!self || serial != _serial || !isActiveAndEnabled())
            return false;
    }
    return true;
}

void Animator::Apply()
{
    const auto& tracks = _current->clip.tracks;
    const float length = std::max(_current->clip.length, MinLength);
    // Time 5 in a looping 2-second clip samples at 1. A clip that does not loop rewrites its last
    // pose on every step, overriding what other code gives the same properties.
    float t = _current->clip.loop ? std::fmod(_time, length) : std::min(_time, length);
    for (size_t i = 0; i < tracks.size() && i < _bindings.size(); ++i) {
        if (tracks[i].keys.empty())
            continue;
        GameObject* go = _bindings[i].object.Get();
        if (!go)
            continue;
        Write(go, _bindings[i].sprite.Get(), _bindings[i].text.Get(), tracks[i].property, Sample(tracks[i], t));
    }
}

void Animator::Inspect(JsonWriter& out) const
{
    out.BeginObject("animator");
    out.Field("state", _state);
    out.BeginObject("parameters");
    // Lists declared parameters only, so values kept before a controller is assigned do not show.
    // A trigger reads true while it waits to be used.
    if (controller) {
        for (auto& [name, type] : controller->parameters) {
            float v = Value(name);
            switch (type) {
            case AnimParamType::Int: out.Field(name, int(std::lround(v))); break;
            case AnimParamType::Float: out.Field(name, v); break;
            case AnimParamType::Bool:
            case AnimParamType::Trigger: out.Field(name, v != 0); break;
            }
        }
    }
    out.EndObject();
    out.EndObject();
}

} // namespace engine
