// Abracadino — the run's display: progress and life bars, the bonus slots, the star counter,
// the banner, and the heads-up display that holds them.
#include "support/EngineFixture.h"

#include <filesystem>

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "ui/BarraProgreso.h"
#include "run/loop/BarraProgresoVida.h"
#include "run/loop/BonusCounter.h"
#include "core/ContadorEstrellas.h"
#include "run/loop/FeedbackTexto.h"
#include "run/loop/FormaBonus.h"
#include "scenes/RunHud.h"
#include "scenes/SceneKit.h"

using namespace engine;

namespace {

// Builds the whole run HUD in the fixture's scene and hands it to the tests as hud. They call a
// display's methods directly, move the clock with Advance or Step, and read back levels, scales,
// colours and texts. An animation is checked at times counted from the call that began it, which
// is why the seconds within a test have to be added up.
class RunDisplayTest : public test::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        GameManager::ResetShared();
        hud = scenes::BuildRunHud(scene());
        Step(); // first frame: every display reads its start state
    }
    void TearDown() override
    {
        GameManager::ResetShared();
        EngineFixture::TearDown();
    }

    // The frame is the parent of the first progress bar, yet the tests also watch it while driving
    // Progreso2: a change to either bar animates this one object.
    Transform* Frasco() { return hud.Progreso->transform()->parent(); }
    SpriteRenderer* FrascoSprite() { return Frasco()->gameObject()->GetComponent<SpriteRenderer>(); }
    SpriteRenderer* Sprite(const char* name) { return scene().FindIncludingInactive(name)->GetComponent<SpriteRenderer>(); }

    scenes::RunHud hud;
};

// ---- Progress bar.

TEST_F(RunDisplayTest, ProgressBarCapsAtFullAndHasNoFloor)
{
    // The cap works on one side only: 1.3 is shown as 1, while -0.2 goes through unchanged to the
    // level and to the vertical scale.
    struct Case {
        float given, shown;
    } cases[] = {{1.3f, 1}, {1, 1}, {0.42f, 0.42f}, {0, 0}, {-0.2f, -0.2f}};
    for (const Case& c : cases) {
        hud.Progreso->ActualizaBarra(c.given, true);
        EXPECT_FLOAT_EQ(hud.Progreso->nivelMostrado(), c.shown) << c.given;
        EXPECT_FLOAT_EQ(hud.Progreso->transform()->localScale().y, c.shown) << c.given;
        EXPECT_FALSE(hud.Progreso->palpitando()) << "an immediate change never throbs";
    }
    // The fill shows the bottom part of its image, as tall as the level.
    hud.Progreso->ActualizaBarra(0.25f, true);
    Rect uv = hud.Progreso->Barra->GetComponent<SpriteRenderer>()->uv;
    // The image rectangle counts from the top: at level 0.25 it is 0.25 high and starts at 1 -
    // 0.25 = 0.75, so the fill is cropped rather than squashed.
    EXPECT_FLOAT_EQ(uv.h, 0.25f);
    EXPECT_FLOAT_EQ(uv.y, 0.75f);
}

