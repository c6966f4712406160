// Abracadino — the menu on the real "Menu" scene, reached from the start-up as the game reaches it:
// the command table, the start by each hand-over code, the character locks and tutorial, the
// letter wheel, the delivery and the parental gate.
#include "engine/store/Settings.h"
#include "support/EngineFixture.h"

#include "core/ContadorEstrellas.h"
#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/MusicManager.h"
#include "core/VoiceManager.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameDamage.h"
#include "engine/scene/GameObject.h"
#include "menu/gate/ParentalControlManager.h"
#include "menu/state/MenuManager.h"
#include "menu/wheel/GloboLetras.h"
#include "scenes/GameScenes.h"
#include "ui/BarraProgreso.h"

using namespace engine;

namespace {

// Common ground for the tests below. Each starts with Arrancar, which takes the game from "loader"
// to "Menu". Volver then reloads the menu as if another scene had just ended. A reload brings a
// new menu, so the pointer these two return replaces the one the test held before.
class MenuTest : public test::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // The store page a build would set, so that the game asks to be rated.
        Services::settings().SetString("EnlaceValorar", "https://abracadino.example/valorar");
        // The managers and the language are shared by the whole process, so what one test left in
        // them would otherwise reach the next.
        GameManager::ResetShared();
        MusicManager::ResetShared();
        VoiceManager::ResetShared();
        LocalizationManager::Reset();
        scenes::RegisterGameScenes();
        Services::SetSystemLanguage("es");
        DatosJuego::SetCinematica(true);
        // Stands in for the browser: the address is noted in `abiertas` and true is returned, so a
        // test can see what would have been opened and nothing leaves the process.
        Platform::SetOpenHandler([this](std::string_view url) {
            abiertas.emplace_back(url);
            return true;
        });
    }
    void TearDown() override
    {
        // The handler captured `this`. It is taken out before the fixture goes, or a later call
        // would write into a destroyed object.
        Platform::SetOpenHandler({});
        EngineFixture::TearDown();
    }

    // The launch chain up to the menu; then the hand-over of a previous scene when given.
    MenuManager* Arrancar()
    {
        Load("loader");
        RunUntil("Menu");
        // Two frames let the menu's objects start before a test looks at them.
        Step(2);
        return MenuManager::Instance();
    }
    // Back to the menu with a hand-over code, as a scene that ends would leave it.
    MenuManager* Volver(int puntuacion, int estrellas = 0)
    {
        // Written before the load because the menu takes the code while it starts. The stars are
        // written each time too, so a count from an earlier return is not carried over.
        GameManager::Instance()->GuardarPuntuacion(puntuacion);
        GameManager::Instance()->GuardarEstrellas(estrellas);
        Load("Menu");
        Step(2);
        return MenuManager::Instance();
    }
    void RunUntil(std::string_view escena, double limite = 10)
    {
        // `limite` is in seconds at 60 steps each: the default 10 allows 600 steps. The loop stops
        // on the first frame in which the scene is active, and the assertion below tells an
        // arrival from a time-out.
        for (int i = 0; i < int(limite * 60) && SceneManager::ActiveSceneName() != escena; ++i)
            Step();
        ASSERT_EQ(SceneManager::ActiveSceneName(), escena);
    }
    void Tocar(std::string_view nombre)
    {
        auto* go = SceneManager::Find(nombre);
        // A fatal assertion returns from this helper, so a missing object is reported by name and
        // not dereferenced on the next line.
        ASSERT_NE(go, nullptr) << nombre;
        // The tap goes in as touch input at the object's place, not as a call to the object.
        // Something lying on top can therefore take it, which the gate test relies on.
        TapWorld(go->transform()->position().xy());
    }
    std::string UltimaAccion() const
    {
        auto& r = Services::analytics().Recent();
        // The newest event is at the back. With no events the answer is an empty string.
        return r.empty() ? "" : r.back().name;
    }
    // Goes from the title to witch 1's house. It must be called with the menu on its title, where
    // PlayTitulo is accepted.
    void Casa(MenuManager* m)
    {
        ASSERT_TRUE(m->EntradaMenu(Comandos::PlayTitulo));
        m->EntradaSeleccion(1);
        ASSERT_EQ(m->estado(), MenuManager::Casa);
        // The camera's glide to the house settles.
        Advance(2);
    }
    GloboLetras* Globo() { return SceneManager::FindObjectOfType<GloboLetras>(); }

    // Addresses in the order they were opened. gtest builds a new fixture for each test, so the
    // list starts empty.
    std::vector<std::string> abiertas;
};

} // namespace

