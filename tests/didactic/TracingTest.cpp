// Abracadino — the tracing game played through the real "Caligrafia" scene with scripted touches:
// traces that follow the strokes solve the letter, wrong ways and lifted fingers restart the stroke,
// the rounds lead to the win, and the page looks like a copybook's mid-trace.
#include "didactic/DidacticGameFixture.h"
#include "support/EngineFixture.h"

#include <filesystem>

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/ImagesManager.h"
#include "core/LocalizationManager.h"
#include "core/StrokeData.h"
#include "core/VoiceManager.h"
#include "didactic/card/TarjetaIniciales.h"
#include "didactic/frame/MarcadorRondas.h"
#include "didactic/tracing/CaligrafiaManager.h"
#include "didactic/tracing/GuiaCaligrafia.h"
#include "didactic/tracing/LetraCaligrafia.h"
#include "didactic/tracing/TramoCaligrafia.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Graphics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "scenes/GameScenes.h"

using namespace engine;

namespace {

// The shared set-up of the exercise games (shared objects from "company", the menu coming).
class TracingTest : public test::DidacticGameFixture {
protected:
    // Opens the tracing game on a letter, and waits until its first stroke can be traced.
    void Play(const std::string& letra, bool ligada = false, const char* idioma = "es", bool zona = false)
    {
        // Language, pictures, joined style, letter and zone are global state, so they are set
        // before the Load and are in place when the scene starts.
        LocalizationManager::SetLanguage(idioma);
        ImagesManager::Initialize(true);
        DatosJuego::SetLetraLigada(ligada);
        GameManager::SetLetraCorrectaGameplay(letra);
        GameManager::ZonaDidactica = zona;
        Load(std::string(Escenas::Caligrafia));
        // Fetched again after each Load, because a test may call Play several times and the
        // pointer from the previous scene must not be reused.
        manager = CaligrafiaManager::Instance();
        // A failed ASSERT in a helper leaves just the helper, so the calling test still runs on
        // after Play returns.
        ASSERT_NE(manager, nullptr);
        WaitForStroke();
    }
    void WaitForStroke()
    {
        // At most 480 steps, so a scene that never offers a stroke ends in a failed check instead
        // of an endless loop.
        for (int i = 0; i < 60 * 8 && !Stroke(); ++i)
            Step();
        ASSERT_NE(Stroke(), nullptr) << "no stroke to trace";
        Step(); // its first step: guide, arrow, live line
    }
    TramoCaligrafia* Stroke()
    {
        // Gives null while there is no active letter, once tramoActual has passed the last stroke,
        // or while the stroke's object or component is not active yet. Callers use that null as
        // "not ready", so the pointer should be asked for again after each finished stroke.
        auto* letra = manager ? manager->letraActiva.Get() : nullptr;
        if (!letra || letra->tramoActual >= int(letra->Tramos.size()))
            return nullptr;
        auto* t = letra->Tramos[size_t(letra->tramoActual)].Get();
        return t && t->gameObject()->activeInHierarchy() && t->isActiveAndEnabled() ? t : nullptr;
    }
    Vec2 Screen(Vec2 world) { return Camera::main()->WorldToScreen(world); }
    // The finger along the points, in steps small enough for a child's steady hand.
    void Along(const std::vector<Vec2>& route, bool begin = true, bool end = true)
    {
        // Both route[0] and route.back() need at least one point.
        if (route.empty())
            return;
        // With begin false the finger must already be down: route[0] is then just where the first
        // segment is measured from, and no touch is sent for it.
        if (begin) {
            TouchBegin(Screen(route[0]));
            Step();
        }
        for (size_t k = 1; k < route.size(); ++k) {
            Vec2 a = route[k - 1], b = route[k];
            // Splits a segment into moves of at most 0.12 units: a length of 0.5 gives ceil(4.17)
            // = 5 moves of 0.1. The minimum of 1 avoids dividing by zero when two points coincide.
            int n = std::max(1, int(std::ceil(Vec2::Distance(a, b) / 0.12f)));
            for (int i = 1; i <= n; ++i) {
                TouchMove(Screen(a + (b - a) * (float(i) / float(n))));
                Step();
            }
        }
        // With end false the finger stays down, and the caller has to go on with another Along or
        // send the TouchEnd itself.
        if (end) {
            TouchEnd(Screen(route.back()));
            Step();
        }
    }
    std::vector<Vec2> Checkpoints(TramoCaligrafia* t)
    {
        // Centres in tracing order, as world positions, which is what Along expects before it
        // converts them to the screen.
        std::vector<Vec2> out;
        for (int i = 0; i < t->numeroPuntos; ++i)
            out.push_back(t->Centro(i));
        return out;
    }
    // Traces every stroke of the active letter by its checkpoints.
    void TraceLetter()
    {
        auto* letra = manager->letraActiva.Get();
        // The count covers the whole letter, so this has to be called before any stroke is
        // finished. Otherwise the last passes find no stroke and the ASSERT stops them.
        int n = int(letra->Tramos.size());
        for (int s = 0; s < n; ++s) {
            // Asked for again on each pass, since finishing a stroke moves the letter on to the
            // next one.
            auto* t = Stroke();
            ASSERT_NE(t, nullptr) << "stroke " << s;
            Along(Checkpoints(t));
            // Gives the game two frames to close the finished stroke and switch on the next before
            // Stroke() looks for it.
            Step(2);
        }
    }
    int DashesShown()
    {
        int n = 0;
        // Each test adds 0 or 1, and empty entries count as hidden.
        for (auto& d : manager->Guia->dashes)
            n += d && d->enabled();
        return n;
    }

