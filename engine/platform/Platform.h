// Abracadino — what the game asks of the operating system: open an address, quit, folders, languages.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Platform {
public:
    // Opens a well-formed https address in the system's browser (or store application) and
    // returns true once the opener was started. Anything else is refused with a warning line:
    // this is the game's only way out of itself, so nothing but https ever passes.
    static bool OpenUrl(std::string_view url);
    // The check OpenUrl applies; empty when the address may be opened, else why not.
    static std::string WhyNotOpenable(std::string_view url);

    // Tests and automation capture addresses instead of launching a browser. The handler only
    // ever sees addresses that passed the check; its result is OpenUrl's. An empty handler
    // restores launching.
    using OpenHandler = std::function<bool(std::string_view url)>;
    static void SetOpenHandler(OpenHandler handler);

    // Asks the main loop to end after the current frame; the loop polls QuitRequested.
    static void Quit();
    static bool QuitRequested();
    // Forgets a quit request (tests, and a loop that decided to keep running).
    static void CancelQuit();

    // $XDG_DATA_HOME/abracadino when that is an absolute path, else $HOME/.local/share/abracadino.
    static std::string DefaultDataDir();
    // Creates the folder and any missing parents, readable by the user only; true when it exists.
    static bool MakeFolders(const std::string& path);

    // Every page of a library's code the game has once run stays in its memory: the graphics
    // driver's shader compiler keeps tens of MiB so after its first shaders, and start-up code
    // is never run again. Lets go of the code pages of every mapped file; what runs again is
    // mapped back from the system's file cache (no disk read) at its next use. Returns how many
    // mappings were let go; 0 where the system has no such call. Any thread may call it, as
    // long as no library is unloaded meanwhile (the game loads its libraries once).
    static int LetCodePagesGo();

    // The user's languages, most preferred first, as lower-case codes ("es", "pt"), without
    // repeats; from SDL, else from the environment. May be empty.
    static std::vector<std::string> PreferredLanguages();
    // The environment's languages: LANGUAGE (a colon list), then LC_ALL, LC_MESSAGES and LANG.
    static std::vector<std::string> LanguagesFromEnvironment();
};

} // namespace engine
