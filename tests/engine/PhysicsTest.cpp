// Abracadino — 2D physics: trigger enters and exits however things move, layers, bodies, queries.
#include "support/EngineFixture.h"

#include <algorithm>
#include <functional>
#include <set>

#include "engine/physics/Collider2D.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

// At this step a speed of 6 units/s is 0.1 units a step, the figure the moving tests are built on.
constexpr float Dt = 1.0f / 60;

// Writes "<object>+<other>" on enter and "<object>-<other>" on exit, with the step it happened in.
class TriggerLog : public Component {
public:
    // Both pointers lead into the fixture and are filled in by its Log helper. They must be set
    // before the first contact, since Note uses them without a check.
    std::vector<std::string>* events = nullptr;
    int* step = nullptr;
    std::function<void(Collider2D*)> onEnter;
    void OnTriggerEnter2D(Collider2D* other) override
    {
        // Written down before onEnter runs, because that callback may destroy either object and
        // the names would be gone.
        Note('+', other);
        if (onEnter)
            onEnter(other);
    }
    void OnTriggerExit2D(Collider2D* other) override { Note('-', other); }
    void Note(char sign, Collider2D* other)
    {
        // "21:E+P" reads: in step 21, E was told that P had entered. The two sides of a contact
        // write separate lines.
        events->push_back(std::to_string(*step) + ":" + gameObject()->name() + sign + other->gameObject()->name());
    }
};

// Shared ground for the physics tests: objects that log their contacts into one list, and a step
// counter that the test alone moves on.
class PhysicsTest : public test::EngineFixture {
protected:
    std::vector<std::string> events;
    int step = 0;

    void SetUp() override
    {
        EngineFixture::SetUp();
        // The physics state is static and outlives a test, so it is reset before the test as well
        // as after it.
        Physics2D::Reset();
    }
    void TearDown() override
    {
        EngineFixture::TearDown();
        Physics2D::Reset();
    }

    // One physics step and the end-of-frame flush, whether or not the frame steps physics itself.
    void Frame()
    {
        // Counted before the step, so callbacks from the first frame are stamped 1.
        ++step;
        Physics2D::Step(Dt);
        // Carries out destructions put off during the step, so the next frame starts without those
        // objects.
        SceneManager::FlushAll();
    }

    // The object comes with a TriggerLog but no collider: the caller adds a shape, and until then
    // it takes part in no contact.
    GameObject* Make(const std::string& name, Vec2 at, int layer = 0)
    {
        GameObject* go = scene().CreateObject(name);
        go->transform()->SetPosition(at);
        go->SetLayer(layer);
        Log(go);
        return go;
    }
    TriggerLog* Log(GameObject* go)
    {
        auto* log = go->AddComponent<TriggerLog>();
        log->events = &events;
        log->step = &step;
        return log;
    }
    GameObject* Player(Vec2 at = {0, 0}, bool trigger = false)
    {
        // Tests rely on the name "P" to find the player and on layer 10 to set which layers it
        // ignores.
        GameObject* p = Make("P", at, 10);
        p->AddComponent<CircleCollider2D>(0.5f)->isTrigger = trigger;
        return p;
    }
    // Keeps the order of the hits, so comparing the names checks the sorting as well as the
    // contents.
    static std::vector<std::string> Names(const std::vector<Collider2D*>& hits)
    {
        std::vector<std::string> out;
        for (auto* c : hits)
            out.push_back(c->gameObject()->name());
        return out;
    }
};

} // namespace

