// Abracadino — a data folder's saved values, opened in the test as the game opens them.
#pragma once

#include <filesystem>
#include <string>

#include "engine/app/Services.h"
#include "engine/store/Store.h"

namespace test {

// While it lives, the game's saved values (core/DatosJuego) read and write the folder's store:
// to check what a session left, or to set up what the next one finds.
struct SavedData {
    explicit SavedData(const std::string& dataDir)
    {
        engine::Services::UseStore(engine::Store::Open((std::filesystem::path(dataDir) / "abracadino.db").string()));
    }
    ~SavedData() { engine::Services::UseStore(engine::Store::OpenInMemory()); }
    SavedData(const SavedData&) = delete;
    SavedData& operator=(const SavedData&) = delete;
};

} // namespace test
