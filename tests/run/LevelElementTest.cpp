// Abracadino — level elements: contacts and reactions, movement, groups and the effect pools.
#include "support/EngineFixture.h"

#include <cmath>

#include "core/GameManager.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "ui/BarraProgreso.h"
#include "core/ContadorEstrellas.h"
#include "run/elements/FXPool.h"
#include "run/elements/GameplayGroup.h"
#include "run/elements/GameplayLetter.h"
#include "run/elements/Hazard.h"
#include "run/elements/LevelEnd.h"
#include "run/loop/LevelManager.h"
#include "run/elements/PowerUp.h"
#include "run/elements/Star.h"

using namespace engine;

namespace {

// Checks how letters, stars, power-ups, hazards and the end marker of a run react, move and play
// their effects, with no real level loaded. Make builds one element, a Step lets it set itself up,
// and the test then touches it by calling OnTriggerEnter2D with one of three ready bodies; the
// last test lets the physics world do it. Points, stars and life are read from a shared
// LevelManager whose own run is switched off, and effects from the next index of two small pools.
// Elements move once OnLevelStarted is invoked, so tests of movement set speed and amplitudes
// before that.
enum class Kind { Target, Wrong, Star, PowerUp, Hazard, End };

// Serves as the TemplateFX of the pools here: a pool calls it to make a copy, and the
// ParticleSystem it adds is what the pool plays.
GameObject* FXCopy(Scene& s, Transform* parent)
{
    auto* go = s.CreateObject("FX", parent);
    go->AddComponent<ParticleSystem>(ParticlePresets::Sparkles());
    return go;
}

class LevelElementTest : public test::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        GameManager::ResetShared();
        NewRun();
        hits = scene().CreateObject(LevelElement::PoolAcierto)->AddComponent<FXPool>();
        // The count and the template must be in place before the Step at the end of SetUp, by
        // which the pools have built their copies. With 4 copies the next index runs 0, 1, 2, 3
        // and back to 0.
        hits->InstanceCount = 4;
        hits->TemplateFX = FXCopy;
        bursts = scene().CreateObject(GameplayLetter::PoolExplosion)->AddComponent<FXPool>();
        bursts->InstanceCount = 2;
        bursts->TemplateFX = FXCopy;
        // Player and bird share the layer that elements react to and differ by the bird's tag. The
        // third body is on layer 0, so elements should ignore it.
        player = Body("Jugador", "Untagged", LevelElement::PlayerLayer);
        bird = Body("Pajaro", LevelElement::PajaroTag, LevelElement::PlayerLayer);
        stranger = Body("Nube", "Untagged", 0);
        Step();
    }

    // A fresh run manager whose own run never starts: the elements only need its values and calls.
    void NewRun()
    {
        // The old manager goes at once, before the new one is made, so the two never exist
        // together. On the first call run is empty and there is nothing to remove.
        if (auto* old = run.Get())
            SceneManager::DestroyImmediate(old->gameObject());
        run = scene().CreateObject("LevelManager")->AddComponent<LevelManager>();
        run->SetEnabled(false);
        // With no speed, elements keep their place even after the start event, until a test sets a
        // speed of its own.
        run->CurrentLevelSpeed = 0;
    }

    // The body has a collider but no Rigidbody2D; tests hand it to OnTriggerEnter2D as the other
    // party. The physics test adds the Rigidbody2D it needs.
    Collider2D* Body(const std::string& name, const std::string& tag, int layer)
    {
        auto* go = scene().CreateObject(name);
        go->SetTag(tag);
        go->SetLayer(layer);
        go->transform()->SetPosition({-4, 0, 0});
        return go->AddComponent<CircleCollider2D>(0.5f);
    }

    // Builds an element with its trigger, its kind and, except for the end marker, something to
    // draw. Call Step afterwards: letters take their text and groups count their children only
    // then.
    LevelElement* Make(Kind kind, Vec3 at = {0, 0, 0}, Transform* parent = nullptr, int tipo = 0)
    {
        auto* go = scene().CreateObject("Elemento", parent);
        go->transform()->SetPosition(at);
        go->AddComponent<CircleCollider2D>(0.5f)->isTrigger = true;
        LevelElement* e = nullptr;
        switch (kind) {
        case Kind::Target:
        case Kind::Wrong:
            e = go->AddComponent<GameplayLetter>();
            // For letters the kind decides Tipo, 0 for the right letter and 1 for a wrong one, so
            // the tipo argument matters only to the other kinds.
            tipo = kind == Kind::Target ? 0 : 1;
            // The question mark is a placeholder on a child object, replaced by the letter's real
            // text once the element has started.
            scene().CreateObject("Texto", go->transform())->AddComponent<TextRenderer>("?", 1.0f);
            break;
        case Kind::Star:
            e = go->AddComponent<Star>();
            go->AddComponent<SpriteRenderer>("emoji:⭐", Vec2{1, 1});
            break;
        case Kind::PowerUp:
            e = go->AddComponent<PowerUp>();
            go->AddComponent<SpriteRenderer>("emoji:🧲", Vec2{1, 1});
            break;
        case Kind::Hazard:
            e = go->AddComponent<Hazard>();
            go->AddComponent<SpriteRenderer>("emoji:🪨", Vec2{1, 1});
            break;
        case Kind::End:
            e = go->AddComponent<LevelEnd>();
            break;
        }
        e->Tipo = tipo;
        return e;
    }

    // Searches inactive children too, and gives null for kinds made without a text.
    static TextRenderer* TextOf(LevelElement* e) { return e->gameObject()->GetComponentInChildren<TextRenderer>(true); }

    // Held as a Ref because NewRun destroys and replaces the manager in the middle of a test.
    Ref<LevelManager> run;
    FXPool* hits = nullptr;
    FXPool* bursts = nullptr;
    Collider2D* player = nullptr;
    Collider2D* bird = nullptr;
    Collider2D* stranger = nullptr;
};

} // namespace

