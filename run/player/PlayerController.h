// Abracadino — the dinosaur's flight: rising, sinking, ceiling, tilt, shadow, dust, trail, sound
// loops, and the power-ups (giant, tiny, magnet, bomb).
#pragma once

#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Animator;
class GameObject;
class ParticleSystem;
class SpriteRenderer;
} // namespace engine

// One on each avatar; only the chosen avatar is active. The input script calls Push once per frame;
// the run loop gives and takes control (Iniciado, FinNivel) and applies the power-ups.
// How an avatar flies, by the numbers its `Personaje` holds; any other number flies as Normal.
enum class EstiloVuelo {
    Normal = 0,       // settles at the height the finger asks for
    SubeAlPulsar = 1, // climbs while the finger is down, falls when it is let go
    Invertido = 2,    // climbs on its own; the finger pulls it down
    Libre = 3,        // settles at the finger, in height and along the strip
};

class PlayerController : public engine::Component {
public:
    // ---- Designer data (each avatar object sets its own).
    // Flight style: 1 climbs at full speed while pressed (nose down), 2 climbs while nothing is
    // pressed and sinks under the finger, 3 follows the finger in two dimensions and hovers; any
    // other value follows the finger's height.
    int Personaje = 0;
    EstiloVuelo Estilo() const
    {
        return Personaje >= 1 && Personaje <= 3 ? EstiloVuelo(Personaje) : EstiloVuelo::Normal;
    }
    float Gravity = 20;              // world units/s² while airborne and not rising
    float Aceleracion = 25;          // rising from a non-negative speed; style 3's sideways too
    float Frenado = 50;              // rising while still falling
    float VelocidadMaxima = 2;       // top vertical speed; style 3's top sideways speed
    float VelocidadAngular = 10;     // tilt, degrees per second
    float OffsetControl = 0.5f;      // the finger sits this far above the height it asks for
    float MaxHeight = 3;             // ceiling, world y
    float DiferenciaPosicionVerticalGigante = 0;  // ground (and ceiling) change when giant
    float DiferenciaPosicionVerticalDiminuto = 0; // ground (and ceiling) change when tiny
    int MascaraIman = 0;             // layers the magnet and the bomb search
    std::string LoopPasos = "correr";
    std::string LoopVolar = "superman";

    // ---- State the run loop and the animation states write.
    bool Iniciado = false;   // the child has control
    bool FinNivel = false;   // the level is ending: no more rising (style 3 keeps its height)
    bool Gigante = false;    // giant, so penalties are waived
    bool Iman = false;       // magnet on
    int Loop = 0;            // sound loop the animation state wants: 0 none, 1 running, 2 flying
    bool juegoFinalizado = false; // dust may no longer restart

    // Animation parameters the flight drives.
    static constexpr const char* ParamSubiendo = "Subiendo";
    static constexpr const char* ParamPosado = "Posado";
    static constexpr const char* ParamParalizado = "Paralizado";
    // Mirrors FinNivel so the controller can leave for its ending state (whose event calls StopFX).
    static constexpr const char* ParamFinNivel = "FinNivel";
    // Named calls: delayed ones and the animation events.
    static constexpr const char* CallSerNormal = "SerNormal";
    static constexpr const char* CallQuitarIman = "QuitarIman";
    static constexpr const char* CallStopFX = "StopFX";
    static constexpr const char* CallSetLoop = "SetLoop"; // event's integer parameter → Loop
    // Scene objects found on creation.
    static constexpr const char* NombreSombra = "sombraJugador";
    static constexpr const char* NombrePolvo = "FxPolvo";
    static constexpr float DuracionPowerUp = 5;

    PlayerController();
    // On creation: takes the animator, the shadow, the dust and the trail, and records the ground,
    // ceiling, control offset, scale and shadow scale it was placed with.
    void Awake() override;
    // Every frame: the size change in progress, the magnet's pull and the sound loops.
    void Update() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "PlayerController"; }

    // One step of flight; push with the finger's world position, or false when nothing pushes.
    void Push(bool push, engine::Vec2 target);

    void SerGigante();
    void SerDiminuto();
    void SerIman();
    void Bomba();
    void SerNormal();
    void QuitarIman();
    void SetParalizado(bool paralizado);
    void StopFX();

    // ---- Read-outs for the input's autopilot, the dump and tests.
    float verticalSpeed() const { return _velocidadVertical; }
    float horizontalSpeed() const { return _velocidadHorizontal; }
    float angle() const { return _anguloActual; }
    float groundHeight() const { return _groundedVertPosition; }
    float normalGroundHeight() const { return _sueloNormal; }
    float scaleFactor() const { return _escalaActual; }
    float ultimaAltura() const { return _ultimaAltura; }
    bool transforming() const { return _transformando; }
    bool hasAnimator() const;

private:
    void Transformar(float escala, float suelo, float techo, float offset, engine::Vec3 sombra);
    void AplicarSombra(float altura);
    void PlayDust();
    void StopDust();
    void PlayTrail();
    void StopTrail();
    void ActualizarLoop();

    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::GameObject> _sombra;
    engine::Ref<engine::SpriteRenderer> _sombraSprite;
    engine::Ref<engine::ParticleSystem> _polvo;
    engine::Ref<engine::ParticleSystem> _estela;
    bool _avisadoSinAnimator = false;

    float _anguloActual = 0;
    float _velocidadVertical = 0;
    float _velocidadHorizontal = 0;
    float _groundedVertPosition = 0;
    float _sueloNormal = 0, _sueloGigante = 0, _sueloDiminuto = 0;
    float _techoNormal = 3, _offsetNormal = 0.5f;
    float _escalaActual = 1;
    engine::Vec3 _escalaCreacion{1, 1, 1};
    engine::Vec3 _escalaSombraNormal{1, 1, 1};
    engine::Vec3 _escalaSombraActual{1, 1, 1};

    bool _transformando = false;
    float _progresoTransformacion = 0;
    float _sueloInicio = 0, _sueloFin = 0;
    float _escalaInicio = 1, _escalaFin = 1;
    engine::Vec3 _sombraInicio{1, 1, 1}, _sombraFin{1, 1, 1};

    float _ultimaAltura = 20;
    float _distDeacc = 1;
    int _loopAnterior = 0;
};