TEST_F(RunDisplayTest, AnimatedChangeThrobsTheFrameOnceAndGrowsAtItsSpeed)
{
    const Vec3 normal = Frasco()->localScale();
    const Color look = FrascoSprite()->color;
    hud.Progreso2->ActualizaBarra(0.3f, false);
    ASSERT_TRUE(hud.Progreso2->palpitando());
    EXPECT_FALSE(hud.Progreso2->penalizacion());
    Advance(0.2);
    // A second change inside the throb moves the target only.
    hud.Progreso2->ActualizaBarra(0.5f, false);
    // 0.2 + 0.05 puts the clock 0.25 s after the first call. If the second call had restarted the
    // throb, it would be only 0.05 s old here and the scale well short of 1.25.
    Advance(0.05);
    EXPECT_NEAR(Frasco()->localScale().y, normal.y * 1.25f, 1e-3f) << "the peak is at a quarter second";
    Advance(0.27);
    EXPECT_FALSE(hud.Progreso2->palpitando());
    EXPECT_EQ(Frasco()->localScale(), normal);
    // 0.52 s have passed since the first call, so at 0.1 per second the level is about 0.052,
    // inside the tolerance. The growth starts from an empty bar and goes on after the throb has
    // ended.
    EXPECT_NEAR(hud.Progreso2->nivelMostrado(), 0.057f, 0.01f) << "0.1 of the bar per second";
    // About 0.45 is still to go, which takes 4.5 s at this speed. The exact match afterwards shows
    // that the level stops on the target of the second call and does not overshoot.
    Advance(5);
    EXPECT_FLOAT_EQ(hud.Progreso2->nivelMostrado(), 0.5f);
    EXPECT_EQ(FrascoSprite()->color, look) << "a gain never flashes";
}

TEST_F(RunDisplayTest, LossFlashesTheFrameRedAndEndsWhite)
{
    hud.Progreso->ActualizaBarra(0.8f, true);
    hud.Progreso->ActualizaBarra(0.4f, false);
    EXPECT_TRUE(hud.Progreso->penalizacion());
    Advance(0.25);
    Color c = FrascoSprite()->color;
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_NEAR(c.g, 0.5f, 0.02f);
    EXPECT_NEAR(c.b, 0.5f, 0.02f);
    Advance(0.3);
    c = FrascoSprite()->color;
    EXPECT_FLOAT_EQ(c.g, 1);
    EXPECT_FLOAT_EQ(c.b, 1);
}

// ---- Life bar.

TEST_F(RunDisplayTest, LifeBarClampsAndPicksItsLookByLevel)
{
    // The cases sit close to the borders: 0.25 is still red and 0.26 is orange, 0.5 is still
    // orange and 0.68 is green. Unlike the progress bars, this one is held at both ends, so -0.1
    // shows 0 and 1.4 shows 1.
    struct Case {
        double given;
        float shown;
        const char* material;
    } cases[] = {{-0.1, 0, "Roja"},        {0.25, 0.25f, "Roja"},  {0.26, 0.26f, "Naranja"},
                 {0.5, 0.5f, "Naranja"},   {0.68, 0.68f, "Verde"}, {1.4, 1, "Verde"}};
    auto* fill = hud.Vida->BarraVerde->GetComponent<SpriteRenderer>();
    for (const Case& c : cases) {
        hud.Vida->ActualizaBarra(c.given, true);
        EXPECT_FLOAT_EQ(hud.Vida->nivelMostrado(), c.shown) << c.given;
        EXPECT_FLOAT_EQ(hud.Vida->transform()->localScale().x, c.shown) << c.given;
        EXPECT_FLOAT_EQ(fill->uv.w, c.shown) << c.given;
        EXPECT_EQ(hud.Vida->materialActual(), c.material) << c.given;
    }
    EXPECT_EQ(fill->color, hud.Vida->MaterialBarraVerde.color);
}

TEST_F(RunDisplayTest, LifeBarStartsFullAndAHitFlashesTheFace)
{
    // The opening fill has to be over first, or the hit below would start from a level that is
    // still rising.
    Advance(2);
    EXPECT_FLOAT_EQ(hud.Vida->nivelMostrado(), 1) << "the bar fills as the run fades in";
    hud.Vida->ActualizaBarra(0.875, false);
    Advance(0.25);
    EXPECT_NEAR(hud.PersonajeVida->color.g, 0.5f, 0.02f);
    Advance(0.5);
    EXPECT_EQ(hud.PersonajeVida->color, Color::White());
    EXPECT_FLOAT_EQ(hud.Vida->nivelMostrado(), 0.875f);
}

