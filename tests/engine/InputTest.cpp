// Abracadino — touches, the mouse they stand in for, and the touch hooks of colliders.
#include "support/EngineFixture.h"

#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {
class InputTest : public test::EngineFixture {};

struct Button : Component {
    int downs = 0, ups = 0, upsOver = 0;
    void OnTouchDown() override { ++downs; }
    void OnTouchUp(bool over) override
    {
        ++ups;
        upsOver += over;
    }
};
} // namespace

TEST_F(InputTest, TouchPhasesAcrossFramesAndTheMouseTheyStandFor)
{
    TouchBegin({100, 100});
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    TouchMove({110, 90});
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{10, -10}));
    TouchEnd({110, 90});
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, ABeginAndEndInOneFrameIsStillSeenBeginning)
{
    TouchBegin({5, 5}, 3);
    TouchEnd({5, 5}, 3);
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, OnlyFingerZeroActsAsTheMouseAndTheSwitchTurnsItOff)
{
    TouchBegin({5, 5}, 1);
    Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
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
    Vec2 off = Camera::main()->WorldToScreen({6, 4});
    TouchBegin(on);
    Step();
    TouchMove(off);
    Step();
    TouchEnd(off);
    Step();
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
        Rect viewport;
    } cases[] = {
        {1280, 720, {0, 0, 1280, 720}},
        {1000, 1000, {0, 218.75f, 1000, 562.5f}},
        {2000, 720, {360, 0, 1280, 720}},
    };
    for (auto& c : cases) {
        Camera::SetOutputSize(c.w, c.h);
        Rect vp = Camera::Viewport(c.w, c.h);
        EXPECT_NEAR(vp.x, c.viewport.x, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(vp.y, c.viewport.y, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(vp.w, c.viewport.w, 0.01) << c.w << "x" << c.h;
        Vec2 world{3.5f, -2.25f};
        Vec2 back = cam->ScreenToWorld(cam->WorldToScreen(world));
        EXPECT_NEAR(back.x, world.x, 1e-3);
        EXPECT_NEAR(back.y, world.y, 1e-3);
    }
    Camera::SetOutputSize(1280, 720);
    // The view is 10 units high; the top-left pixel is the top-left corner of the world view.
    Vec2 corner = cam->ScreenToWorld({0, 0});
    EXPECT_NEAR(corner.x, -5 * 16.0f / 9.0f, 1e-3);
    EXPECT_NEAR(corner.y, 5, 1e-3);
}
