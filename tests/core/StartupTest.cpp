// Abracadino — the launch chain and the shared state, played from the loader.
#include "support/EngineFixture.h"

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/MusicManager.h"
#include "core/VoiceManager.h"
#include "engine/store/Store.h"
#include "scenes/StartupScenes.h"

using namespace engine;

namespace {

// Each test starts from reset managers, loads a scene by name and steps frames until the launch
// chain arrives where it should. State such as GameManager::Nivel is static, so without the resets
// a test would begin with the level or language the one before it left.
class StartupTest : public test::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        GameManager::ResetShared();
        MusicManager::ResetShared();
        VoiceManager::ResetShared();
        LocalizationManager::Reset();
        // Registered here because every test then asks Load for one of these scenes by name.
        scenes::RegisterStartupScenes();
    }
    void tapSkip()
    {
        Step(); // the skip button finds its manager on its first frame
        auto* skip = SceneManager::Find("BotonCinematicaSkip");
        // A fatal assertion leaves only this helper: the calling test goes on to its own checks.
        ASSERT_NE(skip, nullptr);
        TapWorld(skip->transform()->position().xy());
    }
    // Runs frames until the scene is active; the seconds it took, or -1.
    double RunUntil(std::string_view scene, double limit = 10)
    {
        // Sixty steps count as one second, so a limit of 3 looks at frames 0 to 180. Looking comes
        // before stepping: a scene that is already active gives 0, which is why callers accept 0
        // and treat only -1 as a timeout.
        for (int i = 0; i <= int(limit * 60); ++i) {
            if (SceneManager::ActiveSceneName() == scene)
                return i / 60.0;
            Step();
        }
        return -1;
    }
};

} // namespace

TEST_F(StartupTest, FirstLaunchGoesToTheCinematicAboutASecondAfterTheLogo)
{
    Services::SetSystemLanguage("es");
    Load("loader");
    ASSERT_GE(RunUntil("company", 3), 0);
    double toCinematic = RunUntil("Cinematica", 3);
    // The count began again once "company" was active, so this is the time of the logo alone; 0.05
    // allows three frames either way.
    EXPECT_NEAR(toCinematic, 1.0, 0.05);
    EXPECT_EQ(DatosJuego::Idioma(), "es");
    EXPECT_EQ(LocalizationManager::Language(), "es");
    ASSERT_NE(GameManager::Instance(), nullptr) << "the game manager outlives the logo scene";
    EXPECT_EQ(GameManager::Nivel, "1-1");

    // Skipping the cinematic marks it seen and reaches the menu.
    tapSkip();
    EXPECT_GE(RunUntil("Menu", 3), 0);
    EXPECT_TRUE(DatosJuego::Cinematica());
}

TEST_F(StartupTest, ASeenCinematicIsSkippedOnTheNextLaunch)
{
    // Set before the scene loads, so that the launch already finds the cinematic marked as seen.
    DatosJuego::SetCinematica(true);
    Load("company");
    EXPECT_NEAR(RunUntil("Menu", 3), 1.0, 0.05);
}

TEST_F(StartupTest, AnUnknownDeviceLanguageStartsInEnglish)
{
    Services::SetSystemLanguage("ja");
    Load("company");
    EXPECT_EQ(DatosJuego::Idioma(), "en");
    EXPECT_EQ(LocalizationManager::Language(), "en");
}

TEST_F(StartupTest, AFreshInstallationUnlocksTheWitchesAndOnlyTheFirstDinosaur)
{
    Load("company");
    Step();
    for (int w = 1; w <= 6; ++w)
        EXPECT_FALSE(DatosJuego::GetBloqueoBruja(w)) << w;
    EXPECT_FALSE(DatosJuego::GetBloqueoPersonaje(0));
    for (int c = 1; c <= 4; ++c)
        EXPECT_TRUE(DatosJuego::GetBloqueoPersonaje(c)) << c;
    // Witches count from 1 and characters from 0, and their numbers do not match: witch 5 opens
    // character 3 and leaves 4 locked. The locks are read again only after ComprobarBloqueos has
    // run on the new flag.
    DatosJuego::SetMinijuegoCompletado(5, true);
    GameManager::Instance()->ComprobarBloqueos();
    EXPECT_FALSE(DatosJuego::GetBloqueoPersonaje(3)) << "witch 5 frees the father";
    EXPECT_TRUE(DatosJuego::GetBloqueoPersonaje(4));
}

