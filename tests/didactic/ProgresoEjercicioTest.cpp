// Abracadino — an exercise game writes the letter's progress record through the common frame: a
// win counts once for its kind of game, with its mistakes; a game left early keeps only its mistakes.
#include "support/EngineFixture.h"

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/ProgresoLetras.h"
#include "didactic/frame/BotonDidacticoAtras.h"
#include "didactic/frame/Manager.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider2D.h"
#include "scenes/CaligrafiaScene.h"

using namespace engine;

namespace {

// A game that counts the mistakes it is told of and wins when told to.
class JuegoConFallos : public Manager {
public:
    bool ganar = false;
    void ReadInstructions() override {}
    void Start() override
    {
        Manager::Start();
        StartRoutine(GameLoop());
    }
    const char* TypeName() const override { return "JuegoConFallos"; }

private:
    Routine GameLoop()
    {
        co_await Until([this] { return ganar; });
        VictoriaPuzzle();
        if (auto* a = gameObject()->GetComponent<Animator>())
            a->Play(AnimManager::PuzzleConseguido);
    }
};

class ProgresoEjercicioTest : public test::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        GameManager::ResetShared();
        LocalizationManager::Reset();
        SceneManager::Register(std::string(Escenas::Menu), [](Scene&) {});
        SceneManager::Register(std::string(Escenas::Gameplay), [](Scene&) {});
        auto* gmObject = scene().CreateObject("GameManager");
        gmObject->AddComponent<GameManager>();
        DontDestroyOnLoad(gmObject);
        Step();
        // Each kind of game under its own scene name, as the game names its scenes.
        for (auto nombre : {Escenas::Caligrafia, Escenas::Iniciales, Escenas::Semejanza, Escenas::Ordenar})
            SceneManager::Register(std::string(nombre), [this](Scene& s) {
                s.CreateObject("Main Camera")->AddComponent<Camera>();
                auto* go = s.CreateObject("Manager");
                go->AddComponent<Animator>()->controller = scenes::ControladorManagerDidactico();
                juego = go->AddComponent<JuegoConFallos>();
                auto* atras = s.CreateObject("BotonAtras");
                atras->AddComponent<CircleCollider2D>(0.5f);
                atras->AddComponent<BotonDidacticoAtras>();
            });
    }
    void TearDown() override
    {
        GameManager::ResetShared();
        LocalizationManager::Reset();
        EngineFixture::TearDown();
    }
    // Plays one game on the letter: its mistakes, then won or left by the back key.
    void Jugar(std::string_view escena, const char* letra, int fallos, bool ganar, bool atrasTrasGanar = false)
    {
        GameManager::SetLetraCorrectaGameplay(letra);
        Load(std::string(escena));
        Step();
        juego->fallos = fallos;
        if (ganar) {
            juego->ganar = true;
            Step(2);
        }
        if (!ganar || atrasTrasGanar)
            Input::FeedBackKey();
        for (int i = 0; i < 600 && SceneManager::ActiveSceneName() == escena; ++i)
            Step();
        ASSERT_NE(SceneManager::ActiveSceneName(), escena);
    }

    JuegoConFallos* juego = nullptr;
};

} // namespace

TEST_F(ProgresoEjercicioTest, WinsCountForTheirKindOnceAndAGameLeftKeepsOnlyItsMistakes)
{
    GameManager::ZonaDidactica = true;
    Jugar(Escenas::Caligrafia, "b", 0, true);
    Jugar(Escenas::Semejanza, "B", 2, true);
    // Back pressed during the victory: still one game, its mistakes once.
    Jugar(Escenas::Ordenar, "b", 1, true, true);
    Jugar(Escenas::Iniciales, "o", 3, false);
    Jugar(Escenas::Iniciales, "u", 0, false);
    GameManager::ZonaDidactica = false;
    Jugar(Escenas::Caligrafia, "o", 0, true);

    const std::vector<ProgresoLetra> esperado = {{"O", 0, 1, 0, 3}, {"B", 0, 1, 2, 3}};
    EXPECT_EQ(ProgresoLetras::Leer(false), esperado) << "a game left without a mistake leaves no row";
}
