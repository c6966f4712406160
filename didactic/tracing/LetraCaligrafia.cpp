// Abracadino — a traceable letter.
#include "didactic/tracing/LetraCaligrafia.h"

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "didactic/tracing/CaligrafiaManager.h"
#include "didactic/tracing/TramoCaligrafia.h"
#include "engine/json/JsonWriter.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"

using engine::Color;
using engine::Vec3;

// Moves one letter through a round: up into view, from stroke to stroke, and into the card's word.
// Awake collects the strokes and switches them off, and Start registers the letter with
// CaligrafiaManager, which calls Empezar for each round. Switching a stroke on is what starts its
// tracing; the manager calls Avanzar when it is done, and tramoActual tells which one is lit.
// After the last stroke the manager runs Estrellarse, which leaves the letter ready to be played
// again.
void LetraCaligrafia::Awake()
{
    muestra = gameObject()->GetComponentInChildren<engine::TextRenderer>(true);
    Tramos.clear();
    for (auto* t : gameObject()->GetComponentsInChildren<TramoCaligrafia>(true))
        Tramos.push_back(t);
    for (auto& t : Tramos)
        t->gameObject()->SetActive(false);
}

void LetraCaligrafia::Start()
{
    auto* manager = CaligrafiaManager::Instance();
    // A letter of the other style switches itself off without registering, so GameLoop doesn't
    // find it.
    if (GameManager::IsANumber(Letra) || Ligada == DatosJuego::LetraLigada()) {
        if (manager)
            manager->letrasCaligrafia[Letra] = this;
    } else {
        gameObject()->SetActive(false);
        return;
    }
    if (muestra)
        colorInicial = muestra->color;
}

void LetraCaligrafia::EncenderTramo(int indice, bool encendido)
{
    // An index out of range does nothing, so Entrar can ask for stroke 0 even of a letter without
    // strokes.
    if (indice >= 0 && indice < int(Tramos.size()) && Tramos[size_t(indice)])
        Tramos[size_t(indice)]->gameObject()->SetActive(encendido);
}

void LetraCaligrafia::Empezar()
{
    if (auto* manager = CaligrafiaManager::Instance())
        manager->AjustarGrosorLineas(GrosorLineas);
    // The sample is drawn only while its letter is played.
    if (muestra)
        muestra->SetEnabled(true);
    StartRoutine(Entrar());
}

engine::Routine LetraCaligrafia::Entrar()
{
    auto* manager = CaligrafiaManager::Instance();
    Vec3 mostrada = manager ? manager->PosicionLetra : Vec3{-2, 0, 0};
    // Takes x from the place of tracing and the rest from PosReposo, so the letter rises straight
    // up: with (-2, 0, 0), from y -15 to 0 in one second.
    Vec3 reposo{mostrada.x, PosReposo.y, PosReposo.z};
    co_await engine::Over(1, [this, reposo, mostrada](float p) { transform()->SetPosition(reposo + (mostrada - reposo) * p); });
    co_await engine::Seconds(0.5f);
    tramoActual = 0;
    // Lit only once the letter has arrived: the stroke lays its guide at the checkpoints' world
    // positions, and dashes laid during the rise would stay behind.
    EncenderTramo(0, true);
}

bool LetraCaligrafia::Avanzar()
{
    // The old stroke goes off before the next comes on, as they share the manager's guide, arrow
    // and ink line. With three strokes, the calls return true, true and false.
    EncenderTramo(tramoActual, false);
    ++tramoActual;
    if (tramoActual < int(Tramos.size())) {
        EncenderTramo(tramoActual, true);
        return true;
    }
    StartRoutine(ResaltarMuestra());
    return false;
}

engine::Routine LetraCaligrafia::ResaltarMuestra()
{
    auto* manager = CaligrafiaManager::Instance();
    Color objetivo = colorInicial;
    // The ink colour is read at the start, before BorrarDibujo begins to fade the lines.
    if (manager && !manager->LineasLetra.empty() && manager->LineasLetra[0])
        objetivo = manager->LineasLetra[0]->color;
    Color desde = colorInicial;
    co_await engine::Over(0.25f, [this, desde, objetivo](float p) {
        if (muestra)
            muestra->color = Color::Lerp(desde, objetivo, p);
    });
    if (muestra)
        muestra->color = objetivo;
}

engine::Routine LetraCaligrafia::Estrellarse(Vec3 objetivo)
{
    Vec3 desde = transform()->position();
    Vec3 escala = transform()->localScale();
    // Shrinks to a fifth of its size on the way; escala keeps the full size to restore it after
    // landing.
    Vec3 escalaFinal = escala * 0.2f;
    co_await engine::Over(0.25f, [this, desde, objetivo, escala, escalaFinal](float p) {
        transform()->SetPosition(desde + (objetivo - desde) * p);
        transform()->SetLocalScale(escala + (escalaFinal - escala) * p);
    });
    auto* manager = CaligrafiaManager::Instance();
    float x = manager ? manager->PosicionLetra.x : PosReposo.x;
    // Back below the view, with its size and colour as before, so the next round starts like the
    // first.
    transform()->SetPosition({x, PosReposo.y, PosReposo.z});
    transform()->SetLocalScale(escala);
    if (muestra)
        muestra->color = colorInicial;
}

void LetraCaligrafia::Inspect(engine::JsonWriter& out) const
{
    out.Field("Letra", Letra);
    out.Field("Ligada", Ligada);
    out.Field("tramoActual", tramoActual);
    out.Field("tramos", int(Tramos.size()));
}