// A 1×1 box drifts left at 6 units/s from x = 3.05 through a circle of radius 0.5 at the origin:
// the two overlap from step 21 (x = 0.95) to step 40 (x = -0.95), whatever moves the box.
TEST_F(PhysicsTest, EntersOncePerOverlapStartAndExitsWhateverMovesTheObjects)
{
    // With its half width of 0.5, the box has its left edge at 0.55 in step 20 and at 0.45 in step
    // 21, inside the circle's 0.5. Its right edge is at -0.45 in step 40 and -0.55 in step 41,
    // where the exit comes. Both objects are told, including the one whose collider is no trigger.
    const std::vector<std::string> passing = {"21:E+P", "21:P+E", "41:E-P", "41:P-E"};
    struct Case {
        std::string mover;
        bool playerIsTrigger, boxIsTrigger;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"transform", false, true, passing},
        {"parent", false, true, passing},
        {"kinematic", false, true, passing},
        {"dynamic", false, true, passing},
        // The body is the parent's: its object hears about the child's contacts as well.
        {"parent body", false, true, {"21:E+P", "21:Group+P", "21:P+E", "41:E-P", "41:Group-P", "41:P-E"}},
        {"transform", true, false, passing}, // the trigger stands still, the solid moves
        {"transform", true, true, passing},
        // Standing at x = 1.575 and widening by 0.1 a step: its left edge reaches 0.5 at step 22.
        {"scale", false, true, {"22:E+P", "22:P+E"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mover + (c.playerIsTrigger ? " / trigger player" : "") + (c.boxIsTrigger ? " / trigger box" : ""));
        Physics2D::Reset();
        events.clear();
        step = 0;
        GameObject* player = Player({0, 0}, c.playerIsTrigger);
        GameObject* holder = scene().CreateObject("Group");
        // The growing box starts at 1.575 and its left edge is at 1.575 - 0.05k: 0.525 at step 21,
        // 0.475 at step 22. It is still widening over the player at step 50, so that case expects
        // no exit.
        GameObject* box = Make("E", {c.mover == "scale" ? 1.575f : 3.05f, 0});
        if (c.mover == "parent" || c.mover == "parent body") {
            holder->transform()->SetPosition({3.05f, 0});
            // The box is given a local position of zero afterwards, so it sits exactly on the
            // holder and moves only because the holder does.
            box->transform()->SetParent(holder->transform(), false);
            box->transform()->SetLocalPosition({0, 0, 0});
        }
        box->AddComponent<BoxCollider2D>(Vec2{1, 1})->isTrigger = c.boxIsTrigger;
        // Only this case listens on the holder; in the others it has no log and could not appear
        // among the events.
        if (c.mover == "parent body")
            Log(holder);
        if (c.mover == "kinematic" || c.mover == "dynamic" || c.mover == "parent body") {
            auto* rb = (c.mover == "parent body" ? holder : box)->AddComponent<Rigidbody2D>();
            rb->bodyType = c.mover == "kinematic" ? BodyType::Kinematic : BodyType::Dynamic;
            // Gravity is off so a dynamic body keeps to the same straight path as the others, and
            // -6 units/s gives the 0.1 a step used by the hand-moved cases.
            rb->gravityScale = 0;
            rb->velocity = {-6, 0};
        }
        // Fifty steps go well past the exit at 41, so a second enter or exit would show. Cases
        // with a body match no branch below: the physics step moves them.
        for (int k = 1; k <= 50; ++k) {
            float x = 3.05f - 0.1f * float(k);
            if (c.mover == "transform")
                box->transform()->SetPosition({x, 0});
            else if (c.mover == "parent")
                holder->transform()->SetPosition({x, 0});
            else if (c.mover == "scale")
                box->transform()->SetLocalScale({0.1f * float(k), 1, 1});
            Frame();
        }
        // The order of callbacks within a step is not part of the test. Sorting as text works
        // because the step numbers here have two digits throughout.
        std::sort(events.begin(), events.end());
        EXPECT_EQ(events, c.expected);
        // The box goes before its holder, which may be its parent. Destroying them at once leaves
        // nothing for the next case to touch.
        for (GameObject* go : {box, holder, player})
            SceneManager::DestroyImmediate(go);
    }
}

TEST_F(PhysicsTest, ReshapingOrReLayeringWhileOverlappingKeepsThePair)
{
    Player();
    // The box stays at least 0.5 from centre to edge whatever its angle, and the circle's radius
    // is at least 0.5, so at 0.8 apart they overlap through all the changes below.
    GameObject* box = Make("E", {0.8f, 0}, 3);
    auto* col = box->AddComponent<BoxCollider2D>(Vec2{1, 1});
    col->isTrigger = true;
    Frame();
    // One enter for each side; an ASSERT, as the later counts mean nothing without this starting
    // point.
    ASSERT_EQ(events.size(), 2u);
    // The player grows (as a giant power-up does), the box turns, changes layer and size: still one pair.
    for (int k = 0; k < 10; ++k) {
        SceneManager::Find("P")->transform()->SetLocalScale({1 + 0.1f * float(k), 1 + 0.1f * float(k), 1});
        box->transform()->SetLocalEulerAngles({0, 0, 9.0f * float(k)});
        // The first turn already leaves layer 3 for 4, and the layer then changes on every turn.
        // If a change of layer or shape dropped the contact and made it anew, extra exits and
        // enters would be counted.
        box->SetLayer(k % 2 ? 3 : 4);
        col->size = {1 + 0.05f * float(k), 1};
        Frame();
    }
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(Physics2D::GetStats().overlaps, 1);
    // Shrunk to nothing it leaves the world: that is an exit.
    box->transform()->SetLocalScale({0, 0, 1});
    Frame();
    // The two enters from the start and now two exits.
    EXPECT_EQ(events.size(), 4u);
    // Only the player is counted; a collider scaled to nothing has no shape in the world, though
    // its component is still enabled.
    EXPECT_EQ(Physics2D::GetStats().colliders, 1);
}

