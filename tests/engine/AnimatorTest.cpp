// Abracadino — animation state machines: events over the time crossed, triggers, exit times,
// conditions, tracks on children, and what a paused or disabled animator does.
#include "support/EngineFixture.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/json/JsonWriter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

// Records the named calls that animation events make on its object.
class Listener : public Component {
public:
    // In the order they fired, as "name" or as "name(text)" when the event carried a text.
    std::vector<std::string> calls;
    void Listen(std::initializer_list<const char*> names)
    {
        for (const char* n : names)
            RegisterCall(n, [this, name = std::string(n)](const CallArgument& a) {
                calls.push_back(a.text.empty() ? name : name + "(" + a.text + ")");
            });
    }
    int Count(const std::string& name) const { return int(std::count(calls.begin(), calls.end(), name)); }
};

AnimState MakeState(std::string name, float length = 1, bool loop = false, std::vector<AnimEvent> events = {},
                    std::vector<AnimTrack> tracks = {})
{
    // The clip gets the same name as its state, so the name is copied first and moved second. The
    // other way round would leave the state without one.
    AnimState s;
    s.name = name;
    s.clip.name = std::move(name);
    s.clip.length = length;
    s.clip.loop = loop;
    s.clip.events = std::move(events);
    s.clip.tracks = std::move(tracks);
    return s;
}

AnimEvent Event(float time, std::string method, std::string text = {})
{
    AnimEvent e;
    e.time = time;
    e.method = std::move(method);
    e.stringParameter = std::move(text);
    return e;
}

AnimTransition Transition(std::string from, std::string to, std::vector<AnimCondition> conditions = {})
{
    // The exit time fields keep their defaults, and tests that need them set them afterwards. An
    // empty from means the transition can start from any state.
    AnimTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    return t;
}

class AnimatorTest : public test::EngineFixture {
protected:
    GameObject* go = nullptr;
    Listener* listener = nullptr;

    Animator* Make(AnimatorController controller)
    {
        // Replaces go and listener on each call, so a test that loops destroys the old object
        // before making the next. Events need Listen to be called first, or there is no handler to
        // record them.
        go = scene().CreateObject("Dino");
        listener = go->AddComponent<Listener>();
        auto* a = go->AddComponent<Animator>();
        a->controller = std::make_shared<const AnimatorController>(std::move(controller));
        return a;
    }
    // Advances in equal steps, as frames would.
    static void Run(Animator* a, float seconds, float step)
    {
        // Rounded to whole steps, so the time run can differ a little from the time asked for: 2.2
        // seconds in steps of 0.25 is 8.8, which becomes 9 steps or 2.25 seconds.
        int n = int(std::lround(seconds / step));
        for (int i = 0; i < n; ++i)
            a->Advance(step);
    }
};

} // namespace

// Events at the start, middle and end of a looping clip fire once per lap, whatever the frame
// length: never twice around a wrap, and the one at 0 also on entering the state.
TEST_F(AnimatorTest, LoopingEventsFireOncePerLapAcrossTheWrap)
{
    for (float step : {1.0f / 60, 0.1f, 0.25f, 0.55f, 1.1f}) {
        SCOPED_TRACE(step);
        AnimatorController c;
        // Listed out of time order on purpose of the check: firing has to follow the event times,
        // not their place in the list.
        c.states = {MakeState("Volar", 1, true, {Event(0.5f, "Mitad"), Event(0, "Inicio"), Event(1, "Fin")})};
        auto* a = Make(c);
        listener->Listen({"Inicio", "Mitad", "Fin"});
        // The first Advance enters the default state, so even a zero step fires the event at 0.
        a->Advance(0); // enters the state
        Run(a, 2.2f, step);
        // Each step length ends between 2.2 and 2.25 seconds, past the second wrap but short of
        // 2.5, so the counts are the same for all of them.
        EXPECT_EQ(listener->Count("Inicio"), 3); // on entry, at 1 and at 2
        EXPECT_EQ(listener->Count("Mitad"), 2);
        EXPECT_EQ(listener->Count("Fin"), 2);
        scene().DestroyImmediate(go);
    }
}

TEST_F(AnimatorTest, EventsFireInTimeOrderWithTheirArgument)
{
    AnimatorController c;
    c.states = {MakeState("Intro", 1, false, {Event(0.7f, "Sonido", "pop"), Event(0.2f, "Sonido", "letra"), Event(1, "Fin")})};
    auto* a = Make(c);
    listener->Listen({"Sonido", "Fin"});
    a->Advance(0);
    // One step crosses both 0.2 and 0.7, and the earlier event has to fire first although it is
    // listed second.
    a->Advance(0.8f);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"Sonido(letra)", "Sonido(pop)"}));
    // Carries on well past the end, where an event that kept firing on the held clip would show up
    // as extra calls.
    Run(a, 2, 0.1f);
    // A clip that does not loop holds at its end: its last event fires once, when it gets there.
    EXPECT_EQ(listener->Count("Fin"), 1);
    EXPECT_EQ(listener->calls.size(), 3u);
}

