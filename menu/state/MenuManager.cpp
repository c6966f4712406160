// Abracadino — the menu's state machine, its start, its per-frame input and its settings.
#include "menu/state/MenuManager.h"

#include <algorithm>

#include "core/AnalyticsManager.h"
#include "core/ContadorEstrellas.h"
#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/MusicManager.h"
#include "core/VoiceManager.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/json/JsonWriter.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "menu/gate/ParentalControlManager.h"
#include "ui/BarraProgreso.h"

using namespace engine;

namespace {

// Runs the menu as one state, _estado, that commands given as text move from screen to screen.
// Start picks the first state from the result code that GameManager returns; after that, buttons
// come in through EntradaMenu and the back key through Update, and both end in MaquinaEstados.
// That method does the work of the command and then copies the state into the animator's "Estado"
// parameter. While ParentPermission is negative, commands, dragging and the back key are all
// ignored until the parental gate answers. Scene changes that go through CargarEscena also stop
// the cauldron sound and drop pending calls.
const Color Encendido = Color::White();
const Color Apagado = Color::Hex(0x8a8a8a);

// Ending added to the analytics action of a switch, so turning the voice on sends the Voz text
// followed by "True".
const char* Texto(bool b) { return b ? "True" : "False"; }

} // namespace

MenuManager::~MenuManager()
{
    // Covers a manager destroyed while it is still the registered one; another manager that has
    // taken the place is left alone.
    if (s_instance == this)
        s_instance = nullptr;
}

void MenuManager::Awake()
{
    // The first tab's screen is hidden by moving it, not by switching it off, so its resting place
    // must be stored before ActualizarPestanas first moves it.
    if (!PestanaScreens.empty() && PestanaScreens[0])
        posPestanaSeleccion = PestanaScreens[0]->transform()->position();
    if (auto* selector = brujaLetterSelector.Get())
        selector->SetActive(false);

    // Invoke and animation events reach these methods by name, so the text registered here must
    // match the text used there. The versions with a CallArgument receive their parameter as text.
    RegisterCall(CallAutoOcultarMensaje, [this] { _autoOcultarMensaje(); });
    RegisterCall(CallFinSalidaPersonaje, [this] { _finSalidaPersonaje(); });
    RegisterCall(CallFinEntradaPersonaje, [this] { _finEntradaPersonaje(); });
    RegisterCall(CallFinEntregarFormas, [this] { finEntregarFormas(); });
    RegisterCall(CallFinEntregarEstrellas, [this] { finEntregarEstrellas(); });
    RegisterCall(CallEntregarFormas, [this] { entregarFormas(); });
    RegisterCall(CallComprobarTutos, [this] { ComprobarTutos(); });
    RegisterCall(CallDesbloqueo, [this] { _desbloqueo(); });
    RegisterCall(CallCargarEscena, [this](const CallArgument& a) { CargarEscena(a.text); });
    RegisterCall(CallDisparaSonido, [this](const CallArgument& a) { _disparaSonido(a.text); });
    RegisterCall("AnimacionDino", [this](const CallArgument& a) { AnimacionDino(a.text); });
    RegisterCall("AnimacionDinoPrincipal", [this](const CallArgument& a) { AnimacionDinoPrincipal(a.text); });
    RegisterCall("animarBrujaBuena", [this](const CallArgument& a) { animarBrujaBuena(a.text); });
    RegisterCall("PlayCinematica", [this] { PlayCinematica(); });
    RegisterCall("esconderBotonesBrujas", [this] { esconderBotonesBrujas(); });
}

void MenuManager::OnEnable()
{
    // The door is put in its saved pose each time the menu is enabled, without playing the
    // opening.
    SetCinematicDoorOpenes(DatosJuego::FinalDoorIsOpen());
    s_instance = this;
}

void MenuManager::OnDisable()
{
    // When one menu replaces another, the new one may already have registered itself; clearing
    // without this test would erase it.
    if (s_instance == this)
        s_instance = nullptr;
}