TEST_F(PhysicsTest, IgnoredLayerPairsNeverMeetAndTheMatrixCanChangeMidOverlap)
{
    Physics2D::IgnoreLayerCollision(10, 11);
    // Asked with the layers swapped, because ignoring a pair works both ways.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(11, 10));
    Player();
    GameObject* ignored = Make("I", {0.5f, 0}, 11);
    ignored->AddComponent<BoxCollider2D>()->isTrigger = true;
    GameObject* other = Make("O", {-0.5f, 0}, 12);
    other->AddComponent<BoxCollider2D>()->isTrigger = true;
    Frame();
    Frame();
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"1:I+O", "1:O+I", "1:O+P", "1:P+O"}));

    events.clear();
    Physics2D::IgnoreLayerCollision(10, 11, false);
    Frame();
    Physics2D::IgnoreLayerCollision(10, 11, true);
    Frame();
    std::sort(events.begin(), events.end());
    // Nobody moved. Allowing the pair is enough to give an enter in step 3, and ignoring it again
    // an exit in step 4.
    EXPECT_EQ(events, (std::vector<std::string>{"3:I+P", "3:P+I", "4:I-P", "4:P-I"}));
}

TEST_F(PhysicsTest, DisabledColliderGivesNoContactAndNoQueryHitUntilEnabledAgain)
{
    Player();
    GameObject* box = Make("E", {0.5f, 0}, 0);
    auto* col = box->AddComponent<BoxCollider2D>();
    col->isTrigger = true;
    // Disabled before the first step, so the collider has never been in a contact when the queries
    // look for it.
    col->SetEnabled(false);
    Frame();
    EXPECT_TRUE(events.empty());
    // The point is inside the box, which covers 0 to 1, but outside the player's radius of 0.5, so
    // E is the only possible answer.
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.9f, 0})), std::vector<std::string>{});

    col->SetEnabled(true);
    // Asked with no step since the collider was enabled: queries must take in the change by
    // themselves.
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.9f, 0})), std::vector<std::string>{"E"});
    Frame();
    col->SetEnabled(false);
    Frame();
    box->SetActive(false); // already off: nothing more
    Frame();
    std::sort(events.begin(), events.end());
    // Step 1 ran with the collider off, step 2 brought the enters and step 3 the exits. Step 4,
    // after the whole object was switched off, adds none.
    EXPECT_EQ(events, (std::vector<std::string>{"2:E+P", "2:P+E", "3:E-P", "3:P-E"}));
    EXPECT_EQ(Physics2D::OverlapPoint({0.9f, 0}), nullptr);

    // The object switched off (rather than the collider): the other side hears the exit.
    events.clear();
    box->SetActive(true);
    col->SetEnabled(true);
    Frame();
    box->SetActive(false);
    Frame();
    std::sort(events.begin(), events.end());
    // Disabling a collider tells both sides, but an inactive object gets no callbacks, so E's own
    // exit is absent from step 6.
    EXPECT_EQ(events, (std::vector<std::string>{"5:E+P", "5:P+E", "6:P-E"}));
}

TEST_F(PhysicsTest, CallbacksThatDestroyObjectsAreSafe)
{
    // Three letters reach the player in one step. A destroys itself (deferred). Of B and C, the
    // player destroys the first it meets at once and switches the other off before its turn.
    GameObject* player = Player();
    // The letters are 0.4 from the player's centre and have a radius of 0.2, so all overlap it.
    // The nearest two are about 0.57 apart, more than 0.4, so they do not touch each other.
    GameObject* a = Make("A", {0.4f, 0}, 0);
    GameObject* b = Make("B", {-0.4f, 0}, 0);
    GameObject* c = Make("C", {0, 0.4f}, 0);
    for (GameObject* go : {a, b, c})
        go->AddComponent<CircleCollider2D>(0.2f)->isTrigger = true;
    // Destroy waits for the flush at the end of the frame, so A can still be named in this step's
    // events.
    a->GetComponent<TriggerLog>()->onEnter = [a](Collider2D*) { SceneManager::Destroy(a); };
    Ref<GameObject> bRef(b), cRef(c);
    std::string met;
    // Acts once, on whichever of B and C comes first: A is passed over, and a filled met turns
    // later calls away.
    player->GetComponent<TriggerLog>()->onEnter = [&met, bRef, cRef](Collider2D* other) {
        GameObject* go = other->gameObject();
        if (!met.empty() || (go != bRef.Get() && go != cRef.Get()))
            return;
        // Copied before the object is freed two statements later.
        met = go->name();
        (go == bRef.Get() ? cRef : bRef)->SetActive(false);
        SceneManager::DestroyImmediate(go);
    };
    Frame();
    Frame();
    Frame();
    ASSERT_FALSE(met.empty());
    // Which of the two comes first depends on the order of contacts, so the test finds out instead
    // of assuming one.
    const std::string skipped = met == "B" ? "C" : "B";
    auto count = [&](const std::string& e) { return std::count(events.begin(), events.end(), e); };
    EXPECT_EQ(count("1:P+A"), 1);
    EXPECT_EQ(count("1:A+P"), 1);
    EXPECT_EQ(count("1:P+" + met), 1);
    // The letter switched off before its turn must not appear at all, neither as the one told nor
    // as the other side.
    for (const auto& e : events)
        EXPECT_EQ(e.find(skipped), std::string::npos) << e;
    // Three events are certain: P+A, A+P and the player's enter with the letter it met. A fourth
    // appears only if that letter heard of the player before being destroyed.
    EXPECT_EQ(events.size(), 3u + (count("1:" + met + "+P"))); // no exits from freed objects
    EXPECT_EQ(Physics2D::GetStats().colliders, 1);
    EXPECT_EQ(Physics2D::GetStats().overlaps, 0);
}

