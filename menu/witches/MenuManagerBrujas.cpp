// Abracadino — the menu's witch carousel, the witch buttons and the character choice.
#include <algorithm>

#include "core/AnalyticsManager.h"
#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/MusicManager.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "menu/state/MenuManager.h"

using namespace engine;

namespace {

// Handles the player's side of the selection screen and the house: dragging the pivot, pressing a
// witch's buttons and changing the character. The button entries act only in the Seleccion state
// while _bloqueado is false, and go through EntradaFoco, which records the witch in _brujaFoco and
// refreshes what each witch shows. A character change is a timed chain: _cambiarPersonaje starts
// the exit, _finSalidaPersonaje the entrance, and _finEntradaPersonaje reports to MaquinaEstados.
// Progress is read from DatosJuego, and references are looked up at each use and skipped when
// empty.
void Activar(const Ref<GameObject>& go, bool activo)
{
    if (auto* g = go.Get())
        g->SetActive(activo);
}

} // namespace

// Follows one pointer at a time: while a drag is on, only the finger or mouse that began it moves
// the pivot. When that pointer is gone the code falls through to the start check, so a new touch
// in the same frame is taken at once.
void MenuManager::ArrastreCarrusel()
{
    if (_arrastrando) {
        for (auto& t : Input::touches())
            if (t.fingerId == _dedoActual && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
                MoverPivote(t.position);
                return;
            }
        // A _dedoActual of -1 stands for the mouse. It counts only while there are no touches, so
        // a touch that is also reported as a mouse press is not handled twice.
        if (_dedoActual == -1 && Input::GetMouseButton(0) && Input::touchCount() == 0) {
            MoverPivote(Input::mousePosition());
            return;
        }
        _arrastrando = false;
    }
    Camera* cam = Camera::main();
    if (!cam)
        return;
    auto empezar = [&](int dedo, Vec2 pantalla) {
        _arrastrando = true;
        _dedoActual = dedo;
        if (auto* p = _pivoteSeleccion.Get())
            _posicionPivote = p->transform()->position().x;
        // Keeps the gap between pointer and pivot, so the pivot does not jump to the finger:
        // pressed at world x 3 with the pivot at 1, the offset is 2, and sliding to 3.5 puts the
        // pivot at 1.5.
        _offsetToque = cam->ScreenToWorld(pantalla).x - _posicionPivote;
    };
    for (auto& t : Input::touches())
        if (t.phase == TouchPhase::Began) {
            empezar(t.fingerId, t.position);
            return;
        }
    if (Input::GetMouseButtonDown(0) && Input::touchCount() == 0)
        empezar(-1, Input::mousePosition());
}

void MenuManager::MoverPivote(Vec2 pantalla)
{
    Camera* cam = Camera::main();
    auto* p = _pivoteSeleccion.Get();
    if (!cam || !p)
        return;
    // std::clamp needs _minPivote to be no greater than _maxPivote.
    float x = std::clamp(cam->ScreenToWorld(pantalla).x - _offsetToque, _minPivote, _maxPivote);
    _posicionPivote = x;
    Vec3 pos = p->transform()->position();
    p->transform()->SetPosition({x, pos.y, 0});
}

// With inicio set, the state check is skipped and the pivot jumps to the witch's own position;
// otherwise the pivot stays where the player left it.
void MenuManager::EntradaFoco(int numero, bool inicio)
{
    Log::Info("Entrada foco: Estado = " + std::to_string(_estado) + " _bloqueado = " + (_bloqueado ? "True" : "False"));
    if (!inicio && !(_estado == Seleccion && !_bloqueado))
        return;
    _brujaFoco = numero;
    if (inicio && numero >= 1 && numero <= int(PresentacionBrujas.size())) {
        _posicionPivote = PresentacionBrujas[size_t(numero - 1)].PosicionPivote;
        if (auto* p = _pivoteSeleccion.Get()) {
            Vec3 pos = p->transform()->position();
            p->transform()->SetPosition({_posicionPivote, pos.y, pos.z});
        }
    }
    // False leaves the animators alone, so moving the focus does not fire their state trigger
    // again.
    visualizacionBrujas(false);
}

