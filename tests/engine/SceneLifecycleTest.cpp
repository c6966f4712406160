// Abracadino — objects, components and scenes: hook order, Start once, destruction, handles.
#include "support/EngineFixture.h"

#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

// Null outside a running LifecycleTest; Recorder then drops its notes.
std::vector<std::string>* g_events = nullptr;

// Turns each hook into an entry "id.Hook" in the running test's list, so a whole frame's order can
// be compared as one vector.
class Recorder : public Component {
public:
    std::string id;
    explicit Recorder(std::string name) : id(std::move(name)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const char* hook) { if (g_events) g_events->push_back(id + "." + hook); }
};

class LifecycleTest : public test::EngineFixture {
protected:
    std::vector<std::string> events;
    void SetUp() override
    {
        EngineFixture::SetUp();
        // Set after the base SetUp, so the list belongs to this test before its body adds the
        // first Recorder.
        g_events = &events;
    }
    void TearDown() override
    {
        // The base goes first, so a hook that runs while the fixture is being taken down still
        // writes into a live vector. The pointer is cleared before that vector is destroyed with
        // the fixture.
        EngineFixture::TearDown();
        g_events = nullptr;
    }
};

} // namespace

TEST_F(LifecycleTest, HooksRunInOrderAndStartOnce)
{
    auto* go = scene().CreateObject("A");
    go->AddComponent<Recorder>("a");
    Step(2);
    // The first frame accounts for everything up to the first LateUpdate. The second adds only
    // Update and LateUpdate, which shows that Start does not repeat.
    std::vector<std::string> expected = {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate",
                                         "a.Update", "a.LateUpdate"};
    EXPECT_EQ(events, expected);

    events.clear();
    go->SetActive(false);
    // A frame spent inactive must add nothing, so OnDisable is followed directly by OnEnable.
    // Waking again brings neither a second Awake nor a second Start.
    Step();
    go->SetActive(true);
    Step();
    expected = {"a.OnDisable", "a.OnEnable", "a.Update", "a.LateUpdate"};
    EXPECT_EQ(events, expected);
}

TEST_F(LifecycleTest, InactiveParentSilencesChildrenAndWakesThemLater)
{
    auto* parent = scene().CreateObject("P");
    // Must come before the child is made: the test is about a component added when its object is
    // already inactive through its parent.
    parent->SetActive(false);
    auto* child = scene().CreateObject("C", parent->transform());
    child->AddComponent<Recorder>("c");
    Step();
    EXPECT_TRUE(events.empty()) << "a child of an inactive object gets no hooks, not even Awake";
    // Enabling the parent gives the child the full first-time sequence, Awake and Start included,
    // since neither has run yet.
    parent->SetActive(true);
    Step();
    std::vector<std::string> expected = {"c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"};
    EXPECT_EQ(events, expected);
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheFlushAndHandlesThenReadEmpty)
{
    auto* go = scene().CreateObject("A");
    auto* rec = go->AddComponent<Recorder>("a");
    auto* child = scene().CreateObject("Child", go->transform());
    // The handles are taken while the objects exist. The raw pointers dangle after the flush, so
    // the checks afterwards go through the handles.
    Ref<GameObject> handle(go);
    Ref<Recorder> recHandle(rec);
    Ref<GameObject> childHandle(child);
    Step();
    events.clear();

    // Asks for the destruction from within Update, in the middle of a frame. In later frames the
    // handle reads empty and the condition skips the call.
    struct Killer : Component {
        Ref<GameObject> target;
        void Update() override
        {
            if (target) {
                SceneManager::Destroy(target.Get());
                // Still there for the rest of this frame, as a script expects.
                EXPECT_TRUE(bool(target));
            }
        }
    };
    // The target is filled in after AddComponent but before the first Step, so Killer's first
    // Update already sees it.
    scene().CreateObject("K")->AddComponent<Killer>()->target = handle;
    Step();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(recHandle);
    EXPECT_FALSE(childHandle) << "children go with their parent";
    ASSERT_GE(events.size(), 2u);
    // Only the last two entries are compared, so the update hooks that ran earlier in the same
    // frame do not matter.
    EXPECT_EQ(events[events.size() - 2], "a.OnDisable");
    EXPECT_EQ(events.back(), "a.OnDestroy");
    EXPECT_EQ(scene().Find("A"), nullptr);
}

TEST_F(LifecycleTest, AStaleHandleNeverFindsTheSlotsNextTenant)
{
    auto* a = scene().CreateObject("A");
    Ref<GameObject> old(a);
    // Takes effect within the call, so the slot may be free by the time B is created, with no Step
    // between.
    scene().DestroyImmediate(a);
    auto* b = scene().CreateObject("B"); // likely reuses the slot
    EXPECT_FALSE(old);
    // B's own handle works, so the old one reads empty because it is stale, not because the slot
    // holds nothing.
    EXPECT_TRUE(Ref<GameObject>(b));
}

TEST_F(LifecycleTest, SceneScriptsWakeOnlyOnceTheWholeSceneExists)
{
    // Looks for an object that the builder creates after this component. If Awake ran inside
    // AddComponent, the search would come too early and found would stay false.
    struct FindsLater : Component {
        bool found = false;
        void Awake() override { found = SceneManager::Find("Later") != nullptr; }
    };
    FindsLater* probe = nullptr;
    // The builder runs only when the scene is loaded, during the Step below, and writes probe
    // through the captured reference, so probe is null until then.
    SceneManager::Register("Built", [&](Scene& s) {
        probe = s.CreateObject("Early")->AddComponent<FindsLater>();
        s.CreateObject("Later");
    });
    SceneManager::LoadScene("Built");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "TestScene") << "loading waits for the end of the frame";
    Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Built");
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->found);
}

