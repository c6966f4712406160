// Abracadino — fuzzes the localisation loader with arbitrary file contents.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/LocalizationManager.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (engine::Log::SetQuiet(true), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    LocalizationManager::Reset();
    LocalizationManager::LoadFromText(text, "fuzz");
    // Look entries up in a few languages, so what was read is also walked and compared. Each
    // look-up is a pass over the entries: a bounded number keeps a huge input fast.
    const auto& entries = LocalizationManager::Entries();
    const size_t lookups = entries.size() < 64 ? entries.size() : 64;
    for (const char* code : {"es", "en", "ru"}) {
        LocalizationManager::SetLanguage(code);
        for (size_t i = 0; i < lookups; ++i)
            if (const std::string* es = entries[i].Get(LocalizationManager::KeyLanguage)) {
                LocalizationManager::Localize(*es);
                LocalizationManager::RemoveDiacritics(*es);
            }
    }
    for (const auto& entry : entries)
        for (const auto& [language, value] : entry.localized)
            LocalizationManager::ExportCell(value);
    return 0;
}