// Each row loads the menu again, replays `antes` to reach a state, sends one command and checks
// three things: the return value, the state and the last analytics event. For example,
// "play-titulo" and "seleccion-bruja" lead from 1 through 4 to 5, and "ok-casa" must then give 6,
// true and an event containing "casaBruja_Play".
TEST_F(MenuTest, EveryCommandMovesTheStateAsTheTableSays)
{
    struct Caso {
        std::vector<const char*> antes;
        const char* comando;
        int estado;
        // What MaquinaEstados returns. False does not mean that nothing happened: "selec-dino" in
        // the house gives false and leaves state 5, yet its event is sent.
        bool tomado;
        const char* accion; // part of the analytics event sent, or ""
    };
    const Caso casos[] = {
        {{}, "play-titulo", 4, true, "home_play"},
        {{}, "config", 3, true, "home_ajustes"},
        {{}, "idioma", 14, true, "home_cambiarIdioma"},
        {{}, "recoge-fin", 1, false, ""},
        {{}, "ok-casa", 1, false, ""},
        {{"config"}, "config", 1, true, ""},
        {{"config"}, "play-titulo", 4, true, "home_play"},
        {{"config"}, "musica", 3, true, "settings_audioFalse"},
        {{"config"}, "voz", 3, true, "settings_vozFalse"},
        {{"config"}, "creditos", 13, true, "settings_creditos"},
        {{"idioma"}, "idioma", 1, true, ""},
        {{"idioma"}, "config", 3, true, "home_ajustes"},
        {{"play-titulo"}, "atras-seleccion", 1, true, ""},
        {{"play-titulo"}, "atras-casa", 1, true, "general_atras"},
        {{"play-titulo"}, "seleccion-bruja", 5, true, ""},
        {{"play-titulo"}, "reinicio-bruja", 9, true, ""},
        {{"play-titulo"}, "seleccionar-avatar", 10, true, ""},
        {{"play-titulo"}, "zonaPadres", 4, false, "general_pestanaZonaPadres"},
        {{"play-titulo"}, "recoge-continua", 4, false, ""},
        {{"play-titulo", "seleccion-bruja"}, "seleccion-bruja", 5, false, ""},
        {{"play-titulo", "seleccion-bruja"}, "seleccion-casa", 4, true, "casaBruja_Atras"},
        {{"play-titulo", "seleccion-bruja"}, "atras-casa", 1, true, ""},
        {{"play-titulo", "seleccion-bruja"}, "ok-casa", 6, true, "casaBruja_Play"},
        {{"play-titulo", "seleccion-bruja"}, "selec-dino", 5, false, "casaBruja_dinoProta"},
        {{"play-titulo", "seleccion-bruja"}, "selec-mama", 16, true, "casaBruja_dinoMadre"},
        {{"play-titulo", "reinicio-bruja"}, "cancela-reinicio", 4, true, ""},
        {{"play-titulo", "seleccionar-avatar"}, "atras-avatar", 4, true, ""},
        {{"play-titulo", "seleccion-bruja", "selec-mama"}, "ocultar-mensaje", 5, true, ""},
    };
    auto* m = Arrancar();
    ASSERT_NE(m, nullptr);
    for (auto& c : casos) {
        // A fresh menu for each row, so no row depends on where the one before it ended. The
        // pointer is taken again for the same reason.
        Load("Menu");
        Step(2);
        m = MenuManager::Instance();
        ASSERT_EQ(m->estado(), 1);
        for (auto* a : c.antes)
            m->MaquinaEstados(a);
        // Puts a neutral event last. Without it, a command that sends nothing could pass on an
        // event left by the commands in `antes`.
        Services::analytics().Event("marca");
        std::string traza = std::string(c.comando) + " after " + std::to_string(c.antes.size()) + " commands";
        EXPECT_EQ(m->MaquinaEstados(c.comando), c.tomado) << traza;
        EXPECT_EQ(m->estado(), c.estado) << traza;
        // An empty `accion` skips the check. It does not claim that the command sends no event.
        if (*c.accion) {
            EXPECT_NE(UltimaAccion().find(c.accion), std::string::npos) << traza << ": " << UltimaAccion();
        }
        // Music and voice switched back on for the next case.
        if (auto* music = MusicManager::Instance(); !music->Music())
            music->SetMusic(true);
        if (auto* voz = VoiceManager::Instance(); !voz->VoiceEnabled())
            voz->SetVoiceEnabled(true);
    }
}

