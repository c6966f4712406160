// Abracadino — a bonus slot.
#include "run/loop/FormaBonus.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/render/TextRenderer.h"
#include "run/loop/LevelManager.h"

namespace {

// Moves one slot between hidden, hollow and filled by switching its text renderers on and off.
// Start styles them from the current run, and SetLetra gives them the same letter. References may
// be empty, so each is tested before use.
void Show(const engine::Ref<engine::TextRenderer>& text, bool visible)
{
    if (auto* t = text.Get())
        t->SetEnabled(visible);
}

} // namespace

void FormaBonus::Awake()
{
    Show(Hueco, false);
    Show(Relleno, false);
    Show(LetraFX, false);
}

void FormaBonus::Start()
{
    auto* run = LevelManager::Instance();
    if (!run)
        return;
    // A run without fonts set keeps the slots' own.
    const std::string& font = run->FuenteActual();
    const std::string& material = run->MaterialFuenteActual();
    for (auto* t : {Hueco.Get(), Relleno.Get(), LetraFX.Get()}) {
        if (!t)
            continue;
        if (!font.empty())
            t->SetFont(font);
        if (!material.empty())
            t->SetMaterial(material);
        // The hollow letter keeps its own colour.
        if (t != Hueco.Get())
            t->color = run->ColorLetraBruja;
    }
}

void FormaBonus::SetLetra(const std::string& letra)
{
    for (auto* t : {Hueco.Get(), Relleno.Get(), LetraFX.Get()})
        if (t)
            t->SetText(letra);
    if (auto* fx = FX.Get())
        fx->SetSortingLayer("FX");
}

void FormaBonus::MostrarHueco()
{
    Show(Hueco, true);
    Show(Relleno, false);
    Show(LetraFX, false);
}

void FormaBonus::Rellenar()
{
    // The hollow letter stays enabled behind the filled one.
    Show(Relleno, true);
    if (auto* fx = FX.Get())
        fx->Play();
}

bool FormaBonus::relleno() const
{
    // Read from the renderer, not a separate flag, so switching the filled letter off elsewhere
    // also makes the slot count as empty.
    auto* t = Relleno.Get();
    return t && t->enabled();
}