TEST_F(StartupTest, SharedStateRules)
{
    Load("company");
    auto* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);

    gm->SeleccionarBruja(4, true);
    EXPECT_EQ(GameManager::Nivel, "4-mj");
    // The level name is built from the saved state, so the state is set before the witch is chosen
    // again: witch 4 in state 3 gives "4-3", where the minigame gave "4-mj".
    DatosJuego::SetEstadoBruja(4, 3);
    gm->SeleccionarBruja(4, false);
    EXPECT_EQ(GameManager::Nivel, "4-3");
    EXPECT_EQ(GameManager::LevelPath(), "Levels/4-3");
    EXPECT_EQ(DatosJuego::BrujaSeleccionada(), 4);

    gm->GuardarPuntuacion(57);
    gm->GuardarEstrellas(3);
    EXPECT_EQ(gm->LeerPuntuacion(), 57);
    // Reading uses the value up, so a caller has to keep what it gets. A second read gives -1 for
    // the score but 0 for the stars.
    EXPECT_EQ(gm->LeerPuntuacion(), -1);
    EXPECT_EQ(gm->LeerEstrellas(), 3);
    EXPECT_EQ(gm->LeerEstrellas(), 0);

    struct Case {
        const char* letter;
        // Only a single digit from 1 to 9 counts as a number; "0", "10" and the empty text do not.
        bool number;
    } cases[] = {{"7", true}, {"1", true}, {"9", true}, {"0", false}, {"A", false}, {"10", false}, {"", false}};
    for (auto& c : cases)
        EXPECT_EQ(GameManager::IsANumber(c.letter), c.number) << c.letter;

    gm->SetZonaDidactica(true, 3, 5);
    EXPECT_EQ(GameManager::TipoPuzle(), 3);
    gm->AvanzarTipoPuzle();
    // Checks that the game and the saved data agree after the step, whichever type comes next.
    EXPECT_EQ(GameManager::TipoPuzle(), DatosJuego::TipoPuzle());
}

TEST_F(StartupTest, ALevelWithoutAFileKeepsThePreviousTarget)
{
    Load("company");
    // A planted value: if the failed read cleared or replaced the target, 42 would be gone.
    GameManager::ObjetivoNivel = 42;
    GameManager::Nivel = "9-9";
    GameManager::Instance()->LeerNivel(false);
    EXPECT_EQ(GameManager::ObjetivoNivel, 42);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No se puede leer el objetivo del archivo"));
}

TEST_F(StartupTest, TheLanguageChoiceIsSavedOnlyForInterfaceLanguages)
{
    Load("company");
    auto* gm = GameManager::Instance();
    gm->SeleccionarIdioma("ru");
    EXPECT_EQ(DatosJuego::Idioma(), "ru");
    EXPECT_FALSE(DatosJuego::LetraLigada());
    // Choosing "da" is refused, although a device set to Danish does keep it as its saved
    // language.
    gm->SeleccionarIdioma("da");
    EXPECT_EQ(DatosJuego::Idioma(), "ru") << "a code outside the list saves nothing";
    gm->SeleccionarIdioma("fr");
    EXPECT_EQ(DatosJuego::Idioma(), "fr");
    EXPECT_FALSE(DatosJuego::LetraLigada()) << "leaving Russian does not bring joined-up letters back";
}

TEST_F(StartupTest, ADeviceLanguageWithoutTextsSpeaksTheTextsShownAndRussianStartsOnACyrillicLetter)
{
    // A Danish device keeps "da" saved, and the texts stay in the interface language: the voice
    // reads them in that language.
    Services::SetSystemLanguage("da");
    Load("company");
    Step();
    EXPECT_EQ(DatosJuego::Idioma(), "da");
    EXPECT_EQ(VoiceManager::VoiceLanguage, VoiceManager::CultureFor(LocalizationManager::Language()));

    // The default letter is the Latin "A"; under Russian it would be read out as "эй".
    EXPECT_EQ(GameManager::LetraCorrectaGameplay(), "A");
    GameManager::Instance()->SeleccionarIdioma("ru");
    // This is the Cyrillic А, a different string from the Latin "A" expected above, though they
    // look the same.
    EXPECT_EQ(GameManager::LetraCorrectaGameplay(), "А");
    DatosJuego::SetLetraGameplay("M");
    // Plays a second launch: scenes and manager go, while the saved "M" and the choice of Russian
    // stay in the store for the new manager to read.
    SceneManager::Shutdown();
    GameManager::ResetShared();
    Load("company");
    EXPECT_EQ(GameManager::LetraCorrectaGameplay(), "А") << "a saved Latin letter, brought back under Russian";
}
