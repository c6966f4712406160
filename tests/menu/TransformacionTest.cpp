// Abracadino — the transformation scene played by scripted touches, for every witch and step.
#include "support/EngineFixture.h"

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/MusicManager.h"
#include "core/VoiceManager.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "menu/transformation/CarcelBruja.h"
#include "menu/transformation/EdicionInput.h"
#include "menu/transformation/EdicionManager.h"
#include "menu/transformation/VistaBrujaTransformada.h"
#include "scenes/StartupScenes.h"
#include "scenes/TransformacionScene.h"

using namespace engine;

namespace {

// Plays the witch-dressing scene from outside, by feeding touches and mouse moves and reading back
// what its objects report. SetUp boots through the logo scene into the menu, and Llegar then
// raises a witch's state and opens the scene as a finished delivery would. From there a test drags
// the offered piece, waits on em()->paso() for it to be placed, and checks the witch's view, the
// jail or the code left in GameManager. The helpers read positions at the moment of the call, so
// they need the transformation scene loaded and follow the piece now on offer.
class TransformacionTest : public test::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        GameManager::ResetShared();
        MusicManager::ResetShared();
        VoiceManager::ResetShared();
        LocalizationManager::Reset();
        scenes::RegisterStartupScenes();
        scenes::RegisterTransformacionScene();
        DatosJuego::SetCinematica(true);
        Load("company");
        Advance(1.2); // the logo scene goes on to the menu
    }

    // The witch arrives as the delivery leaves her: her state already raised.
    void Llegar(int bruja, int estadoNuevo)
    {
        // The state goes up before the scene loads, because the scene plays the step from the
        // state below it: Llegar(3, 4) plays the step that leaves state 3.
        DatosJuego::SetEstadoBruja(bruja, estadoNuevo);
        GameManager::Instance()->SeleccionarBruja(bruja, false);
        Load("Transformacion");
        Step(2);
        // A failed ASSERT here returns from this helper alone, so the calling test carries on to
        // its next line.
        ASSERT_NE(em(), nullptr);
    }

    // Looked up afresh on each call, so it gives null in a scene without the manager instead of an
    // old pointer.
    EdicionManager* em() const
    {
        auto* go = SceneManager::Find("EdicionManager");
        return go ? go->GetComponent<EdicionManager>() : nullptr;
    }
    EdicionInput* input() const { return SceneManager::Find("EdicionInput")->GetComponent<EdicionInput>(); }
    // The witch is searched for under her own world object, and neither lookup is checked, so n
    // must be a witch present in the loaded scene.
    GameObject* Bruja(int n) const { return SceneManager::Find("Mundo" + std::to_string(n))->transform()->Find("Bruja" + std::to_string(n))->gameObject(); }
    Vec2 Pantalla(Vec3 mundo) const { return Camera::main()->WorldToScreen(mundo.xy()); }
    Vec2 PiezaOfrecida() const { return Pantalla(em()->contenedorParte()->transform()->position()); }
    Vec2 CentroBruja() const { return Pantalla(Bruja(em()->brujaSeleccionada())->transform()->position()); }

    // A finger drags from a to b in `pasos` moves, then lifts.
    void Arrastrar(Vec2 a, Vec2 b, int pasos = 10, int dedo = 0)
    {
        TouchBegin(a, dedo);
        Step();
        for (int i = 1; i <= pasos; ++i) {
            // Even spacing along the line: with 10 moves the third is 30% of the way, and the last
            // lands exactly on b before the finger lifts.
            TouchMove(a + (b - a) * (float(i) / float(pasos)), dedo);
            Step();
        }
        TouchEnd(b, dedo);
        Step();
    }
    // Runs frames until the piece on offer changes or the step is over.
    void HastaColocada(int pasoAntes)
    {
        // Gives up quietly after 240 frames, four seconds at 60 a second, so callers check paso()
        // themselves afterwards.
        for (int i = 0; i < 240 && em()->paso() == pasoAntes; ++i)
            Step();
    }
    bool HastaEscena(std::string_view nombre, double segundos)
    {
        // Seconds become frames at 60 a second, so 7 allows 420. The scene is checked before each
        // frame and once more after the last one.
        for (int i = 0; i < int(segundos * 60); ++i) {
            if (SceneManager::ActiveSceneName() == nombre)
                return true;
            Step();
        }
        return SceneManager::ActiveSceneName() == nombre;
    }
};

} // namespace

