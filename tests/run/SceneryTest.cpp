// Abracadino — the run's scenery: endless strips, the camera shake, the balloons, the bird and the
// six witches' landscapes.
#include "support/EngineFixture.h"

#include <cmath>
#include <filesystem>

#include "core/DatosJuego.h"
#include "core/MusicManager.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "run/scenery/BackgroundMovement.h"
#include "run/scenery/CameraShake.h"
#include "run/scenery/ControlLupoUI.h"
#include "run/scenery/GloboScript.h"
#include "run/scenery/GlobosManager.h"
#include "run/loop/LevelManager.h"
#include "run/scenery/Nube.h"
#include "run/scenery/PajaroFollower.h"
#include "ui/Parallax.h"
#include "scenes/RunScenery.h"
#include "scenes/SceneKit.h"

using namespace engine;

namespace {

// Checks the run's background pieces without a real run: the strips, the shake, the balloons, the
// clouds and the bird get just what they read from outside. Run supplies a speed and a place for
// stars, the tests fire LevelManager's start and stop events by hand, and Sounds makes the effects
// countable in the log. Strips are set moving by the start event, so a test builds them, takes a
// Step and then invokes it.
class SceneryTest : public test::EngineFixture {
protected:
    void TearDown() override
    {
        // The events are static and outlive the scene, so a handler left by one test would be
        // called in the next.
        LevelManager::OnLevelStarted.Clear();
        LevelManager::OnLevelStopped.Clear();
        MusicManager::ResetShared();
        EngineFixture::TearDown();
    }

    // A run manager that never starts its run: the scripts only read its speed and hand it stars.
    LevelManager* Run(float speed)
    {
        auto* go = scene().CreateObject("LevelManager");
        auto* run = go->AddComponent<LevelManager>();
        // Switched off before any Step, so the manager gets no frame of its own, while its speed
        // can still be read and its stars still counted.
        go->SetActive(false);
        run->CurrentLevelSpeed = speed;
        return run;
    }

    // A strip of `count` tiles `width` wide, laid side by side from x = 0.
    BackgroundMovement* Strip(int count, float width, float parallax)
    {
        auto* strip = scene().CreateObject("Tira");
        strip->AddComponent<BackgroundMovement>()->Parallax = parallax;
        for (int i = 0; i < count; ++i) {
            auto* tile = scene().CreateObject("Tramo" + std::to_string(i), strip->transform());
            tile->transform()->SetLocalPosition({float(i) * width, 0, 0});
            tile->AddComponent<SpriteRenderer>("shape:square", Vec2{width, 10});
        }
        return strip->GetComponent<BackgroundMovement>();
    }
    static float TileX(BackgroundMovement* strip, int i)
    {
        return strip->transform()->GetChild(i)->localPosition().x;
    }

    // The sound pool, with no clips: every effect asked for shows in the log by name.
    void Sounds()
    {
        auto* root = scene().CreateObject("MusicManager");
        auto* source = scene().CreateObject("Efecto", root->transform())->AddComponent<AudioSource>();
        // The root is inactive while the component is added, so effectsSources is already filled
        // when it wakes.
        root->SetActive(false);
        root->AddComponent<MusicManager>()->effectsSources = {source};
        root->SetActive(true);
    }
};

} // namespace

TEST_F(SceneryTest, TilesWrapBehindTheLastOneOnlyWhileTheRunMoves)
{
    auto* strip = Strip(2, 20, 1);
    Step();
    // Two tiles of 20: a tile has left once it is past -20 and then jumps 2 x 20 = 40, the length
    // of the whole strip.
    EXPECT_FLOAT_EQ(strip->width(), 20);
    EXPECT_FLOAT_EQ(strip->leftLimit(), -20);
    EXPECT_FLOAT_EQ(strip->advanceStep().x, 40);

    Advance(1);
    EXPECT_FLOAT_EQ(TileX(strip, 0), 0) << "still until the run starts";

    LevelManager::OnLevelStarted.Invoke();
    // Placed 0.01 before the limit, so that a single frame decides: -19.99 - 0.05 = -20.04 is past
    // -20 and becomes 19.96. The jump is added to the overshoot, not snapped to a fixed place, or
    // an error would build up with each wrap. The test makes no run manager, and the strip still
    // moves at 3 units/s.
    strip->transform()->GetChild(0)->SetLocalPosition({-19.99f, 0, 0});
    Step(); // 3 units/s for 1/60 s: past the left limit
    EXPECT_NEAR(TileX(strip, 0), -19.99f - 0.05f + 40, 1e-4f);
    EXPECT_NEAR(TileX(strip, 1), 20 - 0.05f, 1e-4f);

    LevelManager::OnLevelStopped.Invoke();
    float x = TileX(strip, 1);
    Advance(1);
    EXPECT_FLOAT_EQ(TileX(strip, 1), x) << "the end of the run freezes the strip";

    strip->gameObject()->SetActive(false);
    EXPECT_EQ(LevelManager::OnLevelStarted.Count(), 0u) << "a disabled strip leaves the run's events";
}

