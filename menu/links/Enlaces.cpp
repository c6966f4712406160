// Abracadino — the other games' addresses.
#include "menu/links/Enlaces.h"

#include "engine/app/Services.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/store/Settings.h"

// The build's addresses (cmake -DABRACADINO_ENLACE_ORBELIN=https://...).
#ifndef ABRACADINO_ENLACE_ORBELIN
#define ABRACADINO_ENLACE_ORBELIN ""
#endif
#ifndef ABRACADINO_ENLACE_CIFRANIA
#define ABRACADINO_ENLACE_CIFRANIA ""
#endif
#ifndef ABRACADINO_ENLACE_GORVAK
#define ABRACADINO_ENLACE_GORVAK ""
#endif
#ifndef ABRACADINO_ENLACE_VALORAR
#define ABRACADINO_ENLACE_VALORAR ""
#endif
#ifndef ABRACADINO_THIS_APP
// Used when neither the build nor the settings file names the app.
#define ABRACADINO_THIS_APP 1
#endif

namespace Enlaces {

namespace {
// Maps a settings key to the address compiled in for it. Direccion passes the result as the
// default of its settings lookup, so a key unknown here can still get its address from the
// settings file.
std::string_view DeLaConstruccion(std::string_view ajuste)
{
    if (ajuste == AjusteOrbelin)
        return ABRACADINO_ENLACE_ORBELIN;
    if (ajuste == AjusteCifrania)
        return ABRACADINO_ENLACE_CIFRANIA;
    if (ajuste == AjusteGorvak)
        return ABRACADINO_ENLACE_GORVAK;
    if (ajuste == AjusteValorar)
        return ABRACADINO_ENLACE_VALORAR;
    return {};
}
} // namespace

std::string Direccion(std::string_view ajuste)
{
    // The choice between settings and build is made before the check. A settings address that is
    // then refused gives an empty result; the build's address is not tried in its place.
    std::string direccion = engine::Services::settings().GetString(ajuste, DeLaConstruccion(ajuste));
    if (direccion.empty())
        return {};
    // An empty reason means the address may be opened; otherwise the reason goes into the warning.
    if (auto porque = engine::Platform::WhyNotOpenable(direccion); !porque.empty()) {
        engine::Log::Warning("Enlace " + std::string(ajuste) + " descartado: " + porque);
        return {};
    }
    return direccion;
}

int ThisApp() { return engine::Services::settings().GetInt(AjusteThisApp, ABRACADINO_THIS_APP); }

} // namespace Enlaces