TEST_F(LevelElementTest, EachKindReactsToThePlayerAndTheBird)
{
    struct Case {
        Kind kind;
        bool byBird;
        int points, stars;
        float life;
        bool reacted;
    };
    // Life starts at 1: a wrong letter costs the player 0.05 and a hazard 0.125, while the bird
    // costs nothing. Only the bird on a hazard leaves the element unreacted, though the hit effect
    // still plays.
    const Case cases[] = {
        {Kind::Target, false, 1, 0, 1, true},     {Kind::Target, true, 1, 0, 1, true},
        {Kind::Wrong, false, 0, 0, 0.95f, true},  {Kind::Wrong, true, 0, 0, 1, true},
        {Kind::Star, false, 0, 1, 1, true},       {Kind::Star, true, 0, 1, 1, true},
        {Kind::PowerUp, false, 0, 0, 1, true},    {Kind::PowerUp, true, 0, 0, 1, true},
        {Kind::Hazard, false, 0, 0, 0.875f, true}, {Kind::Hazard, true, 0, 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << (c.byBird ? " bird" : " player"));
        // A fresh manager per case puts points, stars and life back to their start, so the table
        // holds plain totals and not differences.
        NewRun();
        LevelElement* e = Make(c.kind);
        Step();
        int effect = hits->nextIndex();
        e->OnTriggerEnter2D(c.byBird ? bird : player);
        // The remainder covers the wrap: from index 3, one more effect among 4 copies brings it
        // back to 0.
        EXPECT_EQ(hits->nextIndex(), (effect + 1) % 4) << "every touch plays the hit effect";
        EXPECT_EQ(e->collected, c.reacted);
        EXPECT_EQ(e->col2D->enabled(), !c.reacted);
        // Points and stars count when the element reaches its counter, so the flight must be over
        // before they are read.
        Advance(1.5);
        EXPECT_EQ(run->puntuacion(), c.points);
        EXPECT_EQ(run->estrellas(), c.stars);
        EXPECT_FLOAT_EQ(run->BarraVida, c.life);
        if (c.kind == Kind::Hazard) {
            EXPECT_TRUE(e->gameObject()->activeSelf()) << "a hazard stays in sight";
            EXPECT_TRUE(e->gameObject()->GetComponent<SpriteRenderer>()->enabled());
        } else {
            Advance(5);
            EXPECT_FALSE(e->gameObject()->activeSelf()) << "gone five seconds after its reaction";
        }
    }
}

