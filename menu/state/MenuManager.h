// Abracadino — the menu's manager: one state that decides what the menu shows and which commands
// it takes, the start by the code the previous scene handed over, the witch carousel and the
// character choice, and the delivery of a run's result to the witch.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "menu/settings/Bandera.h"
#include "menu/witches/PresentacionBruja.h"

// Declares the menu's command words and the manager that obeys them. Buttons and animation events
// reach the manager through text: commands go to EntradaMenu, and named calls go to the methods
// registered in Awake. The public references are filled from outside and tested before use, since
// a scene may leave them empty. The private part holds the state shared by the state machine, the
// carousel, the character choice and the delivery, so a change of _estado affects them all.
class BarraProgreso;
class ContadorEstrellas;
class GameManager;
class VoiceManager;

// The menu's commands, in one place.
namespace Comandos {
inline constexpr std::string_view PlayTitulo = "play-titulo";
inline constexpr std::string_view Cinematica = "cinematica";
inline constexpr std::string_view Config = "config";
// Sent by the back key in Ajustes, where it closes the settings like any command without a use of
// its own there.
inline constexpr std::string_view AtrasConfig = "atras-config";
inline constexpr std::string_view Idioma = "idioma";
inline constexpr std::string_view Valorar = "valorar";
// Commands are compared letter by letter, capitals included, so the mixed case here and in
// "zonaPadres" must be repeated exactly wherever they are sent.
inline constexpr std::string_view CambiarModo = "CambiarModo";
inline constexpr std::string_view Musica = "musica";
inline constexpr std::string_view Voz = "voz";
inline constexpr std::string_view Creditos = "creditos";
inline constexpr std::string_view AtrasSeleccion = "atras-seleccion";
inline constexpr std::string_view SeleccionBruja = "seleccion-bruja";
inline constexpr std::string_view ReinicioBruja = "reinicio-bruja";
inline constexpr std::string_view SeleccionarAvatar = "seleccionar-avatar";
inline constexpr std::string_view AtrasCasa = "atras-casa";
inline constexpr std::string_view DidacticoCaligrafia = "didactico-caligrafia";
inline constexpr std::string_view DidacticoIniciales = "didactico-iniciales";
inline constexpr std::string_view DidacticoSemejanza = "didactico-semejanza";
inline constexpr std::string_view DidacticoOrdenar = "didactico-ordenar";
inline constexpr std::string_view ZonaHistoria = "zonahistoria";
inline constexpr std::string_view ZonaDidactica = "zonadidactica";
inline constexpr std::string_view ZonaPadres = "zonaPadres";
inline constexpr std::string_view MasJuegos = "masjuegos";
inline constexpr std::string_view SeleccionCasa = "seleccion-casa";
inline constexpr std::string_view OkCasa = "ok-casa";
// The prefix "selec-" is part of the rules: the character tutorial lets through only commands that
// begin with it. A new character command needs the same prefix.
inline constexpr std::string_view SelecDino = "selec-dino";
inline constexpr std::string_view SelecPeque = "selec-peque";
inline constexpr std::string_view SelecMama = "selec-mama";
inline constexpr std::string_view SelecPapa = "selec-papa";
inline constexpr std::string_view RecogeContinua = "recoge-continua";
inline constexpr std::string_view RecogeFin = "recoge-fin";
inline constexpr std::string_view CancelaReinicio = "cancela-reinicio";
inline constexpr std::string_view ConfirmaReinicio = "confirma-reinicio";
inline constexpr std::string_view ConfirmarAvatar = "confirmar-avatar";
inline constexpr std::string_view AtrasAvatar = "atras-avatar";
inline constexpr std::string_view PersonajeDentro = "personaje-dentro";
// Has no branch of its own: in MensajeBloqueo it hides the message because it picks no character.
inline constexpr std::string_view OcultarMensaje = "ocultar-mensaje";
inline constexpr std::string_view ValorarOk = "valorar-ok";
inline constexpr std::string_view ValorarNo = "valorar-no";
inline constexpr std::string_view ValorarNunca = "valorar-nunca";
} // namespace Comandos

// The name "Didactico" stands for the exercise of the current puzzle kind.
namespace EscenasMenu {
inline constexpr std::string_view Didactico = "Didactico";
inline constexpr std::string_view Transformacion = "Transformacion";
} // namespace EscenasMenu

