// Abracadino — touches, the mouse they stand in for, and the touch hooks of colliders.
#include "support/EngineFixture.h"

#include "engine/input/Picking.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

#include <functional>

using namespace engine;

namespace {
class InputTest : public test::EngineFixture {};

// Counts the touch hooks its object receives. The difference between ups and upsOver is the number
// of releases that happened away from it.
struct Button : Component {
    int downs = 0, ups = 0, upsOver = 0;
    void OnTouchDown() override { ++downs; }
    void OnTouchUp(bool over) override
    {
        ++ups;
        // The bool adds 1 when the release was over the object and 0 otherwise.
        upsOver += over;
    }
};
} // namespace

TEST_F(InputTest, TouchPhasesAcrossFramesAndTheMouseTheyStandFor)
{
    // Touches are fed between frames and read after the next Step, so each phase below belongs to
    // exactly one Step.
    TouchBegin({100, 100});
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // Finger 0, the default here, also acts as mouse button 0: down in the frame it begins, held
    // after that, up in the frame it ends.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    TouchMove({110, 90});
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The difference from the last position in pixels: 110 - 100 = 10 and 90 - 100 = -10.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{10, -10}));
    TouchEnd({110, 90});
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // An ended touch is shown for one frame and is gone in the next.
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, ABeginAndEndInOneFrameIsStillSeenBeginning)
{
    // Both events arrive before the Step. The end has to wait a frame, otherwise game code that
    // looks for Began would miss the touch.
    TouchBegin({5, 5}, 3);
    TouchEnd({5, 5}, 3);
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, EveryMousePressIsSeenHeldForAFrameEvenWhenReleasedAtOnce)
{
    // Events fed between two frames, then what each following frame reads: D down, H held, U up.
    struct Case {
        const char* name;
        std::vector<bool> feed; // true: press, false: release
        // One string per Step, with its letters in the order U, D, H; an empty one means that
        // nothing is read. In "UDH" the first click's release and the second press share a frame.
        std::vector<const char*> frames;
    } cases[] = {
        {"a slow click", {true}, {"DH", "H"}},
        {"a quick click (touchpad tap)", {true, false}, {"DH", "U", ""}},
        {"two quick clicks", {true, false, true, false}, {"DH", "UDH", "U", ""}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The slow click ends with the button still held, which would leak into the next case
        // without this.
        Input::Reset();
        for (bool down : c.feed)
            Input::FeedMouseButton(down, {40, 30});
        for (const char* expected : c.frames) {
            Step();
            std::string seen;
            // Up is tested before down and held, so that the letters come out in the order the
            // table uses.
            if (Input::GetMouseButtonUp(0))
                seen += "U";
            if (Input::GetMouseButtonDown(0))
                seen += "D";
            if (Input::GetMouseButton(0))
                seen += "H";
            EXPECT_EQ(seen, expected);
        }
    }
}

TEST_F(InputTest, AQuickClickReachesTheTouchHooksInOrder)
{
    scene().CreateObject("Main Camera")->AddComponent<Camera>();
    auto* go = scene().CreateObject("Button");
    go->AddComponent<BoxCollider2D>(Vec2{2, 2});
    auto* button = go->AddComponent<Button>();
    Step();
    Vec2 at = Camera::main()->WorldToScreen({0, 0});
    // All four events go in before a single Step. They spread over three frames as down, up with
    // down, up, which is why Step(3) follows and two full clicks are counted.
    for (int click = 0; click < 2; ++click) {
        Input::FeedMouseButton(true, at);
        Input::FeedMouseButton(false, at);
    }
    Step(3);
    EXPECT_EQ(button->downs, 2);
    EXPECT_EQ(button->upsOver, 2);
}

TEST_F(InputTest, PickingTakesTheObjectDrawnOnTop)
{
    scene().CreateObject("Main Camera")->AddComponent<Camera>();
    // Each object: a 2x2 contact area at the centre, drawn by itself, by a child, or not at all.
    enum class Drawn { Itself, ByChild, Not };
    // The collider is on the named object itself, and so is the layer. Only the renderer's place
    // varies.
    auto make = [&](const char* name, Drawn drawn, const char* sortingLayer, int order, int layer = 0) {
        auto* go = scene().CreateObject(name);
        go->SetLayer(layer);
        go->AddComponent<BoxCollider2D>(Vec2{2, 2});
        // For ByChild the renderer goes on a child without a collider, so the pick must use the
        // child's order and yet return the parent. For Not there is no renderer at all.
        GameObject* painter = drawn == Drawn::Itself ? go : drawn == Drawn::ByChild ? scene().CreateObject("Picture", go->transform()) : nullptr;
        if (painter) {
            auto* r = painter->AddComponent<SpriteRenderer>("shape:square", Vec2{2, 2});
            r->sortingOrder = order;
            r->SetSortingLayer(sortingLayer);
        }
        return go;
    };
    struct Case {
        const char* name;
        // Run inside the loop, not while the table is built, because the scene is emptied before
        // each case.
        std::function<void()> build;
        // Bit n lets in objects on layer n: ~0u takes all of them, 1u << 5 just layer 5.
        uint32_t mask;
        const char* expected;
    } cases[] = {
        {"the higher order wins", [&] { make("Low", Drawn::Itself, "Default", 1); make("High", Drawn::Itself, "Default", 2); }, ~0u, "High"},
        {"the sorting layer before the order", [&] { make("Front", Drawn::Itself, "UI", 0); make("Back", Drawn::Itself, "Default", 9); }, ~0u, "Front"},
        {"a picture drawn by a child counts", [&] { make("Button", Drawn::ByChild, "Default", 5); make("Backdrop", Drawn::Itself, "Default", 1); }, ~0u, "Button"},
        {"something drawn beats nothing drawn", [&] { make("Bare", Drawn::Not, "Default", 0); make("Drawn", Drawn::Itself, "Default", -5); }, ~0u, "Drawn"},
        {"on a tie the later one", [&] { make("First", Drawn::Itself, "Default", 3); make("Second", Drawn::Itself, "Default", 3); }, ~0u, "Second"},
        {"the layer mask leaves others out", [&] { make("Buttons", Drawn::Itself, "Default", 0, 5); make("Top", Drawn::Itself, "Default", 9, 0); }, 1u << 5, "Buttons"},
        {"nothing on the mask's layers", [&] { make("Top", Drawn::Itself, "Default", 9, 0); }, 1u << 5, ""},
    };
    // The contact areas reach 1 unit from the centre, so (0.2, 0.2) is inside each of them. The
    // point is worked out once, since the camera outlives the cases.
    Vec2 centre = Camera::main()->WorldToScreen({0.2f, 0.2f});
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Walks a copy of the roots, because destroying one changes the scene's own list during
        // the loop.
        for (auto* root : std::vector<GameObject*>(scene().roots()))
            if (root->name() != "Main Camera")
                scene().DestroyImmediate(root);
        c.build();
        Step();
        GameObject* picked = PickAt(centre, c.mask);
        // No pick is turned into an empty name, which is what the last case expects.
        EXPECT_EQ(picked ? picked->name() : std::string(), c.expected);
    }
}