TEST_F(LevelElementTest, EachElementReactsOnceAndOnlyToThePlayersLayer)
{
    LevelElement* letter = Make(Kind::Target);
    LevelElement* hazard = Make(Kind::Hazard, {2, 0, 0});
    Step();
    letter->OnTriggerEnter2D(stranger);
    EXPECT_FALSE(letter->collected);
    letter->OnTriggerEnter2D(player);
    letter->OnTriggerEnter2D(bird);
    // The bird passes through a hazard as often as it likes; it still hurts the dinosaur, once.
    hazard->OnTriggerEnter2D(bird);
    hazard->OnTriggerEnter2D(bird);
    hazard->OnTriggerEnter2D(player);
    hazard->OnTriggerEnter2D(player);
    // The letter plays one effect, for the first touch, and the hazard three, two for the bird and
    // one for the player. The stranger and the repeated touches add none, so four effects bring
    // the index round to 0.
    EXPECT_EQ(hits->nextIndex(), (1 + 3) % 4);
    Advance(1);
    EXPECT_EQ(run->puntuacion(), 1);
    EXPECT_FLOAT_EQ(run->BarraVida, 0.875f);

    // Once the run is over nothing reacts.
    run->EndLevel();
    LevelElement* star = Make(Kind::Star);
    Step();
    star->OnTriggerEnter2D(player);
    EXPECT_FALSE(star->collected);
}

TEST_F(LevelElementTest, AGroupPaysItsSizeWhenAllItsTargetLettersAreCaught)
{
    struct Case {
        std::vector<Kind> letters;
        int points;
    };
    // The letter that completes a group pays the group's size on top of its own point, so three
    // letters give 1 + 1 + 4 = 6. A lone letter earns no bonus, and neither does a group holding a
    // wrong letter.
    const Case cases[] = {
        {{Kind::Target, Kind::Target, Kind::Target}, 1 + 1 + (3 + 1)},
        {{Kind::Target}, 1},
        {{Kind::Target, Kind::Target, Kind::Wrong}, 2},
    };
    for (const auto& c : cases) {
        NewRun();
        auto* group = scene().CreateObject("Grupo")->AddComponent<GameplayGroup>();
        std::vector<LevelElement*> letters;
        for (size_t i = 0; i < c.letters.size(); ++i)
            letters.push_back(Make(c.letters[i], {float(i), 0, 0}, group->transform()));
        // The letters must already be children of the group when this frame runs, as the count
        // checked next is taken by then.
        Step();
        EXPECT_EQ(group->childCount, int(c.letters.size()));
        for (auto* letter : letters) {
            letter->OnTriggerEnter2D(bird);
            // Flights last half a second, so 0.7 lets one letter's point arrive before the next is
            // touched.
            Advance(0.7);
        }
        EXPECT_EQ(run->puntuacion(), c.points) << c.letters.size() << " letters";
    }
}

TEST_F(LevelElementTest, LettersTakeTheRunsLetterOrAWrongOneInRed)
{
    // The run's letter and colour are set before the letters start, which is when they copy them.
    GameManager::SetLetraCorrectaGameplay("m");
    run->ColorLetraBruja = Color::Hex(0x2f6fde);
    LevelElement* target = Make(Kind::Target);
    std::vector<LevelElement*> wrong;
    for (int i = 0; i < 8; ++i)
        wrong.push_back(Make(Kind::Wrong));
    Step();
    EXPECT_EQ(TextOf(target)->text(), "m");
    EXPECT_EQ(TextOf(target)->color, run->ColorLetraBruja);
    for (auto* w : wrong) {
        // Both cases are ruled out, so a capital of the run's letter does not pass as a wrong one.
        EXPECT_NE(TextOf(w)->text(), "m");
        EXPECT_NE(TextOf(w)->text(), "M");
        EXPECT_EQ(TextOf(w)->color, (Color{1, 0, 0, 1}));
    }
}

