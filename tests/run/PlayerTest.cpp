// Abracadino — the dinosaur's flight, its power-ups and the run's input.
#include "support/EngineFixture.h"

#include <filesystem>

#include "core/MusicManager.h"
#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "run/scenery/CameraShake.h"
#include "run/elements/GameplayLetter.h"
#include "run/player/Autopilot.h"
#include "run/player/InputController.h"
#include "run/loop/LevelManager.h"
#include "run/player/PlayerController.h"
#include "scenes/Avatars.h"
#include "scenes/SceneKit.h"

using namespace engine;

namespace {

// Fly makes one Step and one Push per Dt, so an expected change of speed after one frame is an
// acceleration times Dt.
constexpr float Dt = float(Engine::FixedStep);
// MakePlayer places the avatar at this height before it wakes, and the avatar takes it as its
// floor: groundHeight() returns Ground at normal size.
constexpr float Ground = -3;
// Kept apart from layer 10 of the avatar and layer 8 of the letters, so the mask 1 << ButtonLayer
// picks out the buttons alone.
constexpr int ButtonLayer = 5;

// Shared base of the suites below. SetUp prepares the camera and its shake, and the avatar appears
// when a test calls MakePlayer. Until then player, anim, shadow, dust and trail are null, so X, Y,
// Place and Fly must not be used before it.
class PlayerTest : public test::EngineFixture {
protected:
    void SetUp() override
    {
        // The base comes first because the camera below needs its scene.
        EngineFixture::SetUp();
        // The autopilot is static and outlives a test. It is cleared here and again in TearDown,
        // because some tests install a lambda that captures a local by reference, which must not
        // be called once the test body has ended.
        InputController::SetAutopilot(nullptr);
        auto* cam = scene().CreateObject("Main Camera");
        cam->AddComponent<Camera>();
        shake = cam->AddComponent<CameraShake>();
    }
    void TearDown() override
    {
        InputController::SetAutopilot(nullptr);
        EngineFixture::TearDown();
    }

    // An avatar at (-4, Ground) with the flight's default values, the shared shadow (scaled 2 × 1)
    // and dust, and a trail below it. `tune` sets designer values before it wakes.
    PlayerController* MakePlayer(int style, const std::function<void(PlayerController&)>& tune = {})
    {
        // The avatar is never handed its shadow or dust. They carry the names that
        // PlayerController publishes and must exist before it is activated at the end.
        auto* sombra = scene().CreateObject(PlayerController::NombreSombra);
        sombra->transform()->SetLocalPosition({-4, Ground - 0.8f, 0});
        sombra->transform()->SetLocalScale({2, 1, 1});
        shadow = sombra->AddComponent<SpriteRenderer>("shape:circle", Vec2{1, 0.3f});
        ParticleSettings stream = ParticlePresets::Dust();
        // Dust has to run for as long as the avatar is on the ground, so the preset is made to
        // loop. Tests can then ask isPlaying() at any moment without the effect having run out.
        stream.loop = true;
        dust = scene().CreateObject(PlayerController::NombrePolvo)->AddComponent<ParticleSystem>(stream);

        auto* go = scene().CreateObject("Avatar");
        // Inactive while it is put together, so the components do not wake before the style, the
        // mask and the tuned values are in place.
        go->SetActive(false);
        go->SetLayer(10);
        go->transform()->SetLocalPosition({-4, Ground, 0});
        auto* cuerpo = scene().CreateObject("Cuerpo", go->transform());
        scene().CreateObject("Mareo", cuerpo->transform())->SetActive(false);
        trail = scene().CreateObject("Estela", go->transform())->AddComponent<ParticleSystem>(ParticlePresets::Trail());
        go->AddComponent<CircleCollider2D>(0.6f)->isTrigger = true;
        auto* body = go->AddComponent<Rigidbody2D>();
        body->gravityScale = 0;
        anim = go->AddComponent<Animator>();
        anim->controller = scenes::AvatarAnimator(style, 1.8f);
        auto* pc = go->AddComponent<PlayerController>();
        pc->Personaje = style;
        // The letters made by Letter() sit on layer 8. With every layer in the mask, the magnet
        // tests depend on distance and type, not on layers.
        pc->MascaraIman = Physics2D::AllLayers;
        // Runs after the defaults above, so a test can override any of them, and before
        // activation, so values read on waking are already the tuned ones.
        if (tune)
            tune(*pc);
        // Must stay last: activation wakes the avatar, which takes its starting height and its
        // designer values from what was set above.
        go->SetActive(true);
        player = pc;
        return pc;
    }

    float Y() const { return player->transform()->position().y; }
    float X() const { return player->transform()->position().x; }
    // Moves the avatar without touching its vertical speed. CeilingCap relies on this: it reaches
    // top speed first and then jumps to the height under test.
    void Place(float y)
    {
        Vec3 p = player->transform()->position();
        player->transform()->SetPosition({p.x, y, p.z});
    }
    // Frames of flight as the input drives them: one Push after each frame's update.
    void Fly(float seconds, bool push, Vec2 target = {-4, 0})
    {
        // Rounded rather than truncated, because a float quotient that lands just under a whole
        // number would lose a frame. Fly(Dt, ...) gives exactly one frame.
        for (int i = 0, n = int(std::lround(seconds / Dt)); i < n; ++i) {
            Step();
            player->Push(push, target);
        }
    }
    // A finger that asks for height y (the control offset above it).
    static Vec2 FingerAt(float y, float x = -4) { return {x, y + 0.5f}; }

    // Makes a still letter; a test that wants it in motion calls StartMoving after a Step. In
    // these tests Tipo 0 is the letter the run wants and the other types are wrong ones.
    GameplayLetter* Letter(int tipo, Vec2 at)
    {
        auto* go = scene().CreateObject("Letra");
        go->SetLayer(8);
        go->transform()->SetLocalPosition(at);
        go->AddComponent<CircleCollider2D>(0.4f)->isTrigger = true;
        auto* letter = go->AddComponent<GameplayLetter>();
        letter->Tipo = tipo;
        return letter;
    }