// Choosing a tab changes three things together: the static didactic flag, the screen shown and
// which of the two back buttons is active. PestanaScreens is indexed by tab number, so tab 1 is
// PestanaScreens[1].
TEST_F(MenuTest, TheTabsSetTheZoneAndTheBackButtons)
{
    auto* m = Arrancar();
    m->EntradaMenu(Comandos::PlayTitulo);
    m->EntradaMenu(Comandos::ZonaDidactica);
    EXPECT_EQ(m->pestana(), 1);
    EXPECT_TRUE(GameManager::ZonaDidactica);
    EXPECT_TRUE(m->botonAtrasHaciaHstoriaGO->activeSelf());
    EXPECT_FALSE(m->botonAtrasEnHistoriaGO->activeSelf());
    EXPECT_TRUE(m->PestanaScreens[1]->activeSelf());
    EXPECT_FALSE(m->PestanaScreens[2]->activeSelf());
    m->EntradaMenu(Comandos::MasJuegos);
    EXPECT_FALSE(GameManager::ZonaDidactica);
    EXPECT_FALSE(m->PestanaScreens[1]->activeSelf());
    EXPECT_TRUE(m->PestanaScreens[3]->activeSelf());
    EXPECT_TRUE(m->botonAtrasEnHistoriaGO->activeSelf());
    // An exercise from the didactic tab, and back with -2: the same tab again.
    m->EntradaMenu(Comandos::ZonaDidactica);
    m->EntradaMenu(Comandos::DidacticoSemejanza);
    // The exercise has to be on screen within one second, that is 60 steps.
    RunUntil("Semejanza", 1);
    m = Volver(-2);
    EXPECT_EQ(m->estado(), 4);
    EXPECT_EQ(m->pestana(), 1);
    EXPECT_TRUE(m->botonAtrasHaciaHstoriaGO->activeSelf());
}

// A code of zero or more is a score and opens the delivery, state 7, even when nothing was earned.
// Negative codes are not points: -1 opens the title, and -2, -3 and -4 open the choice of witch.
TEST_F(MenuTest, TheMenuStartsWhereTheHandOverCodeSays)
{
    struct Caso {
        int codigo;
        int estado;
    };
    const Caso casos[] = {{-1, 1}, {0, 7}, {12, 7}, {-2, 4}, {-3, 4}, {-4, 4}};
    Arrancar();
    // With the invitation to rate allowed, a return with -2 can end in state 18 and not 4, as the
    // rating test below shows.
    DatosJuego::SetOfrecerValorar(false);
    for (auto& c : casos) {
        auto* m = Volver(c.codigo);
        EXPECT_EQ(m->estado(), c.estado) << "code " << c.codigo;
        // Reading the code puts -1 back, so loading the menu again opens the title and does not
        // repeat the delivery.
        EXPECT_EQ(GameManager::Instance()->LeerPuntuacion(), -1) << "the hand-over is read once";
    }
}

TEST_F(MenuTest, AfterTheSixthWitchTheDoorOpensAndTheCreditsFollow)
{
    Arrancar();
    DatosJuego::SetOfrecerValorar(false);
    // State 5 is what a witch has once her fourth step is done. Set on the sixth, it makes the
    // return with -3 the end of the story.
    DatosJuego::SetEstadoBruja(6, 5);
    Volver(-3);
    EXPECT_TRUE(DatosJuego::FinalDoorIsOpen());
    // Two checks close in on the delay: after 4 seconds the menu is still there, and half a second
    // later the credits have taken over.
    Advance(4.0);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Menu");
    Advance(0.5);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "creditos");
    // Restarting witch 6 closes the door again.
    auto* m = Volver(-1);
    m->EntradaMenu(Comandos::PlayTitulo);
    m->EntradaReinicio(6);
    // State 9 asks for confirmation. The restart is carried out by the command that follows, not
    // by choosing the witch.
    EXPECT_EQ(m->estado(), 9);
    EXPECT_TRUE(m->EntradaMenu(Comandos::ConfirmaReinicio));
    Step(2);
    EXPECT_FALSE(DatosJuego::FinalDoorIsOpen());
    EXPECT_EQ(DatosJuego::GetEstadoBruja(6), 1);
    // The instance is asked for again, not read through `m`, because the confirmed restart comes
    // back to the menu with a hand-over code.
    EXPECT_EQ(MenuManager::Instance()->estado(), 4) << "back with -4";
}

TEST_F(MenuTest, TheRatingInvitationComesOnItsOccasion)
{
    Arrancar();
    DatosJuego::SetOfrecerValorar(true);
    // With the count at 2 and the invitation due at 3, this return is the one that brings it. The
    // next is then put at 5, and that number also ends the name of the event sent on refusing.
    DatosJuego::SetNumeroOportunidadValorar(2);
    DatosJuego::SetMomentoDeOfrecerValorar(3);
    auto* m = Volver(-2);
    EXPECT_EQ(m->estado(), 18);
    EXPECT_EQ(DatosJuego::MomentoDeOfrecerValorar(), 5);
    EXPECT_TRUE(m->PantallaValorar->activeSelf());
    EXPECT_TRUE(m->EntradaMenu(Comandos::ValorarNo));
    EXPECT_EQ(m->estado(), 4);
    EXPECT_EQ(UltimaAccion(), "PantallaValorar5");
    EXPECT_FALSE(m->PantallaValorar->activeSelf());
}