void MenuManager::EntradaSeleccion(int numero)
{
    if (ParentPermission < 0 || _estado != Seleccion || _bloqueado)
        return;
    EntradaFoco(numero, false);
    AnalyticsManager::SendAction(AnalyticScenes::historia, AnalyticsManager::WitchActionName(numero));
    MusicManager::PlayEffect(Sonidos::Letra);
    if (auto* gm = GameManager::Instance())
        gm->SeleccionarBruja(numero, false);
    if (auto* foto = _botonFotoBruja.Get(); foto && numero >= 1 && numero <= int(PresentacionBrujas.size()))
        foto->SetSprite(PresentacionBrujas[size_t(numero - 1)].FotoBruja);
    _actualizarHUD();
    // The command goes last, because EntradaFoco returns early once the state is no longer
    // Seleccion.
    MaquinaEstados(Comandos::SeleccionBruja);
}

void MenuManager::EntradaMinijuego(int numero)
{
    if (ParentPermission < 0 || _estado != Seleccion || _bloqueado)
        return;
    EntradaFoco(numero, false);
    EntradaMenu(Comandos::SeleccionarAvatar);
}

void MenuManager::EntradaReinicio(int numero)
{
    if (ParentPermission < 0 || _estado != Seleccion || _bloqueado)
        return;
    EntradaFoco(numero, false);
    EntradaMenu(Comandos::ReinicioBruja);
}

void MenuManager::visualizacionBrujas(bool actualizarAnimaciones)
{
    if (auto* gm = GameManager::Instance())
        gm->SeleccionarBruja(_brujaFoco, false);
    for (int n = 1; n <= int(PresentacionBrujas.size()) && n <= 6; ++n) {
        auto& r = PresentacionBrujas[size_t(n - 1)];
        int e = DatosJuego::GetEstadoBruja(n);
        // With UltimoEstado at 5, a witch in state 4 still offers BotonPlay, while one in state 5
        // or 7 offers BotonRepetir.
        if (e < r.UltimoEstado) {
            Activar(r.BotonPlay, true);
            Activar(r.BotonRepetir, false);
        } else {
            // Showing the witches also writes to the saved data: a state of 7 with a last state of
            // 5 is stored as 5, and the animator gets 5 as well.
            DatosJuego::SetEstadoBruja(n, r.UltimoEstado);
            Activar(r.BotonPlay, false);
            Activar(r.BotonRepetir, true);
            e = r.UltimoEstado;
        }
        Activar(r.Bruja, true);
        if (actualizarAnimaciones)
            if (auto* a = r.Animacion.Get()) {
                // The number is set before the trigger, so that the transition it fires already
                // sees the new state.
                a->SetInteger("Estado", e);
                a->SetTrigger("EstablecerEstado");
            }
        bool completa = DatosJuego::GetMinijuegoCompletado(n);
        // Jail and mini-game exclude each other: completing the mini-game takes away the first and
        // shows the second.
        Activar(r.Carcel, !completa);
        Activar(r.Minijuego, completa);
        if (completa)
            Activar(r.BotonPlayMinijuego, true);
        else
            Activar(r.BotonPlayMinijuego, false);
    }
}

// Lasts until the next visualizacionBrujas, which decides these buttons again from the saved
// state.
void MenuManager::esconderBotonesBrujas()
{
    for (auto& r : PresentacionBrujas) {
        Activar(r.BotonPlay, false);
        Activar(r.BotonPlayMinijuego, false);
        Activar(r.BotonRepetir, false);
    }
}

