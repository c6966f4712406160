// Abracadino — the level choice scene and the credits, played by taps.
#include "support/EngineFixture.h"

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/MusicManager.h"
#include "core/VoiceManager.h"
#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "menu/levelchoice/EleccionNivelManager.h"
#include "scenes/CreditosScene.h"
#include "scenes/EleccionNivelScene.h"
#include "scenes/StartupScenes.h"

using namespace engine;

namespace {

// Plays the level choice and credits scenes by tapping their buttons and checks colours, animator
// states, log lines and the active scene. Each test registers the scenes in SetUp, may pass
// through the company scene with ConGameManager, loads the scene it wants and then advances frames
// or seconds between checks. The managers are shared across tests, so SetUp resets them before
// anything is loaded.
class EleccionNivelTest : public test::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        GameManager::ResetShared();
        MusicManager::ResetShared();
        VoiceManager::ResetShared();
        LocalizationManager::Reset();
        scenes::RegisterStartupScenes();
        scenes::RegisterEleccionNivelScene();
        scenes::RegisterCreditosScene();
    }
    // Call before loading the scene under test, since it loads one of its own. The test of a
    // missing game manager leaves it out.
    void ConGameManager()
    {
        DatosJuego::SetCinematica(true);
        Load("company");
        Advance(1.2);
    }
    // Takes an index from zero while the object names count from one: 0 gives the Fondo child of
    // BotonNivel1. The level choice scene must already be loaded.
    SpriteRenderer* FondoNivel(int i) const
    {
        return SceneManager::Find("BotonNivel" + std::to_string(i + 1))->transform()->Find("Fondo")->gameObject()->GetComponent<SpriteRenderer>();
    }
    void Tocar(const std::string& nombre) { TapWorld(SceneManager::Find(nombre)->transform()->position().xy()); }
};

} // namespace

TEST_F(EleccionNivelTest, TheFirstLevelIsLitWithPlayBesideItAndLevelButtonsChangeNothing)
{
    ConGameManager();
    // Drops what the company scene logged, so the line found below can only come from loading the
    // level choice.
    log.Clear();
    Load("EleccionNivel");
    Step();
    EXPECT_TRUE(log.Contains("Seleccionando nivel 0"));
    auto* m = EleccionNivelManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(FondoNivel(0)->color, m->ColorActivo);
    EXPECT_EQ(FondoNivel(1)->color, m->ColorInactivo);
    EXPECT_FLOAT_EQ(SceneManager::Find("BotonPlay")->transform()->position().y,
                    FondoNivel(0)->transform()->position().y);
    // BotonNivel3 would be index 2; the selection has to stay at 0.
    Tocar("BotonNivel3");
    Step(30);
    EXPECT_EQ(m->nivelSeleccionado(), 0);
    EXPECT_EQ(FondoNivel(0)->color, m->ColorActivo);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "EleccionNivel");
}

TEST_F(EleccionNivelTest, PlayClosesTheSceneOnceAndTheMenuComes)
{
    ConGameManager();
    Load("EleccionNivel");
    Step(40);
    auto* anim = SceneManager::Find("EleccionNivelManager")->GetComponent<Animator>();
    Tocar("BotonPlay");
    // The closing state is entered by the tap itself, before the time that leads to the menu has
    // passed.
    EXPECT_TRUE(anim->IsInState("FinalEleccion"));
    Advance(1.0);
    Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Menu");
}

TEST_F(EleccionNivelTest, WithoutTheGameManagerTheButtonsStayUntintedAndNothingIsLogged)
{
    log.Clear();
    Load("EleccionNivel");
    Step();
    EXPECT_FALSE(log.Contains("Seleccionando nivel"));
    EXPECT_EQ(FondoNivel(0)->color, Color::White());
    EXPECT_TRUE(DatosJuego::Cinematica()) << "being here counts as having seen the intro";
}

TEST_F(EleccionNivelTest, TheCreditsRainConfettiAndTheirButtonGoesHomeASecondLater)
{
    ConGameManager();
    Load("creditos");
    Advance(1.0);
    // Summed over the three systems, so it is enough that one of them has live particles after a
    // second.
    int papeles = 0;
    for (int i = 1; i <= 3; ++i)
        papeles += SceneManager::Find("Confetti" + std::to_string(i))->GetComponent<ParticleSystem>()->particleCount();
    EXPECT_GT(papeles, 0);
    float giro = SceneManager::Find("Halo")->transform()->eulerAngles().z;
    Advance(1.0);
    EXPECT_NE(SceneManager::Find("Halo")->transform()->eulerAngles().z, giro) << "the halo turns";
    Tocar("BotonVolverCreditos");
    EXPECT_TRUE(SceneManager::Find("Main Camera")->GetComponent<Animator>()->IsInState("Salir"));
    // Brackets the delay: the credits are still active 0.8 s after the tap, and the menu has
    // replaced them by 1.2 s.
    Advance(0.8);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "creditos");
    Advance(0.4);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Menu");
}