    // The run without its own loop: its commands answer, its set-up never runs.
    LevelManager* Run(GameObject* avatar)
    {
        auto* run = scene().CreateObject("LevelManager")->AddComponent<LevelManager>();
        // Done in the same call that adds the component, before any Step, so no frame can run the
        // set-up of the run.
        run->SetEnabled(false);
        run->CurrentLevelSpeed = 0;
        run->Avatares = {avatar};
        return run;
    }

    // Plain pointers to objects that belong to the scene; nothing here deletes them. They are
    // valid for one test, as the fixture is built anew for the next.
    PlayerController* player = nullptr;
    Animator* anim = nullptr;
    SpriteRenderer* shadow = nullptr;
    ParticleSystem* dust = nullptr;
    ParticleSystem* trail = nullptr;
    CameraShake* shake = nullptr;
};

// ---- Flight rules

struct RiseCase {
    // One row is a single frame of flight from the ground: the state and the finger go in, the
    // expected rise and tilt come out.
    int style;
    bool iniciado, push, finNivel;
    float fingerY; // asks for fingerY − 0.5
    bool rises;
    int tilt; // sign of the tilt after one frame
};

// GoogleTest finds PrintTo through the namespace of its argument, so it has to stay beside
// RiseCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const RiseCase& c, std::ostream* os)
{
    *os << "style " << c.style << (c.iniciado ? " in control" : "") << (c.push ? " pressed" : "")
        << (c.finNivel ? " at the end" : "") << " finger " << c.fingerY;
}

class FlightStyleRule : public PlayerTest, public ::testing::WithParamInterface<RiseCase> {};

TEST_P(FlightStyleRule, DecidesWhetherTheAvatarRises)
{
    // Everything is judged after one Step and one Push, so the expected flags and tilt must
    // already be set by the first frame. A row that does not rise has speed exactly 0, since the
    // avatar is standing on the ground and cannot fall.
    const RiseCase c = GetParam();
    MakePlayer(c.style);
    player->Iniciado = c.iniciado;
    player->FinNivel = c.finNivel;
    Step();
    player->Push(c.push, {-4, c.fingerY});
    EXPECT_EQ(anim->GetBool(PlayerController::ParamSubiendo), c.rises);
    EXPECT_EQ(anim->GetBool(PlayerController::ParamPosado), !c.rises) << "it starts on the ground";
    if (c.rises)
        EXPECT_GT(player->verticalSpeed(), 0);
    else
        EXPECT_EQ(player->verticalSpeed(), 0);
    // The two comparisons reduce the angle to its sign: an angle of −3 gives 0 − 1 = −1, and a
    // level avatar gives 0. The size of the tilt is left free.
    EXPECT_EQ((player->angle() > 0) - (player->angle() < 0), c.tilt);
}

// A finger at 2.5 asks for height 2, well above the ground at −3, and one at −10 asks for −10.5,
// below it. In the style 3 row at the end of the level the finger is at −10, yet the avatar rises
// because its aim is still the initial 20.
INSTANTIATE_TEST_SUITE_P(Styles, FlightStyleRule,
                         ::testing::Values(
                             // Standard: rises with the finger down, once it has control, not at the end.
                             RiseCase{0, true, true, false, 2.5f, true, +1}, RiseCase{0, true, false, false, 2.5f, false, 0},
                             RiseCase{0, false, true, false, 2.5f, false, 0}, RiseCase{0, true, true, true, 2.5f, false, 0},
                             // Style 1 climbs the same way, nose down.
                             RiseCase{1, true, true, false, 2.5f, true, -1}, RiseCase{1, false, true, false, 2.5f, false, 0},
                             // Style 2 is inverted: it climbs unless the finger holds it (control or not).
                             RiseCase{2, true, true, false, 2.5f, false, 0}, RiseCase{2, true, false, false, 2.5f, true, +1},
                             RiseCase{2, false, true, false, 2.5f, true, +1}, RiseCase{2, true, false, true, 2.5f, false, 0},
                             // Style 3 rises whenever its aim is above the ground; before a touch it aims at 20,
                             // and at the end it keeps aiming where it was.
                             RiseCase{3, false, false, false, 2.5f, true, +1}, RiseCase{3, true, true, false, 2.5f, true, +1},
                             RiseCase{3, true, true, true, -10, true, +1}, RiseCase{3, true, true, false, -10, false, 0}));

TEST_F(PlayerTest, InvertedStyleClimbsToTheCeilingAndFallsUnderTheFinger)
{
    MakePlayer(2);
    player->Iniciado = true;
    Fly(0.5f, false);
    EXPECT_FLOAT_EQ(player->verticalSpeed(), player->VelocidadMaxima) << "far below the ceiling";
    // Over the last unit the speed shrinks with the distance left, so the avatar nears the ceiling
    // without quite reaching it. That is why the test allows a gap of 0.05 and forbids going
    // above.
    Fly(6, false);
    EXPECT_LE(Y(), player->MaxHeight);
    EXPECT_GT(Y(), player->MaxHeight - 0.05f) << "it creeps up to the ceiling";
    // So close to the ceiling the speed is almost 0 rather than the top speed, so the next check
    // measures the change made by one frame of gravity and not an absolute value.
    float before = player->verticalSpeed();
    Fly(Dt, true);
    EXPECT_NEAR(player->verticalSpeed(), before - player->Gravity * Dt, 1e-4f);
    EXPECT_FALSE(anim->GetBool(PlayerController::ParamSubiendo));
}

TEST_F(PlayerTest, StandardStyleDescendsToTheFingerBrakingWhileFalling)
{
    MakePlayer(0);
    player->Iniciado = true;
    Place(1);
    Fly(Dt, true, FingerAt(-2));
    EXPECT_NEAR(player->verticalSpeed(), -player->Aceleracion * Dt, 1e-4f) << "from rest: Aceleracion";
    // The first frame started from rest and gained Aceleracion. In this one the avatar is already
    // falling, so Frenado applies instead and the two frames add up to (Aceleracion + Frenado) ×
    // Dt.
    Fly(Dt, true, FingerAt(-2));
    EXPECT_NEAR(player->verticalSpeed(), -(player->Aceleracion + player->Frenado) * Dt, 1e-4f) << "falling: Frenado";
    Fly(4, true, FingerAt(-2));
    EXPECT_NEAR(Y(), -2, 0.01f) << "it settles at the finger's height";
    // Turning back up from a downward speed brakes at Frenado as well.
    Place(1);
    Fly(0.4f, true, FingerAt(-2));
    float v = player->verticalSpeed();
    // The braking check needs a clear downward speed to start from. Near rest the next frame would
    // speed up under Aceleracion instead of braking, so the test stops here if the fall is too
    // slow.
    ASSERT_LT(v, -1);
    Fly(Dt, true, FingerAt(3));
    EXPECT_NEAR(player->verticalSpeed(), v + player->Frenado * Dt, 1e-4f);
}

struct CeilingCase {
    // Height the avatar is moved to while it is climbing at top speed.
    float y;
    float speed; // upward speed after one frame at top speed
};

void PrintTo(const CeilingCase& c, std::ostream* os) { *os << "y " << c.y; }

class CeilingCap : public PlayerTest, public ::testing::WithParamInterface<CeilingCase> {};

TEST_P(CeilingCap, SlowsTheLastStretchAndPushesBackFromAbove)
{
    const CeilingCase c = GetParam();
    MakePlayer(1); // climbs at top speed whatever the finger says
    player->Iniciado = true;
    Fly(0.5f, true);
    // Top speed is the premise of every row. Without it a low speed after the move could come from
    // acceleration still under way and not from the ceiling.
    ASSERT_FLOAT_EQ(player->verticalSpeed(), 2);
    Place(c.y);
    Fly(Dt, true);
    // The rows follow 2 × (3 − y), capped at 2. At 2.5 that is 2 × 0.5 = 1, at 2.9 it is 0.2, and
    // at 3.5 it is 2 × −0.5 = −1, which sends the avatar back down.
    EXPECT_NEAR(player->verticalSpeed(), c.speed, 1e-4f);
    // The new speed already moves the avatar in the same frame: the speed is settled first and the
    // position follows from it.
    EXPECT_NEAR(Y(), c.y + c.speed * Dt, 1e-4f);
}

// Ceiling 3, slowing over the last unit, top speed 2.
INSTANTIATE_TEST_SUITE_P(Heights, CeilingCap,
                         ::testing::Values(CeilingCase{1, 2}, CeilingCase{2.5f, 1}, CeilingCase{2.9f, 0.2f},
                                           CeilingCase{3.5f, -1}));

TEST_F(PlayerTest, TwoDimensionalStyleHoversThenKeepsTheLastTouchedHeight)
{
    MakePlayer(3);
    Fly(5, false);
    EXPECT_NEAR(Y(), player->MaxHeight, 0.05f) << "aiming at 20 before any touch: just under the ceiling";
    EXPECT_LE(Y(), player->MaxHeight);
    player->Iniciado = true;
    Fly(4, true, FingerAt(0));
    EXPECT_NEAR(Y(), 0, 0.02f);
    Fly(3, false);
    EXPECT_NEAR(Y(), 0, 0.02f) << "lifting the finger keeps the height";
    // ultimaAltura() holds the aim after the control offset is taken off. The finger was at 0.5,
    // so 0.5 − 0.5 = 0, and the frames without a finger left it alone.
    EXPECT_FLOAT_EQ(player->ultimaAltura(), 0);
}

TEST_F(PlayerTest, TwoDimensionalStyleStaysWithinItsRangeAndTakesShadowAndDustAlong)
{
    MakePlayer(3);
    player->Iniciado = true;
    for (float side : {1.0f, -1.0f}) {
        float furthest = X();
        // Flown one frame at a time so that the furthest x is recorded throughout. Checking the
        // final position alone would miss an overshoot past 4.5 that was corrected later.
        for (int i = 0; i < 8 * 60; ++i) {
            Fly(Dt, true, {50 * side, 1});
            furthest = side > 0 ? std::max(furthest, X()) : std::min(furthest, X());
        }
        EXPECT_LE(std::fabs(furthest), 4.5f);
        EXPECT_NEAR(X(), 4.5f * side, 0.05f);
        EXPECT_FLOAT_EQ(shadow->transform()->position().x, X());
        EXPECT_FLOAT_EQ(dust->transform()->position().x, X());
    }
    EXPECT_FLOAT_EQ(shadow->transform()->position().y, Ground - 0.8f) << "the shadow keeps to the ground";
}

TEST_F(PlayerTest, ShadowShrinksAndFadesWithHeight)
{
    // Without gravity the avatar stays at the height where Place puts it, so the frame that
    // updates the shadow sees exactly h.
    MakePlayer(0, [](PlayerController& p) { p.Gravity = 0; });
    for (float h : {0.0f, 1.0f, 3.0f}) {
        Place(Ground + h);
        Fly(Dt, false);
        // The shadow starts at scale 2 × 1 and full opacity, and all three shrink by the same
        // factor. At h = 3 the factor is 1 / 4, which gives a scale of 0.5 × 0.25 and an alpha of
        // 0.25.
        float f = 1 / (h + 1);
        EXPECT_NEAR(shadow->transform()->localScale().x, 2 * f, 1e-5f) << h;
        EXPECT_NEAR(shadow->transform()->localScale().y, f, 1e-5f) << h;
        EXPECT_NEAR(shadow->color.a, f, 1e-5f) << h;
        EXPECT_EQ(shadow->color.r, 1);
    }
}

TEST_F(PlayerTest, DustOnTheGroundTrailInTheAirUntilTheEffectsStop)
{
    MakePlayer(0);
    player->Iniciado = true;
    Fly(0.1f, false);
    EXPECT_TRUE(dust->isPlaying());
    EXPECT_FALSE(trail->isPlaying());
    Fly(0.5f, true, FingerAt(2));
    EXPECT_FALSE(dust->isPlaying());
    EXPECT_TRUE(trail->isPlaying());
    Fly(0.1f, false);
    EXPECT_FALSE(trail->isPlaying()) << "falling shows no trail";
    player->StopFX();
    // Long enough to land. The check on Y shows that the avatar is back on the ground, where dust
    // would normally play, so its silence comes from StopFX and not from still being in the air.
    Fly(2, false);
    EXPECT_FLOAT_EQ(Y(), Ground);
    EXPECT_FALSE(dust->isPlaying()) << "once the game is over the dust never restarts";
}

TEST_F(PlayerTest, InvertedStyleTrailsWhileSinking)
{
    MakePlayer(2);
    player->Iniciado = true;
    Fly(1, false);
    EXPECT_FALSE(trail->isPlaying()) << "climbing on its own";
    // Style 0 shows its trail with the finger down, while climbing. Here the finger is down as
    // well, but for this style it switches the climb off.
    Fly(0.1f, true);
    EXPECT_TRUE(trail->isPlaying());
}

TEST_F(PlayerTest, WithoutAnAnimatorTheAvatarDoesNotFly)
{
    auto* go = scene().CreateObject("Suelto");
    auto* lone = go->AddComponent<PlayerController>();
    lone->Iniciado = true;
    // Thirty frames, so a message written on each failed Push would be counted thirty times and
    // not once.
    for (int i = 0; i < 30; ++i) {
        Step();
        lone->Push(true, {0, 3});
    }
    EXPECT_FLOAT_EQ(go->transform()->position().y, 0);
    EXPECT_EQ(log.Count("no tiene Animator"), 1) << "said once";
}

// ---- Power-ups

TEST_F(PlayerTest, RepeatedGiantKeepsTheCeilingAndTheNewerTimerWins)
{
    MakePlayer(0, [](PlayerController& p) { p.DiferenciaPosicionVerticalGigante = 0.8f; });
    // Becoming giant with a difference of 0.8 shifts three limits together: the ground goes up by
    // 0.8 to −2.2, the ceiling comes down by 0.8 to 2.2, and the control offset grows by half of
    // it to 0.9.
    player->SerGigante();
    Advance(3);
    EXPECT_FLOAT_EQ(player->scaleFactor(), 2);
    EXPECT_FLOAT_EQ(player->groundHeight(), Ground + 0.8f);
    EXPECT_FLOAT_EQ(player->transform()->localScale().x, 2);
    // Repeated while still giant, it must restart the timer without adding the shifts again. A
    // second shift would put the ceiling at 1.4 and the offset at 1.3.
    player->SerGigante();
    EXPECT_FLOAT_EQ(player->MaxHeight, 3 - 0.8f) << "not lowered twice";
    EXPECT_FLOAT_EQ(player->OffsetControl, 0.5f + 0.4f);
    Advance(2.5);
    EXPECT_TRUE(player->Gigante) << "5.5 s after the first, 2.5 s after the second";
    // The effect lasts 5 s. The second one began at 3 s, so it ends at 8 s, and this step reaches
    // 8.1 s.
    Advance(2.6);
    EXPECT_FALSE(player->Gigante);
    // Gigante goes false as soon as the timer ends, but the size takes another half second to
    // return, so scale and limits are checked after this wait.
    Advance(0.5);
    EXPECT_FLOAT_EQ(player->scaleFactor(), 1);
    EXPECT_FLOAT_EQ(player->groundHeight(), Ground);
    EXPECT_FLOAT_EQ(player->MaxHeight, 3);
    EXPECT_FLOAT_EQ(player->OffsetControl, 0.5f);
}

TEST_F(PlayerTest, GiantFeetStayOnTheRisingGroundAndTheShadowWidens)
{
    MakePlayer(0, [](PlayerController& p) { p.DiferenciaPosicionVerticalGigante = 0.8f; });
    player->SerGigante();
    Fly(0.25f, false);
    EXPECT_NEAR(player->scaleFactor(), 1.5f, 0.02f) << "halfway through the half-second change";
    // The change of size is over by now. As the ground rises from −3 to −2.2 it carries the avatar
    // with it, although nothing asks it to climb.
    Fly(0.5f, false);
    EXPECT_FLOAT_EQ(Y(), Ground + 0.8f) << "the ground pushed the avatar up";
    // The shadow's height is measured from the raised ground, so a giant standing there has no
    // shrinking from height. Width is the base 2 times the giant's 2, while the other side grows
    // by 1.3 and not by 2.
    EXPECT_NEAR(shadow->transform()->localScale().x, 2 * 2, 1e-5f);
    EXPECT_NEAR(shadow->transform()->localScale().y, 1.3f, 1e-5f);
}

struct SizeCase {
    // One row is a style, the power-up it gets and the scale it must end at.
    int style;
    bool giant;
    float scale;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << "style " << c.style << (c.giant ? " giant" : " tiny"); }

class SizeChange : public PlayerTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeChange, ScalesByStyle)
{
    const SizeCase c = GetParam();
    MakePlayer(c.style);
    c.giant ? player->SerGigante() : player->SerDiminuto();
    // One second is past the half-second change and well inside the 5 s timer, so the scale is
    // read while it is steady.
    Advance(1);
    EXPECT_FLOAT_EQ(player->scaleFactor(), c.scale);
    EXPECT_EQ(player->Gigante, c.giant);
}

