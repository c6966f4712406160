// Abracadino — another game's page behind the parental gate.
#include "menu/links/BotonEnlace.h"

#include "core/AnalyticsManager.h"
#include "core/MusicManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "menu/gate/ParentalControlManager.h"
#include "menu/state/MenuManager.h"

using namespace engine;

namespace {
void Permiso(int valor)
{
    if (auto* menu = MenuManager::Instance())
        menu->ParentPermission = valor;
}
} // namespace

void BotonEnlace::OnTouchDown() { transform()->SetLocalScale({1.05f, 1.05f, 1}); }

void BotonEnlace::OnTouchUp(bool over)
{
    transform()->SetLocalScale({1, 1, 1});
    if (!over || EnlaceFreeAndroid.empty())
        return;
    MusicManager::PlayEffect(Sonidos::Letra);
    StartRoutine(Pedir());
}

void BotonEnlace::SendAnalytics(const std::string& direccion)
{
    AnalyticsManager::SendActionControlParentalOk(AnalyticParentalControl::moregames);
    if (direccion.find("Cifrania") != std::string::npos)
        AnalyticsManager::SendAction(AnalyticScenes::masJuegos, Analitica::MasJuegos::PlayCifrania);
    else if (direccion.find("Orbelin") != std::string::npos)
        AnalyticsManager::SendAction(AnalyticScenes::masJuegos, Analitica::MasJuegos::PlayOrbelin);
    else if (direccion.find("gorvak") != std::string::npos)
        AnalyticsManager::SendAction(AnalyticScenes::masJuegos, Analitica::MasJuegos::PlayGorvak);
}

void BotonEnlace::OpenURL(const std::string& direccion) { Platform::OpenUrl(direccion); }

Routine BotonEnlace::Pedir()
{
    Permiso(-1);
    // Should the card be switched off before the gate takes over, the menu must not stay blocked.
    bool entregado = false;
    ScopeExit desbloquear{[&entregado] {
        if (!entregado)
            Permiso(0);
    }};
    // One frame later, so the touch that asked is not taken by the gate's own buttons.
    co_await NextFrame();
    auto* gate = ParentalControlManager::Instance();
    if (!gate) {
        // Without a gate nothing may leave the game.
        Log::Warning("BotonEnlace: no hay control parental; el enlace no se abre");
        co_return;
    }
    entregado = true;
    std::string direccion = EnlaceFreeAndroid;
    gate->ActivateParentalControl(
        ParentalControlManager::ParentalControlObjective::MOREGAMES,
        [direccion] {
            Permiso(1);
            SendAnalytics(direccion);
            OpenURL(direccion);
        },
        [] {
            Permiso(0);
            AnalyticsManager::SendActionControlParentalCerrar(AnalyticParentalControl::moregames);
        });
}