TEST_F(MenuTest, LockedCharactersShowTheirMessageAndTheTutorialWaitsForTheSmallOne)
{
    auto* m = Arrancar();
    Casa(m);
    ASSERT_TRUE(m->EntradaMenu(Comandos::SelecPeque));
    EXPECT_EQ(m->estado(), 16);
    EXPECT_EQ(m->MensajesBloqueoPersonajes->GetInteger("TipoMensaje"), 1);
    // The state goes back from 16 to 5 with no command sent. The wait is just over five seconds,
    // so the message must be gone by then.
    Advance(5.1);
    EXPECT_EQ(m->estado(), 5) << "the message hides itself";
    EXPECT_EQ(m->tutorialPersonajeActivado, 0) << "no tutorial while the small one is locked";

    // Witch 1 freed: the small one unlocks, and the house's animation starts the tutorial once.
    DatosJuego::SetMinijuegoCompletado(1, true);
    m = Volver(-1);
    Casa(m);
    // The tutorial is started by the house's animation and not by entering the state, so the
    // animation needs a moment to get there.
    Advance(0.5);
    ASSERT_EQ(m->tutorialPersonajeActivado, 1);
    // While the tutorial runs, the house refuses both ways out. The locked mother, who would
    // otherwise lead to state 16, leaves the state at 5 as well.
    EXPECT_FALSE(m->EntradaMenu(Comandos::OkCasa));
    EXPECT_FALSE(m->EntradaMenu(Comandos::AtrasCasa));
    m->EntradaMenu(Comandos::SelecMama);
    EXPECT_EQ(m->estado(), 5);
    EXPECT_EQ(DatosJuego::Personaje(), 0);
    // A real tap on the small one is the one way on that the test tries. It chooses character 1,
    // ends the tutorial and records it as seen.
    Tocar("BotonPersonaje1");
    EXPECT_EQ(m->tutorialPersonajeActivado, 0);
    EXPECT_TRUE(DatosJuego::GetTutorialSeleccion(1));
    EXPECT_EQ(DatosJuego::Personaje(), 1);
    EXPECT_EQ(m->estado(), 15) << "the old character walks out";
    Advance(2.5);
    EXPECT_EQ(m->estado(), 5);
    m = Volver(-1);
    Casa(m);
    // Twice the half second that was enough for the tutorial to appear before, so its absence here
    // means something.
    Advance(1);
    EXPECT_EQ(m->tutorialPersonajeActivado, 0) << "shown once per installation";
}

TEST_F(MenuTest, TheWheelGlidesToTheLetterLeftInTheCentreAndSwitchesCase)
{
    auto* m = Arrancar();
    // Set before the house opens, because the wheel takes both its starting letter and its case
    // from it.
    GameManager::SetLetraCorrectaGameplay("b");
    Casa(m);
    auto* globo = Globo();
    ASSERT_NE(globo, nullptr);
    EXPECT_FALSE(globo->mayusculas) << "a small letter shows small letters";
    EXPECT_EQ(globo->letraElegida(), "b");

    // Drag four letters to the left and let go between two letters.
    auto* cam = Camera::main();
    Vec2 a = cam->WorldToScreen(globo->transform()->position().xy());
    // Screen pixels from one letter to the next: the spacing in world units times the camera's
    // pixels per unit.
    float paso = globo->SeparacionLetras * cam->PixelsPerUnit();
    TouchBegin(a);
    Step();
    // Twenty moves of 0.215 letters make 4.3. The wheel must settle on the nearest letter, four
    // along from b: c, d, e, f.
    for (int i = 1; i <= 20; ++i) {
        TouchMove(a - Vec2{paso * 4.3f * float(i) / 20, 0});
        Step();
    }
    TouchEnd(a - Vec2{paso * 4.3f, 0});
    Step();
    EXPECT_TRUE(globo->enDeslizamiento());
    Advance(1);
    EXPECT_FALSE(globo->enDeslizamiento());
    EXPECT_EQ(GameManager::LetraCorrectaGameplay(), "f");
    auto* fila = globo->filaActual();
    // The letter objects keep capital names even while the row shows small letters.
    auto* f = fila->transform()->Find("F");
    ASSERT_NE(f, nullptr);
    // The letter's place on screen is the row's offset plus its own, so the two must cancel out: a
    // letter at x = 5 needs the row at -5.
    EXPECT_NEAR(fila->transform()->localPosition().x, -f->localPosition().x, 1e-4f) << "the letter sits in the centre";
    // The choice is also kept in the saved data, not just in the running game.
    EXPECT_EQ(DatosJuego::LetraGameplay(), "f");

    Tocar("BotonMayMin");
    EXPECT_TRUE(globo->mayusculas);
    EXPECT_EQ(GameManager::LetraCorrectaGameplay(), "F");

    // Dragged far to the right the row stops at its first letter.
    a = cam->WorldToScreen(globo->transform()->position().xy());
    TouchBegin(a);
    Step();
    // Thirty letters to the right, half a letter per move, is far more than the row has on that
    // side of F.
    for (int i = 1; i <= 60; ++i) {
        TouchMove(a + Vec2{paso * 30 * float(i) / 60, 0});
        Step();
    }
    // Checked before the finger is lifted: the limit holds during the drag itself and is not a
    // correction made after letting go.
    EXPECT_LE(fila->transform()->localPosition().x, globo->PosicionMaxima + 1e-4f);
    TouchEnd(a + Vec2{paso * 30, 0});
    Advance(1.5);
    EXPECT_EQ(GameManager::LetraCorrectaGameplay(), "A");
}

