// Abracadino — routines and delayed calls in game time.
#include "support/EngineFixture.h"

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

#include <algorithm>

using namespace engine;

namespace {

// Guards alive in routine frames, and scripts alive: what a freed frame or component leaves behind.
int g_guards = 0;
// Both counts span the whole process, so a test that checks an exact number sets its count to 0
// before it makes its own scripts or routines.
int g_scripts = 0;
// A coroutine's locals are destroyed when its frame is, even if it is suspended at a co_await, so
// a Counted in a routine makes the frame's lifetime visible in g_guards. Copying is deleted so
// that one construction pairs with one destruction.
struct Counted {
    Counted() { ++g_guards; }
    ~Counted() { --g_guards; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
};

// Holds both things under test: routines, started with StartRoutine, and named calls, registered
// in the constructor so that Invoke can find them by their text.
class Script : public Component {
public:
    int frames = 0;
    bool resumed = false;
    bool guardRan = false;
    int calls = 0;
    std::vector<std::string> order;

    // Set by Vanish right after it asked for its object to go: the scripts still alive then.
    static inline int scriptsAfterVanish = -1;

    ~Script() override { --g_scripts; }
    Script()
    {
        ++g_scripts;
        RegisterCall("Vanish", [this] {
            // What runs after this line touches only statics and globals. The count goes to a
            // static because the test reads it when this component no longer exists.
            gameObject()->scene()->DestroyImmediate(gameObject());
            scriptsAfterVanish = g_scripts;
        });
        RegisterCall("Tick", [this] { ++calls; order.push_back("Tick"); });
        RegisterCall("A", [this] { order.push_back("A"); });
        RegisterCall("B", [this] { order.push_back("B"); });
        RegisterCall("C", [this] { order.push_back("C"); });
    }

