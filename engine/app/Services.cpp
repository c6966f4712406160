// Abracadino — shared services.
#include "engine/app/Services.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/SafeFile.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Platform.h"
#include "engine/store/Settings.h"
#include "engine/store/Store.h"

namespace engine {
namespace {
// Returns the slot itself by reference, so callers can replace or empty the store; it is built on
// first use.
std::unique_ptr<Store>& StoreSlot()
{
    static std::unique_ptr<Store> store;
    return store;
}
} // namespace

Store& Services::store()
{
    auto& s = StoreSlot();
    // An empty slot, at first use or after Reset, gets a fresh in-memory store here.
    if (!s)
        s = Store::OpenInMemory();
    return *s;
}

Settings& Services::settings()
{
    static Settings settings;
    return settings;
}

Analytics& Services::analytics()
{
    static Analytics analytics;
    return analytics;
}

// Destroys the previous store, so a reference obtained earlier from store() must not be used
// afterwards.
void Services::UseStore(std::unique_ptr<Store> store) { StoreSlot() = std::move(store); }

void Services::OpenDataDir(const std::string& dir)
{
    _dataDir = dir;
    // The folder holds the child's progress: private to the user, like the files in it.
    if (!Platform::MakeFolders(dir))
        Log::Warning("cannot create the data folder " + dir + "; progress will not be kept");
    ReportFolderOpenToOthers(dir);
    auto path = std::filesystem::path(dir);
    // If opening fails, the slot keeps what it had, and store() still works.
    if (auto store = Store::Open((path / "abracadino.db").string()))
        StoreSlot() = std::move(store);
    settings().Load((path / "settings.json").string());
    analytics().Open((path / "analytics.jsonl").string());
}

// Settings and analytics are function statics and keep their state; the store is recreated on the
// next store() call.
void Services::Reset()
{
    StoreSlot().reset();
    _dataDir.clear();
    _systemLanguage = "en";
    _muted = false;
}

} // namespace engine