    // Null until the first Play, which makes Stroke() return null too.
    CaligrafiaManager* manager = nullptr;
};

} // namespace

TEST_F(TracingTest, TracingEachStrokeByItsCheckpointsSolvesTheLetter)
{
    // Print and joined styles, a digit and Cyrillic letters go through the same path. Each case
    // loads the scene afresh, so nothing traced in one carries over to the next.
    struct Case {
        const char* letra;
        bool ligada;
        const char* idioma;
    } cases[] = {{"a", false, "es"}, {"M", false, "es"}, {"7", false, "es"}, {"ж", false, "ru"},
                 {"a", true, "es"},  {"g", true, "fr"},  {"Ж", true, "ru"}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.letra) + (c.ligada ? " joined " : " print ") + c.idioma);
        Play(c.letra, c.ligada, c.idioma);
        auto* letra = manager->letraActiva.Get();
        ASSERT_NE(letra, nullptr);
        EXPECT_EQ(letra->Letra, c.letra);
        int strokes = int(letra->Tramos.size());
        ASSERT_GE(strokes, 1);
        TraceLetter();
        EXPECT_TRUE(manager->letraCompletada);
        // One clean ink line per stroke, each through its own checkpoints.
        for (int s = 0; s < strokes; ++s)
            EXPECT_FALSE(manager->LineasLetra[size_t(s)]->points.empty()) << "line " << s;
        EXPECT_TRUE(manager->LineasLetra[size_t(strokes)]->points.empty());
        EXPECT_EQ(manager->IndiceLineas, strokes - 1);
        // The sample's colour is checked after a short wait, not in the frame that completes the
        // letter.
        Advance(0.3);
        EXPECT_EQ(letra->muestra->color, manager->LineasLetra[0]->color) << "the sample takes the ink's colour";
    }
}

