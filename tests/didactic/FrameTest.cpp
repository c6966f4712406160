// Abracadino — the exercise frame: the way back, the win in the story and in the didactic zone,
// the round marks, the instruction button and the font for the letter style.
#include "support/EngineFixture.h"

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/VoiceManager.h"
#include "didactic/frame/BotonDidacticoAtras.h"
#include "didactic/frame/BotonLeerInstrucciones.h"
#include "didactic/frame/Manager.h"
#include "didactic/frame/MarcadorRondas.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "scenes/CaligrafiaScene.h"

using namespace engine;

namespace {

// A game that wins when told to.
class JuegoPrueba : public Manager {
public:
    // Counts the requests to read the instructions, so a test can see a tap that was ignored.
    int lecturas = 0;
    // Set by a test; the loop below notices it on a following frame.
    bool ganar = false;
    void ReadInstructions() override { ++lecturas; }
    void Start() override
    {
        // The base starts first, and the animator is looked up before the routine that will use
        // it.
        Manager::Start();
        _anim = gameObject()->GetComponent<Animator>();
        StartRoutine(GameLoop());
    }
    const char* TypeName() const override { return "JuegoPrueba"; }

private:
    // Waits for ganar, then announces the win and starts the closing animation in the same frame,
    // as a finished exercise would.
    Routine GameLoop()
    {
        co_await Until([this] { return ganar; });
        VictoriaPuzzle();
        _anim->Play(AnimManager::PuzzleConseguido);
    }
    Ref<Animator> _anim;
};

// Surrounds JuegoPrueba with just enough to leave an exercise: a lasting GameManager, a back
// button and two empty scenes to arrive at. A test loads "CaligrafiaPrueba", wins or goes back,
// and lets RunUntilLeft tell where it ended. The score code and the stars are then compared.
class FrameTest : public test::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        GameManager::ResetShared();
        LocalizationManager::Reset();
        // Empty scenes are enough, as only the name of the scene arrived at is checked.
        SceneManager::Register(std::string(Escenas::Menu), [](Scene&) {});
        SceneManager::Register(std::string(Escenas::Gameplay), [](Scene&) {});
        auto* gmObject = scene().CreateObject("GameManager");
        gm = gmObject->AddComponent<GameManager>();
        // Without this the first load would destroy the object and leave gm pointing at nothing.
        DontDestroyOnLoad(gmObject);
        Step();
        // Runs on every load and points juego and boton at the new objects, so the values from
        // before a load must not be used after it.
        SceneManager::Register("CaligrafiaPrueba", [this](Scene& s) {
            s.CreateObject("Main Camera")->AddComponent<Camera>();
            auto* go = s.CreateObject("Manager");
            go->AddComponent<Animator>()->controller = scenes::ControladorManagerDidactico();
            juego = go->AddComponent<JuegoPrueba>();
            auto* atras = s.CreateObject("BotonAtras");
            // The button stays at the origin, where the tests tap to go back.
            atras->AddComponent<CircleCollider2D>(0.5f);
            boton = atras->AddComponent<BotonDidacticoAtras>();
        });
        Load("CaligrafiaPrueba");
        Step();
    }
    void TearDown() override
    {
        GameManager::ResetShared();
        LocalizationManager::Reset();
        EngineFixture::TearDown();
    }
    // Runs until the scene changes (or the time is up) and says which scene is active.
    std::string RunUntilLeft(double seconds)
    {
        for (int i = 0; i < int(seconds * 60) && SceneManager::ActiveSceneName() == "CaligrafiaPrueba"; ++i)
            Step();
        // If the time runs out this is still "CaligrafiaPrueba", so the caller's comparison fails
        // and shows it.
        return SceneManager::ActiveSceneName();
    }

    GameManager* gm = nullptr;
    JuegoPrueba* juego = nullptr;
    BotonDidacticoAtras* boton = nullptr;
};

} // namespace

TEST_F(FrameTest, AWinGoesOnToTheRunInTheStoryAndBackToTheDidacticZoneWithTwoStars)
{
    // The same win leaves code -1 and no stars in the story, but -2 and two stars in the didactic
    // zone.
    struct Case {
        bool zona;
        const char* siguiente;
        int codigo;
        int estrellas;
    } cases[] = {{false, "Gameplay", -1, 0}, {true, "Menu", -2, 2}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.zona ? "didactic zone" : "story");
        GameManager::ZonaDidactica = c.zona;
        DatosJuego::SetEstrellas(10);
        // The result is dropped: the call is here so that the code read after the win belongs to
        // this case.
        gm->LeerPuntuacion();
        Load("CaligrafiaPrueba");
        Step();
        juego->ganar = true;
        // One frame is enough for the loop to see ganar, and the stars must already be saved after
        // it.
        Step();
        // The stars are there before the menu is loaded.
        EXPECT_EQ(DatosJuego::Estrellas(), 10 + c.estrellas);
        EXPECT_EQ(RunUntilLeft(10), c.siguiente);
        EXPECT_EQ(gm->LeerPuntuacion(), c.codigo);
    }
}