// Styles 2 and 3 grow to 1.5 and the other styles tried here to 2, including 7, which has no rule
// of its own among the flight tests. Tiny is 0.5 in both styles tried.
INSTANTIATE_TEST_SUITE_P(Styles, SizeChange,
                         ::testing::Values(SizeCase{0, true, 2}, SizeCase{1, true, 2}, SizeCase{2, true, 1.5f},
                                           SizeCase{3, true, 1.5f}, SizeCase{7, true, 2}, SizeCase{0, false, 0.5f},
                                           SizeCase{3, false, 0.5f}));

TEST_F(PlayerTest, TinyReplacesGiantFromWhereverTheSizeIs)
{
    MakePlayer(0, [](PlayerController& p) {
        p.DiferenciaPosicionVerticalGigante = 0.8f;
        p.DiferenciaPosicionVerticalDiminuto = -0.4f;
    });
    player->SerGigante();
    Advance(0.25);
    ASSERT_NEAR(player->scaleFactor(), 1.5f, 0.02f);
    // Called halfway through the growth. The change must start from the current 1.5, not from 2 or
    // 1, and pass through 1.0 after 0.25 s on its way to 0.5.
    player->SerDiminuto();
    Advance(0.25);
    EXPECT_NEAR(player->scaleFactor(), 1.0f, 0.02f) << "halfway from 1.5 to 0.5";
    Advance(0.5);
    EXPECT_FLOAT_EQ(player->scaleFactor(), 0.5f);
    // The giant's shifts are undone before the tiny ones apply. The ground ends at −3.4, the
    // ceiling at 3.4 and the offset at 0.3, all counted from the normal values.
    EXPECT_FLOAT_EQ(player->groundHeight(), Ground - 0.4f);
    EXPECT_FLOAT_EQ(player->MaxHeight, 3 + 0.4f);
    EXPECT_FLOAT_EQ(player->OffsetControl, 0.5f - 0.2f);
    Advance(4.1); // 5.1 s after the giant one, 4.85 s after the tiny one
    EXPECT_FLOAT_EQ(player->scaleFactor(), 0.5f) << "the giant's timer was replaced";
    // This reaches 5.55 s after the tiny one: 5 s of effect plus the half second it takes to grow
    // back.
    Advance(0.7);
    EXPECT_FLOAT_EQ(player->scaleFactor(), 1);
    EXPECT_FALSE(player->Gigante);
}