// Every step of every witch: each piece dragged onto her is worn, the jail loses a bar, and the
// menu gets -2, or -3 with the next witch chosen after her last state.
TEST_F(TransformacionTest, EveryStepOfEveryWitchPlaysByDraggingItsPieces)
{
    for (int bruja = 1; bruja <= 6; ++bruja) {
        int ultimo = EdicionManager::_ultimoEstado[bruja - 1];
        // A step joins two neighbouring states, so a witch whose last state is 5 has four steps,
        // leaving states 1 to 4.
        for (int deja = 1; deja < ultimo; ++deja) {
            SCOPED_TRACE("witch " + std::to_string(bruja) + " leaving state " + std::to_string(deja));
            Llegar(bruja, deja + 1);
            auto* m = em();
            ASSERT_EQ(SceneManager::ActiveSceneName(), "Transformacion");
            ASSERT_NE(m->contenedorTransformacion(), nullptr);
            ASSERT_NE(m->contenedorParte(), nullptr);
            ASSERT_NE(Camera::main(), nullptr);
            EXPECT_EQ(m->contenedorTransformacion()->NumeroBruja, bruja);
            EXPECT_EQ(m->contenedorTransformacion()->EstadoBruja, deja);
            auto* vista = Bruja(bruja)->GetComponent<VistaBrujaTransformada>();
            auto* carcel = SceneManager::Find("Carcel" + std::to_string(bruja))->GetComponent<CarcelBruja>();
            // One bar stands for each step still to play, this one included: with a last state of
            // 5, leaving state 2 starts with 3 bars and ends with 2.
            EXPECT_EQ(carcel->barrotesEnPie(), ultimo - deja);
            float colorAntes = vista->color();
            int piezas = int(m->contenedorTransformacion()->Partes.size());
            ASSERT_GE(piezas, 2);
            for (int p = 0; p < piezas; ++p) {
                Arrastrar(PiezaOfrecida(), CentroBruja());
                // paso() counts placed pieces from 0, so it equals p until this piece is in place.
                HastaColocada(p);
                ASSERT_EQ(m->paso(), p + 1);
                Step(30); // the witch's step puts the piece on
                EXPECT_EQ(vista->piezasPuestas(), p + 1);
            }
            EXPECT_TRUE(m->terminado());
            EXPECT_GT(vista->color(), colorAntes) << "her colours come back with the pieces";
            Step(60);
            EXPECT_EQ(carcel->barrotesEnPie(), ultimo - deja - 1);
            EXPECT_EQ(carcel->abierta(), deja + 1 == ultimo);

            ASSERT_TRUE(HastaEscena("Menu", 7));
            auto* gm = GameManager::Instance();
            // The step that reaches the last state frees the witch: the code becomes -3 and the
            // choice moves to the next witch, except after the sixth, who stays chosen.
            bool libre = deja + 1 == ultimo;
            EXPECT_EQ(gm->LeerPuntuacion(), libre ? -3 : -2);
            EXPECT_EQ(GameManager::BrujaSeleccionada, libre && bruja < 6 ? bruja + 1 : bruja);
        }
    }
}

TEST_F(TransformacionTest, ThePiecesOfEarlierStepsAreWornAndLaterOnesHidden)
{
    Llegar(3, 4); // leaving state 3
    Step(5);
    auto* vista = Bruja(3)->GetComponent<VistaBrujaTransformada>();
    ASSERT_EQ(vista->Vestido.size(), 5u);
    // Being active is not enough to count as worn: a shadow is active too, and its lower alpha
    // tells them apart.
    auto puesta = [](const Ref<GameObject>& g) {
        auto* r = g->GetComponent<SpriteRenderer>();
        return g->activeSelf() && r->color.a > 0.99f;
    };
    for (size_t paso = 0; paso < vista->Vestido.size(); ++paso)
        for (auto& pieza : vista->Vestido[paso]) {
            // Vestido is indexed from 0, so leaving state 3 makes index 2 the current step, 0 and
            // 1 the earlier ones, and 3 and 4 the later ones.
            if (paso < 2)
                EXPECT_TRUE(puesta(pieza)) << "step " << paso + 1 << " is worn";
            else if (paso == 2)
                EXPECT_TRUE(pieza->activeSelf() && !puesta(pieza)) << "this step's places show as shadows";
            else
                EXPECT_FALSE(pieza->activeSelf()) << "step " << paso + 1 << " is still to come";
        }
}

TEST_F(TransformacionTest, APieceDroppedAwayFliesBackAndCanBeTakenAgain)
{
    Llegar(1, 2);
    auto* m = em();
    Vec3 origen = m->contenedorParte()->transform()->position();
    Arrastrar(PiezaOfrecida(), {640, 80}); // the top of the screen, away from the witch
    Step(60);
    EXPECT_EQ(m->paso(), 0);
    // The piece must be back at its starting place, since the second drag begins wherever it is
    // then.
    EXPECT_LT(Vec3::Distance(m->contenedorParte()->transform()->position(), origen), 0.01f);
    Arrastrar(PiezaOfrecida(), CentroBruja());
    HastaColocada(0);
    EXPECT_EQ(m->paso(), 1);
}