TEST_F(PhysicsTest, SceneLoadThatDestroysEverythingLeavesTheWorldConsistent)
{
    // Only registers how to build the scene; it is built when the load is processed.
    SceneManager::Register("PhysicsFull", [](Scene& s) {
        for (int i = 0; i < 20; ++i) {
            GameObject* go = s.CreateObject(std::string("E").append(std::to_string(i)));
            go->transform()->SetPosition({0.1f * float(i), 0});
            go->AddComponent<BoxCollider2D>()->isTrigger = true;
            // Every fourth box carries a body of its own, so the load has to clear away both kinds
            // of collider.
            if (i % 4 == 0)
                go->AddComponent<Rigidbody2D>()->gravityScale = 0;
        }
    });
    GameObject* keeper = Player();
    // Without this the player would go with the old scene and there would be nothing for the boxes
    // to meet.
    DontDestroyOnLoad(keeper);
    SceneManager::LoadScene("PhysicsFull");
    SceneManager::ProcessLoads();
    Frame();
    // Box i has its left edge at 0.1i - 0.5, which is within the player's 0.5 up to i = 10. Boxes
    // 0 to 10 make 11, the last one just touching.
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](auto& e) { return e.find(":P+") != std::string::npos; }), 11);
    EXPECT_EQ(Physics2D::GetStats().colliders, 21);

    SceneManager::LoadScene("TestScene");
    SceneManager::ProcessLoads();
    // Cleared after the load and before the step, so only what the step itself says about the
    // freed boxes is judged.
    events.clear();
    Frame();
    EXPECT_TRUE(events.empty()); // the freed letters have no exit to give
    auto stats = Physics2D::GetStats();
    EXPECT_EQ(stats.colliders, 1);
    // The player has no Rigidbody2D, yet one body is counted: the world needs one to carry its
    // collider.
    EXPECT_EQ(stats.bodies, 1);
    EXPECT_EQ(stats.overlaps, 0);
    EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0, 0}, 5)), std::vector<std::string>{"P"});
}

TEST_F(PhysicsTest, DynamicBodiesFallByTheirGravityScaleAndRestOnSolids)
{
    struct Case {
        float gravityScale;
        float yAfterOneSecond; // Box2D integrates velocity first: g·dt²·n(n+1)/2
    };
    // For full gravity this is 9.81 · 1830 / 3600, about 4.987 units down. The exact fall would be
    // 4.905, so the tolerance of 0.001 also tells the order of integration.
    const Case cases[] = {{1, -9.81f * Dt * Dt * 60 * 61 / 2}, {0.5f, -9.81f * 0.5f * Dt * Dt * 60 * 61 / 2}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gravityScale);
        GameObject* go = Make("Ball", {0, 0});
        go->AddComponent<CircleCollider2D>(0.25f);
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->gravityScale = c.gravityScale;
        for (int i = 0; i < 60; ++i)
            Frame();
        EXPECT_NEAR(go->transform()->position().y, c.yAfterOneSecond, 1e-3f);
        // The world's speed is copied back into the component: after 60 steps of 1/60 s it is g
        // times the scale.
        EXPECT_NEAR(rb->velocity.y, -9.81f * c.gravityScale, 1e-3f);
        // The cases share the starting point, so a ball left behind would collide with the next
        // one.
        SceneManager::DestroyImmediate(go);
    }

    GameObject* floor = Make("Floor", {0, -3});
    floor->AddComponent<BoxCollider2D>(Vec2{10, 1});
    GameObject* ball = Make("Ball", {0, 0});
    ball->AddComponent<CircleCollider2D>(0.25f);
    ball->AddComponent<Rigidbody2D>();
    for (int i = 0; i < 180; ++i)
        Frame();
    // The floor's top is at -3 + 0.5 = -2.5 and the ball's radius is 0.25. The tolerance leaves
    // room for the small overlap the solver lets resting bodies keep.
    EXPECT_NEAR(ball->transform()->position().y, -2.25f, 0.02f);
    EXPECT_TRUE(events.empty()); // solids collide, they do not trigger
}

