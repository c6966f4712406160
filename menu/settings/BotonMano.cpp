// Abracadino — the writing-hand buttons.
#include "menu/settings/BotonMano.h"

#include "core/AnalyticsManager.h"
#include "core/DatosJuego.h"
#include "engine/json/JsonWriter.h"

using namespace engine;

// Comparing the two flags serves both buttons: with false saved, the right-hand one is chosen.
bool BotonMano::Elegida() const { return DatosJuego::ManoIzquierda() == Izquierda; }

void BotonMano::Guardar()
{
    DatosJuego::SetManoIzquierda(Izquierda);
    AnalyticsManager::SendAction(AnalyticScenes::zonaPadres,
                                 Izquierda ? Analitica::ZonaPadres::ManoIzquierda : Analitica::ZonaPadres::ManoDerecha);
}

void BotonMano::Inspect(JsonWriter& out) const
{
    out.Field("izquierda", Izquierda);
    // Reports what the button shows, which is refreshed from the saved setting when it is enabled.
    out.Field("elegido", encendido());
}