TEST_F(LevelElementTest, AWrongLetterTumblesAwayThenGoes)
{
    LevelElement* letter = Make(Kind::Wrong, {1, 2, 0});
    Step();
    letter->OnTriggerEnter2D(bird);
    Transform* t = letter->transform();
    TextRenderer* text = TextOf(letter);
    float seconds = 0, highest = 2;
    // The fall ends at -20; the three-second limit only stops the loop if the letter does not get
    // there.
    while (t->position().y > -20 && seconds < 3) {
        Step();
        seconds += float(Engine::FixedStep);
        highest = std::max(highest, t->position().y);
    }
    EXPECT_GT(highest, 2.1f) << "it hops up before it falls";
    EXPECT_NEAR(seconds, 1.4f, 0.2f);
    float travelled = t->position().x - 1;
    // The sideways speed lies between 2 and 5 units a second, so a fall of 1.4 seconds carries the
    // letter about 2.8 to 7 units.
    EXPECT_GE(travelled, 2 * seconds - 0.1f);
    EXPECT_LE(travelled, 5 * seconds + 0.1f);
    // One full turn a second, with the angle not wrapped at 360: after 1.4 seconds it reads about
    // 504.
    EXPECT_NEAR(t->localEulerAngles().z, 360 * seconds, 12);
    Step();
    EXPECT_FALSE(text->enabled());
    // The five seconds run from the end of the tumble, not from the touch: still active at 4.9,
    // gone at 5.1.
    Advance(4.9);
    EXPECT_TRUE(letter->gameObject()->activeSelf());
    Advance(0.2);
    EXPECT_FALSE(letter->gameObject()->activeSelf());
}

TEST_F(LevelElementTest, TargetLettersAndStarsFlyToTheirCounters)
{
    auto* bar = scene().CreateObject("BarraProgresoPivot")->AddComponent<BarraProgreso>();
    bar->transform()->SetPosition({-7, 4, 0});
    auto* counter = scene().CreateObject("MarcoEstrellas")->AddComponent<ContadorEstrellas>();
    counter->transform()->SetPosition({7, 4, 0});
    LevelElement* letter = Make(Kind::Target, {2, 0, 0});
    LevelElement* star = Make(Kind::Star, {3, 1, 0});
    Step();
    letter->OnTriggerEnter2D(player);
    star->OnTriggerEnter2D(player);
    Advance(0.25);
    // The bar is 9 units to the left, at -7, and the whole flight takes half a second, so the
    // middle is at 2 - 4.5 = -2.5.
    EXPECT_NEAR(letter->transform()->position().x, 2 - 9 * 0.5f, 0.3f) << "half way after a quarter second";
    EXPECT_NEAR(letter->transform()->localScale().x, 1.5f, 0.05f);
    // On their way they pass over the display's panels and bars: drawn above them.
    const auto& layers = Graphics::SortingLayers();
    // A layer's place in this list is its drawing order, so a larger id than the HUD's index means
    // drawn above it.
    const int hud = int(std::find(layers.begin(), layers.end(), "HUD") - layers.begin());
    for (LevelElement* flyer : {letter, star})
        for (auto* r : flyer->gameObject()->GetComponentsInChildren<Renderer>(true))
            EXPECT_GT(r->sortingLayerId(), hud) << r->gameObject()->name();
    EXPECT_EQ(run->puntuacion(), 0) << "the point counts on arrival";
    // This makes 0.55 seconds in all, just past the arrival, when the point is added and the
    // picture goes off.
    Advance(0.3);
    EXPECT_LT(Vec3::Distance(letter->transform()->position(), bar->transform()->position()), 0.1f);
    EXPECT_LT(Vec3::Distance(star->transform()->position(), counter->transform()->position()), 0.1f);
    EXPECT_EQ(run->puntuacion(), 1);
    EXPECT_EQ(run->estrellas(), 1);
    EXPECT_FALSE(TextOf(letter)->enabled());
    EXPECT_FALSE(star->gameObject()->GetComponent<SpriteRenderer>()->enabled());
}