TEST_F(PhysicsTest, QueriesFollowTheExactShapesAndTheLayerMask)
{
    // A box 1×1 scaled (2, 1) and turned 45°; a circle of radius 0.5 scaled by 2; a trigger box.
    GameObject* box = Make("Box", {0, 0}, 1);
    box->transform()->SetLocalScale({2, 1, 1});
    box->transform()->SetLocalEulerAngles({0, 0, 45});
    box->AddComponent<BoxCollider2D>();
    GameObject* circle = Make("Circle", {3, 0}, 2);
    // Only the z changes: it puts the circle ahead of the box, which was made first, when both are
    // hit.
    circle->transform()->SetPosition({3, 0, -1});
    circle->transform()->SetLocalScale({2, 2, 1});
    circle->AddComponent<CircleCollider2D>(0.5f);
    GameObject* trigger = Make("Trigger", {0, 3}, 3);
    trigger->AddComponent<BoxCollider2D>()->isTrigger = true;

    // Masks hold one bit per layer number, so l2 | l3 leaves out the box on layer 1.
    const int all = Physics2D::AllLayers, l1 = 1 << 1, l2 = 1 << 2, l3 = 1 << 3;
    struct PointCase {
        Vec2 at;
        float radius; // 0: a point query
        int mask;
        std::vector<std::string> hits;
    };
    // The turned box reaches 1 along its diagonal and 0.5 across it. The point (0.6, 0.6) is 0.85
    // along, so inside; (0.3, -0.5) is 0.57 across, so outside. From (1.6, 0) the box is 0.645
    // away and the circle's edge 0.4, so a radius of 0.5 finds only the circle and 0.7 both.
    const PointCase points[] = {
        {{0.6f, 0.6f}, 0, all, {"Box"}},
        {{0.3f, -0.5f}, 0, all, {}}, // inside the turned box's bounds, outside the box
        {{0.6f, 0.6f}, 0, l2 | l3, {}},
        {{3.9f, 0}, 0, all, {"Circle"}},
        {{3, 1.1f}, 0, all, {}},
        {{0.4f, 3.4f}, 0, l3, {"Trigger"}},
        {{1.6f, 0}, 0.5f, all, {"Circle"}},
        {{1.6f, 0}, 0.7f, all, {"Circle", "Box"}}, // lowest z first
        {{1.6f, 0}, 0.7f, l1, {"Box"}},
        {{0.2f, 1.8f}, 0.75f, all, {"Trigger"}}, // 0.756 from the box's top corner
        {{0.2f, 1.8f}, 0.8f, all, {"Box", "Trigger"}},
    };
    for (const auto& q : points) {
        SCOPED_TRACE(testing::Message() << "(" << q.at.x << ", " << q.at.y << ") r " << q.radius << " mask " << q.mask);
        auto hits = q.radius > 0 ? Physics2D::OverlapCircleAll(q.at, q.radius, q.mask)
                                 : Physics2D::OverlapPointAll(q.at, q.mask);
        EXPECT_EQ(Names(hits), q.hits);
        // The single query must agree with the front of the list, and give null where the list is
        // empty.
        Collider2D* first = q.radius > 0 ? Physics2D::OverlapCircle(q.at, q.radius, q.mask)
                                         : Physics2D::OverlapPoint(q.at, q.mask);
        EXPECT_EQ(first ? first->gameObject()->name() : std::string(), q.hits.empty() ? "" : q.hits.front());
    }

    struct RayCase {
        Vec2 origin, direction;
        int mask;
        const char* hit;
        float distance;
        Vec2 normal;
    };
    // The box's upper left side is the line y = x + 0.707, so the ray at y = 0.6 meets it at x =
    // -0.107, having gone 4.893. The second direction has length 2 but the distance is still 7, in
    // world units. A ray that starts inside a shape reports distance 0 and a normal opposite to
    // its direction.
    const RayCase rays[] = {
        {{-5, 0.6f}, {1, 0}, all, "Box", 5 + 0.6f - 0.70710678f, {-0.70710678f, 0.70710678f}},
        {{-5, 0}, {2, 0}, l2, "Circle", 7, {-1, 0}},
        {{3, 0}, {0, 1}, all, "Circle", 0, {0, -1}}, // starts inside
        {{-5, 5}, {1, 0}, all, "", 0, {}},
        {{0, 6}, {0, -1}, l3, "Trigger", 2.5f, {0, 1}},
    };
    for (const auto& r : rays) {
        SCOPED_TRACE(testing::Message() << "ray from (" << r.origin.x << ", " << r.origin.y << ")");
        RaycastHit2D hit = Physics2D::Raycast(r.origin, r.direction, 20, r.mask);
        // A miss converts to false and is compared as an empty name, matching the "" in the table.
        EXPECT_EQ(hit ? hit.collider->gameObject()->name() : std::string(), r.hit);
        if (!hit)
            continue;
        EXPECT_NEAR(hit.distance, r.distance, 1e-4f);
        EXPECT_NEAR(hit.normal.x, r.normal.x, 1e-4f);
        EXPECT_NEAR(hit.normal.y, r.normal.y, 1e-4f);
        // The direction is normalised here as well, or the ray given as (2, 0) would be expected
        // at twice its distance.
        Vec2 expected = r.origin + r.direction.Normalized() * r.distance;
        EXPECT_NEAR(hit.point.x, expected.x, 1e-4f);
        EXPECT_NEAR(hit.point.y, expected.y, 1e-4f);
    }

    // Queries see the scene as it is now, before any step: a move and a newcomer are found.
    circle->transform()->SetPosition({-6, -3, -1});
    GameObject* late = Make("Late", {6, -3}, 2);
    late->AddComponent<CircleCollider2D>(0.5f);
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({-6, -3})), std::vector<std::string>{"Circle"});
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({6, -3})), std::vector<std::string>{"Late"});
    // The circle's old place must be empty too, not just its new one filled.
    EXPECT_EQ(Physics2D::OverlapPoint({3.9f, 0}), nullptr);
}