    Routine WaitOneSecond()
    {
        // Runs when the frame goes, whether the body finished or was cut off during the wait. So
        // guardRan without resumed means that the routine was stopped.
        ScopeExit guard{[this] { guardRan = true; }};
        co_await Seconds(1);
        resumed = true;
    }
    Routine CountFrames()
    {
        // Has no end of its own and leaves only by being stopped. The count rises before the wait,
        // so the first one is made when the routine starts, ahead of any Step.
        for (;;) {
            ++frames;
            co_await NextFrame();
        }
    }
    // The frame keeps a reference to the log, so the caller's vector must outlive the routine.
    Routine Child(std::vector<std::string>& log)
    {
        log.push_back("child start");
        co_await NextFrame();
        log.push_back("child end");
    }
    Routine Parent(std::vector<std::string>& log)
    {
        log.push_back("parent start");
        co_await Child(log);
        log.push_back("parent resumed");
    }
    static Routine CountedChild()
    {
        Counted guard;
        co_await Seconds(100);
    }
    static Routine CountedParent()
    {
        Counted guard;
        co_await CountedChild();
    }
    static Routine CountedWait()
    {
        // Two different waits: after one step it has left the frame wait and sits in the long one,
        // so both kinds of suspended frame can be counted.
        Counted guard;
        co_await NextFrame();
        co_await Seconds(100);
    }
    // Destroys its own object at once, then reads what is left: the guards alive at that point.
    Routine DestroyItself(std::vector<int>& guardsSeen)
    {
        // Counts itself too, so the number pushed right after the destroy call shows whether its
        // own frame still exists then.
        Counted guard;
        co_await NextFrame();
        gameObject()->scene()->DestroyImmediate(gameObject());
        guardsSeen.push_back(g_guards);
        co_await NextFrame();
        guardsSeen.push_back(-1); // never: the object went at the end of the frame
    }
};

class RoutineTest : public test::EngineFixture {
protected:
    // Also points _go at the new object. A second call in the same test replaces it, so the first
    // object is then reachable only through its script.
    Script* MakeScript()
    {
        _go = scene().CreateObject("Script");
        return _go->AddComponent<Script>();
    }
    GameObject* _go = nullptr;
};

} // namespace

TEST_F(RoutineTest, SecondsResumesAfterSixtyFramesOfOneSixtieth)
{
    auto* s = MakeScript();
    s->StartRoutine(s->WaitOneSecond());
    // 59 frames of 1/60 s make about 0.983 s, just short of the wait; the next frame brings it to
    // 1 s.
    Step(59);
    EXPECT_FALSE(s->resumed);
    Step(1);
    EXPECT_TRUE(s->resumed);
    EXPECT_TRUE(s->guardRan);
    EXPECT_EQ(s->RunningRoutines(), 0);
}

TEST_F(RoutineTest, TimeScaleZeroHoldsGameTimeWaitsAndDelayedCalls)
{
    auto* s = MakeScript();
    s->StartRoutine(s->WaitOneSecond());
    s->StartRoutine(s->CountFrames());
    s->Invoke("Tick", 0.5f);
    Time::setTimeScale(0);
    // 600 frames would be 10 s at normal scale, far past both the 1 s wait and the 0.5 s call, but
    // at scale 0 no game time passes.
    Step(600);
    EXPECT_FALSE(s->resumed);
    EXPECT_EQ(s->calls, 0);
    EXPECT_GE(s->frames, 600) << "waiting for a frame still goes on while paused";
    Time::setTimeScale(1);
    // The waits resume with their full time left: 60 frames give the 1 s that the routine still
    // needs, and the call due after 0.5 s has run once by then.
    Step(60);
    EXPECT_TRUE(s->resumed);
    EXPECT_EQ(s->calls, 1);
}

TEST_F(RoutineTest, DisablingTheObjectStopsRoutinesAndRunsTheirGuards)
{
    auto* s = MakeScript();
    s->StartRoutine(s->WaitOneSecond());
    s->StartRoutine(s->CountFrames());
    Step(10);
    _go->SetActive(false);
    // Checked without a Step in between: disabling frees the frames inside SetActive, not at the
    // end of the frame.
    EXPECT_TRUE(s->guardRan);
    EXPECT_EQ(s->RunningRoutines(), 0);
    _go->SetActive(true);
    // Two seconds, twice what the stopped wait had asked for, so a routine that came back with the
    // object would have resumed by now.
    Step(120);
    EXPECT_FALSE(s->resumed) << "a stopped routine never comes back";
}

TEST_F(RoutineTest, DestroyingTheObjectFreesWaitingFramesIncludingNestedOnes)
{
    auto* s = MakeScript();
    std::vector<std::string> log;
    g_guards = 0;
    s->StartRoutine(s->CountedParent());
    s->StartRoutine(s->CountedWait());
    Step(2); // the child now waits inside its parent, the other routine in its second wait
    // One guard in CountedParent, one in the CountedChild it awaits and one in CountedWait.
    ASSERT_EQ(g_guards, 3);
    // Destroy only marks the object; the Step that follows carries it out and frees the frames.
    SceneManager::Destroy(_go);
    Step();
    EXPECT_EQ(scene().Find("Script"), nullptr);
    EXPECT_EQ(g_guards, 0) << "every waiting frame, the awaited child's included, is freed with its object";
}

TEST_F(RoutineTest, ARoutineThatDestroysItsObjectAtOnceFinishesItsStepFirst)
{
    auto* s = MakeScript();
    // Parented to the first object, so destroying that one takes this script and its routine
    // along.
    auto* child = scene().CreateObject("Child", _go->transform())->AddComponent<Script>();
    g_guards = 0;
    std::vector<int> guardsSeen;
    s->StartRoutine(s->DestroyItself(guardsSeen));
    child->StartRoutine(Script::CountedWait());
    Step();
    // The 2 is one guard in DestroyItself and one in the child's CountedWait. The -1 is missing
    // because the frame is freed before its second wait can end.
    EXPECT_EQ(guardsSeen, (std::vector<int>{2})) << "the running frame (and the child's) outlive the call";
    EXPECT_EQ(scene().Find("Script"), nullptr) << "gone at the end of the frame";
    EXPECT_EQ(g_guards, 0);
    // Further steps would add the -1 if the frame were still scheduled.
    Step(3);
    EXPECT_EQ(guardsSeen, (std::vector<int>{2}));
}

TEST_F(RoutineTest, ADelayedCallThatDestroysItsObjectAtOnceFinishesFirst)
{
    g_scripts = 0;
    auto* s = MakeScript();
    scene().CreateObject("Child", _go->transform())->AddComponent<Script>();
    s->Invoke("Vanish", 0.1f);
    // Goes past the due time of 0.1 s and through the end of that frame, so the two counts below
    // show the moment of the call and the state after it.
    Advance(0.2);
    EXPECT_EQ(Script::scriptsAfterVanish, 2) << "the component that runs the call is still there";
    EXPECT_EQ(g_scripts, 0) << "and both go at the end of the frame";
    EXPECT_EQ(scene().Find("Script"), nullptr);
    // Outside its own calls, the object goes at once as before.
    auto* other = MakeScript();
    // No routine step or delayed call is running here, so the count is back to 0 without a Step.
    scene().DestroyImmediate(other->gameObject());
    EXPECT_EQ(g_scripts, 0);
}

TEST_F(RoutineTest, AwaitingARoutineRunsItAtOnceAndResumesWhenItEnds)
{
    auto* s = MakeScript();
    std::vector<std::string> log;
    s->StartRoutine(s->Parent(log));
    // StartRoutine runs the body up to its first real wait. Awaiting Child does not suspend until
    // Child itself does, so both starts are logged before any Step.
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    // One step is enough for both lines: the parent resumes in the step in which the child ends,
    // not a frame later.
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent resumed"}));
}

TEST_F(RoutineTest, UntilResumesOnTheFirstStepItHolds)
{
    auto* s = MakeScript();
    int counter = 0;
    bool done = false;
    struct Local {
        static Routine Wait(int& c, bool& d)
        {
            co_await Until([&c] { return c >= 3; });
            d = true;
        }
    };
    s->StartRoutine(Local::Wait(counter, done));
    // The counter is 1, 2 and 3 at the three steps. The condition first holds at the third, so
    // done is still false at each check inside the loop and true after it.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(done);
        ++counter;
        Step();
    }
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, DelayedCallsRunInTimeThenPostingOrderAndCancelWins)
{
    auto* s = MakeScript();
    // A is due first although it was posted second. B and C share the time 0.5 and keep their
    // posting order, and Tick is cancelled by name without touching the others.
    s->Invoke("B", 0.5f);
    s->Invoke("A", 0.25f);
    s->Invoke("C", 0.5f);
    s->Invoke("Tick", 0.5f);
    s->CancelInvoke("Tick");
    EXPECT_TRUE(s->IsInvoking("A"));
    EXPECT_FALSE(s->IsInvoking("Tick"));
    Advance(1);
    EXPECT_EQ(s->order, (std::vector<std::string>{"A", "B", "C"}));
    s->Invoke("A", 0.1f);
    // Without a name it cancels whatever is pending, so the order list keeps its three entries.
    s->CancelInvoke();
    Advance(1);
    EXPECT_EQ(s->order.size(), 3u);
}