void MenuManager::Start()
{
    Input::SetSimulateMouseWithTouches(true);

    // Gives null when the object or its Animator is missing; AnimadorBool and AnimadorTrigger
    // accept that, so a scene may lack any of these.
    auto animatorDe = [](std::string_view nombre) -> Animator* {
        auto* go = Find(nombre);
        return go ? go->GetComponent<Animator>() : nullptr;
    };
    _dinoCasaBruja = animatorDe("DinoCasaBruja");
    _dinoPrincipal = animatorDe("DinoPrincipal");
    _botonIdioma = animatorDe("BotonIdioma");
    _botonConfig = animatorDe("BotonConfig");
    if (auto* go = Find("BotonIdioma"))
        _spriteIdioma = go->GetComponentInChildren<SpriteRenderer>(true);
    if (auto* go = Find("PivoteSeleccion")) {
        _pivoteSeleccion = go;
        _posicionPivote = go->transform()->position().x;
    }
    if (auto* go = Find("BotonFotoBruja"))
        _botonFotoBruja = go->GetComponent<SpriteRenderer>();
    _anim = gameObject()->GetComponent<Animator>();

    _estado = Titulo;
    if (auto* b = botonAtrasHaciaHstoriaGO.Get())
        b->SetActive(false);
    if (auto* b = botonAtrasEnHistoriaGO.Get())
        b->SetActive(true);

    GameManager* gm = GameManager::Instance();
    // Everything below reads the saved game through GameManager, so without one the menu loads the
    // Company scene and stops here.
    if (!gm) {
        SceneManager::LoadScene(Escenas::Company);
        return;
    }
    gm->ComprobarBloqueos();
    TintarIconos();
    cambiarBandera(DatosJuego::Idioma());

    _puntuacion = gm->LeerPuntuacion();
    _estrellas = gm->LeerEstrellas();
    if (auto* dino = _dinoCasaBruja.Get())
        dino->SetInteger("Personaje", DatosJuego::Personaje());

    // Keeps the focus within witches 1 to 6: a stored 0 becomes 1 and a 9 becomes 6.
    _brujaFoco = std::clamp(GameManager::BrujaSeleccionada, 1, 6);
    _actualizarHUD();
    // Takes the two ends of the carousel from the first and last entries, so the list must run
    // from the greatest PosicionPivote to the least. An empty list leaves both limits at 0.
    if (!PresentacionBrujas.empty()) {
        _maxPivote = PresentacionBrujas.front().PosicionPivote;
        _minPivote = PresentacionBrujas.back().PosicionPivote;
    }

    auto* music = MusicManager::Instance();
    // The code decides the first state: 0 or more is a run's points and starts the delivery, -1
    // stays on the title, and other negative values go to the witch selection.
    if (_puntuacion >= 0) {
        MusicManager::PlayEffectLoop(Sonidos::Caldero);
        _estado = Entrega;
        // The goal is a divisor, so zero must be kept out. With 30 new points, 20 already stored
        // and a goal of 100 the bar is set to 0.5; the float casts keep the division from giving
        // 0.
        if (GameManager::ObjetivoNivel > 0)
            if (auto* barra = BarraDeProgreso2.Get())
                barra->ActualizaBarra(float(_puntuacion + DatosJuego::GetPuntosBruja(GameManager::BrujaSeleccionada)) /
                                          float(GameManager::ObjetivoNivel),
                                      true);
        // The witch's house is where the delivery happens: her figure sits by the cauldron.
        EntradaFoco(_brujaFoco, true);
    } else if (_puntuacion == -1) {
        if (music)
            music->PlayMusic(Sonidos::Menu, 0);
        EntradaFoco(_brujaFoco, true);
    } else {
        if (music)
            music->PlayMusic(Sonidos::Menu, 0);
        // Must come before the tab commands below, which are only understood in Seleccion.
        _estado = Seleccion;
        Log::Info("aqui deberia ir a la última bruja: " + std::to_string(_brujaFoco));
        EntradaFoco(_brujaFoco, true);
        if (GameManager::ZonaDidactica) {
            _actualizarHUD();
            EntradaMenu(Comandos::ZonaDidactica);
        } else {
            EntradaMenu(Comandos::ZonaHistoria);
        }
        // Comes after the tab commands because it may change the state to PantallaValorarAbierta,
        // where they would be ignored.
        ComprobarValorar();
        // Only code -3 together with witch 6 in state 5 starts the ending; other codes leave the
        // player in the selection.
        if (_puntuacion == -3 && DatosJuego::GetEstadoBruja(6) == 5)
            StartEndCinematic();
    }
    ActualizarPestanas();
    visualizacionBrujas(true);
    // The rating panel lies over the selection, so its own number, 18, is not given to the
    // animator here.
    if (_estado != PantallaValorarAbierta)
        if (auto* a = _anim.Get())
            a->SetInteger("Estado", _estado);
}