TEST_F(PlayerTest, MagnetCatchesNearTargetLettersWhichKeepFlyingAfterItEnds)
{
    MakePlayer(0);
    Run(player->gameObject());
    auto* near = Letter(0, {4, Ground});     // 8 units away
    auto* wrong = Letter(1, {2, Ground});
    auto* far = Letter(0, {7, Ground});      // 11 units away
    // Lets the letters start before StartMoving is called on them.
    Step();
    for (auto* l : {near, wrong, far})
        l->StartMoving();
    player->SerIman();
    Step();
    EXPECT_TRUE(player->Iman);
    EXPECT_TRUE(near->Magnet == player->gameObject());
    EXPECT_FALSE(wrong->Magnet);
    EXPECT_FALSE(far->Magnet) << "beyond the reach of 10";
    // Keep the caught one from arriving so the end of the magnet comes first.
    near->gameObject()->GetComponent<Collider2D>()->SetEnabled(false);
    // Moved far off so the letter is still on its way when the magnet ends. At 15 units a second
    // it covers about 75 of the roughly 104 units in 5 s, leaving far more than the 7.5 measured
    // afterwards.
    player->transform()->SetPosition({-100, Ground, 0});
    Advance(5);
    EXPECT_FALSE(player->Iman);
    float gap = Vec3::Distance(near->transform()->position(), player->transform()->position());
    ASSERT_GT(gap, 1);
    Advance(0.5);
    EXPECT_NEAR(Vec3::Distance(near->transform()->position(), player->transform()->position()), gap - 7.5f, 0.1f)
        << "still flying at 15 units a second";
    EXPECT_FALSE(far->Magnet);
}

