// Abracadino — command line and main loop.
#include "engine/app/App.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/app/Host.h"
#include "engine/app/Services.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"

namespace engine {

// Turns the command line into a run of the game and an exit code. ParseOptions fills the options
// or ends the run early; RunApp then reads the script, opens the data folder and log, chooses the
// language and devices, and hands control to the script runner or the window loop. The codes set
// here are 0 for help, version and a headless run without a script, 1 for no display or window, 2
// for bad options and 3 for a script that cannot be used; otherwise the runner or the loop
// supplies the code.
std::string Usage(const AppConfig& config)
{
    std::string u = "usage: " + config.program +
                    " [--data-dir DIR] [--headless] [--script FILE|-] [--seed N] [--system-language CODE]\n"
                    "       [--window WxH] [--fullscreen] [--mute] [--log FILE] [--record-audio FILE]";
    for (auto& [flag, help] : config.flags)
        u += " [" + flag + "]";
    u += " [--help] [--version]\n\n";
    if (!config.summary.empty())
        u += config.summary + "\n\n";
    u += "  --data-dir DIR           where saved progress, the log and the analytics file live\n"
         "                           (default: $XDG_DATA_HOME/abracadino)\n"
         "  --headless               no window and no sound device; fixed 1/60 s steps, as fast as possible\n"
         "  --script FILE|-          run automation commands from FILE (or standard input)\n"
         "  --seed N                 seed of the random source, so a scripted run repeats exactly\n"
         "  --system-language CODE   the device language a first run reads (es, en, fr, pt, it, de, sv, ru, ...)\n"
         "  --window WxH             window (or off-screen picture) size, default 1280x720\n"
         "  --fullscreen             fill the screen\n"
         "  --mute                   no sound at all\n"
         "  --log FILE               write the log to FILE (default: abracadino.log in the data folder)\n"
         "  --record-audio FILE      with --headless: write everything the game plays to a WAV file\n";
    for (auto& [flag, help] : config.flags) {
        std::string f = "  " + flag;
        // Pads to column 27, where the built-in descriptions start. A flag too long for that still
        // gets one space before its help.
        f.resize(std::max<size_t>(f.size() + 1, 27), ' ');
        u += f + help + "\n";
    }
    u += "  --help                   this text\n"
         "  --version                the version\n";
    return u;
}

// Returns the exit code to stop with, or -1 to carry on. Arguments are read left to right, so the
// first --help, --version or error ends the parse, and a repeated option keeps its last value.
int ParseOptions(int argc, char** argv, const AppConfig& config, AppOptions& o)
{
    // Errors and their usage text go to stderr, which leaves stdout to help and version output
    // that was asked for.
    auto bad = [&](const std::string& why) {
        std::fprintf(stderr, "%s: %s\n%s", config.program.c_str(), why.c_str(), Usage(config).c_str());
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument whatever it looks like: "--log --mute" names a log file called
        // --mute. Moving i on keeps the loop from reading the value as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::fputs(Usage(config).c_str(), stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("%s %s\n", config.program.c_str(), ABRA_VERSION);
            return 0;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--mute") {
            o.mute = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty())
                return bad("--data-dir needs a folder");
        } else if (a == "--script") {
            if (!value(o.script) || o.script.empty())
                return bad("--script needs a file or -");
        } else if (a == "--seed") {
            if (!value(v))
                return bad("--seed needs a number");
            char* end = nullptr;
            unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            // strtoull accepts a minus sign and wraps the number round, hence the separate test
            // for it; *end catches trailing text such as 12x.
            if (v.empty() || *end || v[0] == '-')
                return bad("--seed needs a non-negative whole number");
            o.seed = n;
            // A flag of its own tells a seed of 0 from no seed.
            o.seeded = true;
        } else if (a == "--system-language") {
            if (!value(o.systemLanguage) || o.systemLanguage.empty())
                return bad("--system-language needs a code such as es");
        } else if (a == "--window") {
            if (!value(v))
                return bad("--window needs WxH");
            int w = 0, h = 0;
            char x = 0, extra = 0;
            // Exactly three fields must be filled. In 1280x720p the p lands in extra and makes
            // four, while 1280x yields two; both are refused. Accepted sizes run from 160x120 to
            // 8192x8192.
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 160 ||
                h < 120 || w > 8192 || h > 8192)
                return bad("--window needs a size such as 1280x720");
            o.width = w;
            o.height = h;
        } else if (a == "--log") {
            if (!value(o.logFile) || o.logFile.empty())
                return bad("--log needs a file");
        } else if (a == "--record-audio") {
            if (!value(o.recordAudio) || o.recordAudio.empty())
                return bad("--record-audio needs a file");
        } else {
            // The program's own flags take no value and must match exactly. They are compared
            // after the built-in options, so a flag with a built-in name would never get here.
            bool known = false;
            for (auto& [flag, help] : config.flags)
                if (a == flag) {
                    o.flags.insert(flag);
                    known = true;
                }
            if (!known)
                return bad("unknown option " + a);
        }
    }
    // Checked after the loop so the two options may come in either order.
    if (!o.recordAudio.empty() && !o.headless)
        return bad("--record-audio works with --headless only");
    return -1;
}