void MenuManager::ComprobarValorar()
{
    // Without a store address, or once the offer is switched off, the visit is not even counted.
    if (DireccionValorar.empty() || !DatosJuego::OfrecerValorar())
        return;
    int veces = DatosJuego::NumeroOportunidadValorar() + 1;
    DatosJuego::SetNumeroOportunidadValorar(veces);
    // With the moment at 3 and the counter at 2, this visit makes it 3 and the panel opens; the
    // moment then becomes 5, so two more visits are needed before the next offer.
    if (veces < DatosJuego::MomentoDeOfrecerValorar())
        return;
    DatosJuego::SetMomentoDeOfrecerValorar(DatosJuego::MomentoDeOfrecerValorar() + 2);
    if (auto* p = PantallaValorar.Get())
        p->SetActive(true);
    AnalyticsManager::SendEnterScene(AnalyticScenes::valorar);
    _estado = PantallaValorarAbierta;
}

// Wraps MaquinaEstados for buttons and for calls from code: it logs the command and plays a sound
// only if it was taken. The result also tells a button whether to show its feedback.
bool MenuManager::EntradaMenu(std::string_view entrada)
{
    Log::Info("Entrada menu: " + std::string(entrada));
    bool tomada = MaquinaEstados(entrada);
    if (tomada)
        MusicManager::PlayEffect(Sonidos::Letra);
    return tomada;
}

void MenuManager::AnimadorBool(Animator* a, std::string_view nombre, bool valor)
{
    // A missing animator is skipped, so the state still changes when the scene lacks the
    // animation.
    if (a)
        a->SetBool(nombre, valor);
}

void MenuManager::AnimadorTrigger(Animator* a, std::string_view nombre)
{
    if (a)
        a->SetTrigger(nombre);
}

void MenuManager::MostrarSelector(bool visible)
{
    if (auto* s = brujaLetterSelector.Get())
        s->SetActive(visible);
}