TEST_F(AnimatorTest, ATriggerWaitsForATransitionAndIsUsedOnce)
{
    AnimatorController c;
    c.parameters = {{"Saltar", AnimParamType::Trigger}};
    c.states = {MakeState("Idle", 1, true), MakeState("Salto", 0.5f, false, {Event(0, "Despega")})};
    c.transitions = {Transition("Idle", "Salto", {{"Saltar", ConditionMode::If}})};
    // This way back has no conditions, so nothing but the exit time holds it.
    auto back = Transition("Salto", "Idle");
    back.hasExitTime = true;
    c.transitions.push_back(back);
    auto* a = Make(c);
    listener->Listen({"Despega"});
    a->Advance(0);

    a->SetTrigger("Saltar");
    // One Advance takes the transition, uses the trigger and fires the event at 0 of the new
    // state.
    a->Advance(0.1f);
    EXPECT_EQ(a->currentState(), "Salto");
    EXPECT_FALSE(a->GetBool("Saltar")) << "taking the transition uses the trigger up";
    EXPECT_EQ(listener->Count("Despega"), 1) << "the event at 0 fires as the state is entered";

    // Set while nothing can take it: it stays set until Idle comes back, then is used once.
    a->SetTrigger("Saltar");
    a->Advance(0.3f);
    EXPECT_EQ(a->currentState(), "Salto") << "the exit time (its end) is not reached yet";
    // Together with the 0.3 before it this makes 0.6 seconds, past the 0.5 of the Salto clip.
    a->Advance(0.3f);
    EXPECT_EQ(a->currentState(), "Idle");
    // Going back to Idle does not need the trigger and so leaves it set, ready for the next
    // Advance to use.
    EXPECT_TRUE(a->GetBool("Saltar"));
    a->Advance(0.1f);
    EXPECT_EQ(a->currentState(), "Salto");
    Run(a, 2, 0.1f);
    EXPECT_EQ(a->currentState(), "Idle") << "no trigger left to jump again";
    EXPECT_EQ(listener->Count("Despega"), 2);

    a->SetTrigger("Saltar");
    // Taken back before any Advance could see it, so the jump never starts.
    a->ResetTrigger("Saltar");
    a->Advance(0.1f);
    EXPECT_EQ(a->currentState(), "Idle");
}

TEST_F(AnimatorTest, ExitTimeHoldsATransitionBackUntilThen)
{
    AnimatorController c;
    c.parameters = {{"Posado", AnimParamType::Bool}};
    c.states = {MakeState("Correr", 0.4f, true), MakeState("Volar", 1, true)};
    auto t = Transition("Correr", "Volar", {{"Posado", ConditionMode::IfNot}});
    t.hasExitTime = true;
    // With a clip of 0.4 seconds, 1.5 laps is 0.6 seconds.
    t.exitTime = 1.5f; // a lap and a half
    c.transitions = {t};
    c.defaultState = "Correr";
    auto* a = Make(c);
    // The condition holds from the beginning, so the exit time alone decides when the state
    // changes.
    a->SetBool("Posado", false);
    a->Advance(0);
    Run(a, 0.5f, 0.1f);
    EXPECT_EQ(a->currentState(), "Correr");
    // The normalized time keeps counting over the laps of a loop: 0.5 / 0.4 = 1.25, not 0.25.
    EXPECT_NEAR(a->normalizedTime(), 1.25f, 1e-3f);
    // Reaches 0.65 seconds, past the 0.6 of the exit time. The 0.05 left over is not carried into
    // the new state.
    a->Advance(0.15f);
    EXPECT_EQ(a->currentState(), "Volar");
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0) << "entering a state restarts its clip";
}

