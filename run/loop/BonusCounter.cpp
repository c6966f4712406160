// Abracadino — the bonus counter.
#include "run/loop/BonusCounter.h"

#include "core/GameManager.h"
#include "engine/json/JsonWriter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "run/loop/FormaBonus.h"
#include "run/loop/LevelManager.h"

// Counts points into five letter slots and, when the fifth is filled, starts the count again and
// launches one flight routine per slot. Each routine moves that slot's flying letter from its
// hollow letter to the star counter. Slots and counter are held as references that may be empty,
// so they are tested at each use.
void BonusCounter::Awake()
{
    _levelManager = LevelManager::Instance();
    _contadorEstrellas = gameObject()->scene()->Find(NombreContadorEstrellas);
}

void BonusCounter::Start()
{
    // The run may wake after this counter: take it now if it was not there yet.
    if (!_levelManager)
        _levelManager = LevelManager::Instance();
}

void BonusCounter::InicializarFormas()
{
    const std::string& letra = GameManager::LetraCorrectaGameplay();
    for (auto& forma : FormasBonus)
        if (auto* f = forma.Get())
            f->SetLetra(letra);
}

void BonusCounter::Aparecer()
{
    for (auto& forma : FormasBonus)
        if (auto* f = forma.Get())
            f->MostrarHueco();
    if (auto* sprite = gameObject()->GetComponent<engine::SpriteRenderer>())
        sprite->SetEnabled(true);
}

int BonusCounter::Rellenar()
{
    // The count is also the index of the next slot: with 2 full, slot 2 is filled and 3 is
    // returned. The reset below keeps it between 0 and 4 here.
    if (auto* f = FormasBonus[size_t(_rellenos)].Get())
        f->Rellenar();
    ++_rellenos;
    if (_rellenos < NumeroFormas)
        return _rellenos;
    // Reset before the flights, so the next point goes to slot 0 even while letters are in the
    // air.
    _rellenos = 0;
    for (int i = 0; i < NumeroFormas; ++i) {
        // A letter still flying from the last set gives way to this one.
        StopRoutine(_vuelos[size_t(i)]);
        _vuelos[size_t(i)] = StartRoutine(Vuelo(i));
    }
    return NumeroFormas;
}

engine::Routine BonusCounter::Vuelo(int forma)
{
    auto* f = FormasBonus[size_t(forma)].Get();
    if (!f || !f->Hueco || !f->LetraFX)
        co_return;
    const engine::Vec3 origen = f->Hueco->transform()->position();
    f->LetraFX->transform()->SetPosition(origen);
    f->LetraFX->SetEnabled(true);
    // The flying copy takes the place of the filled letter, leaving the slot hollow for the next
    // set.
    if (auto* relleno = f->Relleno.Get())
        relleno->SetEnabled(false);
    co_await engine::NextFrame();
    // The letter flies to the star counter, which may itself be moving, in a second.
    co_await engine::Over(1, [this, forma, origen](float progreso) {
        // Fetched again at each step, since the slot or its letter may go away during the flight.
        auto* slot = FormasBonus[size_t(forma)].Get();
        engine::TextRenderer* letra = slot ? slot->LetraFX.Get() : nullptr;
        if (!letra)
            return;
        // Without a star counter the letter stays where it is for the second, then hides.
        engine::Vec3 destino = origen;
        if (auto* marco = _contadorEstrellas.Get())
            destino = marco->transform()->position();
        // Keeps the letter at its own depth, whatever the counter's z.
        destino.z = origen.z;
        letra->transform()->SetPosition(engine::Vec3::Lerp(origen, destino, progreso));
        if (progreso >= 1)
            letra->SetEnabled(false);
    });
}

void BonusCounter::Inspect(engine::JsonWriter& out) const { out.Field("rellenos", _rellenos); }
