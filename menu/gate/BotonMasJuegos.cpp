// Abracadino — another game's page behind the parental gate.
#include "menu/gate/BotonMasJuegos.h"

#include "core/AnalyticsManager.h"
#include "core/MusicManager.h"
#include "engine/platform/Platform.h"
#include "menu/gate/ParentalControlManager.h"
#include "menu/state/MenuManager.h"

using namespace engine;

// Opens an outside page from a touch, but only after the parental gate reports success. A release
// over the button starts Pedir, which hands the gate one callback for passing and one for closing.
// The menu's ParentPermission is the shared state: -1 while an answer is pending, 1 once passed, 0
// when refused, and a negative value makes this button ignore touches.
void BotonMasJuegos::OnTouchDown()
{
    auto* menu = MenuManager::Instance();
    if (!menu || menu->ParentPermission >= 0)
        transform()->SetLocalScale({1.05f, 1.05f, 1});
}

void BotonMasJuegos::OnTouchUp(bool over)
{
    transform()->SetLocalScale({1, 1, 1});
    auto* menu = MenuManager::Instance();
    if (!over || (menu && menu->ParentPermission < 0))
        return;
    MusicManager::PlayEffect(Sonidos::Letra);
    StartRoutine(Pedir());
}

Routine BotonMasJuegos::Pedir()
{
    // Set before the frame's wait, so another touch in between is ignored. If no gate is found, 0
    // lifts the block again.
    if (auto* menu = MenuManager::Instance())
        menu->ParentPermission = -1;
    co_await NextFrame();
    auto* gate = ParentalControlManager::Instance();
    if (!gate) {
        if (auto* menu = MenuManager::Instance())
            menu->ParentPermission = 0;
        co_return;
    }
    // Copied so that the callback does not depend on this button still existing when the gate is
    // passed.
    std::string direccion = Direccion;
    gate->ActivateParentalControl(
        ParentalControlManager::ParentalControlObjective::MOREGAMES,
        [direccion] {
            if (auto* menu = MenuManager::Instance())
                menu->ParentPermission = 1;
            AnalyticsManager::SendActionControlParentalOk(AnalyticParentalControl::moregames);
            Platform::OpenUrl(direccion);
        },
        [] {
            AnalyticsManager::SendActionControlParentalCerrar(AnalyticParentalControl::moregames);
            if (auto* menu = MenuManager::Instance())
                menu->ParentPermission = 0;
        });
}