TEST_F(InputTest, OnlyFingerZeroActsAsTheMouseAndTheSwitchTurnsItOff)
{
    TouchBegin({5, 5}, 1);
    Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    // Finger 1 has just shown that other fingers don't act as the mouse; with the switch off,
    // finger 0 doesn't either.
    Input::SetSimulateMouseWithTouches(false);
    TouchBegin({5, 5}, 0);
    Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, TouchHooksReachTheTopmostColliderAndReportReleaseOverIt)
{
    scene().CreateObject("Main Camera")->AddComponent<Camera>();
    auto make = [&](const char* name, int order) {
        auto* go = scene().CreateObject(name);
        go->AddComponent<BoxCollider2D>(Vec2{2, 2});
        // Both buttons cover the same 2x2 area, so the sorting order alone decides which one gets
        // the touch.
        go->AddComponent<SpriteRenderer>("shape:square", Vec2{2, 2})->sortingOrder = order;
        return go->AddComponent<Button>();
    };
    auto* below = make("Below", 0);
    auto* above = make("Above", 5);
    Step();
    TapWorld({0.5f, 0.5f});
    EXPECT_EQ(above->downs, 1);
    EXPECT_EQ(above->upsOver, 1);
    EXPECT_EQ(below->downs, 0);

    // Pressed on the button, released far away: the release still reaches it, not over it.
    Vec2 on = Camera::main()->WorldToScreen({0, 0});
    // Well outside the button, which reaches 1 unit from the centre, but still inside the view,
    // which reaches 5 up and about 8.9 sideways.
    Vec2 off = Camera::main()->WorldToScreen({6, 4});
    TouchBegin(on);
    Step();
    TouchMove(off);
    Step();
    TouchEnd(off);
    Step();
    // The counters still hold the earlier tap: downs and ups go from 1 to 2, while upsOver stays
    // at 1.
    EXPECT_EQ(above->downs, 2);
    EXPECT_EQ(above->ups, 2);
    EXPECT_EQ(above->upsOver, 1);
}

TEST_F(InputTest, CameraLetterboxesAndConvertsBothWays)
{
    auto* cam = scene().CreateObject("Main Camera")->AddComponent<Camera>();
    Step();
    struct Case {
        int w, h;
        // The largest 16:9 area, centred. 1000x1000 gives a height of 1000 * 9 / 16 = 562.5 with
        // bars of (1000 - 562.5) / 2 = 218.75; 2000x720 gives a width of 1280 with bars of 360.
        Rect viewport;
    } cases[] = {
        {1280, 720, {0, 0, 1280, 720}},
        {1000, 1000, {0, 218.75f, 1000, 562.5f}},
        {2000, 720, {360, 0, 1280, 720}},
    };
    for (auto& c : cases) {
        // Viewport is told the size, but the conversions below are not, so the output size must be
        // set before them.
        Camera::SetOutputSize(c.w, c.h);
        Rect vp = Camera::Viewport(c.w, c.h);
        EXPECT_NEAR(vp.x, c.viewport.x, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(vp.y, c.viewport.y, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(vp.w, c.viewport.w, 0.01) << c.w << "x" << c.h;
        // An off-centre point with different x and y, so a swapped axis or a lost offset would
        // show in the round trip.
        Vec2 world{3.5f, -2.25f};
        Vec2 back = cam->ScreenToWorld(cam->WorldToScreen(world));
        EXPECT_NEAR(back.x, world.x, 1e-3);
        EXPECT_NEAR(back.y, world.y, 1e-3);
    }
    // The corner check needs an output without bars, where pixel (0, 0) is also the corner of the
    // view; the loop left it at 2000x720.
    Camera::SetOutputSize(1280, 720);
    // The view is 10 units high; the top-left pixel is the top-left corner of the world view.
    Vec2 corner = cam->ScreenToWorld({0, 0});
    // Half the height is 5, and half the width is 5 * 16 / 9, about 8.89. Pixels count downwards
    // and world y upwards, so the top is +5.
    EXPECT_NEAR(corner.x, -5 * 16.0f / 9.0f, 1e-3);
    EXPECT_NEAR(corner.y, 5, 1e-3);
}