TEST_F(LevelElementTest, APowerUpBurstsWhereItWasTouched)
{
    LevelElement* power = Make(Kind::PowerUp, {1, 1, 0});
    auto* sprite = power->gameObject()->GetComponent<SpriteRenderer>();
    Step();
    power->OnTriggerEnter2D(player);
    Advance(0.25);
    // Growth and fading both last half a second: at the middle the scale is 3.5 on its way from 1
    // to 6, and the alpha is half gone.
    EXPECT_NEAR(power->transform()->localScale().x, 5 * 0.5f + 1, 0.1f);
    EXPECT_NEAR(sprite->color.a, 0.5f, 0.05f);
    Advance(0.3);
    EXPECT_EQ(power->transform()->position(), (Vec3{1, 1, 0}));
    EXPECT_LT(sprite->color.a, 0.02f);
    EXPECT_EQ(sprite->sortingLayerName, "FX");
}

TEST_F(LevelElementTest, ElementsDriftWithTheRunAndStopInTheirPose)
{
    run->CurrentLevelSpeed = 6;
    run->xMax = 20;
    // Elements are drawn between xMin and xMax. At 6 units a second the near one goes from 2 to -1
    // in half a second and would be at -7.6 after 1.6 seconds, past the left edge.
    run->xMin = -5;
    LevelElement* near = Make(Kind::Hazard, {2, 1, 0});
    LevelElement* far = Make(Kind::Star, {25, 0, 0});
    LevelElement* early = Make(Kind::PowerUp, {3, 0, 0});
    early->OnTriggerEnter2D(player);
    Step();
    LevelManager::OnLevelStarted.Invoke();
    EXPECT_TRUE(near->moving());
    EXPECT_FALSE(early->moving()) << "an element that already reacted stays";

    Advance(0.5);
    EXPECT_NEAR(near->transform()->position().x, -1, 0.11f);
    EXPECT_FLOAT_EQ(near->transform()->position().y, 1);
    EXPECT_FLOAT_EQ(far->transform()->position().x, 25) << "right of the strip it keeps its place on screen";
    // position is the place the element has really reached, here 25 - 3 = 22, while the transform
    // waits until that is inside the strip. At one second it is 19, below 20, and the transform
    // takes it.
    EXPECT_NEAR(far->position.x, 22, 0.11f);
    Advance(0.5);
    EXPECT_NEAR(far->transform()->position().x, 19, 0.11f) << "then it jumps to where it has got to";
    Advance(0.6);
    EXPECT_FALSE(near->gameObject()->activeSelf()) << "off once it reaches the left edge";

    // A scale changed during the run must not outlast it: stopping puts it back to 1 and settles
    // the element on its position plus its swing.
    far->transform()->SetLocalScale({3, 3, 3});
    LevelManager::OnLevelStopped.Invoke();
    EXPECT_FALSE(far->moving());
    EXPECT_EQ(far->transform()->localScale(), (Vec3{1, 1, 1}));
    Vec3 stopped = far->transform()->position();
    EXPECT_EQ(stopped, far->position + far->oscillation);
    Advance(0.5);
    EXPECT_EQ(far->transform()->position(), stopped);
}

