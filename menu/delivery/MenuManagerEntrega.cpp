// Abracadino — the menu's delivery of a run's result to the witch: letters into the cauldron,
// stars to the counter, her points, her state and her spell.
#include <algorithm>

#include "core/ContadorEstrellas.h"
#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/MusicManager.h"
#include "engine/scene/GameObject.h"
#include "menu/delivery/EstrellaEntregada.h"
#include "menu/delivery/FormaEntregada.h"
#include "menu/state/MenuManager.h"
#include "ui/BarraProgreso.h"

using namespace engine;

// Turns a run's score and stars into the chosen witch's saved points, state and spell, and redraws
// the menu from the saved data. entregarFormas starts both deliveries and sets delayed calls for
// their ends; with no points to fly it goes straight to finEntregarFormas, which decides whether
// the witch moves on. Points are saved before their flight, stars after theirs. Witch numbers
// start at 1, so PresentacionBrujas is read at the number minus 1.
void MenuManager::_actualizarHUD()
{
    int bruja = GameManager::BrujaSeleccionada;
    if (GameManager::ObjetivoNivel > 0)
        if (auto* barra = BarraDeProgreso.Get())
            barra->ActualizaBarra(float(DatosJuego::GetPuntosBruja(bruja)) / float(GameManager::ObjetivoNivel), true);
    if (auto* barra = BarraDeProgreso2.Get())
        barra->ActualizaBarra(0, true);
    if (auto* contador = contadorDeEstrellas.Get())
        contador->SetEstrellasDefinitivas(DatosJuego::Estrellas());
    if (auto* foto = _botonFotoBruja.Get(); foto && _brujaFoco >= 1 && _brujaFoco <= int(PresentacionBrujas.size()))
        foto->SetSprite(PresentacionBrujas[size_t(_brujaFoco - 1)].FotoBruja);
    _actualizarBotonesPersonajes();
}

void MenuManager::entregarFormas()
{
    int bruja = GameManager::BrujaSeleccionada;
    int guardados = DatosJuego::GetPuntosBruja(bruja);
    // Points beyond the target are dropped: nothing carries over to the next state.
    int p = std::min(_puntuacion, GameManager::ObjetivoNivel - guardados);
    _puntosEntregados = std::max(p, 0);

    if (_estrellas > 0) {
        Invoke(CallFinEntregarEstrellas, 1.5f);
        // Starts as many stars as were won, or as many as exist if there are fewer. The total
        // added in finEntregarEstrellas comes from _estrellas, not from the stars that flew.
        int quedan = _estrellas;
        for (auto* estrella : gameObject()->GetComponentsInChildren<EstrellaEntregada>()) {
            if (quedan-- <= 0)
                break;
            estrella->Entregar();
        }
    } else if (auto* music = MusicManager::Instance()) {
        music->PlayMusic(Sonidos::Menu, 0);
    }

    float velocidad = BarraDeProgreso ? BarraDeProgreso->VelocidadCrecimiento : 0.1f;
    // Seconds the bar needs to grow by p: 30 points of a 100 target at speed 0.1 give 30 / 0.1 /
    // 100 = 3, so the end is called after 5. A p of zero or less skips the flights.
    float tiempo = float(p) / velocidad / float(GameManager::ObjetivoNivel);
    if (GameManager::ObjetivoNivel > 0 && tiempo > 0) {
        for (auto* forma : gameObject()->GetComponentsInChildren<FormaEntregada>())
            forma->Comenzar(tiempo);
        if (GameManager::ObjetivoNivel >= 1)
            if (auto* barra = BarraDeProgreso.Get())
                barra->ActualizaBarra(float(p + guardados) / float(GameManager::ObjetivoNivel), false);
        // Saved before the flights end because finEntregarFormas reads the points back to compare
        // them with the target.
        DatosJuego::SetPuntosBruja(bruja, p + guardados);
        Invoke(CallFinEntregarFormas, tiempo + 2);
    } else {
        finEntregarFormas();
    }
}

void MenuManager::finEntregarFormas()
{
    GameManager* gm = GameManager::Instance();
    if (gm)
        gm->LeerNivel(false);
    int bruja = GameManager::BrujaSeleccionada;
    auto* music = MusicManager::Instance();
    if (DatosJuego::GetPuntosBruja(bruja) < GameManager::ObjetivoNivel) {
        if (music)
            music->PlayMusic(Sonidos::SoloPercusion, 0);
        MaquinaEstados(Comandos::RecogeContinua);
        MostrarSelector(true);
        return;
    }
    if (music)
        music->PlayMusic(Sonidos::Fanfarria, 0);
    // The state before the advance picks the spell: state 1 shows Hechizos[0] and then becomes 2.
    // The points restart at 0 for the new state. Without a presentation, 5 is taken as the last
    // state.
    int s = gm ? gm->EstadoBruja : DatosJuego::GetEstadoBruja(bruja);
    const PresentacionBruja* r =
        bruja >= 1 && bruja <= int(PresentacionBrujas.size()) ? &PresentacionBrujas[size_t(bruja - 1)] : nullptr;
    if (r && s - 1 >= 0 && s - 1 < int(r->Hechizos.size()))
        if (auto* h = Hechizo.Get())
            h->SetSprite(r->Hechizos[size_t(s - 1)]);
    if (gm)
        gm->EstadoBruja = s + 1;
    DatosJuego::SetEstadoBruja(bruja, s + 1);
    DatosJuego::SetPuntosBruja(bruja, 0);
    if (s + 1 >= (r ? r->UltimoEstado : 5))
        DatosJuego::SetMinijuegoCompletado(bruja, true);
    MaquinaEstados(Comandos::RecogeFin);
}

void MenuManager::finEntregarEstrellas()
{
    MusicManager::PlayEffect(Sonidos::Estrella);
    // Stored before the lock check and the button refresh, so both run with the new total in
    // place. _estrellas is cleared last, so a second call would add nothing.
    int total = DatosJuego::Estrellas() + _estrellas;
    DatosJuego::SetEstrellas(total);
    if (auto* gm = GameManager::Instance())
        gm->ComprobarBloqueos();
    _actualizarBotonesPersonajes();
    if (auto* contador = contadorDeEstrellas.Get())
        contador->SetEstrellasDefinitivas(total);
    _estrellas = 0;
}
