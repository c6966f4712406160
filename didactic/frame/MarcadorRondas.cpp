// Abracadino — the round marks of an exercise game.
#include "didactic/frame/MarcadorRondas.h"

#include "engine/json/JsonWriter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

using engine::Color;
using engine::SpriteRenderer;

namespace {
constexpr Color Blanco{1, 1, 1, 1};
constexpr Color Verde{0, 1, 0, 1};
constexpr Color Amarillo{1, 0.92156863f, 0.015686275f, 1};
} // namespace

MarcadorRondas::MarcadorRondas() { s_instance = this; }

MarcadorRondas::~MarcadorRondas()
{
    // If another marker was built before this one goes, the pointer belongs to that one and must
    // stay.
    if (s_instance == this)
        s_instance = nullptr;
}

void MarcadorRondas::OnDestroy()
{
    if (s_instance == this)
        s_instance = nullptr;
}

// Applies the stored total again, so a game that set its rounds before this first frame keeps
// them.
void MarcadorRondas::Start() { SetTotalRondas(totalRondas); }

void MarcadorRondas::SetTotalRondas(int total)
{
    totalRondas = total;
    // With a total of 3, marks 0 to 2 are shown and mark 3 is hidden; marks from index 4 on are
    // left as they are.
    for (int i = 0; i < MarcasVisibles && i < int(Indicadores.size()); ++i) {
        auto* marca = Indicadores[size_t(i)].Get();
        if (!marca)
            continue;
        for (auto* r : marca->gameObject()->GetComponentsInChildren<SpriteRenderer>(true))
            r->SetEnabled(i < total);
    }
}

void MarcadorRondas::Vaciar()
{
    for (auto& marca : Indicadores)
        if (marca)
            marca->color = Blanco;
    _rondasMarcadas = 0;
}

int MarcadorRondas::Marcar(bool correcto)
{
    // With 4 rounds a fifth call returns 4 and colours nothing.
    if (_rondasMarcadas >= totalRondas)
        return _rondasMarcadas;
    if (_rondasMarcadas < int(Indicadores.size()))
        if (auto* marca = Indicadores[size_t(_rondasMarcadas)].Get())
            marca->color = correcto ? Verde : Amarillo;
    // Counts even when the sprite is missing, so the number follows the rounds and not the marks.
    return ++_rondasMarcadas;
}

void MarcadorRondas::Inspect(engine::JsonWriter& out) const
{
    out.Field("totalRondas", totalRondas);
    out.Field("rondasMarcadas", _rondasMarcadas);
}