TEST_F(LevelElementTest, LettersSwingOnlyOnAxesWithAnAmplitude)
{
    auto* swinging = static_cast<GameplayLetter*>(Make(Kind::Target, {1, 0, 0}));
    // The three values are amplitude, speed and phase in full turns, so 0.25 becomes the Pi / 2 in
    // the sine below.
    swinging->VerticalOscillation = {0.5f, 2, 0.25f};
    swinging->HorizontalOscillation = {0, 9, 0};
    auto* still = static_cast<GameplayLetter*>(Make(Kind::Target, {4, 0, 0}));
    // A negative amplitude switches an axis off just as zero does, whatever its speed.
    still->VerticalOscillation = {-1, 3, 0};
    still->HorizontalOscillation = {0, 3, 0};
    Step();
    LevelManager::OnLevelStarted.Invoke();
    for (int i = 0; i < 40; ++i) {
        Step();
        // The swing follows the time since the scene was loaded, not since the run started, so
        // both sides must read the same clock.
        const float t = Time::timeSinceLevelLoad();
        EXPECT_NEAR(swinging->transform()->position().y, 0.5f * std::sin(t * 2 + Oscillation::Pi / 2), 1e-4f);
        EXPECT_FLOAT_EQ(swinging->transform()->position().x, 1);
        EXPECT_EQ(still->transform()->position(), (Vec3{4, 0, 0}));
    }
}

TEST_F(LevelElementTest, AMagnetPullsALetterStraightToItsTarget)
{
    run->CurrentLevelSpeed = 6;
    auto* letter = static_cast<GameplayLetter*>(Make(Kind::Target, {0, 3, 0}));
    letter->VerticalOscillation = {1, 5, 0};
    // What the letter flies to, kept out of touch so the flight is all there is to see.
    GameObject* magnet = scene().CreateObject("Iman");
    magnet->transform()->SetPosition({-4, 0, 0});
    Step();
    LevelManager::OnLevelStarted.Invoke();
    // Set after the start event, so the letter is already drifting and swinging when the pull
    // takes over both.
    letter->Magnet = magnet;
    Vec3 start = letter->transform()->position();
    Advance(0.1);
    Vec3 at = letter->transform()->position();
    EXPECT_NEAR(Vec3::Distance(start, at), 1.5f, 0.1f);
    // The two parts add up to the whole distance only if the letter lies on the line between start
    // and magnet, so any drift or swing left over would show here.
    EXPECT_NEAR(Vec3::Distance(start, magnet->transform()->position()),
                Vec3::Distance(start, at) + Vec3::Distance(at, magnet->transform()->position()), 1e-3f)
        << "on the straight line";
    // The target moves during the flight. The letter must follow its present place and stop
    // exactly on it, without overshooting.
    magnet->transform()->SetPosition({-4, -2, 0});
    Advance(1);
    EXPECT_EQ(letter->transform()->position(), magnet->transform()->position());
}

TEST_F(LevelElementTest, TheBombBurstsALetterWithoutAReaction)
{
    auto* letter = static_cast<GameplayLetter*>(Make(Kind::Wrong, {2, 0, 0}));
    run->CurrentLevelSpeed = 6;
    Step();
    LevelManager::OnLevelStarted.Invoke();
    Advance(0.2);
    // Unlike a touch, this leaves collected false and costs no life, but it still stops the
    // letter, turns its collider and text off, and plays from the explosion pool.
    letter->Explode();
    Vec3 at = letter->transform()->position();
    EXPECT_FALSE(letter->collected);
    EXPECT_FALSE(letter->moving());
    EXPECT_FALSE(letter->col2D->enabled());
    EXPECT_FALSE(TextOf(letter)->enabled());
    EXPECT_EQ(bursts->nextIndex(), 1);
    // The first copy is attached to the letter itself, so the letter's object has to stay active
    // for the burst to be seen.
    EXPECT_EQ(bursts->instance(0)->transform()->parent(), letter->transform());
    Advance(0.5);
    EXPECT_EQ(letter->transform()->position(), at);
    EXPECT_FLOAT_EQ(run->BarraVida, 1);
}