// Handles one command in three steps: the guards refuse it, an open overlay may close and hand it
// down, and the switch treats it according to the state then reached. Returns true if the command
// did something the caller should confirm. Text that matches nothing is harmless in most states,
// but in Ajustes, SelectorIdioma and MensajeBloqueo it closes the overlay.
bool MenuManager::MaquinaEstados(std::string_view e)
{
    namespace C = Comandos;
    if (ParentPermission < 0)
        return false;
    // During the character tutorial only the character choices get through. The hyphen matters:
    // "selec-mama" passes, while "seleccion-casa" has a "c" in sixth place and is refused.
    if (tutorialPersonajeActivado > 0 && (e.size() < 6 || e.substr(0, 6) != "selec-"))
        return false;

    // Kept to compare at the end, so a branch that changes the state need not set the result
    // itself.
    const int entrada = _estado;
    bool resultado = false;
    GameManager* gm = GameManager::Instance();

    // Overlays close first; the command then counts as one of the state below them.
    if (_estado == Ajustes) {
        if (e == C::Musica) {
            bool on = true;
            if (auto* music = MusicManager::Instance()) {
                // With a MusicManager the switch goes through it and the new value is read back;
                // without one only the saved setting is flipped.
                music->SetMusic(!music->Music());
                on = music->Music();
            } else {
                on = !DatosJuego::Sonido();
                DatosJuego::SetSonido(on);
            }
            TintarIconos();
            AnalyticsManager::SendAction(AnalyticScenes::settings, std::string(Analitica::Settings::Audio) + Texto(on));
            resultado = true;
        } else if (e == C::Voz) {
            bool on = !DatosJuego::Voz();
            if (auto* voz = VoiceManager::Instance())
                on = !voz->VoiceEnabled(), voz->SetVoiceEnabled(on);
            else
                DatosJuego::SetVoz(on);
            TintarIconos();
            AnalyticsManager::SendAction(AnalyticScenes::settings, std::string(Analitica::Settings::Voz) + Texto(on));
            resultado = true;
        } else if (e == C::Creditos) {
            AnalyticsManager::SendAction(AnalyticScenes::settings, Analitica::Settings::Creditos);
            _estado = Creditos;
        } else {
            AnimadorTrigger(_botonConfig.Get(), "Cambiar");
            _estado = Titulo;
            // Clearing the command keeps the title from opening the settings again at once. Others
            // go on: "play-titulo" closes the settings and enters the selection in the same call.
            if (e == C::Config)
                e = {};
        }
    } else if (_estado == SelectorIdioma) {
        AnimadorBool(_botonIdioma.Get(), "Mostrando", false);
        _estado = Titulo;
        // Same reason as with the settings: an uncleared "idioma" would reopen the selector that
        // was just closed.
        if (e == C::Idioma)
            e = {};
    } else if (_estado == MensajeBloqueo) {
        // The message is being dealt with now, so its timed hiding must not fire later and act on
        // another state.
        CancelInvoke(CallAutoOcultarMensaje);
        // The numbers follow the order of the selecs array in the Casa case; -1 means the command
        // picks no character, and then the message is hidden and the house handles the command.
        int personaje = e == C::SelecDino ? 0 : e == C::SelecPeque ? 1 : e == C::SelecMama ? 2 : e == C::SelecPapa ? 3 : -1;
        if (personaje >= 0) {
            _cambiarPersonaje(personaje);
            resultado = true;
        } else {
            AnimadorTrigger(MensajesBloqueoPersonajes.Get(), "Ocultar");
            _estado = Casa;
        }
    }

    auto analitica = [](AnalyticScenes s, std::string_view a) { AnalyticsManager::SendAction(s, a); };
    // Looks at the state after the overlays, which may differ from the one on entry. States
    // without a case, such as SalidaCasa, Transformacion and Creditos, take no commands here.
    switch (_estado) {
    case Titulo:
        if (e == C::PlayTitulo) {
            AnimadorBool(_botonIdioma.Get(), "Mostrando", false);
            _estado = Seleccion;
            analitica(AnalyticScenes::home, Analitica::Home::Play);
        } else if (e == C::Cinematica) {
            CargarEscena(Escenas::Cinematica);
            analitica(AnalyticScenes::home, Analitica::Home::Cinematica);
            resultado = true;
        } else if (e == C::Config) {
            AnimadorTrigger(_botonConfig.Get(), "Cambiar");
            _estado = Ajustes;
            analitica(AnalyticScenes::home, Analitica::Home::Ajustes);
        } else if (e == C::Idioma) {
            AnimadorBool(_botonIdioma.Get(), "Mostrando", true);
            _estado = SelectorIdioma;
            analitica(AnalyticScenes::home, Analitica::Home::CambiarIdioma);
        } else if (e == C::Valorar) {
            AutorizarValorar();
            analitica(AnalyticScenes::home, Analitica::Home::Valorar);
            resultado = true;
        } else if (e == C::CambiarModo) {
            CargarEscena(Escenas::EleccionNivel);
            analitica(AnalyticScenes::home, Analitica::Home::CambiarNivel);
            resultado = true;
        }
        break;
    case Seleccion: {
        // Shared by the four exercises. The state stays Seleccion, so the result has to be set by
        // hand.
        auto didactico = [&](std::string_view accion, std::string_view escena) {
            analitica(AnalyticScenes::zonaPuzzle, accion);
            SceneManager::LoadScene(escena);
            resultado = true;
        };
        if (e == C::AtrasSeleccion) {
            MusicManager::StopEffectLoop(Sonidos::Caldero);
            MostrarSelector(false);
            _estado = Titulo;
        } else if (e == C::SeleccionBruja) {
            MusicManager::PlayEffectLoop(Sonidos::Caldero);
            MostrarSelector(true);
            _estado = Casa;
        } else if (e == C::ReinicioBruja) {
            if (auto* panel = ConfirmacionReinicioBruja.Get()) {
                if (auto* cam = Camera::main()) {
                    // The panel lies in the world while the camera may stand elsewhere, so it is
                    // brought to the camera's x and y before it is shown; its z is fixed at -2.
                    Vec3 c = cam->transform()->position();
                    panel->transform()->SetPosition({c.x, c.y, -2});
                }
                panel->SetBool("Visible", true);
            }
            _estado = ConfirmarReinicio;
        } else if (e == C::SeleccionarAvatar) {
            if (auto* panel = ConfirmacionMinijuego.Get())
                panel->SetBool("Visible", true);
            _estado = ConfirmarMinijuego;
        } else if (e == C::AtrasCasa) {
            MusicManager::StopEffectLoop(Sonidos::Caldero);
            analitica(AnalyticScenes::general, Analitica::General::Atras);
            MostrarSelector(false);
            _estado = Titulo;
        } else if (e == C::DidacticoCaligrafia) {
            didactico(Analitica::ZonaPuzzle::PlayTrazo, Escenas::Caligrafia);
        } else if (e == C::DidacticoIniciales) {
            didactico(Analitica::ZonaPuzzle::PlayEligeLetras, Escenas::Iniciales);
        } else if (e == C::DidacticoSemejanza) {
            didactico(Analitica::ZonaPuzzle::PlayParejas, Escenas::Semejanza);
        } else if (e == C::DidacticoOrdenar) {
            didactico(Analitica::ZonaPuzzle::PlayFormaPalabras, Escenas::Ordenar);
        } else if (e == C::Valorar) {
            AutorizarValorar();
            analitica(AnalyticScenes::home, Analitica::Home::Valorar);
        } else if (e == C::ZonaHistoria) {
            analitica(AnalyticScenes::general, Analitica::General::PestanaZonaHistoria);
            SeleccionarPestana(0, false, false);
        } else if (e == C::ZonaDidactica) {
            analitica(AnalyticScenes::general, Analitica::General::PestanaZonaDidactica);
            SeleccionarPestana(1, true, true);
        } else if (e == C::ZonaPadres) {
            analitica(AnalyticScenes::general, Analitica::General::PestanaZonaPadres);
            SeleccionarPestana(2, false, true);
        } else if (e == C::MasJuegos) {
            analitica(AnalyticScenes::general, Analitica::General::PestanaMasJuegos);
            SeleccionarPestana(3, false, false);
        }
        // Runs after any command in this state, also one that chose no tab; it only applies
        // pestanaSeleccionada again, so repeating it does no harm.
        ActualizarPestanas();
        break;
    }
    case Casa:
        if (e == C::AtrasCasa) {
            MusicManager::StopEffectLoop(Sonidos::Caldero);
            MostrarSelector(false);
            _estado = Titulo;
        } else if (e == C::SeleccionCasa) {
            MusicManager::StopEffectLoop(Sonidos::Caldero);
            MostrarSelector(false);
            analitica(AnalyticScenes::casaBruja, Analitica::CasaBruja::Atras);
            _estado = Seleccion;
        } else if (e == C::OkCasa) {
            analitica(AnalyticScenes::casaBruja, Analitica::CasaBruja::Play);
            _estado = SalidaCasa;
        } else {
            // The position in this array is the character's number and also the index into Dinos,
            // so all three orders must agree: "selec-mama" is 2.
            const std::string_view selecs[] = {C::SelecDino, C::SelecPeque, C::SelecMama, C::SelecPapa};
            for (int i = 0; i < 4; ++i)
                if (e == selecs[i]) {
                    analitica(AnalyticScenes::casaBruja, Analitica::CasaBruja::Dinos[size_t(i)]);
                    _cambiarPersonaje(i);
                }
        }
        break;
    case Entrega:
        if (e == C::RecogeContinua)
            _estado = Casa;
        else if (e == C::RecogeFin)
            _estado = Transformacion;
        break;
    case ConfirmarReinicio:
        if (e == C::CancelaReinicio) {
            if (auto* panel = ConfirmacionReinicioBruja.Get())
                panel->SetBool("Visible", false);
            _estado = Seleccion;
        } else if (e == C::ConfirmaReinicio) {
            // The restart affects the witch in focus. For witch 6 the final door is closed as
            // well, since OnEnable reads that saved flag when the menu loads again.
            DatosJuego::SetEstadoBruja(_brujaFoco, 1);
            if (_brujaFoco == 6)
                DatosJuego::SetFinalDoorIsOpen(false);
            if (gm)
                gm->GuardarPuntuacion(-4);
            CargarEscena(Escenas::Menu);
            resultado = true;
        }
        break;
    case ConfirmarMinijuego:
        if (e == C::ConfirmarAvatar) {
            // The witch must be selected before the scene loads; the one used is the one in focus
            // when the panel is confirmed.
            if (gm)
                gm->SeleccionarBruja(_brujaFoco, true);
            SceneManager::LoadScene(Escenas::Gameplay);
            resultado = true;
        } else if (e == C::AtrasAvatar) {
            if (auto* panel = ConfirmacionMinijuego.Get())
                panel->SetBool("Visible", false);
            _estado = Seleccion;
        }
        break;
    case CambioPersonaje:
        if (e == C::PersonajeDentro)
            _estado = Casa;
        break;
    case PantallaValorarAbierta: {
        // Only the three answers close the panel; any other command leaves it open.
        bool fin = true;
        auto evento = [](std::string_view resultadoEvento) {
            // The moment read here has already been raised by ComprobarValorar: a panel that
            // opened at moment 3 is reported with 5.
            AnalyticsManager::SendCustomEvent(AnalyticsManager::RatingEventName(DatosJuego::MomentoDeOfrecerValorar()),
                                              {{std::string(Analitica::Resultado), std::string(resultadoEvento)}});
        };
        if (e == C::ValorarOk) {
            analitica(AnalyticScenes::valorar, Analitica::Valorar::Si);
            evento(Analitica::ResultadoOk);
            // Yes and never both end the offers for good, while "valorar-no" leaves them on, so
            // the panel can return at the next moment.
            DatosJuego::SetOfrecerValorar(false);
            AutorizarValorar();
        } else if (e == C::ValorarNo) {
            analitica(AnalyticScenes::valorar, Analitica::Valorar::QuizasMasTarde);
            evento(Analitica::ResultadoNo);
        } else if (e == C::ValorarNunca) {
            analitica(AnalyticScenes::valorar, Analitica::Valorar::NoVolverAPreguntar);
            evento(Analitica::ResultadoNunca);
            DatosJuego::SetOfrecerValorar(false);
        } else {
            fin = false;
        }
        if (fin) {
            if (auto* p = PantallaValorar.Get())
                p->SetActive(false);
            _estado = Seleccion;
        }
        break;
    }
    default:
        break;
    }

    // Any change of state counts as taken. A branch that stays in its state is reported as taken
    // only if it set the result.
    if (_estado != entrada)
        resultado = true;
    if (auto* a = _anim.Get())
        a->SetInteger("Estado", _estado);
    return resultado;
}

