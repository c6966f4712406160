// Abracadino — the reusable UI animations: curves and their players, shine, shake, zoom,
// orbiting, the busy indicator and the screen-proportion shifts.
#include "support/EngineFixture.h"

#include <cmath>
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "ui/Parallax.h"
#include "ui/AnimCanvsGroupCurvePlayer.h"
#include "ui/AnimImageTransparencyCurvePlayer.h"
#include "ui/AnimScaleCurvePlayer.h"
#include "ui/AnimTextTransparencyCurvePlayer.h"
#include "ui/CanvasGroup.h"
#include "ui/Curve.h"
#include "ui/ProcessingIndicator.h"
#include "ui/RotateAround.h"
#include "ui/ShakeObject.h"
#include "ui/ShineEffect.h"
#include "ui/ShineEffectWithAnim.h"
#include "ui/Zoom.h"
#include "ui/proporcion_alineacioder.h"
#include "ui/proporcion_izquierda.h"

using namespace engine;

namespace {

// Drives the UI animation scripts frame by frame through the engine fixture and compares what they
// leave on transforms, colours, shine properties and the log with hand-worked values. Most tests
// follow one path: build an object switched off, wire its components, switch it on, start the
// effect and advance the clock. The four curve players share their tests through a table of rigs,
// each supplying a player and a reader for the value it drives. Camera size, the zoom event and
// the busy indicator are static, so those tests also deal with state beyond their own objects.
class UiAnimationTest : public test::EngineFixture {
protected:
    // An object built switched off, so its scripts wake with their fields set.
    GameObject* Inactive(const char* name, Vec3 at = {})
    {
        auto* go = scene().CreateObject(name);
        go->SetActive(false);
        go->transform()->SetLocalPosition(at);
        return go;
    }
};

// ---- Curves.

TEST(CurveTest, EvaluatesBetweenAndBeyondItsKeys)
{
    const Curve pop({{0, 0}, {0.5f, 1.2f}, {1, 1}}, Curve::Interpolation::Linear);
    const Curve smooth = Curve::EaseInOut(0, 1);
    Curve loop = Curve::Linear(0, 1);
    loop.postWrap = Curve::Wrap::Loop;
    Curve bounce = Curve::Linear(0, 1);
    bounce.postWrap = Curve::Wrap::PingPong;
    // Linear keys give 1.2 / 2 = 0.6 at 0.25 and (1.2 + 1) / 2 = 1.1 at 0.75; times outside the
    // keys hold the end values. The eased curve is 3t² - 2t³, so 0.25 gives 0.1875 - 0.03125 =
    // 0.15625. Past its end the loop wraps 1.25 to 0.25, while ping-pong comes back down to 0.75
    // and at 2.25 is climbing again.
    struct Case {
        const Curve* curve;
        float t, value;
    } cases[] = {
        {&pop, -1, 0},      {&pop, 0.25f, 0.6f}, {&pop, 0.5f, 1.2f},  {&pop, 0.75f, 1.1f},  {&pop, 3, 1},
        {&smooth, 0.25f, 0.15625f}, {&smooth, 0.5f, 0.5f},        {&loop, 1.25f, 0.25f}, {&bounce, 1.25f, 0.75f},
        {&bounce, 2.25f, 0.25f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve->Evaluate(c.t), c.value, 1e-5f) << c.t;
    // A curve with no keys has nothing to interpolate and must still give a number.
    EXPECT_EQ(Curve().Evaluate(0.5f), 0);
}

// ---- Curve players: one table for the four, each with its own target.

struct PlayerRig {
    const char* name;
    // Builds the player with a target whose driven value starts at 1; returns the value reader.
    std::function<AnimCurvePlayer*(UiAnimationTest&, GameObject*, std::function<float()>&)> make;
};

struct CurvePlayersTest : UiAnimationTest, ::testing::WithParamInterface<PlayerRig> {
    GameObject* go = nullptr;
    AnimCurvePlayer* player = nullptr;
    // Reads the driven property live from the component, so it can be called only after Build has
    // filled it and while the object exists.
    std::function<float()> value;

    // The rig and the asset are wired before the object is switched on, so the player wakes
    // complete. The curve runs from 0.2 to 0.6, away from the 1 the target starts with, so a value
    // the player never wrote cannot pass for either end. Without the asset, animSO stays unset for
    // the refusal test.
    void Build(bool withAsset = true)
    {
        go = Inactive("Boton");
        player = GetParam().make(*this, go, value);
        if (withAsset)
            player->animSO = MakeAnimation(Curve::Linear(0.2f, 0.6f));
        go->SetActive(true);
    }
};

const PlayerRig Rigs[] = {
    {"Scale",
     [](UiAnimationTest&, GameObject* go, std::function<float()>& value) -> AnimCurvePlayer* {
         auto* p = go->AddComponent<AnimScaleCurvePlayer>();
         p->targetT = go;
         value = [go] { return go->transform()->localScale().x; };
         return p;
     }},
    {"CanvasGroup",
     [](UiAnimationTest&, GameObject* go, std::function<float()>& value) -> AnimCurvePlayer* {
         auto* cg = go->AddComponent<CanvasGroup>();
         // The sprite has an alpha of its own, 0.5, but the reader looks at the group's alpha, so
         // the shared tests can expect the curve's values unscaled.
         go->AddComponent<SpriteRenderer>("shape:rounded")->color = Color::Hex(0x336699, 0.5f);
         auto* p = go->AddComponent<AnimCanvsGroupCurvePlayer>();
         p->targetCG = cg;
         value = [cg] { return cg->alpha; };
         return p;
     }},
    {"Image",
     [](UiAnimationTest&, GameObject* go, std::function<float()>& value) -> AnimCurvePlayer* {
         auto* image = go->AddComponent<SpriteRenderer>("shape:circle");
         image->color = Color::Hex(0xff8800);
         auto* p = go->AddComponent<AnimImageTransparencyCurvePlayer>();
         p->targetImage = image;
         value = [image] { return image->color.a; };
         return p;
     }},
    {"Text",
     [](UiAnimationTest&, GameObject* go, std::function<float()>& value) -> AnimCurvePlayer* {
         auto* text = go->AddComponent<TextRenderer>("Hola");
         text->color = Color::Hex(0x2244aa);
         auto* p = go->AddComponent<AnimTextTransparencyCurvePlayer>();
         p->targetTMPText = text;
         value = [text] { return text->color.a; };
         return p;
     }},
};

// The two advances bracket the length of a pass: still running after 0.1 s, over by 0.2 s. With a
// pass of 1/6 s, 0.1 s is 60% of the way, about 0.2 + 0.4 * 0.6 = 0.44, strictly between the ends.
// SetInitialState then puts the curve's first value back without playing.
TEST_P(CurvePlayersTest, OnePassLastsOneSixthOfASecondAndEndsOnTheCurvesEnd)
{
    Build();
    player->PlayAnim();
    EXPECT_TRUE(player->IsAnimPlaying());
    Advance(0.1);
    EXPECT_TRUE(player->IsAnimPlaying());
    EXPECT_GT(value(), 0.2f);
    EXPECT_LT(value(), 0.6f);
    Advance(0.1);
    EXPECT_FALSE(player->IsAnimPlaying());
    EXPECT_FLOAT_EQ(value(), 0.6f);
    player->SetInitialState();
    EXPECT_FLOAT_EQ(value(), 0.2f);
}

TEST_P(CurvePlayersTest, RefusesWithoutAnAssetOrATarget)
{
    Build(false);
    player->PlayAnim();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed playing anim: anim is null"));
    EXPECT_FALSE(player->IsAnimPlaying());

    // The second half is the opposite case: the asset is there and the target is not. It needs a
    // new object, since the first one is already awake with its target set.
    auto* bare = Inactive("SinDestino");
    std::function<float()> unused;
    AnimCurvePlayer* lonely = GetParam().make(*this, bare, unused);
    lonely->animSO = MakeAnimation(Curve::Linear(0, 1));
    // Each player type keeps its target in a field of its own, so the rig's target is cleared by
    // trying the types in turn; a cast that does not match gives null and is skipped. This happens
    // before activation, so the player never wakes with a target.
    if (auto* s = dynamic_cast<AnimScaleCurvePlayer*>(lonely))
        s->targetT.Reset();
    if (auto* c = dynamic_cast<AnimCanvsGroupCurvePlayer*>(lonely))
        c->targetCG.Reset();
    if (auto* i = dynamic_cast<AnimImageTransparencyCurvePlayer*>(lonely))
        i->targetImage.Reset();
    if (auto* t = dynamic_cast<AnimTextTransparencyCurvePlayer*>(lonely))
        t->targetTMPText.Reset();
    bare->SetActive(true);
    lonely->PlayAnim();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed playing anim: target is not set"));
    EXPECT_FALSE(lonely->IsAnimPlaying());
}

TEST_P(CurvePlayersTest, LoopsUntilStoppedThenShowsTheEnd)
{
    Build();
    player->loop = true;
    player->PlayAnim();
    // Long enough for several passes, so a player that ignored `loop` would have finished by now.
    Advance(1);
    EXPECT_TRUE(player->IsAnimPlaying());
    // Stopping does not freeze the value where the loop happened to be: it jumps to the curve's
    // end.
    player->StopAnim();
    EXPECT_FALSE(player->IsAnimPlaying());
    EXPECT_FLOAT_EQ(value(), 0.6f);
}

// Three frames leave the run unfinished when the object goes off. The playing state has to end
// with it; otherwise a player that refuses to restart would take the second PlayAnim for a repeat,
// log a message and stay still.
TEST_P(CurvePlayersTest, SwitchingTheObjectOffEndsTheRunSoItCanPlayAgain)
{
    Build();
    player->PlayAnim();
    Step(3);
    go->SetActive(false);
    EXPECT_FALSE(player->IsAnimPlaying());
    go->SetActive(true);
    player->PlayAnim();
    EXPECT_TRUE(player->IsAnimPlaying());
    EXPECT_FALSE(log.Contains("Anim is already playing"));
}

// The rig's name becomes the last part of each test's name, so it must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Players, CurvePlayersTest, ::testing::ValuesIn(Rigs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiAnimationTest, FadePlayersRefuseToRestartButAScalePlayerMayBeOverridden)
{
    auto* go = Inactive("Panel");
    auto* image = go->AddComponent<SpriteRenderer>("shape:square");
    image->color = Color::Hex(0x80c0ff);
    auto* fade = go->AddComponent<AnimImageTransparencyCurvePlayer>();
    fade->targetImage = image;
    fade->animSO = MakeAnimation(Curve::Linear(0, 1), 1);
    auto* scale = go->AddComponent<AnimScaleCurvePlayer>();
    scale->targetT = go;
    scale->animSO = MakeAnimation(Curve::Linear(0, 1), 1);
    go->SetActive(true);

    fade->PlayAnim();
    Advance(0.5);
    // Half-way through a one-second fade this is about 0.5. Had the second PlayAnim restarted it,
    // the alpha 0.1 s later would be near 0.1, below this value; carrying on takes it to about
    // 0.6.
    const float before = image->color.a;
    fade->PlayAnim();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Anim is already playing Panel"));
    Advance(0.1);
    EXPECT_GT(image->color.a, before) << "the running fade was not restarted";
    EXPECT_FLOAT_EQ(image->color.r, Color::Hex(0x80c0ff).r) << "only the alpha moves";

    scale->PlayAnim();
    Advance(0.5);
    scale->PlayAnim();
    // No frame passes between the restart and this check, so PlayAnim itself must apply the
    // curve's first value. The single routine shows that the old run was replaced and does not go
    // on beside the new one.
    EXPECT_NEAR(go->transform()->localScale().x, 0, 1e-6f) << "overridden: starts again";
    EXPECT_EQ(scale->RunningRoutines(), 1);
    // The fade has already logged this same message for the same object, so without clearing, the
    // last check would pass on the old line.
    log.Clear();
    scale->canBeOverride = false;
    scale->PlayAnim();
    EXPECT_TRUE(log.Contains("Anim is already playing Panel"));
}

TEST_F(UiAnimationTest, SettingAStateWithoutATargetNamesTheObjectWhereItShould)
{
    auto* go = Inactive("Sin");
    auto* text = go->AddComponent<AnimTextTransparencyCurvePlayer>();
    auto* image = go->AddComponent<AnimImageTransparencyCurvePlayer>();
    auto* group = go->AddComponent<AnimCanvsGroupCurvePlayer>();
    go->SetActive(true);
    EXPECT_EQ(text->currentColor, Color::White()) << "no target reads as white";
    auto asset = MakeAnimation(Curve::Linear(0, 1));
    text->SetStateAtTime(0.5f, asset);
    group->SetStateAtTime(0.5f, asset);
    EXPECT_EQ(log.Count("Failed playing anim: target is not set Sin"), 2);
    log.Clear();
    image->SetStateAtTime(0.5f, asset);
    // The whole line is compared because the named message begins with the same words: a Contains
    // would accept either form and not show that the image player leaves the object out.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Failed playing anim: target is not set");
}

TEST_F(UiAnimationTest, CanvasGroupMultipliesEachChildsOwnAlpha)
{
    auto* panel = Inactive("Panel");
    auto* cg = panel->AddComponent<CanvasGroup>();
    auto* a = scene().CreateObject("A", panel->transform())->AddComponent<SpriteRenderer>("shape:square");
    a->color.a = 0.5f;
    auto* b = scene().CreateObject("B", panel->transform())->AddComponent<TextRenderer>("x");
    panel->SetActive(true);
    cg->alpha = 0.5f;
    // The group's alpha reaches its children on a frame, so each change needs a step before it can
    // be read: 0.5 * 0.5 = 0.25 for the sprite and 1 * 0.5 = 0.5 for the text.
    Step();
    EXPECT_FLOAT_EQ(a->color.a, 0.25f);
    EXPECT_FLOAT_EQ(b->color.a, 0.5f);
    // Raising the group again shows that each child's own alpha is kept apart from the product:
    // from the 0.25 on the sprite alone, a group at 1 could not bring back 0.5.
    cg->alpha = 1;
    Step();
    EXPECT_FLOAT_EQ(a->color.a, 0.5f);
    EXPECT_FLOAT_EQ(b->color.a, 1);
}

// ---- Shine.

TEST_F(UiAnimationTest, ShineSweepsAcrossInItsDirectionThenWaits)
{
    for (bool inverse : {false, true}) {
        auto* go = Inactive("Boton");
        go->AddComponent<SpriteRenderer>("shape:rounded", Vec2{3, 1});
        auto* shine = go->AddComponent<ShineEffect>();
        shine->inverseDirection = inverse;
        shine->waitBetweenShines = 1;
        go->SetActive(true);
        // The test does not add the band itself, so it is looked up after activation, once the
        // effect has had its chance to create it.
        auto* band = go->GetComponent<ShineBand>();
        ASSERT_TRUE(band);
        const int pct = ShineBand::PropertyToID("_ShinePercentage");
        EXPECT_FLOAT_EQ(band->GetFloat(ShineBand::PropertyToID("_ShowShine")), 1);
        EXPECT_FLOAT_EQ(band->GetVector(ShineBand::PropertyToID("_Rect")).z, 1) << "the whole image";
        // The sweep starts half a width before one edge and ends half a width past the other, a
        // travel of 2. At 2.2 a second that takes about 0.91 s, or 55 frames.
        const float start = inverse ? 1.5f : -0.5f, end = inverse ? -0.5f : 1.5f;
        float last = start;
        bool monotonic = true, restarted = false;
        int frames = 0;
        // The return to the start value marks the end of a sweep. The limit of 120 frames, two
        // seconds, keeps a band that never restarts from hanging the test.
        while (frames < 120 && !restarted) {
            Step();
            ++frames;
            const float now = band->GetFloat(pct);
            // Checked before the direction, because the jump back to the start goes against the
            // sweep and would otherwise count as a wrong move. An effect that never moves also
            // stops here, on the first frame, and then fails the duration check.
            restarted = now == start;
            if (!restarted)
                monotonic &= inverse ? now <= last : now >= last;
            last = now;
        }
        EXPECT_TRUE(monotonic) << inverse;
        // Two sprite widths at 2.2 a second.
        EXPECT_NEAR(frames / 60.0f, 2 / 2.2f, 0.05f) << inverse;
        EXPECT_NEAR(shine->currentPercentage, start, 1e-6f) << "reached the end, then restarted";
        EXPECT_NEAR(shine->targetPercentage, end, 1e-6f);
        // Half of the one-second pause set above, so the band must not have moved yet.
        Advance(0.5);
        EXPECT_FLOAT_EQ(band->GetFloat(pct), start) << "waiting between shines";
        shine->DeactivateShine();
        EXPECT_FLOAT_EQ(band->GetFloat(ShineBand::PropertyToID("_ShowShine")), 0);
        scene().DestroyImmediate(go);
    }
}

TEST_F(UiAnimationTest, ShineWaitsFirstAndComplainsWithoutASprite)
{
    auto* go = Inactive("Brillo");
    go->AddComponent<SpriteRenderer>("shape:star");
    auto* shine = go->AddComponent<ShineEffect>();
    shine->firstWait = 0.5f;
    go->SetActive(true);
    // The two advances fall on either side of the 0.5 s wait: at 0.4 s the band is still at its
    // start, at 0.7 s it is on its way.
    Advance(0.4);
    EXPECT_FLOAT_EQ(shine->currentPercentage, -0.5f);
    Advance(0.3);
    EXPECT_GT(shine->currentPercentage, -0.5f);

    // This object is active from the beginning, so the effect wakes while it is being added and
    // the error is in the log without a step.
    scene().CreateObject("Vacio")->AddComponent<ShineEffect>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ShineEffect: Cannot set UV cuz there isnt a sprite renderer or image"));
}

TEST_F(UiAnimationTest, AnimatedShineFollowsItsTrack)
{
    auto* go = Inactive("Cartel");
    go->AddComponent<SpriteRenderer>("shape:rounded");
    auto* track = scene().CreateObject("Pista", go->transform());
    auto* shine = go->AddComponent<ShineEffectWithAnim>();
    shine->percentageTrack = track;
    go->SetActive(true);
    // The track's local x is the percentage itself. It is moved after the effect has woken, so the
    // new value arrives only if it is copied on a frame and not just once at the start.
    track->transform()->SetLocalPosition({0.3f, 0, 0});
    Step();
    EXPECT_FLOAT_EQ(go->GetComponent<ShineBand>()->GetFloat(ShineBand::PropertyToID("_ShinePercentage")), 0.3f);
    EXPECT_FLOAT_EQ(go->GetComponent<ShineBand>()->GetFloat(ShineBand::PropertyToID("_Slope")), 0.02f);
}

// ---- Shake.

TEST_F(UiAnimationTest, OneShakeAtATimeAndItEndsWhereItStarted)
{
    // A depth other than 0 lets the test notice a shake that changes or clears z.
    const Vec3 home{2, -1, 3};
    auto* go = Inactive("Caja", home);
    auto* shake = go->AddComponent<ShakeObject>();
    shake->shakeTime = 1;
    go->SetActive(true);
    shake->Shake();
    bool moved = false, inside = true;
    // Twenty frames are a third of the one-second shake, so it is still running when the second
    // one is asked for.
    for (int i = 0; i < 20; ++i) {
        Step();
        Vec3 p = go->transform()->localPosition();
        moved |= p != home;
        inside &= Vec2::Distance(p.xy(), home.xy()) <= shake->shakeAmount + 1e-5f && p.z == home.z;
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(inside);
    // A second shake mid-way starts from home, not from where the first left the object.
    shake->Shake();
    EXPECT_EQ(shake->initialPosition, home);
    // One routine means the second shake took the first one's place; two would both write the
    // position.
    EXPECT_EQ(shake->RunningRoutines(), 1);
    Advance(1.1);
    EXPECT_FALSE(shake->isShaking());
    // The comparison is exact: the saved position is put back, not reached by undoing offsets,
    // which would leave rounding errors.
    EXPECT_EQ(go->transform()->localPosition(), home);

    shake->Shake();
    Step(5);
    shake->CancelShake();
    EXPECT_EQ(go->transform()->localPosition(), home);
    // More frames after the cancel show that no routine is left to move the object again.
    Step(5);
    EXPECT_EQ(go->transform()->localPosition(), home);
}

// ---- Camera zoom.

TEST_F(UiAnimationTest, ZoomGlidesTheCameraAndDragsTheParallaxLayers)
{
    auto* cam = Inactive("Main Camera");
    auto* camera = cam->AddComponent<Camera>();
    auto* layer = scene().CreateObject("Montanas");
    auto* parallax = cam->AddComponent<Parallax>();
    parallax->ParallaxLayers.push_back({layer, 0.5f});
    auto* zoom = cam->AddComponent<Zoom>();
    zoom->ZoomTime = 1;
    cam->SetActive(true);
    int ends = 0;
    // The event belongs to the class and not to this zoom, and the listener writes to a local, so
    // the subscription is held in a local next to the counter.
    engine::Subscription ended = Zoom::ZoomEndEvent.Add([&] { ++ends; });

    zoom->ZoomStart({4, 2}, 3);
    Advance(0.5);
    // Half the time gives half the way: x is 2 on its way from 0 to 4, and the size is 4 between a
    // starting 5 and the requested 3.
    EXPECT_NEAR(cam->transform()->position().x, 2, 0.05f);
    EXPECT_NEAR(camera->orthographicSize, 4, 0.05f);
    Advance(0.6);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(zoom->zooming());
    EXPECT_FLOAT_EQ(zoom->progress(), 0);
    // ZoomStart is given no depth and the object was made at z 0, yet the camera has to end at
    // -10.
    EXPECT_EQ(cam->transform()->position(), Vec3(4, 2, -10));
    EXPECT_FLOAT_EQ(camera->orthographicSize, 3);
    EXPECT_NEAR(layer->transform()->position().x, 2, 1e-4f) << "half the camera's travel";
    EXPECT_NEAR(layer->transform()->position().y, 1, 1e-4f);
}

// ---- Orbit.

TEST_F(UiAnimationTest, OrbitsThePivotWithoutTurning)
{
    auto* pivot = scene().CreateObject("Centro");
    pivot->transform()->SetLocalPosition({1, 1, 0});
    auto* go = Inactive("Luna", {3, 1, 0});
    // The starting tilt is there to be removed: the orbit must leave the object upright, and
    // without the tilt a script that never touched the rotation would pass too.
    go->transform()->SetLocalEulerAngles({0, 0, 30});
    auto* orbit = go->AddComponent<RotateAround>();
    orbit->rotateAroundThis = pivot;
    orbit->m_rotationSpeed = 3;
    go->SetActive(true);
    Advance(1); // 50 physics steps of 3 degrees: 150 degrees clockwise
    Vec3 p = go->transform()->position();
    EXPECT_NEAR(Vec2::Distance(p.xy(), {1, 1}), 2, 1e-3f);
    // The angle is measured around the pivot, where the object starts at 0 with radius 2. A turn
    // of 150 degrees stays inside atan2's range of -180 to 180, so it needs no unwrapping.
    const float angle = std::atan2(p.y - 1, p.x - 1) * Rad2Deg;
    EXPECT_NEAR(angle, -150, 1);
    EXPECT_EQ(go->transform()->eulerAngles(), Vec3(0, 0, 0));

    // A quarter turn about the x axis, with the origin as pivot, carries the y axis onto the z
    // axis.
    EXPECT_NEAR(RotateAround::RotatePoint({0, 1, 0}, {}, {1, 0, 0}, 90).z, 1, 1e-5f);
}

// ---- Busy indicator.

TEST_F(UiAnimationTest, BusyIndicatorIsOneForTheProgramAndSpinsWhileShown)
{
    // Called before any indicator exists: it must warn and return, since the static call has no
    // object to work on.
    ProcessingIndicator::ShowProcessIndicator();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ShowProcessIndicator instance is null"));

    auto controller = std::make_shared<AnimatorController>();
    for (const char* name : {"FadeOut", "FadeIn"}) {
        AnimState state;
        state.name = state.clip.name = name;
        state.clip.length = 0.2f;
        controller->states.push_back(state);
    }
    auto make = [&] {
        auto* go = Inactive("Indicador");
        auto* spinner = scene().CreateObject("Rueda", go->transform());
        auto* animator = go->AddComponent<Animator>();
        animator->controller = controller;
        auto* indicator = go->AddComponent<ProcessingIndicator>();
        indicator->m_animator = animator;
        indicator->indicatorRT = spinner;
        go->SetActive(true);
        return go;
    };
    GameObject* first = make();
    ASSERT_EQ(ProcessingIndicator::Instance(), first->GetComponent<ProcessingIndicator>());
    EXPECT_TRUE(first->persistent());
    // The second indicator finds the place taken. The step after it lets its removal take effect
    // before the scene is searched.
    make();
    Step();
    EXPECT_EQ(ProcessingIndicator::Instance(), first->GetComponent<ProcessingIndicator>());
    // Zero and not one, because the surviving indicator is persistent and the scene's search does
    // not count it.
    EXPECT_EQ(scene().FindAll("Indicador").size(), 0u) << "the late copy removed itself";

    auto* spinner = first->transform()->Find("Rueda");
    ProcessingIndicator::ShowProcessIndicator();
    ProcessingIndicator::ShowProcessIndicator();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Processin indicator already visible"));
    EXPECT_TRUE(first->GetComponent<Animator>()->IsInState("FadeIn"));
    Step(10);
    // Ten frames at 4 degrees each, clockwise. The angle is read as -40, not as 320.
    EXPECT_NEAR(spinner->localEulerAngles().z, -40, 1e-3f);
    ProcessingIndicator::HideProcessIndicator();
    ProcessingIndicator::HideProcessIndicator();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Processin indicator already not visible"));
    EXPECT_TRUE(first->GetComponent<Animator>()->IsInState("FadeOut"));
    Step(10);
    // The same angle after ten more frames: hiding stops the wheel where it is and does not turn
    // it back.
    EXPECT_NEAR(spinner->localEulerAngles().z, -40, 1e-3f);
}

// ---- Screen proportions.

TEST_F(UiAnimationTest, ProportionScriptsKeepThingsAtTheirDistanceFromTheEdgeOfThePicture)
{
    auto* cam = scene().CreateObject("Main Camera")->AddComponent<Camera>();
    // How far from the picture's right and left edges each object is seen, in picture heights
    // (what a player sees does not depend on the window's pixels).
    auto seen = [&](int w, int h) {
        // The size must be set before the objects are switched on: their positions are read
        // straight after activation, with no frame between, so the shift has to happen as the
        // scripts wake.
        Camera::SetOutputSize(w, h);
        auto* r = Inactive("Derecha", {7.5f, 1, 0});
        r->AddComponent<proporcion_alineacioder>();
        auto* l = Inactive("Izquierda", {-7.5f, 1, 0});
        l->AddComponent<proporcion_izquierda>();
        r->SetActive(true);
        l->SetActive(true);
        // The picture can be smaller than the window, so distances are taken from the picture's
        // edges and divided by its height, which makes different sizes comparable.
        const Rect picture = Camera::Viewport(w, h);
        const float right = (picture.x + picture.w - cam->WorldToScreen(r->transform()->position().xy()).x) / picture.h;
        const float left = (cam->WorldToScreen(l->transform()->position().xy()).x - picture.x) / picture.h;
        // Each size needs new objects at the original 7.5 and -7.5; reused ones would start from
        // positions already shifted.
        scene().DestroyImmediate(r);
        scene().DestroyImmediate(l);
        return std::pair{right, left};
    };
    const auto [right169, left169] = seen(1280, 720);
    // Both objects must be inside the picture at the reference size, or the distances compared
    // below would mean little.
    ASSERT_GT(right169, 0);
    ASSERT_GT(left169, 0);
    // One shape narrower than 16:9 and one wider, then the reference size again, which shows that
    // nothing from the earlier sizes lingers.
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{2520, 1080}, std::pair{1280, 720}}) {
        const auto [right, left] = seen(w, h);
        EXPECT_NEAR(right, right169, 0.01f) << w << "x" << h;
        EXPECT_NEAR(left, left169, 0.01f) << w << "x" << h;
    }
    // The output size is static and would otherwise carry over into whatever runs next.
    Camera::SetOutputSize(1280, 720);
}

} // namespace
