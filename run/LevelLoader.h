// Abracadino — reads a story level file and places its entries on the run's strip.
#pragma once

#include <string_view>

class LevelLoader {
public:
    // Reads only the level's "Target" into GameManager::ObjetivoNivel.
    static void LoadTarget(std::string_view path);
};