TEST_F(SceneryTest, StripsFollowTheRunSpeedDividedByTheirParallax)
{
    Run(6);
    struct Case {
        // Speed over parallax: 6 / 4 = 1.5 units per second, so a larger parallax gives a slower
        // layer. Tile 1 starts at 20 and moves 6 at most, hence it does not wrap within the
        // second.
        float parallax, unitsPerSecond;
    } cases[] = {{1, 6}, {2, 3}, {4, 1.5f}, {10, 0.6f}};
    std::vector<BackgroundMovement*> strips;
    for (auto& c : cases)
        strips.push_back(Strip(3, 20, c.parallax));
    Step();
    LevelManager::OnLevelStarted.Invoke();
    Advance(1);
    for (size_t i = 0; i < strips.size(); ++i)
        EXPECT_NEAR(TileX(strips[i], 1), 20 - cases[i].unitsPerSecond, 1e-3f) << "parallax " << cases[i].parallax;
}

TEST_F(SceneryTest, ParallaxLayersMoveAtTheirRates)
{
    auto* camera = scene().CreateObject("Camara");
    auto* parallax = camera->AddComponent<Parallax>();
    auto* near = scene().CreateObject("Cerca");
    auto* far = scene().CreateObject("Lejos");
    far->transform()->SetPosition({1, 1, 0});
    // The null layer must be skipped without harm. The far one moves by a quarter: (1, 1) + 0.25 x
    // (4, -2) = (2, 0.5), so a layer keeps its own starting offset.
    parallax->ParallaxLayers = {{near, 1}, {far, 0.25f}, {nullptr, 3}};
    parallax->MoveLayers({4, -2, 0});
    EXPECT_EQ(near->transform()->position(), (Vec3{4, -2, 0}));
    EXPECT_EQ(far->transform()->position(), (Vec3{2, 0.5f, 0}));
}

TEST_F(SceneryTest, OneShakeAtATimeEndingWhereItStarted)
{
    auto* camera = scene().CreateObject("Main Camera");
    camera->transform()->SetPosition({1, 2, -10});
    auto* shake = camera->AddComponent<CameraShake>();
    ASSERT_EQ(CameraShake::Instance(), shake);

    shake->Play(0.2f, 0.2f);
    EXPECT_TRUE(shake->shaking);
    float farthest = 0;
    // Zero stands for not yet known; the first clear offset fixes the line that later ones are
    // held against.
    Vec2 direction;
    // 0.2 s is 12 frames at 1/60 s; the thirteenth leaves room for the shake to finish.
    for (int frame = 0; frame < 13 && shake->shaking; ++frame) {
        Vec3 off = camera->transform()->position() - Vec3{1, 2, -10};
        farthest = std::max(farthest, off.Length());
        if (off.Length() > 0.05f && direction == Vec2{})
            direction = off.xy().Normalized();
        // Near the start an offset is too short to give a reliable direction. The absolute value
        // allows swings to both sides of the start.
        if (off.Length() > 0.05f) { // always on one line through the start
            EXPECT_NEAR(std::fabs(Vec2::Dot(off.xy().Normalized(), direction)), 1, 1e-3f);
        }
        // Had this call taken over, the shake would outlast the 13 frames and fail the checks
        // after the loop.
        if (frame == 4)
            shake->Play(1.5f, 3); // ignored: a shake is running
        Step();
    }
    EXPECT_FALSE(shake->shaking) << "done within 0.2 s";
    EXPECT_EQ(camera->transform()->position(), (Vec3{1, 2, -10}));
    EXPECT_LE(farthest, 0.2f + 1e-5f);
    EXPECT_GT(farthest, 0.15f);

    camera->SetActive(false);
    EXPECT_EQ(CameraShake::Instance(), nullptr);
}