TEST_F(TransformacionTest, AFingerReachingTheWitchPlacesThePieceWithoutLettingGo)
{
    Llegar(2, 3);
    auto* m = em();
    Vec2 a = PiezaOfrecida(), b = CentroBruja();
    TouchBegin(a);
    Step();
    for (int i = 1; i <= 6; ++i) {
        // The sixth move ends exactly on the witch, and no TouchEnd is sent before the checks.
        TouchMove(a + (b - a) * (float(i) / 6), 0);
        Step();
    }
    EXPECT_TRUE(m->colocado()) << "accepted as soon as the finger is on her";
    EXPECT_EQ(input()->idToque(), -1);
    TouchMove(b + Vec2{200, 0});
    Step();
    HastaColocada(0);
    EXPECT_EQ(m->paso(), 1) << "the piece still goes to its place while the finger moves on";
    TouchEnd(b + Vec2{200, 0});
    Step();
}

TEST_F(TransformacionTest, ASecondFingerCannotTakeThePieceDuringADrag)
{
    Llegar(4, 2);
    Vec2 a = PiezaOfrecida();
    TouchBegin(a, 0);
    Step();
    TouchMove(a + Vec2{60, 0}, 0);
    Step();
    // Finger 0 is reported as 1, because the mouse takes 0 and -1 means that nobody holds the
    // piece.
    EXPECT_EQ(input()->idToque(), 1);
    TouchBegin(a, 3);
    Step();
    EXPECT_EQ(input()->idToque(), 1) << "the first finger keeps the piece";
    TouchEnd(a, 3);
    TouchEnd(a + Vec2{60, 0}, 0);
    Step();
    EXPECT_EQ(input()->idToque(), -1);
}

TEST_F(TransformacionTest, TheFingerHintComesAfterFiveIdleSecondsAndGoesWithADrag)
{
    Llegar(5, 2);
    auto* dedo = SceneManager::Find("dedo")->GetComponent<Animator>();
    // 4.5 seconds stay under the five-second wait, and one more second makes 5.5, just past it.
    Advance(4.5);
    EXPECT_FALSE(dedo->GetBool("Mostrar"));
    Advance(1.0);
    EXPECT_TRUE(dedo->GetBool("Mostrar"));
    Step(3);
    EXPECT_TRUE(SceneManager::Find("Mano")->activeSelf()) << "the hand shows the way";
    TouchBegin(PiezaOfrecida());
    Step();
    EXPECT_FALSE(dedo->GetBool("Mostrar"));
}

TEST_F(TransformacionTest, AMouseDragWorksAndAButtonLostWithoutReleaseSendsThePieceBack)
{
    Llegar(6, 2);
    auto* m = em();
    Vec2 a = PiezaOfrecida();
    Input::FeedMouseButton(true, a);
    Step();
    Input::FeedMouseMove(a + Vec2{100, 0});
    Step();
    EXPECT_EQ(input()->idToque(), 0);
    Input::FeedMouseButton(false, a + Vec2{100, 0});
    Step();
    Step(60);
    EXPECT_EQ(m->paso(), 0);
    // The position is read again here: this second drag can only succeed if the piece is back and
    // free to be taken.
    Input::FeedMouseButton(true, PiezaOfrecida());
    Step();
    // A single jump onto the witch is enough, with no moves between and the button still down.
    Input::FeedMouseMove(CentroBruja());
    Step();
    HastaColocada(0);
    EXPECT_EQ(m->paso(), 1);
}

TEST_F(TransformacionTest, OpenedWithoutTheGameManagerItGoesToTheLogoScene)
{
    SceneManager::Destroy(SceneManager::Find("GameManager"));
    // A frame must pass before Instance() is checked, so that the destroyed manager is really gone
    // when the scene opens.
    Step();
    ASSERT_EQ(GameManager::Instance(), nullptr);
    Load("Transformacion");
    Step(2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "company");
}

TEST_F(TransformacionTest, LeavingEarlyStillHandsTheMenuItsCode)
{
    Llegar(6, 5); // witch 6 reaches her last state
    EXPECT_EQ(GameManager::BrujaSeleccionada, 6) << "there is no witch after the sixth";
    // No piece has been placed and the scene is left directly, so the code cannot depend on the
    // step being finished. It is -3 because state 5 is her last.
    SceneManager::LoadScene("Menu");
    Step(2);
    EXPECT_EQ(GameManager::Instance()->LeerPuntuacion(), -3);
}

TEST_F(TransformacionTest, WithNoStepForHerStateTheSceneOffersNothingAndGoesBack)
{
    // State 1 would mean leaving state 0, which has no step. The scene still builds a piece
    // container, but keeps it inactive, logs the reason and returns with the ordinary -2.
    Llegar(2, 1); // opened outside the story: she is leaving no state
    auto* m = em();
    EXPECT_FALSE(m->contenedorParte()->activeSelf()) << "the stand-in step's pieces stay hidden";
    EXPECT_TRUE(log.Contains("No hay transformación"));
    EXPECT_TRUE(HastaEscena("Menu", 3)) << "never a dead end";
    EXPECT_EQ(GameManager::Instance()->LeerPuntuacion(), -2);
}