TEST_F(MenuTest, InRussianTheWheelIsCyrillicAndPrint)
{
    auto* m = Arrancar();
    // Joined writing is switched on first, so that finding it off later shows that choosing
    // Russian cleared it.
    DatosJuego::SetLetraLigada(true);
    m->EntradaMenu(Comandos::Idioma);
    Advance(0.3);
    Tocar("Bandera_ru");
    EXPECT_EQ(LocalizationManager::Language(), "ru");
    EXPECT_EQ(DatosJuego::Idioma(), "ru");
    EXPECT_FALSE(DatosJuego::LetraLigada());
    EXPECT_EQ(m->estado(), 1) << "choosing a flag closes the selector";
    Casa(m);
    Step();
    auto* globo = Globo();
    EXPECT_EQ(globo->filaActual()->name(), "ListaLetrasRuso");
    // The expected А is the Cyrillic letter. It looks like the Latin A but is a different
    // character, and the comparison would fail with the Latin one.
    EXPECT_EQ(GameManager::LetraCorrectaGameplay(), "А") << "a Latin letter gives the first Cyrillic one";
    EXPECT_EQ(globo->FuenteActual(), globo->FuenteImprentaRuso);
}

TEST_F(MenuTest, TheDeliveryStopsAtTheTargetAndTheWitchAdvances)
{
    Arrancar();
    int objetivo = GameManager::ObjetivoNivel;
    // Keeps the starting score, five below the target, above zero.
    ASSERT_GT(objetivo, 5);
    DatosJuego::SetPuntosBruja(1, objetivo - 5);
    DatosJuego::SetEstrellas(3);
    GameManager::SetLetraEntregada("A");
    auto* m = Volver(50, 2);
    EXPECT_EQ(m->estado(), 7);
    // Five points are missing and 50 were brought, so the bar aims at full from the first frames,
    // before the letters have landed.
    EXPECT_FLOAT_EQ(m->BarraDeProgreso2->objetivo(), 1.0f) << "the bar shows at once how far the run takes her";
    Advance(1.3);
    EXPECT_EQ(m->puntosEntregados(), 5) << "points beyond the target are dropped";
    EXPECT_EQ(DatosJuego::GetPuntosBruja(1), objetivo);
    Advance(1.6);
    EXPECT_EQ(DatosJuego::Estrellas(), 5) << "two stars reach the counter";
    EXPECT_EQ(m->contadorDeEstrellas->estrellasDefinitivas(), 5);
    Advance(2.5);
    // Advancing moves her to state 2 and starts her points again from zero, so the target's worth
    // of points is not counted towards the next step.
    EXPECT_EQ(DatosJuego::GetEstadoBruja(1), 2);
    EXPECT_EQ(DatosJuego::GetPuntosBruja(1), 0);
    EXPECT_EQ(m->estado(), 8);
    RunUntil("Transformacion", 4);
    // The scene writes its hand-over code on its first frame; a child would now place the pieces.
    Step(2);
    Load("Menu");
    Step(2);
    EXPECT_EQ(MenuManager::Instance()->estado(), 4) << "the transformation returns with -2";
}

TEST_F(MenuTest, ADeliveryShortOfTheTargetReopensTheHouse)
{
    Arrancar();
    // 2 points saved and 3 brought make 5, which stays below the target. She keeps her state, and
    // the house opens again.
    DatosJuego::SetPuntosBruja(1, 2);
    GameManager::SetLetraEntregada("A");
    auto* m = Volver(3);
    Advance(1.2);
    EXPECT_EQ(DatosJuego::GetPuntosBruja(1), 5);
    Advance(4);
    EXPECT_EQ(m->estado(), 5);
    EXPECT_TRUE(m->brujaLetterSelector->activeSelf());
    EXPECT_EQ(DatosJuego::GetEstadoBruja(1), 1);
    // Nothing earned: straight back to the house.
    m = Volver(0);
    Advance(1.2);
    EXPECT_EQ(m->estado(), 5);
}