TEST_F(TracingTest, TheWrongWayOrALiftedFingerStartsTheStrokeAgainAndTheGuideStays)
{
    Play("M");
    auto* t = Stroke();
    auto route = Checkpoints(t);
    ASSERT_GE(route.size(), 4u);
    // A quarter of a second per checkpoint, so 8 checkpoints wait 2 seconds. Dashes still
    // appearing later would spoil the comparison with this count after the restart.
    Advance(route.size() * 0.25); // the guide is fully drawn
    const int dashes = DashesShown();
    ASSERT_GT(dashes, 0);

    // Starting anywhere but the start point does nothing, and lifting then restarts nothing.
    std::vector<Vec2> backwards(route.rbegin(), route.rend() - 2);
    // The reversed route leaves out the first two checkpoints, so with six points it runs 5, 4, 3,
    // 2 and the finger never gets to the start.
    Along(backwards);
    EXPECT_EQ(t->proximoPunto, 0);
    EXPECT_TRUE(manager->LineaDibujo->points.empty());
    EXPECT_EQ(t->reinicios, 0);

    // Half the stroke, then the finger goes back the way it came: the stroke starts again.
    std::vector<Vec2> half(route.begin(), route.begin() + long(route.size() / 2));
    // The finger is kept down so that the way back below belongs to the same touch.
    Along(half, true, false);
    EXPECT_GE(t->proximoPunto, 2);
    // The expected point makes the same trip to the screen and back as the touch did, so both
    // carry the same rounding and can be compared exactly.
    EXPECT_EQ(manager->LineaDibujo->points.front(), Camera::main()->ScreenToWorld(Screen(route[0])))
        << "the live line begins where the finger touched the start";
    // Stops short of the first two checkpoints, so the restart comes from turning back and not
    // from touching the start again.
    std::vector<Vec2> back(half.rbegin(), half.rend() - 2);
    Along(back, false, true);
    EXPECT_EQ(t->proximoPunto, 0);
    EXPECT_TRUE(manager->LineaDibujo->points.empty());
    EXPECT_EQ(DashesShown(), dashes) << "the guide keeps its dashes";
    // Still one: lifting the finger after the stroke has already restarted must not count a second
    // time.
    EXPECT_EQ(t->reinicios, 1);

    // Half the stroke and the finger lifts: again from the start.
    Along(half);
    EXPECT_EQ(t->proximoPunto, 0);
    EXPECT_TRUE(manager->LineaDibujo->points.empty());
    EXPECT_EQ(t->reinicios, 2);

    // The whole stroke still solves it.
    Along(route);
    Step(2);
    EXPECT_FALSE(manager->LineasLetra[0]->points.empty());
}

TEST_F(TracingTest, AfterThreeRestartsTheGuideShowsTheStrokeBeingWrittenSlowly)
{
    Play("a");
    auto* t = Stroke();
    auto route = Checkpoints(t);
    // Three checkpoints are enough to begin the stroke without finishing it, so each lift in the
    // loop below counts as a restart, and the third one sets off the replay.
    std::vector<Vec2> start(route.begin(), route.begin() + 3);
    for (int i = 0; i < 3; ++i)
        Along(start);
    auto* guia = manager->Guia.Get();
    EXPECT_TRUE(guia->Reproduciendo());
    EXPECT_TRUE(guia->PuntoReproduccion->activeSelf());
    EXPECT_FALSE(manager->PuntoInicio->activeSelf()) << "the start point waits for the replay";
    // Touches wait for the end of the replay.
    Along(start, true, false);
    // The finger went over the start and the next checkpoints, yet none of them counted.
    EXPECT_EQ(t->proximoPunto, 0);
    // Lifts the finger that the Along above left down, so the real trace later starts with a new
    // touch.
    TouchEnd(Screen(start.back()));
    Step();
    // The pencil travels the checkpoints in order, leaving a faint line.
    Advance(1.0);
    EXPECT_GE(guia->LineaReproduccion->points.size(), 2u);
    Vec3 p = guia->PuntoReproduccion->transform()->position();
    // More than half a unit from the first checkpoint shows that the pencil has really moved and
    // is not just visible.
    EXPECT_GT(Vec2::Distance({p.x, p.y}, route[0]), 0.5f);
    // Waits for the replay to finish by itself, with a limit of 1200 steps in case it never does.
    for (int i = 0; i < 60 * 20 && guia->Reproduciendo(); ++i)
        Step();
    EXPECT_FALSE(guia->Reproduciendo());
    EXPECT_FALSE(guia->PuntoReproduccion->activeSelf());
    // The start point is checked one frame after the replay ends, when the game has had a step to
    // bring it back.
    Step();
    EXPECT_TRUE(manager->PuntoInicio->activeSelf());
    Along(route);
    Step(2);
    EXPECT_FALSE(manager->LineasLetra[0]->points.empty()) << "then the stroke is traced as usual";
}

