// Abracadino — the older level-started event, kept with its own name and parameters.
#pragma once

#include <string_view>

class OldAnalyticsManager {
public:
    OldAnalyticsManager() = delete;

    // "NivelIniciado" with "nivel" = nivel and "letra" = letra.
    static void EnviarNivelHistoria(std::string_view nivel, std::string_view letra);
};