TEST_F(MenuTest, TheGateOpensTheStoreOnlyWhenPassedAndBlocksTheMenuMeanwhile)
{
    auto* m = Arrancar();
    auto* gate = ParentalControlManager::Instance();
    ASSERT_NE(gate, nullptr);

    // Closed: nothing opens, the menu takes commands again.
    m->EntradaMenu(Comandos::Valorar);
    Step(2);
    ASSERT_TRUE(gate->abierto());
    // ParentPermission is negative while the gate is open, 0 after it is closed without passing
    // and 1 once passed.
    EXPECT_LT(m->ParentPermission, 0);
    EXPECT_FALSE(m->EntradaMenu(Comandos::Config)) << "menu commands wait while the gate is open";
    Tocar("ContenedorBotonPlay");
    EXPECT_EQ(m->estado(), 1) << "a tap on the menu under the gate does nothing";
    Tocar("BotonCerrarControl");
    EXPECT_FALSE(gate->abierto());
    EXPECT_EQ(m->ParentPermission, 0);
    EXPECT_TRUE(abiertas.empty());

    // A wrong digit sends the adult back to the first word; the right three pass.
    m->EntradaMenu(Comandos::Valorar);
    Step(2);
    auto digitos = gate->correctAnswers();
    Tocar("BotonNumero" + std::to_string(digitos[0]));
    EXPECT_EQ(gate->currentIndex(), 1);
    // Gives a digit from 1 to 9 that differs from the right one: 4 becomes 5, and 9 wraps round to
    // 1.
    Tocar("BotonNumero" + std::to_string(digitos[1] % 9 + 1));
    EXPECT_EQ(gate->currentIndex(), 0);
    EXPECT_EQ(gate->correctAnswers(), digitos) << "the same three words stay";
    Input::FeedBackKey();
    Step();
    EXPECT_EQ(m->estado(), 1) << "the back key closes the gate, not the menu's title";
    EXPECT_FALSE(Platform::QuitRequested());
    EXPECT_FALSE(gate->abierto());
    EXPECT_EQ(m->ParentPermission, 0);
    m->EntradaMenu(Comandos::Valorar);
    Step(2);
    // Read again because the gate has been closed and reopened. The answers noted earlier belong
    // to the previous opening.
    digitos = gate->correctAnswers();
    for (int d : digitos)
        Tocar("BotonNumero" + std::to_string(d));
    Step(2);
    EXPECT_FALSE(gate->abierto());
    EXPECT_EQ(m->ParentPermission, 1);
    ASSERT_EQ(abiertas.size(), 1u);
    EXPECT_EQ(abiertas[0].rfind("https://", 0), 0u);
}

TEST_F(MenuTest, TheBackKeyStepsBackFromEveryState)
{
    struct Caso {
        std::vector<const char*> antes;
        int estado;
    };
    const Caso casos[] = {
        {{"config"}, 1},
        {{"idioma"}, 1},
        {{"play-titulo"}, 1},
        {{"play-titulo", "seleccion-bruja"}, 4},
        {{"play-titulo", "reinicio-bruja"}, 4},
        {{"play-titulo", "seleccionar-avatar"}, 4},
    };
    auto* m = Arrancar();
    for (auto& c : casos) {
        // Code -1 brings every row back to the title before its commands are replayed.
        m = Volver(-1);
        for (auto* a : c.antes)
            m->MaquinaEstados(a);
        Input::FeedBackKey();
        Step();
        EXPECT_EQ(m->estado(), c.estado) << c.antes.back();
        EXPECT_FALSE(Platform::QuitRequested());
    }
    // In the delivery it does nothing; on the title it quits.
    m = Volver(0);
    Input::FeedBackKey();
    Step();
    EXPECT_EQ(m->estado(), 7);
    Advance(1.5);
    m = Volver(-1);
    Input::FeedBackKey();
    Step();
    EXPECT_TRUE(Platform::QuitRequested());
    // The request to quit belongs to the platform and not to this fixture, so it is withdrawn here
    // or later tests would still see it.
    Platform::CancelQuit();
}