class MenuManager : public engine::Component {
public:
    // Menu states, as copied into the animation parameter "Estado".
    enum Estado {
        // The numbers are written out because the animator compares them; a new state needs an
        // unused number, and the existing ones must not shift.
        Titulo = 1, Ajustes = 3, Seleccion = 4, Casa = 5, SalidaCasa = 6, Entrega = 7, Transformacion = 8,
        ConfirmarReinicio = 9, ConfirmarMinijuego = 10, Creditos = 13, SelectorIdioma = 14, CambioPersonaje = 15,
        MensajeBloqueo = 16, PantallaValorarAbierta = 18,
    };

    // Holds the manager from OnEnable until OnDisable and is null outside that time, so callers
    // have to test it.
    static MenuManager* Instance() { return s_instance; }

    // ---- Designer data (every reference may be empty).
    engine::Ref<engine::Animator> ConfirmacionReinicioBruja;
    engine::Ref<engine::Animator> ConfirmacionMinijuego;
    engine::Ref<engine::GameObject> PantallaValorar;
    // Goes by index with Pestanas: screen 2 belongs to tab 2. Entry 0 is hidden by moving it, the
    // rest by switching them off.
    std::vector<engine::Ref<engine::GameObject>> PestanaScreens;
    std::vector<engine::Ref<engine::Animator>> Pestanas;
    engine::Ref<engine::Animator> magicDoorAnimator;
    engine::Ref<engine::SpriteRenderer> _iconoSonido;
    engine::Ref<engine::SpriteRenderer> _iconoVoz;
    // Searched by LanguageCode to set the flag shown on the language button.
    std::vector<Bandera> Banderas;
    engine::Ref<BarraProgreso> BarraDeProgreso;
    // Set by Start when a delivery begins, to the stored points plus the new ones over the level's
    // goal.
    engine::Ref<BarraProgreso> BarraDeProgreso2;
    engine::Ref<ContadorEstrellas> contadorDeEstrellas;
    engine::Ref<engine::Animator> AnimacionBrujaBuena;
    engine::Ref<engine::GameObject> botonAtrasHaciaHstoriaGO;
    // Shown when the other back button is hidden and the reverse; SeleccionarPestana keeps the
    // pair opposite.
    engine::Ref<engine::GameObject> botonAtrasEnHistoriaGO;
    engine::Ref<engine::GameObject> brujaLetterSelector;
    // Order matters: Start reads the carousel's upper limit from the first entry and its lower
    // limit from the last.
    std::vector<PresentacionBruja> PresentacionBrujas;
    std::vector<BotonPersonaje> BotonesPersonaje;
    engine::Ref<engine::Animator> MensajesBloqueoPersonajes;
    std::string MarcoPersonajeActivo = "shape:circle";
    std::string MarcoPersonajeInatcivo = "shape:circle";
    engine::Color ColorMarcoActivo = engine::Color::Hex(0xffd166);
    engine::Color ColorMarcoInactivo = engine::Color::Hex(0xffffff, 0.85f);
    engine::Ref<engine::GameObject> flechaPersonajeTutorial;
    engine::Ref<engine::GameObject> TutorialPersonajes;
    engine::Ref<engine::GameObject> HaloTutorial;
    engine::Ref<engine::SpriteRenderer> Hechizo;
    // The store page the rating opens (a setting of the build or of the settings file); without
    // one the game never asks to be rated.
    std::string DireccionValorar;

    // ---- State.
    int ParentPermission = 0;
    // Above 0 the character tutorial is running and MaquinaEstados refuses everything but the
    // character choices.
    int tutorialPersonajeActivado = 0;