TEST_F(RoutineTest, DelayedCallsSurviveADisableAndDieWithTheComponent)
{
    auto* s = MakeScript();
    s->Invoke("Tick", 0.2f);
    // Unlike routines, which end when their object is disabled, a delayed call keeps its time and
    // still runs on the inactive object.
    _go->SetActive(false);
    Advance(0.5);
    EXPECT_EQ(s->calls, 1);
    _go->SetActive(true);
    s->Invoke("Tick", 0.2f);
    SceneManager::Destroy(_go);
    Advance(0.5); // must not touch the freed component
    // The entry must leave the queue with its component, not just be skipped when its time comes.
    EXPECT_EQ(Invoker::Count(), 0u);
}

TEST_F(RoutineTest, AnUnknownDelayedCallIsLoggedNotFatal)
{
    auto* s = MakeScript();
    s->Invoke("Nope", 0);
    Step();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Nope"));
}

TEST_F(RoutineTest, RepeatingCallsKeepTheirRhythm)
{
    auto* s = MakeScript();
    s->InvokeRepeating("Tick", 0.5f, 0.5f);
    // Calls fall at 0.5, 1.0, 1.5 and 2.0 s. The extra 0.01 puts the end past the fourth one
    // instead of right on it.
    Advance(2.01);
    EXPECT_EQ(s->calls, 4);
}

TEST_F(RoutineTest, OverRisesFromZeroToOneInGameTimeAndEndsOnOne)
{
    auto* s = MakeScript();
    std::vector<float> seen;
    bool after = false;
    // A lambda coroutine reaches its captures through the closure object, so run has to stay alive
    // until its routines have ended. The seconds parameter is copied into the frame.
    auto run = [&](float seconds) -> Routine {
        co_await Over(seconds, [&](float p) { seen.push_back(p); });
        after = true;
    };
    s->StartRoutine(run(0.5f));
    // The first value arrives within StartRoutine, before any Step.
    EXPECT_EQ(seen.front(), 0.f);
    Time::setTimeScale(0);
    Step(30); // paused: no progress
    EXPECT_LT(seen.back(), 0.1f);
    Time::setTimeScale(1);
    // 40 frames are about 0.67 s, enough to complete the half second.
    Step(40);
    ASSERT_TRUE(after);
    EXPECT_EQ(seen.back(), 1.f);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // The end value is delivered once, not again on a later frame.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1.f), 1);

    seen.clear();
    after = false;
    // With no duration there is no 0 at the start: the single value is 1, and the routine finishes
    // within StartRoutine.
    s->StartRoutine(run(0));
    EXPECT_EQ(seen, std::vector<float>{1.f});
    EXPECT_TRUE(after);
}