TEST_F(SceneryTest, ShakeStoppedMidwayPutsTheCameraBack)
{
    auto* camera = scene().CreateObject("Main Camera");
    auto* shake = camera->AddComponent<CameraShake>();
    shake->Play(0.5f, 1);
    Step(10);
    ASSERT_GT(camera->transform()->position().Length(), 0.1f);
    // Ten frames in, the camera is away from its start when the object is disabled. Both the
    // position and the running flag have to be restored, since a flag left on would make the next
    // Play be ignored.
    camera->SetActive(false);
    EXPECT_EQ(camera->transform()->position(), (Vec3{0, 0, 0}));
    camera->SetActive(true);
    shake->Play(0.5f, 1);
    EXPECT_TRUE(shake->shaking) << "a new shake may start";
}

TEST_F(SceneryTest, TheEndingReleasesTwentyOneBalloonsSixWithStars)
{
    scenes::MainCamera(scene(), Color::White());
    auto refs = scenes::BuildRunScenery(scene());
    auto* run = Run(3);
    refs.ApplyTo(*run);
    Step();
    ASSERT_TRUE(refs.globosManager);
    EXPECT_TRUE(refs.globosManager->globos().empty()) << "nothing before the run switches it on";

    refs.Globos->SetActive(true);
    Step();
    auto globos = refs.globosManager->globos();
    ASSERT_EQ(globos.size(), 21u);
    std::vector<int> estrellas;
    for (int i = 0; i < 21; ++i) {
        auto* g = globos[size_t(i)].Get();
        ASSERT_NE(g, nullptr);
        if (g->EstrellaActivada)
            estrellas.push_back(i);
        auto* go = g->gameObject();
        Vec3 p = go->transform()->position();
        EXPECT_NEAR(p.z, -0.1f - float(i) / 100, 1e-5f);
        EXPECT_GE(go->transform()->localScale().x, 0.5f);
        EXPECT_LE(go->transform()->localScale().x, 0.8f);
        // Negative gravity makes a balloon rise; the range is 1 - 10 = -9 to 1 - 4 = -3.
        float gravity = go->GetComponent<Rigidbody2D>()->gravityScale;
        EXPECT_TRUE(gravity <= 1 - 4 && gravity >= 1 - 10) << gravity;
        // Three sorting orders are set aside per balloon. Balloon 1 takes 303 with its brillo2 at
        // 305, and balloon 2 starts at 306, so the parts of overlapping balloons do not mix.
        EXPECT_EQ(go->GetComponent<SpriteRenderer>()->sortingOrder, 300 + 3 * i);
        EXPECT_EQ(go->transform()->Find("brillo2")->gameObject()->GetComponent<SpriteRenderer>()->sortingOrder, 302 + 3 * i);
        EXPECT_EQ(go->transform()->Find("Estrella")->gameObject()->activeSelf(), g->EstrellaActivada);
    }
    // Every fourth balloon from index 0 carries a star, which gives six in 21.
    EXPECT_EQ(estrellas, (std::vector<int>{0, 4, 8, 12, 16, 20}));

    for (int i : estrellas)
        globos[size_t(i)]->Explotar();
    EXPECT_EQ(run->estrellas(), 6) << "every star balloon adds a star";
}

TEST_F(SceneryTest, ABalloonBurstsOnce)
{
    Sounds();
    scenes::MainCamera(scene(), Color::White());
    auto refs = scenes::BuildRunScenery(scene());
    auto* run = Run(3);
    refs.ApplyTo(*run);
    refs.Globos->SetActive(true);
    Step();
    auto globos = refs.globosManager->globos();
    ASSERT_EQ(globos.size(), 21u);
    auto* plain = globos[1].Get();
    auto* star = globos[0].Get();
    ASSERT_FALSE(plain->EstrellaActivada);
    ASSERT_TRUE(star->EstrellaActivada);

    // Two taps on the balloon where the finger can reach it.
    plain->gameObject()->transform()->SetPosition({2, 0, 0});
    // With physics off the balloon stays under the finger for both taps; otherwise it would drift
    // away from (2, 0).
    plain->gameObject()->GetComponent<Rigidbody2D>()->simulated = false;
    log.Clear();
    TapWorld({2, 0});
    TapWorld({2, 0});
    EXPECT_TRUE(plain->explotado());
    EXPECT_EQ(log.Count("nombre: globo"), 1) << "one pop";
    EXPECT_EQ(plain->gameObject()->GetComponent<Rigidbody2D>()->gravityScale, 0.5f) << "the rest falls slowly";
    EXPECT_EQ(plain->FX_Globo->GetComponent<Renderer>()->sortingLayerName, "FX");
    EXPECT_EQ(run->estrellas(), 0);

    star->OnTouchDown();
    star->OnTouchDown();
    // One more than before: the second touch of the star balloon makes no sound and adds no star.
    EXPECT_EQ(log.Count("nombre: globo"), 2);
    EXPECT_EQ(run->estrellas(), 1);

    Advance(0.5);
    EXPECT_TRUE(plain->gameObject()->GetComponent<Animator>()->IsInState("Explosion"));
    EXPECT_TRUE(star->gameObject()->GetComponent<Animator>()->IsInState("ExplosionEstrella"));
}