TEST_F(AnimatorTest, ConditionsOnBoolsAndIntegers)
{
    struct Case {
        AnimParamType type;
        ConditionMode mode;
        float threshold;
        float value;
        bool taken;
    };
    // Each mode has one case that passes and one that fails. Greater and Less are strict, so a
    // value equal to the threshold does not pass.
    const Case cases[] = {
        {AnimParamType::Bool, ConditionMode::If, 0, 1, true},
        {AnimParamType::Bool, ConditionMode::If, 0, 0, false},
        {AnimParamType::Bool, ConditionMode::IfNot, 0, 0, true},
        {AnimParamType::Bool, ConditionMode::IfNot, 0, 1, false},
        {AnimParamType::Int, ConditionMode::Equals, 3, 3, true},
        {AnimParamType::Int, ConditionMode::Equals, 3, 2, false},
        {AnimParamType::Int, ConditionMode::NotEqual, 3, 2, true},
        {AnimParamType::Int, ConditionMode::NotEqual, 3, 3, false},
        {AnimParamType::Int, ConditionMode::Greater, 3, 4, true},
        {AnimParamType::Int, ConditionMode::Greater, 3, 3, false},
        {AnimParamType::Int, ConditionMode::Less, 3, 2, true},
        {AnimParamType::Int, ConditionMode::Less, 3, 3, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(k.mode) << " threshold " << k.threshold << " value " << k.value);
        AnimatorController c;
        c.parameters = {{"P", k.type}, {"Otro", AnimParamType::Bool}};
        c.states = {MakeState("A"), MakeState("B")};
        // Every condition must hold: a second one that does keeps the case about the first.
        c.transitions = {Transition("A", "B", {{"P", k.mode, k.threshold}, {"Otro", ConditionMode::If}})};
        auto* a = Make(c);
        a->SetBool("Otro", true);
        // The parameter has to be written with the setter of its own type, so the float of the
        // table is turned into a bool or an int.
        if (k.type == AnimParamType::Bool)
            a->SetBool("P", k.value != 0);
        else
            a->SetInteger("P", int(k.value));
        // The first Advance enters A and the second gives the transition its chance.
        a->Advance(0);
        a->Advance(0.1f);
        EXPECT_EQ(a->currentState(), k.taken ? "B" : "A");
        // Removes the object so the next case starts with a new animator and fresh parameters.
        scene().DestroyImmediate(go);
    }
}

// A bool that stays true on a transition from any state must not restart its clip every
// frame; a trigger there does restart it (a banner launched again).
TEST_F(AnimatorTest, AnyStateReentersOnlyOnATrigger)
{
    AnimatorController c;
    c.parameters = {{"Paralizado", AnimParamType::Bool}, {"Lanzar", AnimParamType::Trigger}};
    c.states = {MakeState("Volar"), MakeState("Aturdido", 1, true), MakeState("Banner", 2)};
    // Both transitions start from any state, and that includes the state they lead to.
    c.transitions = {Transition("", "Aturdido", {{"Paralizado", ConditionMode::If}}),
                     Transition("", "Banner", {{"Lanzar", ConditionMode::If}})};
    auto* a = Make(c);
    a->SetBool("Paralizado", true);
    a->Advance(0);
    Run(a, 0.5f, 0.1f);
    EXPECT_EQ(a->currentState(), "Aturdido");
    // Five steps of 0.1 add up to 0.5. Entering the state again on each step would have kept the
    // time close to 0.
    EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-3f);

    // The bool goes off first, because while it held it could pull the animator back out of
    // Banner.
    a->SetBool("Paralizado", false);
    a->SetTrigger("Lanzar");
    a->Advance(0.1f);
    Run(a, 0.5f, 0.1f);
    EXPECT_EQ(a->currentState(), "Banner");
    a->SetTrigger("Lanzar");
    a->Advance(0.1f);
    // Banner was already playing, so a time of 0 shows that the trigger started it again from the
    // beginning.
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0);
}

TEST_F(AnimatorTest, UnknownStatesAndParametersLogAndChangeNothing)
{
    AnimatorController c;
    c.parameters = {{"Estado", AnimParamType::Int}};
    c.states = {MakeState("FadeIn"), MakeState("FadeOut")};
    auto* a = Make(c);
    a->Advance(0);
    a->Advance(0.3f);

    // The missing name is logged and the current clip goes on without a jump: 0.3 seconds before
    // and 0.1 after make 0.4.
    a->Play("Abrir");
    EXPECT_TRUE(log.Contains("\"Abrir\""));
    a->Advance(0.1f);
    EXPECT_EQ(a->currentState(), "FadeIn");
    EXPECT_NEAR(a->normalizedTime(), 0.4f, 1e-4f);

    for (int i = 0; i < 3; ++i)
        a->SetBool("Subiendo", true);
    EXPECT_EQ(log.Count("\"Subiendo\""), 1) << "one line, not one per frame";
    // Setting an unknown parameter does not create it, so it still reads as false.
    EXPECT_FALSE(a->GetBool("Subiendo"));

    // The second argument is where in the clip to begin, here halfway. The zero step afterwards
    // lets the request take effect without adding time.
    a->Play("FadeOut", 0.5f);
    a->Advance(0);
    EXPECT_EQ(a->currentState(), "FadeOut");
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.5f);
}