TEST_F(TracingTest, TheWholeGameIsWonAfterItsRoundsAndGoesOnAsTheFrameSays)
{
    // A letter outside the teaching zone takes two rounds and leads on to the next game. A digit
    // inside the zone takes one round and leads back to the menu.
    struct Case {
        const char* letra;
        bool zona;
        int rondas;
        const char* siguiente;
    } cases[] = {{"a", false, 2, "Gameplay"}, {"7", true, 1, "Menu"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.letra);
        DatosJuego::SetEstrellas(5);
        Play(c.letra, false, "es", c.zona);
        EXPECT_EQ(MarcadorRondas::Instance()->TotalRondas(), c.rondas);
        // Emptied after the scene has started, so the sentence check after the loop sees just the
        // lines of this case's rounds.
        log.Clear();
        for (int r = 0; r < c.rondas; ++r) {
            // Play has already waited for the first round's stroke, so only later rounds need
            // their own wait.
            if (r > 0)
                WaitForStroke();
            TraceLetter();
            // The round is counted some time after the last stroke, so this steps until the
            // counter leaves r, for at most 360 steps.
            for (int i = 0; i < 60 * 6 && manager->rondasCompletadas == r; ++i)
                Step();
            EXPECT_EQ(manager->rondasCompletadas, r + 1);
            EXPECT_EQ(MarcadorRondas::Instance()->rondasMarcadas(), r + 1);
            auto* tarjeta = manager->Tarjetas[size_t(r)].Get();
            EXPECT_TRUE(tarjeta->NombreVisible());
            auto* letra = manager->letraActiva.Get();
            EXPECT_EQ(letra->transform()->position().y, LetraCaligrafia::PosReposo.y) << "back at rest";
            // The sample took the ink's colour when the letter was solved. It has to be back to
            // its first colour so the next round starts from an unwritten letter.
            EXPECT_EQ(letra->muestra->color, letra->colorInicial);
        }
        // A digit says no sentence after it; a letter links it to the card's word.
        EXPECT_EQ(log.Contains("empieza por la letra") || log.Contains("contiene la letra"), !GameManager::IsANumber(c.letra));
        // The scene changes by itself after the last round, with no tap. The loop ends as soon as
        // another scene is active.
        for (int i = 0; i < 60 * 6 && SceneManager::ActiveSceneName() == Escenas::Caligrafia; ++i)
            Step();
        EXPECT_EQ(SceneManager::ActiveSceneName(), c.siguiente);
        // From 5 stars, the zone case ends with 7 and the other stays at 5.
        EXPECT_EQ(DatosJuego::Estrellas(), 5 + (c.zona ? 2 : 0));
        if (c.zona) {
            EXPECT_EQ(GameManager::Instance()->LeerPuntuacion(), -2);
        }
        // The flag is global and would otherwise stay on for the tests that follow.
        GameManager::ZonaDidactica = false;
    }
}

TEST_F(TracingTest, TheArrowStaysOutOfTheWritingHandsWayForEitherHand)
{
    for (bool zurdo : {false, true}) {
        // Set before Play, because the places of letter and cards checked below depend on the
        // hand.
        DatosJuego::SetManoIzquierda(zurdo);
        for (const char* l : {"a", "c", "M", "7", "s"}) {
            SCOPED_TRACE(std::string(l) + (zurdo ? " left hand" : " right hand"));
            Play(l);
            // The letter stands on the opposite side from the cards: at -2 for a right hand, at 2
            // for a left one.
            EXPECT_NEAR(manager->letraActiva->transform()->position().x, zurdo ? 2 : -2, 1e-3);
            float xTarjeta = manager->Tarjetas[0]->posReposo.x;
            EXPECT_TRUE(zurdo ? xTarjeta < -3 : xTarjeta > 3) << "the cards sit where the hand rests";
            auto* letra = manager->letraActiva.Get();
            for (size_t s = 0; s < letra->Tramos.size(); ++s) {
                auto* t = Stroke();
                ASSERT_NE(t, nullptr);
                // The arrow is one shared object that moves to each new stroke, so its place is
                // read before that stroke is traced.
                Vec3 a = manager->FlechaInicio->transform()->position();
                Vec2 inicio = t->Centro(0);
                // Mirrors the check for the left hand, so a positive product means the arrow is on
                // the writing hand's side. For the right hand an offset of (0.9, 0.1) is refused,
                // being beside the start and not above it, while (0.9, 0.5) is accepted because it
                // is high enough.
                float lado = zurdo ? -1.0f : 1.0f;
                EXPECT_FALSE((a.x - inicio.x) * lado > 0.2f && a.y - inicio.y < 0.3f)
                    << "stroke " << s << ": arrow at " << a.x << "," << a.y << " start " << inicio.x << "," << inicio.y;
                // Anything from 0.85 to 1.15 units passes, which leaves room for the nudge.
                EXPECT_NEAR(Vec2::Distance({a.x, a.y}, inicio), 1.0f, 0.15f) << "one unit away, nudged along";
                Along(Checkpoints(t));
                Step(2);
            }
        }
    }
    // The chosen hand is a global setting, so the right hand is put back for later tests.
    DatosJuego::SetManoIzquierda(false);
}