TEST_F(SceneryTest, BalloonsNobodyTouchesBurstNearTheTopOfTheSkyWithoutStars)
{
    Sounds();
    scenes::MainCamera(scene(), Color::White());
    auto refs = scenes::BuildRunScenery(scene());
    auto* run = Run(3);
    refs.ApplyTo(*run);
    refs.Globos->SetActive(true);
    Step();
    log.Clear();
    // The pops begin as the fanfare ends and go on, spread out, until the menu takes over.
    std::vector<int> burstBy;
    // burstBy holds running totals, one per second: index 2 is the state after 3 s, index 4 after
    // 5 s, the last after 8 s.
    for (int second = 1; second <= 8; ++second) {
        Advance(1);
        int burst = 0;
        for (auto& g : refs.globosManager->globos())
            burst += g->explotado();
        burstBy.push_back(burst);
    }
    EXPECT_GT(burstBy[2], 0) << "popping within three seconds";
    EXPECT_LT(burstBy[4], 21) << "not all at once";
    EXPECT_EQ(burstBy.back(), 21) << "every balloon pops in the end";
    EXPECT_EQ(log.Count("nombre: globo"), 21) << "one pop each";
    // Star balloons are among the 21, yet a burst without a touch adds nothing, unlike Explotar
    // called directly in the release test.
    EXPECT_EQ(run->estrellas(), 0) << "stars are only for a child's touch";
}

TEST_F(SceneryTest, ACloudComesBackOnlyOnceItHasLeftTheView)
{
    scenes::MainCamera(scene(), Color::White());
    struct Case {
        // vuelveA is the x where the cloud must re-enter, on the side opposite to its travel, and
        // becomes 1e9 once that was seen. The third cloud starts with 1e9 because no return is
        // expected; the last check covers it.
        float x, velocidad, vuelveA;
    } cases[] = {{0, -4, 15}, {0, 4, -15}, {-20, -4, 1e9f}};
    std::vector<Transform*> nubes;
    for (auto& c : cases) {
        auto* go = scene().CreateObject("Nube");
        go->transform()->SetPosition({c.x, 3, 0});
        go->AddComponent<SpriteRenderer>("shape:cloud", Vec2{3, 2});
        go->AddComponent<Nube>()->Velocidad = c.velocidad;
        nubes.push_back(go->transform());
    }
    Step();
    // Checked on each frame, because a cloud moves on about 0.07 per frame and is at exactly 15 or
    // -15 only in the frame of its return.
    for (int frame = 0; frame < 4 * 60; ++frame) {
        Step();
        for (size_t i = 0; i < nubes.size(); ++i)
            if (std::fabs(nubes[i]->position().x - cases[i].vuelveA) < 1e-4f)
                cases[i].vuelveA = 1e9f; // came back where expected: done with it
    }
    for (size_t i = 0; i < nubes.size(); ++i)
        EXPECT_EQ(cases[i].vuelveA, 1e9f) << "cloud " << i;
    EXPECT_LT(nubes[2]->position().x, -30) << "a cloud that never came into view keeps going";
}

TEST_F(SceneryTest, TheBirdFliesOnlyOnceWitchThreeIsFree)
{
    SceneManager::Register("Pajaro", [](Scene& s) {
        scenes::MainCamera(s, Color::White());
        scenes::BuildRunScenery(s);
    });
    for (bool libre : {false, true}) {
        // Saved before Load, since the scenery is built anew in the loaded scene and the bird's
        // state is settled from this value.
        DatosJuego::SetMinijuegoCompletado(3, libre);
        Load("Pajaro");
        Step();
        // The locked bird is inactive, so a plain search would miss it. Its child is reached
        // through the transform in both cases.
        auto* pajaro = scene().FindIncludingInactive("Pajaro");
        ASSERT_NE(pajaro, nullptr);
        EXPECT_EQ(pajaro->activeSelf(), libre);
        auto* vuelo = pajaro->transform()->Find("PajaroVuelo")->gameObject();
        EXPECT_EQ(vuelo->layer(), 10);
        EXPECT_TRUE(vuelo->CompareTag("GameplayPajaro"));
        if (libre) {
            EXPECT_EQ(vuelo->GetComponent<Animator>()->currentState(), "VolarPajaro");
            Vec3 a = vuelo->transform()->position();
            Advance(1);
            EXPECT_GT(Vec3::Distance(a, vuelo->transform()->position()), 0.5f) << "it flies its loop";
        }
    }
}