TEST_F(PlayerTest, BombBlowsUpWrongLettersWithinReach)
{
    MakePlayer(0);
    Run(player->gameObject());
    auto* close = Letter(1, {1, Ground});
    auto* edge = Letter(1, {9.5f, Ground});   // 13.5 away
    auto* beyond = Letter(1, {11, Ground});   // 15 away
    auto* target = Letter(0, {0, Ground});
    // About 4 units from the avatar, far nearer than the edge letter, yet it must survive: the
    // blast goes by the letter's type as well as by distance.
    auto* other = Letter(2, {0, Ground + 1}); // a wrong letter of another template
    Step();
    player->Bomba();
    EXPECT_TRUE(shake->shaking);
    // A letter counts as blown up when its collider is off. No Step follows Bomba(), so this must
    // happen within the call itself.
    auto areaOn = [](GameplayLetter* l) { return l->gameObject()->GetComponent<Collider2D>()->enabled(); };
    EXPECT_FALSE(areaOn(close));
    EXPECT_FALSE(areaOn(edge));
    EXPECT_TRUE(areaOn(beyond));
    EXPECT_TRUE(areaOn(target));
    EXPECT_TRUE(areaOn(other));
    EXPECT_FALSE(close->collected) << "an explosion is not a reaction";
}

TEST_F(PlayerTest, BombWithoutACameraShakeStillBlowsUp)
{
    MakePlayer(0);
    // The component stays on the camera but is disabled. There is no LevelManager in this scene
    // either, so the blast must work without the shake and without a run.
    shake->gameObject()->GetComponent<CameraShake>()->SetEnabled(false);
    auto* close = Letter(1, {1, Ground});
    Step();
    player->Bomba();
    EXPECT_FALSE(close->gameObject()->GetComponent<Collider2D>()->enabled());
}

// ---- Animation flags and sound loops

TEST_F(PlayerTest, StunShowsInTheAnimationWhileTheFlightGoesOn)
{
    MakePlayer(0);
    player->Iniciado = true;
    Fly(0.2f, true, FingerAt(2));
    player->SetParalizado(true);
    EXPECT_TRUE(anim->GetBool(PlayerController::ParamParalizado));
    // The finger asks for height 2 and the climb from −3 has barely begun, so an avatar that still
    // flies must be higher after the next 0.3 s.
    float y = Y();
    Fly(0.3f, true, FingerAt(2));
    EXPECT_TRUE(anim->IsInState("Paralizado"));
    EXPECT_GT(Y(), y) << "stunned, it still flies";
    player->SetParalizado(false);
    Fly(0.1f, true, FingerAt(2));
    EXPECT_FALSE(anim->GetBool(PlayerController::ParamParalizado));
    EXPECT_TRUE(anim->IsInState("Volar"));
}

