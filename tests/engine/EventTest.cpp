// Abracadino — events and the subscriptions that end themselves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

Event<int> g_ticks;

// A script that follows an event for as long as it lives, as the run's strips do.
struct Follower : Component {
    int seen = 0;
    Subscription subscription;
    void Awake() override { subscription = g_ticks.Add([this](int n) { seen += n; }); }
};

} // namespace

TEST(EventTest, ASubscriptionEndsWhenItGoesAndMovesWithoutEnding)
{
    Event<int> event;
    std::vector<int> calls;
    {
        Subscription a = event.Add([&](int n) { calls.push_back(n); });
        Subscription moved = std::move(a);
        EXPECT_FALSE(a) << "the moved-from subscription is empty";
        a.Reset(); // and resetting it leaves the handler in place
        event.Invoke(1);
        Subscription assigned;
        assigned = std::move(moved);
        event.Invoke(2);
        EXPECT_EQ(event.Count(), 1u);
    }
    event.Invoke(3);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(event.Count(), 0u);
}

TEST(EventTest, RemovedSubscriptionsAreDroppedNotKeptEmpty)
{
    Event<> event;
    for (int visit = 0; visit < 4000; ++visit) {
        Subscription s = event.Add([] {});
    }
    EXPECT_EQ(event.Capacity(), 0u) << "an event that never fires keeps nothing of old subscribers";
}

TEST(EventTest, HandlersRemovedOrAddedWhileRunning)
{
    Event<> event;
    std::vector<std::string> calls;
    Subscription second, late;
    Subscription first = event.Add([&] {
        calls.push_back("first");
        first.Reset();  // itself, while it runs
        second.Reset(); // and the next one, which is skipped
        late = event.Add([&] { calls.push_back("late"); });
    });
    second = event.Add([&] { calls.push_back("second"); });
    Subscription third = event.Add([&] { calls.push_back("third"); });
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(event.Capacity(), 2u) << "removed entries go once the event has run";
    calls.clear();
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "late"}));
}

TEST(EventTest, AnEventThatGoesFirstLeavesItsSubscriptionsEmpty)
{
    auto event = std::make_unique<Event<>>();
    Subscription s = event->Add([] {});
    EXPECT_TRUE(s);
    event.reset();
    EXPECT_FALSE(s);
    s.Reset(); // nothing to reach: no crash
}

TEST(EventTest, AnObjectDestroyedWithoutItsEventFiringLeavesNothingBehind)
{
    g_ticks.Clear();
    {
        Scene scene("Visit");
        scene.Activate();
        for (int i = 0; i < 50; ++i)
            scene.CreateObject("Follower")->AddComponent<Follower>();
        auto* kept = scene.CreateObject("Kept")->AddComponent<Follower>();
        g_ticks.Invoke(2);
        EXPECT_EQ(kept->seen, 2);
        EXPECT_EQ(g_ticks.Count(), 51u);
    }
    g_ticks.Invoke(1); // would reach freed components if the handlers stayed
    EXPECT_EQ(g_ticks.Capacity(), 0u);
}