TEST_F(SceneryTest, OnlyTheChosenCharactersHeightIndicatorShows)
{
    DatosJuego::SetPersonaje(1);
    scenes::MainCamera(scene(), Color::White());
    auto refs = scenes::BuildRunScenery(scene());
    auto* avatar = scene().CreateObject("Avatar1");
    // All four slots point to one avatar, which is enough because only character 1's indicator is
    // active.
    std::vector<Ref<GameObject>> avatares(4, Ref<GameObject>(avatar));
    scenes::ConnectRunScenery(refs, nullptr, avatares, {"emoji:🦖", "emoji:🦕", "emoji:🦕", "emoji:🦖"});
    Step();
    ASSERT_EQ(refs.indicadores.size(), 4u);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(refs.indicadores[size_t(p)]->activeSelf(), p == 1) << p;

    auto* lupo = refs.indicadores[1]->GetComponent<ControlLupoUI>();
    for (float y : {-1.0f, 9.0f}) {
        avatar->transform()->SetPosition({-4, y, 0});
        Step();
        // The marker follows the avatar's height and is capped only at the top: -1 passes through,
        // while 9 is held to at most _maxY.
        EXPECT_FLOAT_EQ(lupo->_slider->transform()->localPosition().y, std::min(y, lupo->_maxY));
    }
    EXPECT_LT(refs.indicadores[1]->transform()->position().x, -7.5f) << "at the left edge";
}

namespace {

class SceneryPictureTest : public SceneryTest {
protected:
    void SetUp() override
    {
        withRenderer = true;
        SceneryTest::SetUp();
    }
};

} // namespace

// Each witch's world as the run dresses it (sky picture, tints, her landscape), a few seconds into
// the run: bruja1.png … bruja6.png in the test output folder, to look at after changing the art.
// Every picture must exist: a missing emoji or image would show as a placeholder.
TEST_F(SceneryPictureTest, SixWitchesSixWorlds)
{
    DatosJuego::SetMinijuegoCompletado(3, true);
    DatosJuego::SetPersonaje(0);
    scenes::MainCamera(scene(), Color::White());
    auto refs = scenes::BuildRunScenery(scene());
    auto* avatar = scenes::Sprite(scene(), "Avatar0", "emoji:🦖", {-4, -3.1f}, {1.7f, 1.6f}, nullptr, 0, "Player");
    avatar->flipX = true;
    std::vector<Ref<GameObject>> avatares(4, Ref<GameObject>(avatar->gameObject()));
    scenes::ConnectRunScenery(refs, nullptr, avatares, {"emoji:🦖", "emoji:🦕", "emoji:🦕", "emoji:🦖"});
    // The clouds' own colours are kept because witches 2 and 4 tint them, and witch 3's clouds
    // must not inherit witch 2's tint.
    std::vector<Color> nubes;
    for (auto& n : refs.Nubes)
        nubes.push_back(n->color);
    Run(3);
    Step();
    LevelManager::OnLevelStarted.Invoke();

    const auto out = std::filesystem::path(ABRA_TEST_OUT) / "scenery";
    std::filesystem::create_directories(out);
    for (int w = 1; w <= 6; ++w) {
        // As the run dresses the scene for witch w.
        for (int i = 0; i < 6; ++i)
            refs.FondosBruja[size_t(i)]->SetActive(i == w - 1);
        refs.Cielo->SetSprite(refs.Cielos[size_t(w - 1)]);
        Color tint = w == 2 ? refs.ColorCieloBruja2 : w == 4 ? refs.ColorCieloBruja4 : w == 6 ? refs.ColorCieloBruja5
                                                                                             : Color::White();
        refs.Cielo->color = tint;
        for (size_t i = 0; i < refs.Nubes.size(); ++i)
            refs.Nubes[i]->color = (w == 2 || w == 4) ? tint : nubes[i];
        Advance(2.5);
        ASSERT_TRUE(eng().Screenshot((out / ("bruja" + std::to_string(w) + ".png")).string()));
    }
    // The log is not cleared between witches, so this one check covers the whole loop and the
    // building of the scene.
    EXPECT_FALSE(log.Contains("placeholder")) << "every emoji and image exists";
}
