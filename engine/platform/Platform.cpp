// Abracadino — what the game asks of the operating system.
#include "engine/platform/Platform.h"

#include "engine/core/Log.h"
#include "engine/platform/SystemLocales.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

#ifdef __APPLE__
constexpr const char* kOpener = "open";
#else
constexpr const char* kOpener = "xdg-open";
#endif

constexpr std::size_t kMaxUrlLength = 2048;

std::atomic<bool> quitRequested{false};

Platform::OpenHandler& Handler()
{
    static Platform::OpenHandler handler;
    return handler;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool IsHostChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// A refused address goes into the log; its control characters must not forge log lines.
std::string Printable(std::string_view text)
{
    std::string out;
    for (char c : text.substr(0, 200)) {
        auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    if (text.size() > 200)
        out += "...";
    return out;
}

bool OnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/bin:/bin";
    while (true) {
        auto colon = rest.find(':');
        std::string candidate(colon == 0 || rest.empty() ? std::string_view(".") : rest.substr(0, colon));
        candidate += '/';
        candidate += program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
        if (colon == std::string_view::npos)
            return false;
        rest.remove_prefix(colon + 1);
    }
}

// Starts the opener with the address as its one argument, never through a shell. The opener
// runs in a grandchild that init adopts, so the game neither waits for it nor leaves a zombie.
bool Launch(const std::string& url)
{
    if (!OnPath(kOpener)) {
        Log::Warning(std::string("Platform: cannot open ") + Printable(url) + ": " + kOpener + " is not installed");
        return false;
    }
    // Everything the child needs is prepared before fork: after it only plain system calls run.
    std::string program = kOpener;
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};

    pid_t child = ::fork();
    if (child < 0) {
        Log::Warning(std::string("Platform: cannot open ") + Printable(url) + ": fork failed: " + std::strerror(errno));
        return false;
    }
    if (child == 0) {
        ::setsid();
        pid_t grandchild = ::fork();
        if (grandchild != 0)
            ::_exit(grandchild < 0 ? 1 : 0);
        int devNull = ::open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            ::dup2(devNull, STDIN_FILENO);
            ::dup2(devNull, STDOUT_FILENO);
        }
        ::execvp(argv[0], argv);
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Log::Warning(std::string("Platform: cannot open ") + Printable(url) + ": could not start " + kOpener);
        return false;
    }
    return true;
}

std::string LanguageOf(std::string_view locale)
{
    // "pt_BR.UTF-8@euro", "pt-BR", "pt" all give "pt"; "C" and "POSIX" give nothing.
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@')
            break;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return {};
        code += Lower(c);
    }
    if (code.size() < 2 || code.size() > 3)
        return {};
    return code;
}

void AddUnique(std::vector<std::string>& list, std::string code)
{
    if (code.empty())
        return;
    for (auto& existing : list)
        if (existing == code)
            return;
    list.push_back(std::move(code));
}

} // namespace

std::string Platform::WhyNotOpenable(std::string_view url)
{
    constexpr std::string_view scheme = "https://";
    if (url.size() > kMaxUrlLength)
        return "the address is too long";
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f)
            return "the address holds spaces, control or non-ASCII characters";
        if (c == '"' || c == '\'' || c == '`' || c == '<' || c == '>' || c == '\\')
            return "the address holds quotes or similar characters";
    }
    if (url.size() < scheme.size())
        return "only https addresses are opened";
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (Lower(url[i]) != scheme[i])
            return "only https addresses are opened";
    std::string_view authority = url.substr(scheme.size());
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // A user part ("https://trusted@elsewhere") only serves to disguise where an address leads.
    if (authority.find('@') != std::string_view::npos)
        return "the address holds a user name";
    std::string_view host = authority.substr(0, authority.find(':'));
    if (host.empty())
        return "the address has no host";
    for (char c : host)
        if (!IsHostChar(c))
            return "the host name is not valid";
    if (host.front() == '.' || host.front() == '-' || host.back() == '-')
        return "the host name is not valid";
    if (host.size() < authority.size()) {
        std::string_view port = authority.substr(host.size() + 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos)
            return "the port is not valid";
    }
    return {};
}

bool Platform::OpenUrl(std::string_view url)
{
    std::string why = WhyNotOpenable(url);
    if (!why.empty()) {
        Log::Warning("Platform: refusing to open " + Printable(url) + ": " + why);
        return false;
    }
    if (Handler())
        return Handler()(url);
    Log::Info("Platform: opening " + std::string(url));
    return Launch(std::string(url));
}

void Platform::SetOpenHandler(OpenHandler handler) { Handler() = std::move(handler); }

void Platform::Quit() { quitRequested = true; }

bool Platform::QuitRequested() { return quitRequested; }

void Platform::CancelQuit() { quitRequested = false; }

std::string Platform::DefaultDataDir()
{
    // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/abracadino";
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        const passwd* user = ::getpwuid(::getuid());
        home = user && user->pw_dir ? user->pw_dir : ".";
    }
    return std::string(home) + "/.local/share/abracadino";
}

bool Platform::MakeFolders(const std::string& path)
{
    if (path.empty())
        return true;
    // Walk from the root so each missing level is created with the user-only mode.
    std::size_t pos = 0;
    while (true) {
        pos = path.find('/', pos + 1);
        std::string prefix = path.substr(0, pos);
        struct stat info {};
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST
            && !(::stat(prefix.c_str(), &info) == 0 && S_ISDIR(info.st_mode)))
            return false;
        if (pos == std::string::npos)
            break;
    }
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::string> Platform::PreferredLanguages()
{
    std::vector<std::string> languages;
    for (const std::string& locale : SystemLocales())
        AddUnique(languages, LanguageOf(locale));
    if (languages.empty())
        languages = LanguagesFromEnvironment();
    return languages;
}

std::vector<std::string> Platform::LanguagesFromEnvironment()
{
    std::vector<std::string> languages;
    if (const char* list = std::getenv("LANGUAGE")) {
        std::string_view rest = list;
        while (!rest.empty()) {
            auto colon = rest.find(':');
            AddUnique(languages, LanguageOf(rest.substr(0, colon)));
            if (colon == std::string_view::npos)
                break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name))
            AddUnique(languages, LanguageOf(value));
    return languages;
}

int Platform::LetCodePagesGo()
{
#ifdef __linux__
    // /proc/self/maps, not smaps: it costs a fraction of a millisecond, where smaps walks every
    // page. Code is never written (no copy of its own to lose), so every page of it can go.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    int let = 0;
    while (std::getline(maps, line)) {
        unsigned long from = 0, to = 0;
        char perms[5] = {};
        int pathAt = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx %4s %*s %*s %*s %n", &from, &to, perms, &pathAt) < 3)
            continue;
        const bool code = std::string_view(perms) == "r-xp";
        // A file on disk: not /dev/zero or a memory file, whose pages written before an
        // mprotect (a compiler's output) would have nowhere to come back from.
        const std::string_view path = pathAt > 0 && std::size_t(pathAt) < line.size()
                                          ? std::string_view(line).substr(std::size_t(pathAt))
                                          : std::string_view();
        const bool file = !path.empty() && path[0] == '/' && path.rfind("/dev/", 0) != 0 && path.rfind("/memfd:", 0) != 0 &&
                          path.rfind("/SYSV", 0) != 0;
        if (code && file && to > from && madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) == 0)
            ++let;
    }
    return let;
#else
    return 0;
#endif
}

} // namespace engine
