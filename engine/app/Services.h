// Abracadino — the services the whole game shares: store, settings, analytics, device facts.
#pragma once

#include <memory>
#include <string>

namespace engine {

class Store;
class Settings;
class Analytics;

class Services {
public:
    // The key-value store; an in-memory one until a data folder is opened, so nothing is lost
    // to a missing folder and tests need no files.
    static Store& store();
    static Settings& settings();
    static Analytics& analytics();

    // Opens the store, settings file and analytics file in the data folder.
    static void OpenDataDir(const std::string& dir);
    static const std::string& dataDir() { return _dataDir; }
    static void UseStore(std::unique_ptr<Store> store);
    // The device's preferred language code ("es"), from the system or --system-language.
    static const std::string& systemLanguage() { return _systemLanguage; }
    static void SetSystemLanguage(std::string code) { _systemLanguage = std::move(code); }
    static bool muted() { return _muted; }
    static void SetMuted(bool muted) { _muted = muted; }
    static void Reset();

private:
    static inline std::string _dataDir;
    static inline std::string _systemLanguage = "en";
    static inline bool _muted = false;
};

} // namespace engine