TEST_F(MenuTest, HerLastStepFreesTheWitchAndTheNextOneComesForward)
{
    Arrancar();
    DatosJuego::SetOfrecerValorar(false);
    DatosJuego::SetEstadoBruja(1, 4);
    // Selecting the witch after setting her state brings the level up to date: "1-4" is witch 1 in
    // state 4. The target read below goes with that level.
    GameManager::Instance()->SeleccionarBruja(1, false);
    ASSERT_EQ(GameManager::Nivel, "1-4");
    // One point short, so the 10 points handed over are sure to complete her last step.
    DatosJuego::SetPuntosBruja(1, GameManager::ObjetivoNivel - 1);
    GameManager::SetLetraEntregada("A");
    Volver(10);
    RunUntil("Transformacion", 8);
    EXPECT_TRUE(DatosJuego::GetMinijuegoCompletado(1));
    EXPECT_EQ(DatosJuego::GetEstadoBruja(1), 5);
    // The scene writes its hand-over code on its first frame; a child would now place the pieces.
    Step(2);
    Load("Menu");
    Step(2);
    auto* m = MenuManager::Instance();
    EXPECT_EQ(m->estado(), 4);
    EXPECT_EQ(m->brujaFoco(), 2) << "the transformation returned with -3 and chose the next witch";
    EXPECT_FALSE(DatosJuego::GetBloqueoPersonaje(1)) << "witch 1 frees the small one";
    // PresentacionBrujas counts from 0, so [0] is witch 1. Freed, she offers repeating and her
    // special level in place of the play button, and her cage is gone.
    EXPECT_TRUE(m->PresentacionBrujas[0].BotonRepetir->activeSelf());
    EXPECT_FALSE(m->PresentacionBrujas[0].BotonPlay->activeSelf());
    EXPECT_TRUE(m->PresentacionBrujas[0].BotonPlayMinijuego->activeSelf());
    EXPECT_FALSE(m->PresentacionBrujas[0].Carcel->activeSelf());
}

TEST_F(MenuTest, DraggingTheCarouselByAWitchMovesItWithoutOpeningHerHouse)
{
    auto* m = Arrancar();
    m->EntradaMenu(Comandos::PlayTitulo);
    Advance(2);
    float antes = m->posicionPivote();
    auto* cam = Camera::main();
    // The drag starts on the witch herself, where a tap would open her house. The menu has to tell
    // the two apart by the movement.
    Vec2 a = cam->WorldToScreen(m->PresentacionBrujas[0].Bruja->transform()->position().xy());
    TouchBegin(a);
    Step();
    for (int i = 1; i <= 20; ++i) {
        TouchMove(a - Vec2{500.0f * float(i) / 20, 0});
        Step();
    }
    TouchEnd(a - Vec2{500, 0});
    Step();
    EXPECT_EQ(m->estado(), 4);
    // The row follows the finger one to one: 500 pixels divided by the pixels per unit, to the
    // left and so subtracted. The margin of 0.05 is in world units.
    EXPECT_NEAR(m->posicionPivote(), antes - 500 / cam->PixelsPerUnit(), 0.05f);
    // Far beyond the last witch the row stops at her.
    for (int k = 0; k < 5; ++k) {
        TouchBegin(a);
        Step();
        TouchMove(a - Vec2{900, 0});
        Step();
        TouchEnd(a - Vec2{900, 0});
        Step();
    }
    // Five drags of 900 pixels ask for far more than the row has, and it ends exactly on the sixth
    // witch's own position, index 5.
    EXPECT_FLOAT_EQ(m->posicionPivote(), m->PresentacionBrujas[5].PosicionPivote);
    // A tap that stays put still opens the house.
    Tocar("BotonPlay6");
    EXPECT_EQ(m->estado(), 5);
    EXPECT_EQ(m->brujaFoco(), 6);
}

TEST_F(MenuTest, AnotherGamesPageOpensOnlyBehindTheGate)
{
    // A build that links to another game sets its page.
    Services::settings().SetString("EnlaceOrbelin", "https://orbelin.example/juego");
    auto* m = Arrancar();
    m->EntradaMenu(Comandos::PlayTitulo);
    m->EntradaMenu(Comandos::MasJuegos);
    // The camera has to arrive at the tab first, because the tap is aimed at where the object
    // stands in the world.
    Advance(2);
    Tocar("JuegoOrbelin");
    Step(2);
    auto* gate = ParentalControlManager::Instance();
    ASSERT_TRUE(gate->abierto());
    EXPECT_LT(m->ParentPermission, 0);
    EXPECT_TRUE(abiertas.empty());
    for (int d : gate->correctAnswers())
        Tocar("BotonNumero" + std::to_string(d));
    Step(2);
    ASSERT_EQ(abiertas.size(), 1u);
    EXPECT_NE(abiertas[0].find("orbelin"), std::string::npos);
    EXPECT_EQ(m->ParentPermission, 1);
    EXPECT_NE(UltimaAccion().find("controlparental"), std::string::npos) << UltimaAccion();
}