TEST_F(RunDisplayTest, BonusModeHidesTheLifeBarForGood)
{
    auto* fill = hud.Vida->BarraVerde->GetComponent<SpriteRenderer>();
    hud.Vida->DesaparecerPorBonus();
    // Only the renderers are switched off. The component goes on working, so the change to 0.5
    // below still reaches its level while the fill stays invisible.
    EXPECT_FALSE(fill->enabled());
    EXPECT_FALSE(hud.PersonajeVida->enabled());
    EXPECT_FALSE(Sprite(BarraProgresoVida::NombreBarraVacia)->enabled());
    hud.Vida->ActualizaBarra(0.5, false);
    Advance(1.5);
    EXPECT_FALSE(fill->enabled()) << "later changes move the hidden fill";
    EXPECT_FLOAT_EQ(hud.Vida->nivelMostrado(), 0.5f);
}

// ---- Bonus counter.

TEST_F(RunDisplayTest, BonusCounterFillsInSetsOfFiveThatFlyToTheStars)
{
    GameManager::SetLetraCorrectaGameplay("m");
    BonusCounter& bonus = *hud.Bonus;
    bonus.InicializarFormas();
    auto* panel = bonus.gameObject()->GetComponent<SpriteRenderer>();
    EXPECT_FALSE(panel->enabled()) << "hidden until bonus mode";
    bonus.Aparecer();
    EXPECT_TRUE(panel->enabled());
    for (auto& f : bonus.FormasBonus) {
        EXPECT_EQ(f->Hueco->text(), "m");
        EXPECT_TRUE(f->Hueco->enabled());
        EXPECT_FALSE(f->relleno());
    }
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(bonus.Rellenar(), i);
        EXPECT_TRUE(bonus.FormasBonus[size_t(i - 1)]->relleno());
    }
    // The fifth point still returns 5, but the set is emptied inside the same call and rellenos()
    // reads 0 straight after. A caller has to take the full set from the return value, not from
    // rellenos().
    EXPECT_EQ(bonus.Rellenar(), 5);
    EXPECT_EQ(bonus.rellenos(), 0);
    for (auto& f : bonus.FormasBonus) {
        EXPECT_FALSE(f->relleno()) << "hollow again at once";
        EXPECT_TRUE(f->LetraFX->enabled());
    }
    // The sixth point fills the first slot while the letters fly.
    Advance(0.3);
    EXPECT_EQ(bonus.Rellenar(), 1);
    EXPECT_TRUE(bonus.FormasBonus[0]->relleno());
    const Vec3 stars = hud.Estrellas->transform()->position();
    const Vec3 midway = bonus.FormasBonus[4]->LetraFX->transform()->position();
    EXPECT_GT(midway.x, bonus.FormasBonus[4]->Hueco->transform()->position().x);
    EXPECT_LT(midway.x, stars.x);
    Advance(1);
    for (auto& f : bonus.FormasBonus) {
        EXPECT_FALSE(f->LetraFX->enabled());
        EXPECT_NEAR(f->LetraFX->transform()->position().x, stars.x, 1e-4f);
        EXPECT_NEAR(f->LetraFX->transform()->position().y, stars.y, 1e-4f);
    }
}

TEST_F(RunDisplayTest, ANewSetReplacesLettersStillFlying)
{
    BonusCounter& bonus = *hud.Bonus;
    bonus.Aparecer();
    for (int i = 0; i < 5; ++i)
        bonus.Rellenar();
    Advance(0.5);
    for (int i = 0; i < 5; ++i)
        bonus.Rellenar();
    const Vec3 origin = bonus.FormasBonus[2]->Hueco->transform()->position();
    EXPECT_EQ(bonus.FormasBonus[2]->LetraFX->transform()->position(), origin) << "back at its slot";
    // One routine for each of the five slots. A flight left over from the first set would push the
    // count above 5 and move the same letter at the same time as the new one.
    EXPECT_EQ(bonus.RunningRoutines(), 5);
}

// ---- Star counter.