// Stores the chosen tab and shows exactly one of the two back buttons. It does not touch the tab
// screens: ActualizarPestanas must follow, as it does at the end of the Seleccion case.
void MenuManager::SeleccionarPestana(int pestana, bool didactica, bool atrasHaciaHistoria)
{
    pestanaSeleccionada = pestana;
    if (auto* gm = GameManager::Instance())
        gm->SetZonaDidactica(didactica, 1, 0);
    if (auto* b = botonAtrasHaciaHstoriaGO.Get())
        b->SetActive(atrasHaciaHistoria);
    if (auto* b = botonAtrasEnHistoriaGO.Get())
        b->SetActive(!atrasHaciaHistoria);
}

void MenuManager::ActualizarPestanas()
{
    // Screen 0 stays active and is moved 15 units up when another tab is chosen; at tab 0 it
    // returns to the place stored in Awake.
    if (!PestanaScreens.empty())
        if (auto* primera = PestanaScreens[0].Get())
            primera->transform()->SetPosition(pestanaSeleccionada == 0 ? posPestanaSeleccion
                                                                       : posPestanaSeleccion + Vec3{0, 15, 0});
    // Starts at 1 because screen 0 is moved instead of switched. The loop follows Pestanas, so a
    // screen whose tab is missing keeps its present state.
    for (size_t i = 1; i < Pestanas.size(); ++i) {
        auto* animador = Pestanas[i].Get();
        if (!animador)
            continue;
        bool elegida = int(i) == pestanaSeleccionada;
        if (i < PestanaScreens.size())
            if (auto* pantalla = PestanaScreens[i].Get())
                pantalla->SetActive(elegida);
        animador->SetInteger("EstadoPestana", elegida ? 1 : 0);
    }
    if (!Pestanas.empty())
        if (auto* primera = Pestanas[0].Get())
            primera->SetInteger("EstadoPestana", pestanaSeleccionada == 0 ? 1 : 0);
}