class PlayerSoundTest : public PlayerTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp runs, since that is where the engine is started; changing it
        // afterwards would be too late.
        withAudio = true;
        PlayerTest::SetUp();
        // The manager is shared between tests, so what an earlier one left behind is dropped
        // before a new one is created.
        MusicManager::ResetShared();
        auto* root = scene().CreateObject("MusicManager");
        root->AddComponent<MusicManager>();
        for (auto name : {Sonidos::Correr, Sonidos::Superman}) {
            // The object is named after its sound, which is how Playing() finds it again.
            auto* go = scene().CreateObject(std::string(name), root->transform());
            go->AddComponent<AudioSource>(std::string(name))->SetLoop(true);
            go->AddComponent<AudioLoopRegister>(std::string(name));
        }
    }
    // Meant for the two loops that SetUp creates; the found object is used directly, so any other
    // name would have nothing behind it.
    bool Playing(std::string_view name) { return SceneManager::Find(name)->GetComponent<AudioSource>()->isPlaying(); }
};

TEST_F(PlayerSoundTest, AnimationStatesPickTheSoundLoops)
{
    MakePlayer(0);
    player->Iniciado = true;
    Fly(0.2f, false);
    // Loop follows the animation state: 1 while running on the ground, 2 while flying and 0 when
    // neither sound fits, as when stunned. The matching source plays and the other one stops.
    EXPECT_EQ(player->Loop, 1);
    EXPECT_TRUE(Playing(Sonidos::Correr));
    EXPECT_FALSE(Playing(Sonidos::Superman));
    Fly(0.3f, true, FingerAt(2));
    EXPECT_EQ(player->Loop, 2);
    EXPECT_FALSE(Playing(Sonidos::Correr));
    EXPECT_TRUE(Playing(Sonidos::Superman));
    player->SetParalizado(true);
    Fly(0.1f, true, FingerAt(2));
    EXPECT_EQ(player->Loop, 0);
    EXPECT_FALSE(Playing(Sonidos::Correr));
    EXPECT_FALSE(Playing(Sonidos::Superman));
}

TEST_F(PlayerTest, EndOfLevelStopsTheEffectsThroughTheAnimation)
{
    MakePlayer(0);
    player->Iniciado = true;
    Fly(0.3f, true, FingerAt(2));
    player->Iniciado = false;
    player->FinNivel = true;
    // The finger stays down to show that it no longer lifts the avatar, which sinks to the ground.
    // Nothing here calls StopFX, so the stopped dust is due to the animation reaching its end
    // state.
    Fly(2, true, FingerAt(2));
    EXPECT_TRUE(anim->IsInState("Fin"));
    EXPECT_TRUE(player->juegoFinalizado);
    EXPECT_FLOAT_EQ(Y(), Ground) << "no more rising";
    EXPECT_FALSE(dust->isPlaying());
}

// ---- Input

class InputTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        MakePlayer(3); // its aim shows exactly which finger steered
        run = Run(player->gameObject());
        input = scene().CreateObject("InputController")->AddComponent<InputController>();
        input->MascaraBotones = 1 << ButtonLayer;
        for (std::string name : {"BotonAtras", "BotonHome", "BotonRepetir", "BotonPausa"}) {
            auto* b = scene().CreateObject(name);
            b->SetLayer(ButtonLayer);
            b->transform()->SetLocalPosition(ButtonPlace(name));
            b->AddComponent<BoxCollider2D>(Vec2{1, 1});
        }
        SceneManager::Register("Menu", [this](Scene&) { loaded = "Menu"; });
        SceneManager::Register("Gameplay", [this](Scene&) { loaded = "Gameplay"; });
        // One frame lets the new objects start before a test feeds any input.
        Step();
    }
    // The buttons sit high and well to the sides, so the middle of the screen is free for
    // steering. BotonPausa has no test of its own: it takes the final return, as would any other
    // name.
    static Vec2 ButtonPlace(const std::string& name)
    {
        if (name == "BotonAtras") return {-7, 4};
        if (name == "BotonHome") return {-5, 4};
        if (name == "BotonRepetir") return {5, 4};
        return {7, 4};
    }
    // Input is fed in screen pixels while the tests think in world units. The point is converted
    // there and back, so steered heights are compared with a tolerance of 0.02.
    static Vec2 Px(Vec2 world) { return Camera::main()->WorldToScreen(world); }

    LevelManager* run = nullptr;
    InputController* input = nullptr;
    std::string loaded;
};

TEST_F(InputTest, OnlyTheFirstFingerOffTheButtonsSteers)
{
    player->Iniciado = true;
    // Finger 0 stays on the button for the whole test. It must neither press again nor count as
    // the steering finger.
    TouchBegin(Px(ButtonPlace("BotonPausa")), 0);
    Step();
    EXPECT_TRUE(run->JuegoEnPausa);
    EXPECT_EQ(input->ultimoBoton(), "BotonPausa");
    Advance(0.3);
    Input::FeedBackKey();
    Step();
    ASSERT_FALSE(run->JuegoEnPausa) << "the finger held on the button does not press it again";
    // Both are off the buttons, and the earlier one wins: finger 1 asks for 1.5 − 0.5 = 1, while
    // finger 2 would ask for −1.5.
    TouchBegin(Px({0, 1.5f}), 1);
    TouchBegin(Px({0, -1.0f}), 2);
    Step();
    EXPECT_NEAR(player->ultimaAltura(), 1.5f - 0.5f, 0.02f);
    TouchEnd(Px({0, 1.5f}), 1);
    Step(2);
    EXPECT_NEAR(player->ultimaAltura(), -1.0f - 0.5f, 0.02f) << "the next free finger takes over";
}

TEST_F(InputTest, APressReleasedBeforeTheNextFrameStillSteersAndPresses)
{
    player->Iniciado = true;
    // The mouse first: once a touch was seen the controller reads fingers only.
    for (bool mouse : {true, false}) {
        SCOPED_TRACE(mouse ? "a touchpad tap" : "a light touch");
        // Feeds the press and the release with no Step between them, so no frame finds the finger
        // or button held. The input has to remember that a press took place.
        auto quick = [&](Vec2 at) {
            if (mouse) {
                Input::FeedMouseButton(true, at);
                Input::FeedMouseButton(false, at);
            } else {
                TouchBegin(at);
                TouchEnd(at);
            }
        };
        quick(Px({0, 1.5f}));
        Step();
        EXPECT_NEAR(player->ultimaAltura(), 1.5f - 0.5f, 0.02f) << "the press steered";
        Advance(0.5);
        quick(Px(ButtonPlace("BotonPausa")));
        Step(2);
        EXPECT_TRUE(run->JuegoEnPausa);
        Advance(0.3);
        Input::FeedBackKey();
        Step();
        // The second pass of the loop uses the same run, so it must start unpaused or its first
        // tap would not steer.
        ASSERT_FALSE(run->JuegoEnPausa);
    }
}