class StarCounterTest : public RunDisplayTest {
protected:
    // Calls EngineFixture::SetUp and passes over the parent's, because the 7 saved stars must be
    // in place before the HUD is built and reads its start state in the first Step. The parent
    // would have built it already. Its TearDown is still inherited.
    void SetUp() override
    {
        test::EngineFixture::SetUp();
        DatosJuego::SetEstrellas(7);
        hud = scenes::BuildRunHud(scene());
        Step();
    }
};

TEST_F(StarCounterTest, ShowsSavedStarsThenProvisionalOnesInGreen)
{
    ContadorEstrellas& c = *hud.Estrellas;
    EXPECT_EQ(c.NumeroEstrellas->text(), "7");
    EXPECT_EQ(c.NumeroEstrellas->color, c.ColorDefinitivas);
    c.SetEstrellasProvisionales(2);
    EXPECT_EQ(c.NumeroEstrellas->text(), "9");
    EXPECT_EQ(c.NumeroEstrellas->color, c.ColorProvisionales);
    // Provisional stars are cleared first; otherwise they would still be added to the 12 and keep
    // the number green.
    c.SetEstrellasProvisionales(0);
    c.SetEstrellasDefinitivas(12);
    EXPECT_EQ(c.NumeroEstrellas->text(), "12");
    EXPECT_EQ(c.NumeroEstrellas->color, c.ColorDefinitivas);
}

TEST_F(StarCounterTest, PulsePeaksAtAQuarterSecondAndSettlesExactly)
{
    ContadorEstrellas& c = *hud.Estrellas;
    const Vec3 normal = c.transform()->localScale();
    c.SetEstrellasProvisionales(3);
    const int burst = c.Celebracion->particleCount();
    EXPECT_GT(burst, 0);
    Advance(0.1);
    // The same count again: no new celebration and the running pulse keeps its time.
    c.SetEstrellasProvisionales(3);
    // A second celebration would raise the count above the first burst; without one it can only
    // stay or fall as particles die.
    EXPECT_LE(c.Celebracion->particleCount(), burst);
    // 0.1 + 0.15 is the peak at 0.25 s. A restarted pulse would be at 0.15 s and smaller.
    Advance(0.15);
    EXPECT_NEAR(c.transform()->localScale().x, normal.x * 1.25f, 1e-4f);
    Advance(0.27);
    EXPECT_FALSE(c.palpitando());
    EXPECT_EQ(c.transform()->localScale(), normal);
}

// ---- Banner.

TEST_F(RunDisplayTest, BannerShowsALocalisedTextAndPlaysOnce)
{
    FeedbackTexto& banner = *hud.TextoBonus;
    auto* animator = banner.gameObject()->GetComponent<Animator>();
    ASSERT_TRUE(animator);
    banner.Lanzar();
    EXPECT_NE(std::find(banner.Textos.begin(), banner.Textos.end(), banner.textoActual()), banner.Textos.end());
    EXPECT_EQ(banner.gameObject()->GetComponentInChildren<TextRenderer>()->text(), banner.textoActual());
    EXPECT_EQ(animator->GetInteger(FeedbackTexto::ParametroTipo), 0);
    Step();
    EXPECT_EQ(animator->currentState(), "Lanzar");
    Advance(0.6);
    EXPECT_NEAR(banner.transform()->localScale().x, 1, 0.02f) << "readable after the pop";
    Advance(2.2);
    EXPECT_EQ(animator->currentState(), "Oculto");
    EXPECT_FLOAT_EQ(banner.transform()->localScale().x, 0);
}

// ---- The display as a whole.

