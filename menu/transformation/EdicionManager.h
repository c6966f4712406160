// Abracadino — the witch's transformation scene: the child drags the pieces of one step onto the
// witch, each flies to its place, the witch takes a step, and after the last piece the jail
// celebrates and the scene goes back to the menu with the code of her new state.
#pragma once

#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace engine {
class Animator;
class ParticleSystem;
} // namespace engine
class GameManager;

// The name the menu loads the scene by.
namespace EscenasTransformacion {
inline constexpr std::string_view Transformacion = "Transformacion";
}

// One draggable piece and the place on the witch where it belongs.
struct ParteBruja {
    engine::Ref<engine::GameObject> Parte;
    engine::Ref<engine::GameObject> Destino;
};

// The pieces of one step: the witch NumeroBruja leaves her state EstadoBruja with them.
struct Transformacion {
    int NumeroBruja = 1;
    int EstadoBruja = 1;
    std::vector<ParteBruja> Partes;
};

class EdicionManager : public engine::Component {
public:
    static constexpr int NUMERO_DE_BRUJAS = 6;
    static constexpr int _ultimoEstado[NUMERO_DE_BRUJAS] = {5, 5, 6, 5, 5, 5};

    // ---- Designer data.
    std::vector<Transformacion> Transformaciones;
    float velocidadParte = 20; // units per second
    // Index: witch number minus 1.
    std::vector<engine::Ref<engine::Animator>> AnimadoresBrujas;
    std::vector<engine::Ref<engine::GameObject>> ColocacionesCamara;
    std::vector<engine::Ref<engine::Animator>> AnimadoresCarcel; // entries may be empty
    // Seconds before going back to the menu when no step matches the witch and her state.
    float EsperaSinTransformacion = 2;

    EdicionManager();
    // Decides the menu's code, places the camera and the effects, and offers the first piece.
    void Start() override;
    // Moves the offered piece toward where it is going; a piece that arrives accepted is placed.
    void Update() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "EdicionManager"; }

    bool seleccionarTransformacion();
    void seleccionarParte(int i);
    void ColocarParte();
    void RetornoParte();
    void EstablecerDestino(engine::Vec3 destino, bool colocar);
    void ExplosionEstrellas();
    void SoltarConfetti();
    void cargarMenu();

    // What the input and the finger hint read.
    engine::GameObject* contenedorParte() const { return _contenedorParte.Get(); }
    engine::Vec3 destinoFinalParte() const { return _destinoFinalParte; }
    engine::Vec3 origenParte() const { return _origenParte; }
    bool arrastrando() const { return _arrastrando; }
    bool colocado() const { return _colocado; }
    int paso() const { return _paso; }
    int brujaSeleccionada() const { return BrujaSeleccionada; }
    int estadoBruja() const { return EstadoBruja; }
    const Transformacion* contenedorTransformacion() const;
    // Every piece of the step placed: the jail celebrates and the flow plays its end.
    bool terminado() const { return _terminado; }

    static constexpr const char* CallExplosionEstrellas = "ExplosionEstrellas";
    static constexpr const char* CallSoltarConfetti = "SoltarConfetti";
    static constexpr const char* CallCargarMenu = "cargarMenu";

private:
    // The piece reached the witch: effects, the witch's step, then the next piece or the end.
    void Colocada();

    int BrujaSeleccionada = 2;
    int EstadoBruja = 2;
    int _paso = 0;
    bool _arrastrando = false;
    bool _colocado = false;
    bool _terminado = false;
    engine::Ref<engine::GameObject> _contenedorParte;
    engine::Vec3 _origenParte, _destinoFinalParte, _destinoParte;
    int _contenedor = -1; // index in Transformaciones
    engine::Ref<engine::Animator> _animFlujo;
    engine::Ref<engine::ParticleSystem> _FxParteColocada, _FxExplosionEstrellas1, _FxExplosionEstrellas2,
        _FxConfettiBruja;
    engine::Ref<engine::GameObject> _tContenedorDedo;
    engine::Ref<GameManager> _gm;
};