namespace {

// The other side of each pair an object has been told about, kept from its own callbacks.
class PairBook : public Component {
public:
    // One set shared by all the books. An entry is (own slot, other's slot), so a contact that
    // both sides know of is two entries, and a side that was not told is missed.
    std::set<std::pair<uint32_t, uint32_t>>* open = nullptr;
    bool* broken = nullptr;
    void OnTriggerEnter2D(Collider2D* other) override
    {
        if (!open->insert(Key(other)).second)
            *broken = true; // entered twice without an exit
    }
    void OnTriggerExit2D(Collider2D* other) override
    {
        if (open->erase(Key(other)) == 0)
            *broken = true; // an exit without an enter
    }
    std::pair<uint32_t, uint32_t> Key(Collider2D* other) const
    {
        // The object's own slot comes first; forget in the test below depends on that order to
        // close one side only.
        return {gameObject()->GetComponent<Collider2D>()->Id().slot, other->Id().slot};
    }
};

// A collider's shape in world space, worked out from its transform alone.
struct WorldShape {
    // Says which fields count: center and radius for a circle, the four corners in v for a box.
    bool circle = false;
    Vec2 v[4];
    Vec2 center;
    float radius = 0;
};

// Fills out and returns whether the shape is big enough to be in the world. The other helpers are
// to be used only after a true.
bool ShapeOf(Collider2D* c, WorldShape& out)
{
    Affine m = c->transform()->LocalToWorld();
    if (auto* circle = dynamic_cast<CircleCollider2D*>(c)) {
        out.circle = true;
        out.center = circle->WorldCenter();
        out.radius = circle->WorldRadius();
        return out.radius > 1e-3f;
    }
    auto* box = static_cast<BoxCollider2D*>(c);
    Vec2 h = box->size * 0.5f;
    // Listed going round the box, since the helpers below take corner i and the one after it as an
    // edge. A mirrored scale reverses the direction but not the neighbours.
    Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    for (int i = 0; i < 4; ++i)
        out.v[i] = m.Apply(corners[i] + c->offset);
    // The cross product of the two edges at corner 0 is the area. A zero scale on either axis
    // makes it 0, and the box then counts as absent.
    Vec2 e1 = out.v[1] - out.v[0], e3 = out.v[3] - out.v[0];
    return std::fabs(e1.x * e3.y - e1.y * e3.x) > 1e-3f;
}

// For two boxes only: convex shapes are apart exactly when some edge normal shows a gap between
// their shadows on it. A circle's corners are unset and would give a wrong answer.
bool Separated(const WorldShape& a, const WorldShape& b)
{
    // Axes: the edge normals of both quads.
    for (const WorldShape* s : {&a, &b})
        for (int i = 0; i < 4; ++i) {
            // The normal is not made unit length, because both shadows stretch by the same factor
            // and only their order matters.
            Vec2 e = s->v[(i + 1) % 4] - s->v[i];
            Vec2 n{-e.y, e.x};
            float a0 = 1e30f, a1 = -1e30f, b0 = 1e30f, b1 = -1e30f;
            for (Vec2 p : a.v) a0 = std::min(a0, Vec2::Dot(p, n)), a1 = std::max(a1, Vec2::Dot(p, n));
            for (Vec2 p : b.v) b0 = std::min(b0, Vec2::Dot(p, n)), b1 = std::max(b1, Vec2::Dot(p, n));
            // Strictly less, so shapes that just touch count as meeting, as the circles do in
            // Meet.
            if (a1 < b0 || b1 < a0)
                return true;
        }
    return false;
}

float DistanceToQuad(Vec2 p, const WorldShape& q)
{
    bool inside = true;
    float best = 1e30f;
    float turn = 0;
    for (int i = 0; i < 4; ++i) {
        Vec2 a = q.v[i], b = q.v[(i + 1) % 4], e = b - a;
        // The sign tells which side of the edge the point is on. A point inside is on the same
        // side of all four, and comparing with the first edge's sign works for either direction
        // round the box.
        float cross = e.x * (p.y - a.y) - e.y * (p.x - a.x);
        if (i == 0)
            turn = cross;
        else if ((cross > 0) != (turn > 0))
            inside = false;
        // The nearest point of the edge, held between its ends. For an edge from (0, 0) to (2, 0)
        // and the point (3, 1), 6/4 is held to 1, so the distance is to the corner (2, 0). The
        // area check in ShapeOf rules out edges of zero length.
        float t = std::clamp(Vec2::Dot(p - a, e) / Vec2::Dot(e, e), 0.0f, 1.0f);
        best = std::min(best, Vec2::Distance(p, a + e * t));
    }
    return inside ? 0 : best;
}

// Picks the test by the kinds of shape; for a mixed pair the circle is sorted out first, so the
// order of the arguments does not matter.
bool Meet(const WorldShape& a, const WorldShape& b)
{
    if (a.circle && b.circle)
        return Vec2::Distance(a.center, b.center) <= a.radius + b.radius;
    if (a.circle || b.circle) {
        const WorldShape& c = a.circle ? a : b;
        const WorldShape& q = a.circle ? b : a;
        return DistanceToQuad(c.center, q) <= c.radius;
    }
    return !Separated(a, b);
}

} // namespace