void MenuManager::CargarEscena(std::string_view escena)
{
    MusicManager::StopEffectLoop(Sonidos::Caldero);
    // Drops all pending timed calls, so none of them acts on the menu after the change of scene
    // has been asked for.
    CancelInvoke();
    // "Didactico" is not loaded by that name: with puzzle kind 2 it becomes Semejanza. Other names
    // pass unchanged.
    if (escena == EscenasMenu::Didactico)
        escena = EscenaDidactica(GameManager::TipoPuzle());
    SceneManager::LoadScene(escena);
}

std::string_view MenuManager::EscenaDidactica(int tipoPuzle)
{
    if (tipoPuzle == 2)
        return Escenas::Semejanza;
    if (tipoPuzle == 3)
        return Escenas::Iniciales;
    // Kinds 2 and 3 have been dealt with, so 4 and above give Ordenar, and 1, 0 or a negative kind
    // falls through to Caligrafia.
    if (tipoPuzle > 3)
        return Escenas::Ordenar;
    return Escenas::Caligrafia;
}

void MenuManager::CambiarIdioma(std::string_view idioma)
{
    if (ParentPermission < 0)
        return;
    if (auto* gm = GameManager::Instance())
        gm->SeleccionarIdioma(idioma);
    cambiarBandera(idioma);
    // In SelectorIdioma this command closes the selector and returns to the title (14 to 1). Sent
    // from the title it would open the selector instead.
    EntradaMenu(Comandos::Idioma);
}

