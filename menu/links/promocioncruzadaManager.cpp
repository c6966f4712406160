// Abracadino — the promotion icon.
#include "menu/links/promocioncruzadaManager.h"

#include "core/AnalyticsManager.h"
#include "engine/app/Services.h"
#include "engine/core/Random.h"
#include "engine/json/JsonWriter.h"
#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "engine/store/Settings.h"
#include "engine/store/Store.h"
#include "menu/gate/ParentalControlManager.h"
#include "menu/links/Enlaces.h"
#include "menu/state/MenuManager.h"

using namespace engine;

namespace {
// The analytics name of each promotion.
constexpr std::string_view NombrePromocion[5] = {"", Analitica::EnlaceGorvak, Analitica::EnlaceOrbelin,
                                                 Analitica::EnlaceOrbelin, Analitica::EnlaceCifrania};
} // namespace

// The key under which the age is stored depends on the app. Start reads it with thisApp, so
// changing one of these strings would leave ages saved under the old key unread.
const char* promocioncruzadaManager::ClaveEdad(int app)
{
    switch (app) {
    case 1: return "one_edad";
    case 4: return "Age";
    default: return "Edad";
    }
}

// Promotions in order of preference, without the app itself. The age bands are under 6, 6 to 7,
// and 8 or more: app 2 at age 6 gets 1 and then 4. An unknown app gets an empty list, which leaves
// Start nothing to choose from.
std::vector<int> promocioncruzadaManager::Lista(int app, int edad)
{
    int tramo = edad < 6 ? 0 : edad < 8 ? 1 : 2;
    switch (app) {
    case 1: return tramo == 0 ? std::vector{2, 3, 4} : tramo == 1 ? std::vector{3, 4} : std::vector{4};
    case 2: return tramo == 0 ? std::vector{3, 1, 4} : tramo == 1 ? std::vector{1, 4} : std::vector{4};
    case 3: return tramo == 0 ? std::vector{2, 1, 4} : tramo == 1 ? std::vector{1, 4} : std::vector{4};
    case 4: return tramo == 0 ? std::vector{2, 3, 1} : tramo == 1 ? std::vector{3, 1} : std::vector{1};
    default: return {};
    }
}

const std::string& promocioncruzadaManager::DireccionDe(int promo) const
{
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::string ninguna;
    switch (promo) {
    // The Gorvak icon leads to Gorvak's own page.
    case 1: return EnlaceGorvak;
    case 2:
    case 3: return EnlaceOrbelin;
    case 4: return EnlaceCifrania;
    default: return ninguna;
    }
}

int promocioncruzadaManager::Abierto(int promo) const
{
    switch (promo) {
    case 1: return enlace1;
    case 2: return enlace2;
    case 3: return enlace3;
    case 4: return enlace4;
    default: return 0;
    }
}

// Makes promo the current one: address, drawing and name. It indexes NombrePromocion directly, so
// promo must be 1 to 4, as both the forced path and the age path ensure. Promotions 2 and 3 share
// a drawing and an address; an empty drawing name keeps the sprite already there.
void promocioncruzadaManager::Elegir(int promo)
{
    appToPromo = promo;
    enlace = DireccionDe(promo);
    const std::string& dibujo = promo == 1 ? IconGorvak : promo == 4 ? IconCifrania : IconOrbelin;
    if (auto* i = icon.Get(); i && !dibujo.empty())
        i->SetSprite(dibujo);
    if (auto* n = nombre.Get())
        n->SetText(std::string(NombrePromocion[promo]));
}

