// Abracadino — the story run: set-up for the witch and the dinosaur, the run itself (fade in,
// approach, speed-up, tutorial, play, bonus, the ending through the vortex), scoring, life,
// power-ups, pause, leaving and restarting.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
class Transform;
class TextRenderer;
class SpriteRenderer;
class Animator;
} // namespace engine

class PlayerController;
enum class TipoPowerUp;
class BarraProgreso;
class BarraProgresoVida;
class ContadorEstrellas;
class BonusCounter;
class FeedbackTexto;
class Fundido;

class LevelManager : public engine::Component {
public:
    static inline engine::Event<> OnLevelStarted;
    static inline engine::Event<> OnLevelStopped;
    static LevelManager* Instance() { return s_levelManager; }

    // ---- Designer data.
    float NormalLevelSpeed = 3;
    float CurrentLevelSpeed = 6;
    float xMax = 20, xMin = -5;
    engine::Ref<engine::GameObject> ControlAbajo, ControlArriba, ManoTutorial;
    engine::Ref<Fundido> FundidoCamara;
    std::string FuenteLigada, MaterialFuenteLigada, FuenteImprenta, MaterialFuenteImprenta;
    std::string FuenteLigadaRusa, MaterialFuenteLigadaRusa, FuenteImprentaRusa, MaterialFuenteImprentaRusa;
    engine::Ref<engine::TextRenderer> ModeloInicio, ModeloHUD;
    engine::Ref<engine::GameObject> PantallaPausa;
    std::vector<engine::Ref<engine::GameObject>> Avatares;
    std::vector<std::string> AvataresVida; // sprite keys of each character's face
    std::vector<engine::Color> ColoresAvataresVida; // and their tints
    engine::Ref<engine::SpriteRenderer> FiltroBonus;
    engine::Ref<FeedbackTexto> TextoBonus;
    engine::Ref<engine::GameObject> Globos;
    std::vector<std::string> Cielos;       // sky sprite keys per witch
    engine::Ref<engine::SpriteRenderer> Cielo;
    std::vector<engine::Ref<engine::GameObject>> FondosBruja;
    std::vector<engine::Ref<engine::SpriteRenderer>> Nubes;
    std::vector<engine::Color> ColoresLetraBruja;
    engine::Color ColorLetraBruja = engine::Color::Hex(0x2f6fde);
    engine::Color ColorCieloBruja2, ColorCieloBruja4, ColorCieloBruja5;
    engine::Ref<engine::GameObject> BrujaBuena;

    // ---- Run state.
    float BarraVida = 1;
    bool JuegoEnPausa = false;
    bool Pausando = false;

    LevelManager();
    ~LevelManager() override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "LevelManager"; }

    const std::string& FuenteActual() const;
    const std::string& MaterialFuenteActual() const;
    engine::GameObject* GetAvatar() const;
    PlayerController* playerController() const;

    void SumarPuntos(int cantidad);
    void SumarEstrella(bool globos);
    void Penalizar(bool formaMala);
    // A kind outside the four does nothing.
    void AplicarPowerUP(TipoPowerUp powerUP);
    void ReponeVida();
    void _finPenalizacion();
    void EndLevel();
    void Pausar(bool pausado);
    void _pausarFin();
    void AbortLevel();
    void RepetirGameplay();
    void PararSonidos();
    void goToMenu();

    int puntuacion() const { return _puntuacion; }
    int estrellas() const { return _estrellas; }
    int puntuacionAntes() const { return _puntuacionAntes; }
    int puntuacionObjetivo() const { return _puntuacionObjetivo; }
    bool modoBonus() const { return _modoBonus; }
    bool juegoFinalizado() const { return _juegoFinalizado; }
    int avatar() const { return _avatar; }
    // What the dinosaur ran into this run and paid for: wrong letters and hazards.
    int golpesLetra() const { return _golpesLetra; }
    int golpesObstaculo() const { return _golpesObstaculo; }
    // Where the run is now ("fadeIn", "approach", "play", "bonus", "ending", ...), for the dump.
    const std::string& phase() const { return _phase; }

    static constexpr const char* CallReponeVida = "ReponeVida";
    static constexpr const char* CallFinPenalizacion = "_finPenalizacion";
    static constexpr const char* CallPausarFin = "_pausarFin";

    // Where the tutorial's column is placed: just right of the view (world x).
    static constexpr float TutorialEntryX = 10.5f;

private:
    // The run and its phases, in their order.
    engine::Routine GameLoop();
    engine::Routine FadeIn();
    engine::Routine Approach(bool tutorialHecho);
    engine::Routine SpeedUp();
    engine::Routine Tutorial();
    engine::Routine Play();
    engine::Routine Bonus();
    engine::Routine Ending();
    engine::Routine IntoTheVortex(engine::Ref<engine::GameObject> vortex, float pace);
    engine::Routine HandOver();
    engine::Routine MostrarTutorial();
    void DecirInstruccion();
    void DressScenery();
    // The dinosaur's rig (what the run moves; the flight moves the avatar inside it).
    engine::Transform* Rig() const;
    void SetRigX(float x);
    void SetFade(float alpha);
    // The left-most letter of the tutorial's column still to catch.
    engine::GameObject* TutorialLead() const;

    static inline LevelManager* s_levelManager = nullptr;
    int _avatar = 0;
    engine::Ref<PlayerController> _playerController;
    int _puntuacion = 0;
    int _estrellas = 0;
    int _puntuacionAntes = 0;
    int _puntuacionObjetivo = 200;
    engine::Ref<BarraProgreso> _barraProgreso, _barraProgreso2;
    engine::Ref<ContadorEstrellas> _contadorEstrellas;
    engine::Ref<BonusCounter> _contadorBonus;
    engine::Ref<BarraProgresoVida> _barraProgresoVida;
    engine::Ref<engine::Animator> _animBrujaBuena;
    engine::Ref<engine::GameObject> _rig;
    engine::Vec3 _rigRest;
    engine::Ref<engine::GameObject> _tutorial;
    int _golpesLetra = 0;
    int _golpesObstaculo = 0;
    bool _modoBonus = false;
    bool _juegoFinalizado = false;
    std::string _phase = "setup";
};