void MenuManager::_actualizarBotonesPersonajes()
{
    int p = DatosJuego::Personaje();
    for (int i = 0; i < int(BotonesPersonaje.size()); ++i) {
        auto& b = BotonesPersonaje[size_t(i)];
        bool bloqueado = DatosJuego::GetBloqueoPersonaje(i);
        if (auto* c = b.Candado.Get())
            c->SetEnabled(bloqueado);
        if (auto* v = b.Velo.Get())
            v->SetEnabled(bloqueado);
        // A button with esPajaro is lit whenever it is unlocked, whoever is chosen, so two buttons
        // can be lit at the same time.
        bool activo = i == p || (b.esPajaro && !bloqueado);
        if (auto* f = b.Fondo.Get()) {
            f->SetSprite(activo ? MarcoPersonajeActivo : MarcoPersonajeInatcivo);
            f->color = activo ? ColorMarcoActivo : ColorMarcoInactivo;
        }
        if (auto* h = b.Halo.Get())
            h->SetEnabled(activo);
    }
}

void MenuManager::_reestablecerPersonajes()
{
    if (auto* dino = _dinoCasaBruja.Get())
        dino->SetInteger("Personaje", DatosJuego::Personaje());
    _actualizarBotonesPersonajes();
}

void MenuManager::_cambiarPersonaje(int numeroPersonaje)
{
    // While the tutorial points at one character, presses on the others are ignored. The right
    // press closes the tutorial, records it as seen and then goes on as an ordinary press.
    if (tutorialPersonajeActivado > 0) {
        if (numeroPersonaje != tutorialPersonajeActivado)
            return;
        if (auto* t = TutorialPersonajes.Get())
            t->transform()->SetLocalScale({0, 0, 1});
        Activar(flechaPersonajeTutorial, false);
        tutorialPersonajeActivado = 0;
        DatosJuego::SetTutorialSeleccion(numeroPersonaje, true);
    }
    if (DatosJuego::GetBloqueoPersonaje(numeroPersonaje)) {
        if (auto* m = MensajesBloqueoPersonajes.Get()) {
            // Message 2 is for a locked character whose mini-game is already completed, 1 for one
            // whose mini-game is not.
            m->SetInteger("TipoMensaje", DatosJuego::GetMinijuegoCompletado(numeroPersonaje) ? 2 : 1);
            m->SetInteger("Personaje", numeroPersonaje);
            m->SetTrigger("Mostrar");
        }
        Invoke(CallAutoOcultarMensaje, 5);
        _estado = MensajeBloqueo;
        return;
    }
    if (_estado == MensajeBloqueo)
        if (auto* m = MensajesBloqueoPersonajes.Get())
            m->SetTrigger("Ocultar");
    // This is the final state when the pressed character is already the current one; a real change
    // replaces it with CambioPersonaje below.
    _estado = Casa;
    if (numeroPersonaje != DatosJuego::Personaje()) {
        DatosJuego::SetPersonaje(numeroPersonaje);
        if (auto* dino = _dinoCasaBruja.Get())
            dino->SetInteger("Personaje", numeroPersonaje);
        AnimacionDino("Salir");
        // The exit takes 1.25 seconds and the entrance 1.125, so PersonajeDentro is sent about 2.4
        // seconds after the press.
        Invoke(CallFinSalidaPersonaje, 1.25f);
        _estado = CambioPersonaje;
        _actualizarHUD();
    }
}

void MenuManager::_autoOcultarMensaje() { MaquinaEstados(Comandos::OcultarMensaje); }

void MenuManager::_finSalidaPersonaje()
{
    AnimacionDino("Entrar");
    Invoke(CallFinEntradaPersonaje, 1.125f);
}

void MenuManager::_finEntradaPersonaje() { MaquinaEstados(Comandos::PersonajeDentro); }

// Concerns character 1 only: the tutorial opens once that character is unlocked and stays pending
// until _cambiarPersonaje records it as seen.
void MenuManager::ComprobarTutos()
{
    if (DatosJuego::GetBloqueoPersonaje(1) || DatosJuego::GetTutorialSeleccion(1))
        return;
    tutorialPersonajeActivado = 1;
    if (auto* t = TutorialPersonajes.Get())
        t->transform()->SetLocalScale({1, 1, 1});
    Activar(flechaPersonajeTutorial, true);
    if (auto* halo = HaloTutorial.Get(); halo && BotonesPersonaje.size() > 1)
        if (auto* boton = BotonesPersonaje[1].Boton.Get())
            halo->transform()->SetPosition(boton->transform()->position());
}
