// Abracadino — one round card of the repeated-letter game.
#include "didactic/repeated/TarjetaSemejanzas.h"

#include <algorithm>
#include <cmath>

#include "didactic/repeated/LetraSemejanzas.h"
#include "engine/core/Random.h"
#include "engine/json/JsonWriter.h"
#include "engine/scene/GameObject.h"

using engine::Vec3;

namespace {

// Spreads the letters of a round over the card's slots, marks one as the correct one, and slides
// the card between a visible and a hidden place. Awake gathers the slots and both places, so the
// other methods depend on it having run. RellenarLetras first positions the slots and then puts
// the letters into them at random. From then on a slot's Activo state decides whether it takes
// part in MarcarAcierto, Resolver and Inspect.
constexpr float VelocidadMover = 5;
constexpr float Grados = 3.14159265f / 180;

} // namespace

void TarjetaSemejanzas::Awake()
{
    letrasSemejanzas.clear();
    for (auto* l : gameObject()->GetComponentsInChildren<LetraSemejanzas>(true))
        letrasSemejanzas.push_back(l);
    posicionVisible = transform()->position();
    // Measured from the place the card has on creation: a card at y 2 waits at y -8.
    posicionInvisible = posicionVisible - Vec3{0, DistanciaOculta, 0};
    transform()->SetPosition(posicionInvisible);
    visible = false;
    LimpiarTarjeta();
}

void TarjetaSemejanzas::SetVisible(bool on)
{
    visible = on;
    // An earlier slide would keep setting the position against the new one. Mover starts from
    // wherever the card is, so a slide cut short turns back without a jump.
    StopAllRoutines();
    StartRoutine(Mover(on ? posicionVisible : posicionInvisible));
}

engine::Routine TarjetaSemejanzas::Mover(Vec3 pos2)
{
    const Vec3 desde = transform()->position();
    co_await engine::NextFrame();
    // 1 / 5 makes the slide last 0.2 seconds, whatever the distance.
    co_await engine::Over(1 / VelocidadMover, [this, desde, pos2](float p) { transform()->SetPosition(desde + (pos2 - desde) * p); });
    // Clearing waits for the end of the slide, so the letters stay on the card while it goes down.
    if (!visible)
        LimpiarTarjeta();
}

void TarjetaSemejanzas::LimpiarTarjeta()
{
    for (auto& l : letrasSemejanzas)
        if (l)
            l->SetActivo(false);
}

void TarjetaSemejanzas::RellenarLetras(const std::vector<std::string>& letras)
{
    LimpiarTarjeta();
    const int a = int(std::min(letras.size(), letrasSemejanzas.size()));
    float angulo = engine::Random::Range(0.0f, 89.999f);
    for (int i = 0; i < a; ++i) {
        auto* slot = letrasSemejanzas[size_t(i)].Get();
        // With four letters or more, slot 0 takes the centre and the others share the circle: five
        // letters leave four on it, 90 degrees apart, while three letters stand 120 degrees apart.
        if (a > 3 && i == 0) {
            if (slot)
                slot->Colocar({0, 0, 0}, 0);
            continue;
        }
        if (slot)
            slot->Colocar({RadioLetras * std::cos(angulo * Grados), RadioLetras * std::sin(angulo * Grados), 0}, 0);
        angulo += 360.0f / float(a <= 3 ? a : a - 1);
    }
    for (int j = 0; j < a; ++j) {
        int k;
        // Draws again while the slot already holds a letter. LimpiarTarjeta has to free the slots
        // first, or this search might find none.
        do
            k = engine::Random::Range(0, a);
        while (letrasSemejanzas[size_t(k)] && letrasSemejanzas[size_t(k)]->Activo());
        auto* slot = letrasSemejanzas[size_t(k)].Get();
        if (!slot)
            continue;
        slot->SetTexto(letras[size_t(j)]);
        // The first letter of the list is the correct one, whichever slot it lands in;
        // correctIndex keeps that slot for PosicionCorrecto.
        slot->Correcto = j == 0;
        if (j == 0)
            correctIndex = k;
        slot->SetActivo(true);
    }
}

void TarjetaSemejanzas::MarcarAcierto()
{
    for (auto& ref : letrasSemejanzas) {
        auto* l = ref.Get();
        if (!l || !l->Activo())
            continue;
        if (l->Correcto)
            l->MarcarAcierto();
        else
            l->StartRoutine(l->Caer());
    }
}

void TarjetaSemejanzas::Resolver()
{
    for (auto& ref : letrasSemejanzas) {
        auto* l = ref.Get();
        if (!l || !l->Activo())
            continue;
        // Ends the letter's earlier routines, so that none works against Crecer or Caer.
        l->StopAllRoutines();
        l->StartRoutine(l->Correcto ? l->Crecer() : l->Caer());
    }
}

Vec3 TarjetaSemejanzas::PosicionCorrecto() const
{
    // With no such slot the answer is the origin, which a caller can't tell from a letter standing
    // there.
    if (letrasSemejanzas.empty() || correctIndex < 0 || correctIndex >= int(letrasSemejanzas.size()) ||
        !letrasSemejanzas[size_t(correctIndex)])
        return {};
    return letrasSemejanzas[size_t(correctIndex)]->transform()->position();
}

void TarjetaSemejanzas::Inspect(engine::JsonWriter& out) const
{
    out.Field("Visible", visible);
    std::string letras;
    for (auto& l : letrasSemejanzas)
        if (l && l->Activo())
            letras += l->Texto();
    out.Field("letras", letras);
}