TEST_F(MenuTest, TheUntouchedTitleAndWitchesAreDrawnCalmlyAndATouchBringsEveryFrameBack)
{
    // Their slow ambient motion is drawn at half the rate once nobody has touched for 2 s.
    auto* m = Arrancar();
    Advance(1);
    EXPECT_FALSE(Engine::Instance()->calm()) << "just arrived";
    // 3.5 seconds in all since the menu came up, past the 2 seconds without a touch. The check at
    // 1 second was still short of them.
    Advance(2.5);
    EXPECT_TRUE(Engine::Instance()->calm());
    TouchBegin({5, 5});
    Step();
    EXPECT_FALSE(Engine::Instance()->calm()) << "a finger down";
    TouchEnd({5, 5});
    ASSERT_TRUE(m->EntradaMenu(Comandos::PlayTitulo));
    // Long enough for the camera's glide to end and for the two untouched seconds to pass after
    // it.
    Advance(3.5);
    EXPECT_TRUE(Engine::Instance()->calm()) << "the witches, settled and untouched";
    m->EntradaSeleccion(1);
    Advance(3.5);
    EXPECT_EQ(m->estado(), MenuManager::Casa);
    EXPECT_FALSE(Engine::Instance()->calm()) << "the house, where the child chooses";
    Load("Gameplay");
    Step(2);
    EXPECT_FALSE(Engine::Instance()->calm()) << "another scene";
}

namespace {
// The menu with its pictures known to a renderer, so a frame's draw list is the game's own.
class MenuDrawnTest : public MenuTest {
protected:
    void SetUp() override
    {
        // Set before the inherited SetUp, so that the engine is already built with a renderer. Set
        // afterwards, it would come too late.
        withRenderer = true;
        MenuTest::SetUp();
    }
};
} // namespace

TEST_F(MenuDrawnTest, TheUntouchedTitleChangesFromFrameToFrameOnlyWhereTheSparklesTurn)
{
    // A window that keeps its picture draws again only what changed: on the title the sparkles
    // going round the play button every frame, and the dinosaur's and the witch's slow breathing
    // ten times a second. Anything else moving every frame would cost the whole title again.
    Arrancar();
    Advance(3);
    FrameDamage damage;
    std::vector<PixelBox> boxes;
    // Gives the share of a 1280 by 720 screen that changed since the previous call. When Compare
    // returns false there are no boxes to add up, and the whole screen is counted.
    const auto area = [&] {
        eng().BuildDrawList();
        const View view = Camera::main()->MakeView(1280, 720);
        if (!damage.Compare(eng().lastDrawList(), view, {}, boxes))
            return 1.0;
        long long a = 0;
        for (auto& b : boxes)
            a += b.Area();
        return double(a) / (1280.0 * 720.0);
    };
    // The first call has no earlier frame to compare with. It only gives `damage` its starting
    // picture, and its result is dropped.
    area();
    int small = 0, frames = 60;
    double largest = 0;
    for (int i = 0; i < frames; ++i) {
        Step();
        const double share = area();
        largest = std::max(largest, share);
        // The comparison adds 1 or 0. One hundredth of the screen is 9216 pixels, so this counts
        // the frames that changed less than that.
        small += share < 0.01;
        EXPECT_GT(share, 0) << "the sparkles move every frame";
    }
    // At least 40 of the 60 frames. Breathing ten times a second touches about 10 of them, which
    // leaves some room.
    EXPECT_GE(small, frames * 2 / 3) << "most frames change only the sparkles";
    EXPECT_LT(largest, 0.2) << "and never the whole title";
}

TEST_F(MenuTest, GlidesEndExactlyWhereTheyGoSoTheSettledScreenStandsStill)
{
    // Easing towards a target never quite arrives: a fraction of a pixel away the camera and the
    // title's dinosaur are put there, or every frame would be drawn again for motion nobody sees.
    auto* m = Arrancar();
    Advance(2.5);
    auto* dino = SceneManager::Find("DinoPrincipal");
    ASSERT_NE(dino, nullptr);
    // Exact equality on purpose, here and for the camera below: a glide that only came close would
    // pass a check with a margin and still change the picture every frame.
    EXPECT_EQ(dino->transform()->localPosition().x, -4.6f) << "the dinosaur has walked in";
    ASSERT_TRUE(m->EntradaMenu(Comandos::PlayTitulo));
    Advance(2.5);
    EXPECT_EQ(Camera::main()->transform()->position().x, 24.0f) << "the camera is on the witches";
    EXPECT_EQ(Camera::main()->transform()->position().y, 0.0f);
    ASSERT_TRUE(m->EntradaMenu(Comandos::AtrasSeleccion));
    Advance(2.5);
    EXPECT_EQ(Camera::main()->transform()->position().x, 0.0f) << "and back on the title";
}