    ~MenuManager() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "MenuManager"; }

    // ---- The state machine.
    bool MaquinaEstados(std::string_view entrada);
    // The way in for buttons: the same as MaquinaEstados plus the log entry and the sound.
    bool EntradaMenu(std::string_view entrada);
    // Preferred over a direct load when calls are pending or the cauldron is sounding, as it ends
    // both first.
    void CargarEscena(std::string_view escena);
    // The scene "Didactico" stands for, by puzzle kind.
    static std::string_view EscenaDidactica(int tipoPuzle);
    // Saves the language, changes the flag and then sends "idioma", which closes the selector if
    // it is open.
    void CambiarIdioma(std::string_view idioma);
    void cambiarBandera(std::string_view idioma);
    void SetCinematicDoorOpenes(bool status);
    void StartEndCinematic();
    void PlayCinematica();
    void AutorizarValorar();
    void AnimacionDino(std::string_view cadena);
    void AnimacionDinoPrincipal(std::string_view cadena);
    void animarBrujaBuena(std::string_view accion);
    void _disparaSonido(std::string_view sonido);
    void _desbloqueo() { _bloqueado = false; }

    // ---- Witches and characters.
    void EntradaFoco(int numero, bool inicio);
    // This and the next two are called by the witch buttons with the number of their witch, after
    // the touch has been found not to be a drag.
    void EntradaSeleccion(int numero);
    void EntradaMinijuego(int numero);
    void EntradaReinicio(int numero);
    void visualizacionBrujas(bool actualizarAnimaciones);
    void _cambiarPersonaje(int numeroPersonaje);
    void _autoOcultarMensaje();
    void _finSalidaPersonaje();
    void _finEntradaPersonaje();
    void _actualizarBotonesPersonajes();
    void _reestablecerPersonajes();
    void ComprobarTutos();
    void esconderBotonesBrujas();

    // ---- Delivery.
    void _actualizarHUD();
    void entregarFormas();
    void finEntregarFormas();
    void finEntregarEstrellas();

    int estado() const { return _estado; }
    int brujaFoco() const { return _brujaFoco; }
    int pestana() const { return pestanaSeleccionada; }
    int puntuacion() const { return _puntuacion; }
    int estrellas() const { return _estrellas; }
    float posicionPivote() const { return _posicionPivote; }
    // Points handed to the witch by the delivery now running (0 when none).
    int puntosEntregados() const { return _puntosEntregados; }

    // Names of the calls scheduled or reached by animation events.
    static constexpr const char* CallAutoOcultarMensaje = "_autoOcultarMensaje";
    // These texts are the link between RegisterCall and whoever calls by name, so changing one
    // also means changing the animation events that use it.
    static constexpr const char* CallFinSalidaPersonaje = "_finSalidaPersonaje";
    static constexpr const char* CallFinEntradaPersonaje = "_finEntradaPersonaje";
    static constexpr const char* CallFinEntregarFormas = "finEntregarFormas";
    static constexpr const char* CallFinEntregarEstrellas = "finEntregarEstrellas";
    static constexpr const char* CallEntregarFormas = "entregarFormas";
    static constexpr const char* CallCargarEscena = "CargarEscena";
    static constexpr const char* CallComprobarTutos = "ComprobarTutos";
    static constexpr const char* CallDesbloqueo = "_desbloqueo";
    static constexpr const char* CallDisparaSonido = "_disparaSonido";

private:
    // Changes only the number: the animator's "Estado" parameter keeps its old value until
    // MaquinaEstados or Start writes it.
    void SetEstado(int estado) { _estado = estado; }
    void ActualizarPestanas();
    void SeleccionarPestana(int pestana, bool didactica, bool atrasHaciaHistoria);
    void ComprobarValorar();
    void _valorar();
    void TintarIconos();
    void ArrastreCarrusel();
    void MoverPivote(engine::Vec2 pantalla);
    void MostrarSelector(bool visible);
    void AnimadorBool(engine::Animator* a, std::string_view nombre, bool valor);
    void AnimadorTrigger(engine::Animator* a, std::string_view nombre);
    engine::Routine RutinaFinal();
    engine::Routine RutinaValorar();

    // Inline, so the header can define it once for the whole program. The manager enabled last
    // holds it.
    static inline MenuManager* s_instance = nullptr;

    int _estado = Titulo;
    // Result code read in Start: 0 or more is points to deliver, -1 the title, and other negatives
    // the selection. The default matches a plain start on the title.
    int _puntuacion = -1;
    int _estrellas = 0;
    int _brujaFoco = 1;
    bool _bloqueado = false;
    // 0 is the story, 1 the exercises, 2 the parents' zone and 3 more games; only 0 allows the
    // carousel to be dragged.
    int pestanaSeleccionada = 0;
    // Place of the first tab's screen when it is in view, read once in Awake; the hidden place is
    // 15 units above it.
    engine::Vec3 posPestanaSeleccion;
    int _puntosEntregados = 0;

    engine::Ref<engine::Animator> _anim;
    engine::Ref<engine::Animator> _dinoCasaBruja;
    engine::Ref<engine::Animator> _dinoPrincipal;
    engine::Ref<engine::Animator> _botonIdioma;
    // Found under the BotonIdioma object in Start; cambiarBandera does nothing visible without it.
    engine::Ref<engine::SpriteRenderer> _spriteIdioma;
    engine::Ref<engine::Animator> _botonConfig;
    engine::Ref<engine::GameObject> _pivoteSeleccion;
    engine::Ref<engine::SpriteRenderer> _botonFotoBruja;

    // The x position of the PivoteSeleccion object as Start finds it; it stays 0 if the scene has
    // no such object.
    float _posicionPivote = 0;
    float _minPivote = 0;
    // With _minPivote, the range covered by the witches' pivot positions; both stay 0 when
    // PresentacionBrujas is empty.
    float _maxPivote = 0;
    bool _arrastrando = false;
    int _dedoActual = -1;
    float _offsetToque = 0;
};