// Hundreds of frames of everything at once — drifting, teleports, turns, rescales to nothing,
// re-parenting, layers, trigger flags, switching off, destroying and creating — against a
// brute-force answer from the transforms: every object has been told of exactly the pairs it
// is in, once.
TEST_F(PhysicsTest, TellsEveryObjectExactlyThePairsItIsIn)
{
    // Some overlapping pairs must stay silent, and objects move in and out of these layers during
    // the run.
    Physics2D::IgnoreLayerCollision(1, 2);
    std::set<std::pair<uint32_t, uint32_t>> open;
    bool broken = false;
    std::vector<Ref<GameObject>> objects;
    GameObject* group = scene().CreateObject("Group");
    // About half circles and half boxes, seven in ten of them triggers. A tenth get a kinematic
    // body, a tenth a weightless dynamic one, and the rest none.
    auto spawn = [&] {
        GameObject* go = scene().CreateObject("X");
        go->transform()->SetPosition({Random::Range(-4.0f, 4.0f), Random::Range(-2.0f, 2.0f)});
        Collider2D* c = Random::Value() < 0.5f ? static_cast<Collider2D*>(go->AddComponent<CircleCollider2D>(Random::Range(0.1f, 0.6f)))
                                               : static_cast<Collider2D*>(go->AddComponent<BoxCollider2D>(Vec2{Random::Range(0.1f, 1.2f), Random::Range(0.1f, 1.2f)}));
        c->isTrigger = Random::Value() < 0.7f;
        go->SetLayer(Random::Range(0, 3));
        float kind = Random::Value();
        if (kind < 0.1f) {
            auto* rb = go->AddComponent<Rigidbody2D>();
            rb->bodyType = BodyType::Kinematic;
            rb->velocity = {Random::Range(-2.0f, 2.0f), 0};
        } else if (kind < 0.2f) {
            auto* rb = go->AddComponent<Rigidbody2D>();
            rb->gravityScale = 0;
            rb->velocity = {0, Random::Range(-1.0f, 1.0f)};
        }
        auto* book = go->AddComponent<PairBook>();
        book->open = &open;
        book->broken = &broken;
        objects.push_back(go);
    };
    // What an object switched off or destroyed is no longer told about: its own side is closed.
    auto forget = [&](GameObject* go) {
        uint32_t slot = go->GetComponent<Collider2D>()->Id().slot;
        // Only entries where the object is the one told are dropped. The other side's entry stays
        // and must be removed by a real exit callback, or the comparison fails. Called before the
        // object changes, while its collider can still be looked up.
        std::erase_if(open, [&](auto& k) { return k.first == slot; });
    };
    for (int i = 0; i < 40; ++i)
        spawn();

    int mismatches = 0;
    for (int frame = 0; frame < 600 && mismatches < 5; ++frame) {
        // The swaying group moves its children without touching their own local positions, so
        // contacts have to follow a parent's motion too.
        group->transform()->SetPosition({std::sin(float(frame) * 0.05f), 0});
        // By index, because spawn adds to objects inside the loop and would break iterators. A
        // newcomer is visited in the same frame.
        for (size_t k = 0; k < objects.size(); ++k) {
            GameObject* go = objects[k].Get();
            if (!go || go->IsDestroyed())
                continue;
            // Half of them drift (as a level scrolls), the others stay put unless pushed.
            Transform* t = go->transform();
            if (k % 2 == 0) {
                Vec3 p = t->position();
                // Past the left end at -4.5 an object jumps 9 units to the right end, which keeps
                // the field crowded for the whole run.
                p.x -= 0.03f;
                if (p.x < -4.5f)
                    p.x += 9;
                t->SetPosition(p);
            }
            // One draw picks at most one change, each branch taking the band above the previous
            // limit: below 0.02 a teleport, from 0.02 to 0.04 a turn and rescale, and so on. From
            // 0.1 up, nine times in ten, nothing happens.
            float r = Random::Value();
            auto* c = go->GetComponent<Collider2D>();
            if (r < 0.02f) {
                t->SetPosition({Random::Range(-4.0f, 4.0f), Random::Range(-2.0f, 2.0f), 0});
            } else if (r < 0.04f) {
                t->SetLocalEulerAngles({0, 0, Random::Range(0.0f, 360.0f)});
                // One time in ten the width becomes zero: the collider drops out of the world and
                // returns at a later rescale.
                float s = Random::Value() < 0.1f ? 0.0f : Random::Range(0.3f, 2.0f);
                t->SetLocalScale({s, Random::Range(0.3f, 2.0f), 1});
            } else if (r < 0.05f) {
                c->SetEnabled(!c->enabled()); // the object still hears about it: no forgetting
            } else if (r < 0.06f) {
                // Only on the way off: an object being switched on has an empty side already and
                // must hear its enters afresh.
                if (go->activeSelf())
                    forget(go);
                go->SetActive(!go->activeSelf());
            } else if (r < 0.065f) {
                // Its side is closed before Destroy, and a replacement is spawned so the number of
                // objects stays level.
                forget(go);
                SceneManager::Destroy(go);
                spawn();
            } else if (r < 0.075f) {
                c->isTrigger = !c->isTrigger;
            } else if (r < 0.085f) {
                go->SetLayer(Random::Range(0, 3));
            } else if (r < 0.095f) {
                t->SetParent(t->parent() ? nullptr : group->transform(), true);
            } else if (r < 0.1f) {
                if (auto* box = dynamic_cast<BoxCollider2D*>(c))
                    box->size = {Random::Range(0.1f, 1.5f), Random::Range(0.1f, 1.5f)};
            }
        }
        Frame();

        // Collected after the frame, so the expected answer uses the positions that bodies were
        // moved to by the step.
        std::vector<Collider2D*> live;
        for (auto& ref : objects)
            if (GameObject* go = ref.Get(); go && !go->IsDestroyed() && go->activeInHierarchy())
                if (auto* c = go->GetComponent<Collider2D>(); c && c->enabled())
                    live.push_back(c);
        std::set<std::pair<uint32_t, uint32_t>> expected;
        for (size_t i = 0; i < live.size(); ++i)
            for (size_t j = i + 1; j < live.size(); ++j) {
                Collider2D* a = live[i];
                Collider2D* b = live[j];
                WorldShape sa, sb;
                // Contacts need a trigger on at least one side and layers that do not ignore each
                // other. The ShapeOf calls also fill sa and sb, so they must stand before Meet.
                if (!(a->isTrigger || b->isTrigger) || Physics2D::GetIgnoreLayerCollision(a->layer(), b->layer()) ||
                    !ShapeOf(a, sa) || !ShapeOf(b, sb) || !Meet(sa, sb))
                    continue;
                // Entered in both directions, as the two objects keep separate entries.
                expected.insert({a->Id().slot, b->Id().slot});
                expected.insert({b->Id().slot, a->Id().slot});
            }
        if (expected != open || broken) {
            ++mismatches;
            std::string diff;
            for (auto& k : expected)
                if (!open.count(k))
                    diff += " missing " + std::to_string(k.first) + "->" + std::to_string(k.second);
            for (auto& k : open)
                if (!expected.count(k))
                    diff += " extra " + std::to_string(k.first) + "->" + std::to_string(k.second);
            ADD_FAILURE() << "frame " << frame << ": " << open.size() << " pairs told, " << expected.size()
                          << " expected" << (broken ? ", and an enter or exit out of turn" : "") << diff;
            // The record is put right after a failure, so one missed callback is reported once
            // rather than in every frame that follows, and the limit of five covers separate
            // mistakes.
            open = expected;
            broken = false;
        }
    }
}