// The first entry with the same code wins; a code that is not in the list leaves the present flag
// in place.
void MenuManager::cambiarBandera(std::string_view idioma)
{
    for (auto& bandera : Banderas)
        if (bandera.LanguageCode == idioma) {
            if (auto* sprite = _spriteIdioma.Get())
                sprite->SetSprite(bandera.CurrentFlagSprite());
            return;
        }
}

void MenuManager::SetCinematicDoorOpenes(bool status)
{
    if (auto* door = magicDoorAnimator.Get())
        door->Play(status ? "AlreadyOpen" : "AlreadyClose");
    else
        Log::Info("No hay un animator asignado para la puerta");
}

void MenuManager::StartEndCinematic() { StartRoutine(RutinaFinal()); }

Routine MenuManager::RutinaFinal()
{
    if (auto* door = magicDoorAnimator.Get())
        door->Play("MagicDoorOpen");
    else
        Log::Info("No hay un animator asignado para la puerta");
    // Saved before the wait, so the door is already open in the saved data if the game is closed
    // during the 4.3 seconds.
    DatosJuego::SetFinalDoorIsOpen(true);
    co_await Seconds(4.3f);
    CargarEscena(Escenas::Creditos);
}

void MenuManager::PlayCinematica()
{
    auto* music = MusicManager::Instance();
    if (music)
        music->PlayMusic(Sonidos::MenuStart, 0);
    // The lambda must stay without captures: it is destroyed at the end of this statement while
    // its routine goes on. That is also why the music manager is asked for again after the wait.
    StartRoutine([]() -> Routine {
        co_await Seconds(2.8f);
        if (auto* m = MusicManager::Instance())
            m->PlayMusic(Sonidos::Menu, 0);
    }());
}

void MenuManager::AutorizarValorar() { StartRoutine(RutinaValorar()); }