TEST_F(AnimatorTest, TracksMoveAChildByPathAndTintItsSprite)
{
    // Paths start at the animator's own object, and an empty one means that object itself. Keys
    // are pairs of time and value.
    AnimTrack y{"Cuerpo/Ala", AnimProperty::PosY, {{0, 0}, {1, 2}}};
    AnimTrack alpha{"Cuerpo/Ala", AnimProperty::Alpha, {{0.5f, 1}, {1, 0}}};
    AnimTrack turn{"", AnimProperty::RotZ, {{0, 0}, {0.5f, 90}}, true};
    AnimTrack shown{"Sombra", AnimProperty::Active, {{0, 1}, {0.8f, 0}}};
    AnimatorController c;
    c.states = {MakeState("Batir", 1, false, {}, {y, alpha, turn, shown})};
    auto* a = Make(c);
    // The children are created before the first Advance, so the paths already lead somewhere when
    // the tracks are first applied.
    auto* body = scene().CreateObject("Cuerpo", go->transform());
    auto* wing = scene().CreateObject("Ala", body->transform());
    auto* sprite = wing->AddComponent<SpriteRenderer>("shape:circle");
    auto* shadow = scene().CreateObject("Sombra", go->transform());

    a->Advance(0);
    a->Advance(0.25f);
    // A quarter of the way from 0 to 2 is 0.5.
    EXPECT_FLOAT_EQ(wing->transform()->localPosition().y, 0.5f);
    EXPECT_FLOAT_EQ(sprite->color.a, 1) << "held before its first key";
    EXPECT_FLOAT_EQ(go->transform()->localEulerAngles().z, 0) << "a step track jumps at its keys";
    a->Advance(0.5f);
    // Now at 0.75 seconds: y is 1.5, alpha is halfway between its keys at 0.5 and 1, and the turn
    // has jumped to 90. The shadow stays until its key at 0.8.
    EXPECT_FLOAT_EQ(wing->transform()->localPosition().y, 1.5f);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.5f);
    EXPECT_FLOAT_EQ(go->transform()->localEulerAngles().z, 90);
    EXPECT_TRUE(shadow->activeSelf());
    // Goes far beyond the clip's end, where the tracks keep the values of their last keys.
    a->Advance(1);
    EXPECT_FLOAT_EQ(wing->transform()->localPosition().y, 2) << "held at its end";
    EXPECT_FLOAT_EQ(sprite->color.a, 0);
    EXPECT_FALSE(shadow->activeSelf());
}

TEST_F(AnimatorTest, PausedOrDisabledAnimatorsHoldUnlessOnUnscaledTime)
{
    AnimatorController c;
    // A clip of 10 seconds leaves room for time to keep growing during the whole test, so standing
    // still can only mean a held animator.
    c.states = {MakeState("Idle", 10)};
    auto* game = Make(c);
    // Three animators on one object share the same controller, so they differ just in their time
    // source and in being enabled.
    auto* menu = go->AddComponent<Animator>();
    menu->controller = game->controller;
    menu->unscaledTime = true;
    auto* off = go->AddComponent<Animator>();
    off->controller = game->controller;
    Step(2);
    // Without this, an animator that had not entered its state yet could look as if it were held.
    Animator::AdvanceAll(); // every one has entered its state
    auto advanced = [](Animator* a) {
        float before = a->normalizedTime();
        Animator::AdvanceAll();
        return a->normalizedTime() > before;
    };
    off->SetEnabled(false);
    EXPECT_TRUE(advanced(game));
    EXPECT_FALSE(advanced(off));

    Time::setTimeScale(0);
    // A frame has to pass with the new scale before the two clocks differ: scaled time then stands
    // still while unscaled time goes on.
    Step();
    EXPECT_FALSE(advanced(game));
    EXPECT_TRUE(advanced(menu));
    // The scale is global, so it is put back to normal for the tests that follow.
    Time::setTimeScale(1);
}

TEST_F(AnimatorTest, InspectShowsStateAndParameters)
{
    AnimatorController c;
    c.parameters = {{"Estado", AnimParamType::Int}, {"Mostrando", AnimParamType::Bool}};
    c.states = {MakeState("Titulo")};
    auto* a = Make(c);
    a->SetInteger("Estado", 4);
    a->SetBool("Mostrando", true);
    a->Advance(0);
    JsonWriter w;
    // Inspect writes an "animator" member and not a whole object, so the caller opens and closes
    // the object around it.
    w.BeginObject();
    a->Inspect(w);
    w.EndObject();
    EXPECT_EQ(w.str(), R"({"animator":{"state":"Titulo","parameters":{"Estado":4,"Mostrando":true}}})");
}