TEST_F(RunDisplayTest, HudHasTheNamesTheRunLooksUpAndStaysStillOnScreen)
{
    for (const char* name : {"BarraProgresoPivot", "BarraProgreso2Pivot", "BarraVidaPivot", "PersonajeVida",
                             "MarcoEstrellas", "ContadorBonus", "BarraVacia"})
        EXPECT_TRUE(scene().Find(name)) << name;
    EXPECT_TRUE(scene().Find("BarraProgresoPivot")->GetComponent<BarraProgreso>());
    EXPECT_TRUE(scene().Find("BarraProgreso2Pivot")->GetComponent<BarraProgreso>());
    EXPECT_TRUE(scene().Find("BarraVidaPivot")->GetComponent<BarraProgresoVida>());
    EXPECT_TRUE(scene().Find("MarcoEstrellas")->GetComponent<ContadorEstrellas>());
    EXPECT_TRUE(scene().Find("ContadorBonus")->GetComponent<BonusCounter>());
    EXPECT_FALSE(hud.FiltroBonus->isActiveAndEnabled());
    // A flying letter that looks for the score display finds the bar it feeds.
    EXPECT_EQ(scene().FindObjectOfType<BarraProgreso>(), hud.Progreso.Get());
    // Inactive parts are included, since they can appear later in the run. Screen space is what
    // keeps the HUD still as the camera moves; particle systems are exempt from the layer rule
    // only.
    for (auto* r : scene().Find("HUD")->GetComponentsInChildren<Renderer>(true)) {
        EXPECT_EQ(r->space, DrawSpace::Screen) << r->gameObject()->name();
        if (!dynamic_cast<ParticleSystem*>(r)) {
            EXPECT_EQ(r->sortingLayerName, "HUD") << r->gameObject()->name();
        }
    }
}

// A look at the whole display in the middle of a bonus.
class RunHudPictureTest : public test::EngineFixture {
protected:
    void SetUp() override
    {
        withRenderer = true;
        EngineFixture::SetUp();
    }
};

TEST_F(RunHudPictureTest, Screenshot)
{
    GameManager::ResetShared();
    GameManager::SetLetraCorrectaGameplay("m");
    DatosJuego::SetEstrellas(12);
    scenes::MainCamera(scene(), Color::Hex(0x9fd8ff));
    scenes::Sky(scene(), Color::Hex(0x8fd3ff), Color::Hex(0xe6f7ff));
    scenes::Sprite(scene(), "Dino", "emoji:🦖", {-4, 0}, {1.6f, 1.5f}, nullptr, 0, "Player");
    scenes::Sprite(scene(), "Nube", "shape:cloud", {-1, -2.6f}, {4, 2.75f}, nullptr, 0, "Background")->color =
        Color::White().WithAlpha(0.9f);
    scenes::RunHud hud = scenes::BuildRunHud(scene());
    hud.ModeloHUD->SetText("m");
    Step();
    hud.Progreso->ActualizaBarra(0.35f, true);
    hud.Progreso2->ActualizaBarra(0.35f, true);
    // Starting from 0.35, 2.2 s at 0.1 per second bring this bar to about 0.57, so the first
    // picture shows it ahead of the other bar and still growing.
    hud.Progreso2->ActualizaBarra(0.6f, false);
    hud.Vida->ActualizaBarra(0.6, false);
    hud.Estrellas->SetEstrellasProvisionales(2);
    const std::string dir = ABRA_TEST_OUT;
    std::filesystem::create_directories(dir);
    // Normal play, with the star's gleam half-way across.
    Advance(2.2);
    ASSERT_TRUE(eng().Screenshot(dir + "/run-hud.png"));

    // Bonus: the life bar goes, the tint, the slots and the banner come.
    hud.Vida->DesaparecerPorBonus();
    hud.Bonus->InicializarFormas();
    hud.Bonus->Aparecer();
    for (int i = 0; i < 3; ++i)
        hud.Bonus->Rellenar();
    hud.FiltroBonus->gameObject()->SetActive(true);
    hud.TextoBonus->Lanzar();
    Advance(0.7);
    ASSERT_TRUE(eng().Screenshot(dir + "/run-hud-bonus.png"));
    // No reference picture is compared; the size only rules out an empty or nearly empty file.
    EXPECT_GT(std::filesystem::file_size(dir + "/run-hud-bonus.png"), 10000u);
}

} // namespace
