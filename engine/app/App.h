// Abracadino — the command line, set-up and main loop shared by the game and the test apps.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/automation/ScriptRunner.h"

namespace engine {

struct AppOptions : EngineOptions {
    std::string script;           // a file, or "-" for standard input
    std::string systemLanguage;   // overrides the device language
    std::string logFile;
    std::set<std::string> flags;  // the game's own switches (e.g. --autopilot)
};

struct AppConfig {
    std::string program = "abracadino";
    std::string summary;
    // The game's own switches without arguments, with a line of help each.
    std::vector<std::pair<std::string, std::string>> flags;
    // Registers the scenes; then the first scene is loaded.
    std::function<void(const AppOptions&)> setup;
    std::string firstScene;
    ScriptRunner::DumpHooks dump;
};

// Parses the command line: exit code 2 (with the usage) for a bad option, 0 for --help/--version.
// Returns -1 when the program should go on.
int ParseOptions(int argc, char** argv, const AppConfig& config, AppOptions& options);
std::string Usage(const AppConfig& config);

int RunApp(int argc, char** argv, const AppConfig& config);

} // namespace engine