TEST_F(LevelElementTest, TheEndMarkerEndsTheRunWhoeverReachesIt)
{
    auto* end = static_cast<LevelEnd*>(Make(Kind::End, {6, 0, 0}));
    Step();
    // The marker registers itself as the instance once it has started, and gives the place up when
    // its object is switched off.
    EXPECT_EQ(LevelEnd::Instance(), end);
    end->OnTriggerEnter2D(bird);
    EXPECT_TRUE(run->juegoFinalizado());
    EXPECT_TRUE(end->collected);
    end->gameObject()->SetActive(false);
    EXPECT_EQ(LevelEnd::Instance(), nullptr);
}

TEST_F(LevelElementTest, APoolRestartsItsOldestEffectWhenAllAreBusy)
{
    auto* pool = scene().CreateObject("Pool")->AddComponent<FXPool>();
    pool->TemplateFX = FXCopy;
    auto* single = scene().CreateObject("Single")->AddComponent<FXPool>();
    single->InstanceCount = 0;
    single->TemplateFX = FXCopy;
    Step();
    // A pool asked for no copies raises its count to 1, so PlayFX has one to use.
    EXPECT_EQ(single->InstanceCount, 1);
    // The default count is 30: index 29 is the last copy, and asking beyond it gives null.
    ASSERT_NE(pool->instance(29), nullptr);
    EXPECT_EQ(pool->instance(30), nullptr);
    EXPECT_EQ(pool->instance(0)->transform()->parent(), pool->transform());
    EXPECT_EQ(pool->instance(0)->GetComponent<ParticleSystem>()->sortingLayerName, "FX");

    std::vector<LevelElement*> callers;
    for (int i = 0; i < 31; ++i) {
        callers.push_back(Make(Kind::Star, {float(i), 0, 0}));
        pool->PlayFX(callers.back()->gameObject());
    }
    // 31 calls over 30 copies: the last takes copy 0 away from the first caller and leaves index 1
    // as the next.
    EXPECT_EQ(pool->nextIndex(), 1);
    EXPECT_EQ(pool->instance(0)->transform()->parent(), callers[30]->transform());
    EXPECT_EQ(pool->instance(1)->transform()->parent(), callers[1]->transform());
    EXPECT_EQ(pool->instance(0)->transform()->position(), (Vec3{30, 0, 0}));
    EXPECT_TRUE(pool->instance(0)->GetComponent<ParticleSystem>()->isPlaying());

    // Without a caller the effect plays at the world origin; a copy that went with its element
    // is made again.
    pool->PlayFX(nullptr);
    EXPECT_EQ(pool->instance(1)->transform()->parent(), nullptr);
    EXPECT_EQ(pool->instance(1)->transform()->position(), (Vec3{0, 0, 0}));
    // Copy 2 is a child of this caller and is destroyed with it. The slot then reads null until
    // its turn comes, when PlayFX fills it with a new copy.
    SceneManager::DestroyImmediate(callers[2]->gameObject());
    EXPECT_EQ(pool->instance(2), nullptr);
    pool->PlayFX(callers[3]->gameObject());
    ASSERT_NE(pool->instance(2), nullptr);
    EXPECT_EQ(pool->instance(2)->transform()->parent(), callers[3]->transform());
}

TEST_F(LevelElementTest, TouchesArriveThroughThePhysicsWorld)
{
    auto* body = player->gameObject()->AddComponent<Rigidbody2D>();
    // Without gravity the player stays at -4, where the star is about to be moved.
    body->gravityScale = 0;
    LevelElement* star = Make(Kind::Star, {8, 0, 0});
    Step(2);
    EXPECT_FALSE(star->collected);
    // The centres are now about 0.36 apart, well within the two radii of 0.5, so the circles
    // overlap and the contact is reported.
    star->transform()->SetPosition({-4.3f, 0.2f, 0});
    Step(2);
    EXPECT_TRUE(star->collected);
    Advance(0.6);
    EXPECT_EQ(run->estrellas(), 1);
}