TEST_F(FrameTest, TheBackButtonAndKeyLeaveForTheMenuAtAnyMomentWithoutStars)
{
    // Leaving for the menu gives code -2 from the zone and 0 from the story. The last row goes
    // back while the win is still playing.
    struct Case {
        const char* como;
        bool zona;
        bool duranteVictoria;
        int codigo;
    } cases[] = {{"button", true, false, -2}, {"key", true, false, -2}, {"key", false, false, 0},
                 {"button", true, true, -2}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.como) + (c.zona ? " zone" : " story") + (c.duranteVictoria ? " victory" : ""));
        GameManager::ZonaDidactica = c.zona;
        DatosJuego::SetEstrellas(3);
        Load("CaligrafiaPrueba");
        Step();
        if (c.duranteVictoria) {
            juego->ganar = true;
            // Lets the win begin, so that the button is pressed during it.
            Step(2);
            // The win in the zone has just added its two stars. Going back to 3 shows that the
            // exit itself adds none.
            DatosJuego::SetEstrellas(3);
        }
        if (std::string(c.como) == "button")
            TapWorld({0, 0});
        else
            Input::FeedBackKey();
        EXPECT_EQ(RunUntilLeft(10), "Menu");
        EXPECT_EQ(gm->LeerPuntuacion(), c.codigo);
        EXPECT_EQ(DatosJuego::Estrellas(), 3);
    }
}

TEST_F(FrameTest, TheRoundMarksShowTheRoundsAndColourEachOnce)
{
    auto* marcador = scene().CreateObject("MarcadorRondas")->AddComponent<MarcadorRondas>();
    for (int i = 0; i < 4; ++i) {
        auto* marca = scene().CreateObject("Marca" + std::to_string(i));
        marcador->Indicadores.push_back(marca->AddComponent<SpriteRenderer>("shape:circle"));
        // The glow is the mark's first child, which is where the count below looks for it.
        scene().CreateObject("Brillo", marca->transform())->AddComponent<SpriteRenderer>("shape:circle");
    }
    Step();
    // A mark counts as shown only when both its own sprite and its glow are enabled.
    auto shown = [&] {
        int n = 0;
        for (auto& m : marcador->Indicadores)
            n += m->enabled() && m->gameObject()->transform()->GetChild(0)->gameObject()->GetComponent<SpriteRenderer>()->enabled();
        return n;
    };
    EXPECT_EQ(shown(), 0) << "no mark before the game sets the rounds";
    marcador->SetTotalRondas(1);
    EXPECT_EQ(shown(), 1);
    marcador->SetTotalRondas(4);
    EXPECT_EQ(shown(), 4);
    marcador->Vaciar();
    // Marcar returns how many marks are coloured so far: true paints the next one green, false
    // yellow.
    EXPECT_EQ(marcador->Marcar(true), 1);
    EXPECT_EQ(marcador->Marcar(false), 2);
    marcador->Marcar(true);
    marcador->Marcar(true);
    // All four are taken, so the number stays at 4 and the last mark keeps its green, as checked
    // below.
    EXPECT_EQ(marcador->Marcar(false), 4) << "a fifth mark changes nothing";
    EXPECT_EQ(marcador->Indicadores[0]->color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(marcador->Indicadores[1]->color, (Color{1, 0.92156863f, 0.015686275f, 1}));
    EXPECT_EQ(marcador->Indicadores[3]->color, (Color{0, 1, 0, 1}));
    marcador->Vaciar();
    EXPECT_EQ(marcador->Indicadores[0]->color, Color::White());
}

TEST_F(FrameTest, TheInstructionButtonReadsOnceInFiveSeconds)
{
    auto* go = scene().CreateObject("BotonLeerInstrucciones");
    // Away from the origin, so that these taps do not touch the back button.
    go->transform()->SetLocalPosition({4, 3, 0});
    go->AddComponent<CircleCollider2D>(0.5f);
    go->AddComponent<BotonLeerInstrucciones>();
    Step();
    TapWorld({4, 3});
    TapWorld({4, 3});
    EXPECT_EQ(juego->lecturas, 1);
    // Just past the five seconds in which further taps are ignored.
    Advance(5.1);
    TapWorld({4, 3});
    EXPECT_EQ(juego->lecturas, 2);
}

TEST_F(FrameTest, RussianTakesTheRussianPrintFontWhateverTheLetterStyle)
{
    juego->FuenteLigada = "Joined-es";
    juego->FuenteImprentaRusa = "Andika-Rusa";
    // Joined letters are on and stay on through the Russian check, so the language is seen to win
    // over the style.
    DatosJuego::SetLetraLigada(true);
    EXPECT_EQ(juego->FuenteActual(), "Joined-es");
    LocalizationManager::SetLanguage("ru");
    EXPECT_EQ(juego->FuenteActual(), "Andika-Rusa");
    auto* t = scene().CreateObject("Texto")->AddComponent<TextRenderer>("a");
    juego->ChangeFontAndMaterial(t);
    EXPECT_EQ(t->font(), "Andika-Rusa");
    LocalizationManager::SetLanguage("es");
    DatosJuego::SetLetraLigada(false);
    // Neither Russian nor joined: the font is the manager's own default, which this test never
    // sets.
    EXPECT_EQ(juego->FuenteActual(), "Andika");
}