struct ButtonCase {
    const char* name;
    bool mouse;
    const char* outcome; // "pausa", "Menu" or "Gameplay"
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name << (c.mouse ? " by mouse" : " by touch"); }

class ButtonCommand : public InputTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonCommand, RunsItsCommandOnPress)
{
    const ButtonCase c = GetParam();
    Vec2 at = Px(ButtonPlace(c.name));
    // Mouse and touch are fed through different calls, so every button is tried with both.
    if (c.mouse)
        Input::FeedMouseButton(true, at);
    else
        TouchBegin(at);
    Step(3);
    if (std::string(c.outcome) == "pausa") {
        EXPECT_TRUE(run->JuegoEnPausa) << "pressed once, even while held";
        EXPECT_EQ(loaded, "");
    } else {
        EXPECT_EQ(loaded, c.outcome);
    }
}

// BotonHome pauses just as BotonPausa does. BotonAtras and BotonRepetir are the ones that load a
// scene.
INSTANTIATE_TEST_SUITE_P(Buttons, ButtonCommand,
                         ::testing::Values(ButtonCase{"BotonAtras", false, "Menu"}, ButtonCase{"BotonAtras", true, "Menu"},
                                           ButtonCase{"BotonHome", false, "pausa"}, ButtonCase{"BotonHome", true, "pausa"},
                                           ButtonCase{"BotonRepetir", false, "Gameplay"},
                                           ButtonCase{"BotonRepetir", true, "Gameplay"},
                                           ButtonCase{"BotonPausa", false, "pausa"}, ButtonCase{"BotonPausa", true, "pausa"}));

TEST_F(InputTest, BackKeyTogglesThePauseAndAPausedRunIgnoresTheFinger)
{
    player->Iniciado = true;
    Input::FeedBackKey();
    Step();
    EXPECT_TRUE(run->JuegoEnPausa);
    Advance(0.5);
    TouchBegin(Px({0, 2}));
    Step(3);
    // 20 is the aim style 3 has before any touch, so an exact match shows that the paused finger
    // wrote nothing.
    EXPECT_FLOAT_EQ(player->ultimaAltura(), 20) << "no steering while paused";
    Input::FeedBackKey();
    Step(2);
    EXPECT_FALSE(run->JuegoEnPausa);
    EXPECT_NEAR(player->ultimaAltura(), 1.5f, 0.02f) << "the finger still down steers again";
}

TEST_F(InputTest, MouseSteersWhileHeldOffTheButtons)
{
    player->Iniciado = true;
    Input::FeedMouseButton(true, Px({1, 0.5f}));
    Step(2);
    EXPECT_FALSE(input->touchDevice());
    EXPECT_NEAR(player->ultimaAltura(), 0, 0.02f);
    EXPECT_GT(X(), -4) << "towards the pointer's x";
    Input::FeedMouseButton(false, Px({1, 0.5f}));
    // Moved after the release, so this is a bare hover. If it steered, the aim would become 2.5 −
    // 0.5 = 2 instead of staying at 0.
    Input::FeedMouseMove(Px({1, 2.5f}));
    Step(2);
    EXPECT_NEAR(player->ultimaAltura(), 0, 0.02f) << "a released button does not steer";
}

// The autopilot's goal goes through the same steering as a finger, whatever the flight style.
class AutopilotStyle : public PlayerTest, public ::testing::WithParamInterface<int> {};

TEST_P(AutopilotStyle, ReachesTheGoalHeight)
{
    MakePlayer(GetParam());
    Run(player->gameObject());
    scene().CreateObject("InputController")->AddComponent<InputController>();
    player->Iniciado = true;
    float goal = 0.5f;
    // The goal is captured by reference, so assigning a new value further down redirects the same
    // autopilot without installing another.
    InputController::SetAutopilot([&goal] { return std::optional<Vec2>(Vec2{-4, goal}); });
    Advance(4);
    // Styles 1 and 2 cannot hover at a chosen height: one climbs while pressed, the other while
    // released. They swing around the goal, so the lowest and highest points over 60 frames are
    // checked, as a single sample could miss the swing.
    float lo = Y(), hi = Y();
    for (int i = 0; i < 60; ++i) {
        Step();
        lo = std::min(lo, Y());
        hi = std::max(hi, Y());
    }
    EXPECT_GT(lo, goal - 0.25f) << "style " << GetParam();
    EXPECT_LT(hi, goal + 0.25f) << "style " << GetParam();
    goal = -1.5f;
    Advance(4);
    EXPECT_NEAR(Y(), goal, 0.25f) << "style " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Styles, AutopilotStyle, ::testing::Values(0, 1, 2, 3));

// The game's own autopilot, through the same input path: it flies through the letter it aims at
// and cruises at the middle of the sky when the way is clear, never a finger's offset above.
class AutopilotAim : public PlayerTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override
    {
        // Enable is a global switch, so it is turned off before the scene goes, and later tests
        // start without an autopilot.
        Autopilot::Enable(false);
        PlayerTest::TearDown();
    }
};

TEST_P(AutopilotAim, FliesAtTheHeightItAimsAt)
{
    MakePlayer(GetParam());
    Run(player->gameObject());
    scene().CreateObject("InputController")->AddComponent<InputController>();
    player->Iniciado = true;
    Autopilot::Enable(true);
    Advance(4);
    // Height 0 is halfway between the ground at −3 and the ceiling at 3. A finger's offset wrongly
    // applied would show as −0.5, outside the tolerance.
    EXPECT_NEAR(Y(), 0, 0.25f) << "cruising, style " << GetParam();
    auto* letra = scene().CreateObject("Letra0");
    // Placed ahead of the avatar after it has settled, so the change of height is due to the
    // letter. It has no collider, so no contact can take it away while the avatar lines up.
    letra->transform()->SetPosition({player->transform()->position().x + 3, 1.2f, 0});
    letra->AddComponent<GameplayLetter>()->Tipo = 0;
    Advance(3);
    EXPECT_NEAR(Y(), 1.2f, 0.25f) << "aiming at a letter, style " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Styles, AutopilotAim, ::testing::Values(0, 1, 2, 3));

