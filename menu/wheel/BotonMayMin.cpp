// Abracadino — the case switch of the letter wheel.
#include "menu/wheel/BotonMayMin.h"

#include "core/AnalyticsManager.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "menu/state/MenuManager.h"
#include "menu/wheel/GloboLetras.h"

using namespace engine;

// Gives the case button its touch response and passes the switch on to the letter wheel. A press
// shrinks it; a release over it, unless the menu is blocked, flips the wheel's case, recolours
// both letters and starts a short pulse.
void BotonMayMin::OnTouchDown() { transform()->SetLocalScale({0.9f, 0.9f, 1}); }

void BotonMayMin::OnTouchUp(bool over)
{
    // Comes before the checks, so a refused or outside release doesn't leave the button small.
    transform()->SetLocalScale({1, 1, 1});
    auto* menu = MenuManager::Instance();
    if (!over || (menu && menu->ParentPermission < 0))
        return;
    AnalyticsManager::SendAction(AnalyticScenes::casaBruja, Analitica::CasaBruja::MayMin);
    if (auto* globo = selectorLetras.Get())
        globo->PulsadoCambiaMayMin();
    // Must follow the wheel's switch, since the colours are read from its mayusculas.
    UpdateMayusMinusUI();
    StartRoutine(Pulso());
}

void BotonMayMin::UpdateMayusMinusUI()
{
    auto* globo = selectorLetras.Get();
    // Without a wheel, capitals are shown as chosen.
    bool mayus = !globo || globo->mayusculas;
    if (auto* t = mayusLetterText.Get())
        t->color = mayus ? selectedColor : unselectedColor;
    if (auto* t = minusLetterText.Get())
        t->color = mayus ? unselectedColor : selectedColor;
}

Routine BotonMayMin::Pulso()
{
    co_await Over(0.3f, [this](float p) {
        float s = 1 + 0.2f * std::sin(p * Pi);
        transform()->SetLocalScale({s, s, 1});
    });
}
