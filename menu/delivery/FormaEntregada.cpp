// Abracadino — a letter flying into the cauldron.
#include "menu/delivery/FormaEntregada.h"

#include <cmath>

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/MusicManager.h"
#include "engine/core/Random.h"
#include "engine/json/JsonWriter.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

using namespace engine;

// Picks font and material by alphabet and handwriting style, then flies the current letter along
// an arc into the cauldron, again and again until the requested time has passed. Comenzar prepares
// the letter if Start has not yet done so and launches the coroutine, which keeps the flight count
// and the flying flag that Inspect reports.
const std::string& FormaEntregada::FuenteActual() const
{
    bool ligada = DatosJuego::LetraLigada();
    if (GameManager::IsRussian())
        return ligada ? FuenteLigadaRusa : FuenteImprentaRusa;
    return ligada ? FuenteLigada : FuenteImprenta;
}

const std::string& FormaEntregada::MaterialFuenteActual() const
{
    bool ligada = DatosJuego::LetraLigada();
    if (GameManager::IsRussian())
        return ligada ? MaterialFuenteLigadaRusa : MaterialFuenteImprentaRusa;
    return ligada ? MaterialFuenteLigada : MaterialFuenteImprenta;
}

void FormaEntregada::Start() { Preparar(); }

void FormaEntregada::Preparar()
{
    if (_preparada)
        return;
    _preparada = true;
    if (auto* t = _tmp.Get()) {
        t->SetText(GameManager::LetraEntregada());
        t->SetFont(FuenteActual());
        t->SetMaterial(MaterialFuenteActual());
        t->SetEnabled(false);
    }
    posInicial = transform()->position();
    if (auto* c = Caldero.Get())
        posFinal = c->transform()->position() + Vec3{0, 0.3f, 0};
    else
        posFinal = posInicial;
    if (auto* p = ParticulasLlegada.Get())
        p->sortingLayerName = "FX";
}

void FormaEntregada::Comenzar(float tiempo)
{
    Preparar();
    StartRoutine(Vuelos(tiempo));
}

Routine FormaEntregada::Vuelos(float tiempo)
{
    float t0 = Time::timeSinceLevelLoad();
    co_await Seconds(Random::Range(1.0f, 1.5f));
    _volando = true;
    // Clears the flag however the coroutine ends, even if it is destroyed while suspended in the
    // middle of a flight.
    ScopeExit fin{[this] { _volando = false; }};
    do {
        MusicManager::PlayEffect(Sonidos::Letra);
        transform()->SetPosition(posInicial);
        if (auto* t = _tmp.Get()) {
            // Read again for each flight, so a letter that changed since the last one shows on the
            // next.
            t->SetText(GameManager::LetraEntregada());
            t->SetEnabled(true);
        }
        float progreso = 0;
        while (progreso < 0.99f) {
            // Two units per scaled second make a flight last about half a second; at time scale 0
            // the letter hangs still.
            progreso += 2 * Time::deltaTime();
            float p = Clamp01(progreso);
            transform()->SetPosition({Lerp(posInicial.x, posFinal.x, p),
                                      Lerp(posInicial.y, posFinal.y, p) + std::sin(progreso * Pi), posInicial.z});
            co_await NextFrame();
        }
        transform()->SetPosition(posFinal);
        if (auto* t = _tmp.Get())
            t->SetEnabled(false);
        if (auto* p = ParticulasLlegada.Get())
            p->Play();
        // The time is checked only after a landing, so there is at least one flight and the last
        // is never cut short. The opening wait counts too: with tiempo 2 and a wait of 1.2,
        // landings near 1.7 and 2.2 make two flights.
        MusicManager::PlayEffect(Sonidos::Acierto);
        ++_vuelos;
    } while (Time::timeSinceLevelLoad() - t0 < tiempo);
    if (auto* t = _tmp.Get())
        t->SetEnabled(false);
}

void FormaEntregada::Inspect(JsonWriter& out) const { out.Field("vuelos", _vuelos).Field("volando", _volando); }