TEST_F(LifecycleTest, PersistentObjectsSurviveLoadsAndOthersAreDestroyed)
{
    auto* keep = scene().CreateObject("Keep");
    keep->AddComponent<Recorder>("keep");
    auto* drop = scene().CreateObject("Drop");
    drop->AddComponent<Recorder>("drop");
    DontDestroyOnLoad(keep);
    // Taken before the load, because drop may no longer be dereferenced after it.
    Ref<GameObject> keepRef(keep), dropRef(drop);
    Step();
    events.clear();
    // The next scene is empty, so a "Keep" found afterwards can only be the object carried over.
    SceneManager::Register("Next", [](Scene&) {});
    Load("Next");
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(dropRef);
    EXPECT_NE(SceneManager::Find("Keep"), nullptr);
    EXPECT_NE(std::find(events.begin(), events.end(), "drop.OnDestroy"), events.end());
    EXPECT_EQ(std::find(events.begin(), events.end(), "keep.OnDestroy"), events.end());
}

TEST_F(LifecycleTest, BackgroundLoadWaitsForActivation)
{
    SceneManager::Register("Held", [](Scene& s) { s.CreateObject("HeldObject"); });
    auto op = SceneManager::LoadSceneAsync("Held");
    op->allowSceneActivation = false;
    // However many frames pass, a held load stops at 0.9, is not done and leaves the old scene
    // active.
    Step(5);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "TestScene");
    op->allowSceneActivation = true;
    // The release is acted on in the next step: the switch, the builder's objects and isDone all
    // arrive together.
    Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Held");
    EXPECT_NE(SceneManager::Find("HeldObject"), nullptr);
}

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartNextFrame)
{
    struct Spawner : Component {
        bool spawned = false;
        void Update() override
        {
            // Without the flag a new Recorder would be added on each frame and the exact
            // comparison below would fail.
            if (!spawned) {
                spawned = true;
                gameObject()->AddComponent<Recorder>("late");
            }
        }
    };
    scene().CreateObject("S")->AddComponent<Spawner>();
    Step();
    // Awake and OnEnable come at once, still within the spawning frame. Start waits, and Update
    // and LateUpdate are absent from that frame as well.
    std::vector<std::string> expected = {"late.Awake", "late.OnEnable"};
    EXPECT_EQ(events, expected);
    Step();
    EXPECT_EQ(events[2], "late.Start");
}

TEST_F(LifecycleTest, TransformChainsPositionRotationAndScale)
{
    auto* parent = scene().CreateObject("P");
    parent->transform()->SetLocalPosition({2, 1, 0});
    parent->transform()->SetLocalEulerAngles({0, 0, 90});
    parent->transform()->SetLocalScale({2, 2, 1});
    auto* child = scene().CreateObject("C", parent->transform());
    child->transform()->SetLocalPosition({1, 0, 0});
    // Scale applies first, then rotation, then position: (1,0,0) becomes (2,0,0), turned 90
    // degrees about z it is (0,2,0), and moved by the parent's (2,1,0) it is (2,3,0).
    Vec3 p = child->transform()->position();
    EXPECT_NEAR(p.x, 2, 1e-5);
    EXPECT_NEAR(p.y, 3, 1e-5);
    // Takes a world position, so the local one has to be worked back through the parent: here it
    // becomes (-0.5, 1, 0).
    child->transform()->SetPosition({0, 0, 0});
    EXPECT_NEAR(child->transform()->position().x, 0, 1e-5);
    EXPECT_NEAR(child->transform()->position().y, 0, 1e-5);
    // Re-parenting keeps the world place.
    child->transform()->SetParent(nullptr);
    // Without a parent, local and world are the same, so x must now be 0. Keeping the old local
    // value would leave -0.5.
    EXPECT_NEAR(child->transform()->localPosition().x, 0, 1e-5);
    EXPECT_EQ(parent->transform()->Find("C"), nullptr);
}

TEST_F(LifecycleTest, ChildrenLiveInTheirParentsSceneEvenWhenMadeFromAnother)
{
    auto* keep = scene().CreateObject("Keep");
    // Moves keep out of the scene that scene() returns, so the objects made below start from a
    // different scene than their parent's.
    DontDestroyOnLoad(keep);
    auto* made = scene().CreateObject("MadeUnder", keep->transform());
    auto* loose = scene().CreateObject("Loose");
    // The other way in: this object already lives in the active scene and has to change scenes
    // when it is re-parented.
    loose->transform()->SetParent(keep->transform());
    EXPECT_EQ(made->scene(), keep->scene());
    EXPECT_EQ(loose->scene(), keep->scene());
    Ref<GameObject> madeRef(made), looseRef(loose);
    SceneManager::Register("Next", [](Scene&) {});
    // The load destroys what the old scene still holds, so an object that only looked re-parented
    // would be lost here.
    Load("Next");
    EXPECT_TRUE(madeRef);
    EXPECT_TRUE(looseRef);
    EXPECT_EQ(keep->transform()->childCount(), 2);
}
