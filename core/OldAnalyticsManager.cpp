// Abracadino — the older level-started event.
#include "core/OldAnalyticsManager.h"

#include "core/AnalyticsManager.h"

// Copies both views into owned strings and passes them to AnalyticsManager as the two named
// parameters of one custom event.
void OldAnalyticsManager::EnviarNivelHistoria(std::string_view nivel, std::string_view letra)
{
    AnalyticsManager::SendCustomEvent(Analitica::NivelIniciado, {{std::string(Analitica::ParametroNivel), std::string(nivel)},
                                                                 {std::string(Analitica::ParametroLetra), std::string(letra)}});
}