// glibc gives every thread that allocates an arena of its own, keeps freed memory at the top of
// each heap and, once a large block is freed, serves later large blocks from the heap instead of
// mapping them: after a few scenes the game held pages it no longer used. Two arenas and a fixed
// trim threshold keep its footprint near what it really holds. Called before any thread starts.
static void KeepMallocLean()
{
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 2);
    // Setting this to 128 KiB also stops glibc from raising its mapping threshold by itself, the
    // adjustment that moves later large blocks into the heap.
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
}

int RunApp(int argc, char** argv, const AppConfig& config)
{
    KeepMallocLean();
    AppOptions options;
    int parsed = ParseOptions(argc, argv, config, options);
    // 0 ends the run as well: it means that help or version was printed.
    if (parsed >= 0)
        return parsed;

    // The script is read first: a bad script fails before anything opens.
    std::vector<ScriptCommand> commands;
    if (!options.script.empty()) {
        std::string error;
        std::optional<std::vector<ScriptCommand>> parsedScript;
        if (options.script == "-") {
            parsedScript = ScriptRunner::Parse(std::cin, error);
        } else {
            std::error_code ec;
            // On Linux a folder can be opened as a stream and fails only when read, so it is ruled
            // out first. With the error code, a missing path gives false instead of an exception,
            // and the open below reports it.
            if (std::filesystem::is_directory(options.script, ec)) {
                std::fprintf(stderr, "%s: the script %s is a folder, not a file\n", config.program.c_str(),
                             options.script.c_str());
                return 3;
            }
            std::ifstream in(options.script);
            if (!in) {
                std::fprintf(stderr, "%s: cannot read the script %s\n", config.program.c_str(), options.script.c_str());
                return 3;
            }
            parsedScript = ScriptRunner::Parse(in, error);
        }
        if (!parsedScript) {
            std::fprintf(stderr, "%s: %s\n", config.program.c_str(), error.c_str());
            return 3;
        }
        commands = std::move(*parsedScript);
    }

    // A file that reaches the size limit of the process fails its write (EFBIG) instead of
    // killing the game: the store and the log then go on as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // Settled before the log is opened, because the log's default path lies inside this folder.
    if (options.dataDir.empty())
        options.dataDir = Platform::DefaultDataDir();
    Services::OpenDataDir(options.dataDir);
    Log::OpenFile(options.logFile.empty() ? options.dataDir + "/abracadino.log" : options.logFile);
    Log::Info(config.program + " " + ABRA_VERSION + " starting");
    Log::Info("Resources: packaged files from " + Resources::Root().string());
    if (!options.systemLanguage.empty()) {
        Services::SetSystemLanguage(options.systemLanguage);
    } else {
        auto langs = Platform::PreferredLanguages();
        // Takes the first language the system prefers, or English when it names none.
        Services::SetSystemLanguage(langs.empty() ? "en" : langs.front());
    }
    Services::SetMuted(options.mute);

    if (options.headless) {
        // No window and no device, whatever the environment says.
        host::UseNoDevices();
    } else if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        // SDL_VIDEODRIVER counts as a display too, since SDL can be told to use a driver that
        // needs neither X11 nor Wayland.
        std::fprintf(stderr, "%s: no display found; run it with --headless (and --script) to play without a window\n",
                     config.program.c_str());
        return 1;
    }

    int code = 0;
    {
        // The enclosing braces destroy the engine before the log is closed and the host shut down,
        // so its destructor can still rely on both.
        Engine engine;
        if (!engine.Init(options)) {
            std::fprintf(stderr, "%s: no window could be opened; run it with --headless to play without a window\n",
                         config.program.c_str());
            return 1;
        }
        // Optional; it runs with the engine up but before the first scene is requested, so the
        // scene can count on what it prepares.
        if (config.setup)
            config.setup(options);
        // The zero-length step that follows builds the scene, so a script's first command already
        // finds it. With an empty name the game starts without one.
        if (!config.firstScene.empty())
            SceneManager::LoadScene(config.firstScene);
        // The first scene is built at the end of this first frame.
        engine.Step(0);
        // A script that holds no commands still goes to the runner, not to the window loop or the
        // headless message.
        if (!commands.empty() || !options.script.empty()) {
            ScriptRunner runner(engine, config.dump);
            code = runner.Run(commands);
        } else if (options.headless) {
            std::fprintf(stderr, "%s: --headless without --script has nothing to do\n", config.program.c_str());
            code = 0;
        } else {
            code = engine.RunWindowLoop();
        }
        engine.Shutdown();
    }
    Log::Info(config.program + " stopped");
    // Closed only after the final message, and after the engine's own shutdown has had its chance
    // to log.
    Log::CloseFile();
    host::Shutdown();
    return code;
}

} // namespace engine