void promocioncruzadaManager::Start()
{
    // Kept as the base of the press effect and of the return from it.
    _escalaInicial = transform()->localScale();
    auto& store = Services::store();
    appToPromo = Services::settings().GetInt(Enlaces::AjustePromocionIntensiva, 0);
    // A promotion never opened has no stored value and counts as 0; WaitForPermission stores 1.
    enlace1 = store.GetInt(ClaveEnlace[1]).value_or(0);
    enlace2 = store.GetInt(ClaveEnlace[2]).value_or(0);
    enlace3 = store.GetInt(ClaveEnlace[3]).value_or(0);
    enlace4 = store.GetInt(ClaveEnlace[4]).value_or(0);
    if (appToPromo != 0) {
        // A forced promotion shows its game whatever the age.
        if (appToPromo >= 1 && appToPromo <= 4)
            Elegir(appToPromo);
    } else {
        // With no stored age, edad keeps the value it already had.
        if (auto e = store.GetInt(ClaveEdad(thisApp)))
            edad = *e;
        auto lista = Lista(thisApp, edad);
        // Takes the first one that is unopened and has a page. For app 1 at age 5 with promotion 2
        // already opened, the list 2, 3, 4 gives 3, or 4 if 3 has no page.
        for (int p : lista)
            if (Abierto(p) != 1 && !DireccionDe(p).empty()) {
                Elegir(p);
                break;
            }
        // Still 0 means the loop found nothing, since Elegir sets the number.
        if (appToPromo == 0 && !lista.empty()) {
            // Every listed one was opened: any sister game that has a page.
            std::vector<int> conPagina;
            for (int p = 1; p <= 4; ++p)
                if (!DireccionDe(p).empty())
                    conPagina.push_back(p);
            // An empty list has no valid index to draw; enlace then stays unset by this path.
            if (!conPagina.empty())
                Elegir(conPagina[size_t(Random::Range(0, int(conPagina.size())))]);
        }
    }
    // Nothing to advertise without a page to open.
    if (enlace.empty())
        gameObject()->SetActive(false);
}

void promocioncruzadaManager::OnTouchUp(bool over)
{
    auto* menu = MenuManager::Instance();
    // A negative permission means a gate request is already pending, so a second one is not
    // started.
    if (!over || !menu || menu->ParentPermission < 0 || enlace.empty())
        return;
    StartRoutine(WaitForPermission());
}

// Asks the gate and waits for its answer. The callbacks only write ParentPermission; this routine
// checks it once per frame and does the remaining work itself, so the page opens only if the
// routine is still running when the answer comes.
Routine promocioncruzadaManager::WaitForPermission()
{
    auto* menu = MenuManager::Instance();
    auto* gate = ParentalControlManager::Instance();
    if (!menu || !gate)
        co_return;
    // Must come before the wait: a 1 left from an earlier pass would open the page at the first
    // check, and a 0 would end the routine there.
    menu->ParentPermission = -1;
    gate->ActivateParentalControl(
        ParentalControlManager::ParentalControlObjective::MOREGAMES,
        [] {
            if (auto* m = MenuManager::Instance())
                m->ParentPermission = 1;
        },
        [] {
            if (auto* m = MenuManager::Instance())
                m->ParentPermission = 0;
            AnalyticsManager::SendActionControlParentalCerrar(AnalyticParentalControl::moregames);
        });
    for (;;) {
        co_await NextFrame();
        // Fetched again after each wait, because the menu may have gone away in the meantime.
        menu = MenuManager::Instance();
        if (!menu || menu->ParentPermission == 0)
            co_return;
        if (menu->ParentPermission > 0)
            break;
    }
    AnalyticsManager::SendActionControlParentalOk(AnalyticParentalControl::moregames);
    if (appToPromo >= 1 && appToPromo <= 4) {
        // Written both to the store, for later starts, and to the field, so that Abierto agrees
        // with it now.
        Services::store().SetInt(ClaveEnlace[appToPromo], 1);
        switch (appToPromo) {
        case 1: enlace1 = 1; break;
        case 2: enlace2 = 1; break;
        case 3: enlace3 = 1; break;
        default: enlace4 = 1; break;
        }
        AnalyticsManager::SendCustomEvent(Analitica::Enlace, {{std::string(Analitica::Enlace),
                                                               std::string(NombrePromocion[appToPromo])}});
    }
    Platform::OpenUrl(enlace);
    _mostrarPulsacion();
}

void promocioncruzadaManager::_mostrarPulsacion()
{
    // Enlarged from the saved scale, not the current one, so repeated presses do not add up: a
    // scale of 1 goes to 1.2 each time and returns to 1 after 0.3 seconds.
    transform()->SetLocalScale(_escalaInicial * 1.2f);
    RegisterCall(CallFinMostrarPulsacion, [this] { _finMostrarPulsacion(); });
    Invoke(CallFinMostrarPulsacion, 0.3f);
}

void promocioncruzadaManager::_finMostrarPulsacion() { transform()->SetLocalScale(_escalaInicial); }

void promocioncruzadaManager::Inspect(JsonWriter& out) const
{
    out.Field("appToPromo", appToPromo);
    out.Field("edad", edad);
    out.Field("enlace", enlace);
}