Routine MenuManager::RutinaValorar()
{
    // Locks the menu before the wait, so no command gets in between the request and the gate. The
    // lock lasts until one of the paths below sets a value of 0 or more.
    ParentPermission = -1;
    co_await NextFrame();
    auto* gate = ParentalControlManager::Instance();
    if (!gate) {
        // Without a gate nothing may leave the game: the request is dropped.
        Log::Warning("ParentalControl: no hay control parental en la escena; no se abre la tienda");
        ParentPermission = 0;
        co_return;
    }
    // The answer may come after this menu is gone; the Ref lets both callbacks find that out,
    // where a bare this would dangle.
    Ref<MenuManager> self = this;
    gate->ActivateParentalControl(
        ParentalControlManager::ParentalControlObjective::REVIEW,
        [self] {
            if (auto* m = self.Get()) {
                // Any value from 0 up unlocks the menu, since the tests only look for negatives; 1
                // marks that the gate was passed.
                m->ParentPermission = 1;
                AnalyticsManager::SendActionControlParentalOk(AnalyticParentalControl::review);
                m->_valorar();
            }
        },
        [self] {
            if (auto* m = self.Get()) {
                AnalyticsManager::SendActionControlParentalCerrar(AnalyticParentalControl::review);
                m->ParentPermission = 0;
            }
        });
}

void MenuManager::_valorar()
{
    // Done even when there is no address to open, so the panel is not offered again in either
    // case.
    DatosJuego::SetOfrecerValorar(false);
    if (DireccionValorar.empty())
        engine::Log::Warning("no hay dirección para valorar el juego");
    else
        Platform::OpenUrl(DireccionValorar);
    if (auto* gm = GameManager::Instance())
        gm->ComprobarBloqueos();
    _actualizarBotonesPersonajes();
}

void MenuManager::AnimacionDino(std::string_view cadena) { AnimadorTrigger(_dinoCasaBruja.Get(), cadena); }
void MenuManager::AnimacionDinoPrincipal(std::string_view cadena) { AnimadorTrigger(_dinoPrincipal.Get(), cadena); }
void MenuManager::animarBrujaBuena(std::string_view accion) { AnimadorTrigger(AnimacionBrujaBuena.Get(), accion); }
void MenuManager::_disparaSonido(std::string_view sonido) { MusicManager::PlayEffect(sonido); }

void MenuManager::TintarIconos()
{
    auto* music = MusicManager::Instance();
    // A missing manager is drawn as switched off, the same for both icons.
    if (auto* icono = _iconoSonido.Get())
        icono->color = music && music->Music() ? Encendido : Apagado;
    auto* voz = VoiceManager::Instance();
    if (auto* icono = _iconoVoz.Get())
        icono->color = voz && voz->VoiceEnabled() ? Encendido : Apagado;
}

void MenuManager::Update()
{
    if (ParentPermission < 0)
        return;
    // The carousel belongs to the first tab, so a drag on another tab must not move the witches.
    if (_estado == Seleccion && pestanaSeleccionada == 0)
        ArrastreCarrusel();
    if (Input::GetBackKeyDown()) {
        namespace C = Comandos;
        // Each state answers the back key with its own way out, and the title leaves the game.
        // MaquinaEstados is called directly, so this path has no log entry and no sound. States
        // not listed, such as Entrega, ignore the key.
        switch (_estado) {
        case Titulo: Platform::Quit(); break;
        // No branch knows this command by name; it closes the settings because every command other
        // than music, voice and credits does.
        case Ajustes: MaquinaEstados(C::AtrasConfig); break;
        case Seleccion: MaquinaEstados(C::AtrasSeleccion); break;
        case Casa: MaquinaEstados(C::SeleccionCasa); break;
        case ConfirmarReinicio: MaquinaEstados(C::CancelaReinicio); break;
        case ConfirmarMinijuego: MaquinaEstados(C::AtrasAvatar); break;
        case SelectorIdioma: MaquinaEstados(C::Idioma); break;
        default: break;
        }
    }
}

void MenuManager::Inspect(JsonWriter& out) const
{
    out.Field("_estado", _estado)
        .Field("_brujaFoco", _brujaFoco)
        .Field("pestanaSeleccionada", pestanaSeleccionada)
        .Field("ParentPermission", ParentPermission)
        .Field("tutorialPersonajeActivado", tutorialPersonajeActivado)
        .Field("_puntuacion", _puntuacion)
        .Field("_estrellas", _estrellas)
        .Field("_posicionPivote", _posicionPivote);
}