TEST_F(PlayerTest, AutopilotHandsOffMeansNoFinger)
{
    MakePlayer(0);
    Run(player->gameObject());
    scene().CreateObject("InputController")->AddComponent<InputController>();
    player->Iniciado = true;
    InputController::SetAutopilot([] { return std::optional<Vec2>(Vec2{-4, 1}); });
    Advance(5);
    // The goal is the height itself: the avatar settles at 1, where a finger at 1 would have asked
    // for 0.5.
    ASSERT_NEAR(Y(), 1, 0.01f);
    // An empty goal counts as a lifted finger, so the standard style drops back to the ground.
    InputController::SetAutopilot([] { return std::nullopt; });
    Advance(2);
    EXPECT_FLOAT_EQ(Y(), Ground);
}

// ---- The five avatars of the run

class AvatarsTest : public PlayerTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp for the same reason as the audio flag; Render and Screenshot
        // need it. This suite loads its own scene and never calls MakePlayer, so the fixture's
        // player stays null and Fly cannot be used.
        withRenderer = true;
        PlayerTest::SetUp();
    }
};

TEST_F(AvatarsTest, EachAvatarStandsOnTheGroundRunningAndCanFly)
{
    SceneManager::Register("Avatares", [](Scene& s) {
        scenes::MainCamera(s, Color::Hex(0xbfe8ff));
        scenes::Sky(s, Color::Hex(0x9fd8ff), Color::Hex(0xe9f8ff));
        auto* suelo = scenes::Sprite(s, "Suelo", "shape:square", {0, -4.45f}, {17.8f, 1.1f}, nullptr, -10, "Background");
        suelo->color = Color::Hex(0x9bd77a);
        auto* rig = s.CreateObject("Rig");
        scenes::AvatarOptions options;
        options.activos = true;
        scenes::AvatarSet set = scenes::BuildAvatars(s, rig->transform(), options);
        // Side by side for the picture, each over a copy of the shared shadow.
        for (size_t i = 0; i < set.avatares.size(); ++i) {
            // Gives −6.4, −3.2, 0, 3.2 and 6.4 for the five avatars. The middle one lands exactly
            // on 0 and keeps the shared shadow, so the copy below is skipped for it.
            float x = -6.4f + 3.2f * float(i);
            // The offset is added to the avatar's own position, because its height there decides
            // where its ground is.
            set.avatares[i]->transform()->SetLocalPosition(set.avatares[i]->transform()->localPosition() + Vec3{x, 0, 0});
            if (x != 0) {
                auto* copia = scenes::Sprite(s, "SombraFoto", set.sombra->GetComponent<SpriteRenderer>()->sprite(),
                                             {x, set.sombra->transform()->localPosition().y}, {1.7f, 0.5f}, nullptr, 50);
                copia->gameObject()->transform()->SetLocalScale(set.sombra->transform()->localScale());
            }
        }
    });
    Load("Avatares");
    std::vector<PlayerController*> players;
    for (int i = 0; i < 5; ++i) {
        auto* go = SceneManager::Find("Avatar" + std::to_string(i));
        ASSERT_NE(go, nullptr) << i;
        EXPECT_EQ(go->layer(), 10);
        EXPECT_FALSE(go->CompareTag("GameplayPajaro"));
        auto* pc = go->GetComponent<PlayerController>();
        ASSERT_NE(pc, nullptr);
        // An avatar without an Animator does not fly, so going on would only yield misleading
        // failures.
        ASSERT_TRUE(pc->hasAnimator());
        players.push_back(pc);
    }
    // On the ground: the inverted flier and the two-dimensional one are held down by the finger.
    for (auto* pc : players)
        pc->Iniciado = true;
    for (int f = 0; f < 20; ++f) {
        Step();
        for (auto* pc : players)
            pc->Push(pc->Personaje == 2 || pc->Personaje == 3, {pc->transform()->position().x, -10});
    }
    for (auto* pc : players) {
        EXPECT_EQ(pc->Loop, 1) << pc->gameObject()->name() << " runs on the ground";
        EXPECT_LT(pc->MaxHeight, 4) << pc->gameObject()->name();
        // Ground and ceiling may differ between avatars, so the check is relative: there must be
        // more than 4 units of sky between them.
        EXPECT_GT(pc->MaxHeight, pc->groundHeight() + 4);
    }
    EXPECT_TRUE(SceneManager::Find("FxPolvo")->GetComponent<ParticleSystem>()->isPlaying());
    // The folder must exist before the screenshot is written; the call does nothing if it is
    // already there.
    std::filesystem::create_directories(ABRA_TEST_OUT);
    eng().Render(true);
    EXPECT_TRUE(eng().Screenshot(std::string(ABRA_TEST_OUT) + "/avatars-ground.png"));

    // Up they go, at a finger's height each; style 2 climbs on its own.
    for (int f = 0; f < 90; ++f) {
        Step();
        for (auto* pc : players)
            pc->Push(pc->Personaje != 2, {pc->transform()->position().x, 1.5f});
    }
    for (auto* pc : players) {
        // Measured from each avatar's own ground. A finger at 1.5 asks for about 1, leaving room
        // above the required 1.5 units of climb.
        EXPECT_GT(pc->transform()->position().y, pc->groundHeight() + 1.5f) << pc->gameObject()->name();
        EXPECT_EQ(pc->Loop, 2) << pc->gameObject()->name();
    }
    // Stunned and giant are here for the picture. The test checks that the image is saved, and its
    // content is left for a person to look at.
    players[1]->SetParalizado(true);
    players[0]->SerGigante();
    Step(20);
    eng().Render(true);
    EXPECT_TRUE(eng().Screenshot(std::string(ABRA_TEST_OUT) + "/avatars-flying.png"));
}

} // namespace