TEST_F(TracingTest, TheArrowTurnsAlongThePathAheadOfTheFinger)
{
    Play("c");
    auto* t = Stroke();
    auto route = Checkpoints(t);
    ASSERT_GE(route.size(), 8u);
    // The c goes left, then down, then right: the arrow turns with it.
    auto angleAt = [&](size_t upTo) {
        // Each call traces the first upTo checkpoints from the start, holds the finger for 20
        // steps so the arrow can settle, and reads its angle. Lifting the finger then restarts the
        // stroke, which lets the next call begin from the start point again.
        std::vector<Vec2> part(route.begin(), route.begin() + long(upTo));
        Along(part, true, false);
        Step(20);
        float a = manager->FlechaInicio->transform()->eulerAngles().z;
        TouchEnd(Screen(part.back()));
        Step();
        // Brings the angle into 0 to 360, so -90 becomes 630 and then 270.
        return std::fmod(a + 720.0f, 360.0f);
    };
    float early = angleAt(3);
    // Stops two checkpoints before the end: the stroke is not finished and the arrow still has
    // some path ahead to point along.
    float late = angleAt(route.size() - 2);
    EXPECT_GT(std::fabs(early - late), 90.0f) << early << " then " << late;
}

TEST_F(TracingTest, DashesAreLaidEveryBreakLengthAndRevealedOneByOne)
{
    // The guide is built by hand here, without the game scene, so the positions and times depend
    // on nothing but these two checkpoints.
    auto* go = scene().CreateObject("Guia");
    auto* guia = go->AddComponent<GuiaCaligrafia>();
    guia->Guion = [](Scene& s, Transform* parent) {
        auto* d = s.CreateObject("Guion", parent);
        // The dash starts with its renderer off, since being enabled is what counts as shown.
        d->AddComponent<SpriteRenderer>("shape:square")->SetEnabled(false);
        return d;
    };
    std::vector<CircleCollider2D*> puntos;
    for (float x : {0.0f, 1.0f}) {
        auto* p = scene().CreateObject("P");
        p->transform()->SetLocalPosition({x, 0, 0});
        puntos.push_back(p->AddComponent<CircleCollider2D>(0.3f));
    }
    guia->Initialize(puntos);
    // Checkpoints at 0 and 1 with a dash each 0.4 give 0, 0.4 and 0.8. The next would fall at 1.2,
    // past the end.
    ASSERT_EQ(guia->dashes.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(guia->dashes[i]->transform()->position().x, 0.4f * float(i), 1e-4);
    guia->StartAnimation();
    auto shown = [&] { int n = 0; for (auto& d : guia->dashes) n += d->enabled(); return n; };
    // No dash shows at the start and each 0.2 seconds brings one more. The last pass waits once
    // more after the third, before animationEnd is checked.
    for (int expected : {0, 1, 2, 3}) {
        EXPECT_EQ(shown(), expected);
        Advance(0.2);
    }
    EXPECT_TRUE(guia->animationEnd);
    // Index 5 is past both the checkpoints and the dashes, and gives the zero position instead of
    // reading out of range.
    EXPECT_EQ(guia->GetPosition(5), (Vec3{0, 0, 0}));
    // A long run of identical points has no length to measure, and still comes down to two points.
    auto big = TramoCaligrafia::Simplificar(std::vector<Vec2>(1001, Vec2{1, 1}), 0.1f);
    EXPECT_EQ(big.size(), 2u);
}

namespace {

class TracingPageTest : public TracingTest {
protected:
    void SetUp() override
    {
        // Set before the base set-up runs, so that it already sees the request for a renderer.
        withRenderer = true;
        TracingTest::SetUp();
    }
};

} // namespace

// Pages mid-trace, for a person to look at: the first stroke in ink, the next one half traced
// with the finger still down, the arrow ahead of it and the dashed guide beyond.
TEST_F(TracingPageTest, PagesMidTrace)
{
    std::filesystem::create_directories(ABRA_TEST_OUT);
    struct Case {
        const char* letra;
        const char* idioma;
        const char* nombre;
        bool zurdo;
    } cases[] = {{"a", "es", "a", false}, {"M", "es", "M", false}, {"ж", "ru", "zhe", false}, {"7", "es", "7", false},
                 {"s", "es", "s-zurdo", true}};
    for (bool ligada : {false, true})
        for (auto& c : cases) {
            SCOPED_TRACE(c.nombre);
            DatosJuego::SetManoIzquierda(c.zurdo);
            Play(c.letra, ligada, c.idioma);
            auto* letra = manager->letraActiva.Get();
            size_t strokes = letra->Tramos.size();
            // Letters with several strokes get their first one in ink. Those with a single stroke
            // keep it for the half trace below.
            if (strokes > 1) {
                Along(Checkpoints(Stroke()));
                Step(2);
            }
            auto* t = Stroke();
            ASSERT_NE(t, nullptr);
            auto route = Checkpoints(t);
            // Time for the dashed guide to come out in full, at 0.2 seconds per checkpoint plus a
            // little more: 10 checkpoints wait 2.2 seconds.
            Advance(double(route.size()) * 0.2 + 0.2);
            // Three fifths of the checkpoints but at least two, so 10 give 6, and 3 give 2 instead
            // of 1.
            std::vector<Vec2> part(route.begin(), route.begin() + long(std::max<size_t>(2, route.size() * 3 / 5)));
            Along(part, true, false);
            Step(12);
            EXPECT_GT(t->proximoPunto, 1);
            std::string file = std::string(ABRA_TEST_OUT) + "/caligrafia-" + c.nombre + (ligada ? "-ligada" : "-imprenta") + ".png";
            EXPECT_TRUE(eng().Screenshot(file)) << file;
            // The finger goes up after the picture is taken, so the next case does not start with
            // a touch still held.
            TouchEnd(Screen(part.back()));
            Step();
        }
}

TEST_F(TracingTest, OnlyTheSavedStyleRegistersAndTheCardsFollowTheLettersCase)
{
    for (bool ligada : {false, true}) {
        SCOPED_TRACE(ligada ? "joined" : "print");
        Play("M", ligada);
        int digits = 0;
        for (auto& [letra, l] : manager->letrasCaligrafia) {
            ASSERT_TRUE(l);
            // Digits are counted apart and not checked for style, since the same nine are expected
            // in both passes.
            if (GameManager::IsANumber(letra))
                ++digits;
            else
                EXPECT_EQ(l->Ligada, ligada) << letra;
        }
        EXPECT_EQ(digits, 9) << "digits register whatever the style";
        for (size_t i = 0; i < manager->Tarjetas.size(); ++i) {
            auto* imagen = manager->letterImages[i];
            ASSERT_NE(imagen, nullptr);
            // An upper-case letter is being played, so the sample name on the card is in capitals
            // while NombreOriginal keeps the word as it was.
            EXPECT_EQ(manager->Tarjetas[i]->NombreMuestra->text(), TarjetaIniciales::Mayusculas(imagen->NameCurrentLanguage));
            EXPECT_EQ(manager->Tarjetas[i]->NombreOriginal, imagen->NameCurrentLanguage);
        }
        EXPECT_NE(manager->letterImages[0], manager->letterImages[1]) << "two different picture-words";
    }
}

TEST_F(TracingTest, MovingSidewaysAddsNothingAndAnOutOfOrderCheckpointIsNoHit)
{
    Play("c");
    auto* t = Stroke();
    auto route = Checkpoints(t);
    // The check at the end reaches for checkpoint k + 2. With k at 2 or 3 that is index 4 or 5, so
    // six are needed.
    ASSERT_GE(route.size(), 6u);
    Along({route[0], route[1]}, true, false);
    const int k = t->proximoPunto;
    ASSERT_GE(k, 2);
    // The live line grows as the finger advances, so an unchanged number of points means that no
    // progress was taken.
    size_t before = manager->LineaDibujo->points.size();
    // Round the next checkpoint at the same distance: no closer, no farther.
    Vec2 c = route[size_t(k)];
    float r = Vec2::Distance(route[1], c) + 0.03f; // a hair out, so pixel rounding never comes closer
    // The finger's offset from the waiting checkpoint gives the angle where the arc begins. Ten
    // moves of 0.04 radians then cover 0.4, about 23 degrees, at a constant distance.
    Vec2 from = route[1] - c;
    float a0 = std::atan2(from.y, from.x);
    for (int i = 1; i <= 10; ++i) {
        float a = a0 + 0.04f * float(i);
        TouchMove(Screen(c + Vec2{std::cos(a), std::sin(a)} * r));
        Step();
    }
    EXPECT_EQ(manager->LineaDibujo->points.size(), before);
    EXPECT_EQ(t->proximoPunto, k);
    // A checkpoint further on is no hit while the next one waits.
    TouchMove(Screen(route[size_t(k) + 2]));
    Step();
    // Not greater, rather than equal: the jump may also restart the stroke and take proximoPunto
    // back to 0.
    EXPECT_LE(t->proximoPunto, k);
    TouchEnd(Screen(route[size_t(k) + 2]));
    Step();
}

TEST_F(TracingPageTest, PagesOfTheReplayAndOfARoundsEnd)
{
    std::filesystem::create_directories(ABRA_TEST_OUT);
    Play("b");
    auto* t = Stroke();
    auto route = Checkpoints(t);
    std::vector<Vec2> start(route.begin(), route.begin() + 3);
    // Three lifted starts bring on the replay, and the wait that follows takes the picture while
    // it is still running.
    for (int i = 0; i < 3; ++i)
        Along(start);
    Advance(1.6);
    EXPECT_TRUE(manager->Guia->Reproduciendo());
    EXPECT_TRUE(eng().Screenshot(std::string(ABRA_TEST_OUT) + "/caligrafia-replay.png"));
    for (int i = 0; i < 60 * 20 && manager->Guia->Reproduciendo(); ++i)
        Step();
    Step();
    TraceLetter();
    // Long enough after the last stroke for the card to show its name, which the check below
    // confirms before the picture is taken.
    Advance(3.4);
    EXPECT_TRUE(manager->Tarjetas[0]->NombreVisible());
    EXPECT_TRUE(eng().Screenshot(std::string(ABRA_TEST_OUT) + "/caligrafia-round.png"));
}

TEST_F(TracingTest, ALetterWithoutStrokesIsTracedAsItsPlainLetter)
{
    Play("ñ");
    // The scene falls back to "n" and stays playable, and the missing letter is reported as an
    // error.
    EXPECT_EQ(manager->letraActiva->Letra, "n");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No hay letra para trazar: ñ"));
}

TEST_F(TracingTest, TheRoundMarksAppearWithTheCards)
{
    // The set-up is repeated here without Play, which would step on until the first stroke is
    // ready and so run past the moment being checked.
    LocalizationManager::SetLanguage("es");
    ImagesManager::Initialize(true);
    GameManager::SetLetraCorrectaGameplay("a");
    Load(std::string(Escenas::Caligrafia));
    auto* marcador = MarcadorRondas::Instance();
    ASSERT_NE(marcador, nullptr);
    auto shown = [&] {
        int n = 0;
        for (auto& m : marcador->Indicadores)
            n += m->enabled();
        return n;
    };
    Advance(3.0);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(CaligrafiaManager::Instance()->tituloText->text(), "Escribe la letra");
    Advance(0.4);
    // The marks are still hidden at 3.0 seconds and both are shown by 3.4, one for each of the
    // letter's two rounds.
    EXPECT_EQ(shown(), 2);
}
