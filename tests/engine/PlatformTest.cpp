// Abracadino — tests of the platform services: opening addresses, quitting, folders, languages.
#include "engine/platform/Platform.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace engine {
namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class ScopedEnv {
public:
    // A null value unsets the variable, which is not the same as setting it to an empty string.
    void Set(const char* name, const char* value)
    {
        // Only the first Set of a name records the old value. The data folder test sets
        // XDG_DATA_HOME three times, and saving again would restore one of its own values instead
        // of the one from before the test.
        if (!_saved.count(name)) {
            // Copied into a string because a later setenv or unsetenv can invalidate the pointer
            // getenv returns.
            const char* old = std::getenv(name);
            _saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        for (auto& [name, value] : _saved)
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
    }

private:
    // An empty optional means the variable did not exist, so the destructor unsets it; an existing
    // but empty variable is put back as empty.
    std::map<std::string, std::optional<std::string>> _saved;
};

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Accepted addresses land in _opened instead of starting a browser. The handler captures
        // this, so TearDown must remove it before the fixture is destroyed.
        Platform::SetOpenHandler([this](std::string_view url) {
            _opened.emplace_back(url);
            return true;
        });
    }
    void TearDown() override
    {
        Platform::SetOpenHandler(nullptr);
        // The quit request is process-wide state, and a later test may expect it to start cleared.
        Platform::CancelQuit();
    }

    std::vector<std::string> _opened;
};

TEST_F(PlatformTest, OnlyWellFormedHttpsAddressesAreOpened)
{
    const char* accepted[] = {
        "https://example.com",
        "HTTPS://Example.COM/path?q=1&r=a%20b#frag",
        "https://play.example.org:443/store/apps/details?id=org.example.game",
        "https://example.com/$(touch${IFS}x);ls",  // harmless: it never meets a shell
    };
    // The cases cover the scheme, a missing host, user names before the host, characters that may
    // not appear, malformed ports and host names, leading blanks and empty input.
    const char* refused[] = {
        "http://example.com",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "https:/example.com",
        "https://",
        "https:///path",
        "https://:443/",
        "https://user@example.com/",
        "https://good.example.com@evil.example/",
        "https://exa mple.com",
        "https://example.com/\n",
        "https://example.com/\"quoted\"",
        "https://example.com/'",
        "https://example.com/`id`",
        "https://ex_ample.com",
        "https://example.com:99999999/",
        "https://example.com:/",
        "https://-example.com",
        "https://ejemplo.españa/",
        " https://example.com",
        "",
    };
    for (const char* url : accepted)
        EXPECT_TRUE(Platform::OpenUrl(url)) << url;
    // Capturing starts after the accepted addresses, so the count below covers the refused ones
    // alone.
    LogCapture log;
    for (const char* url : refused) {
        EXPECT_FALSE(Platform::OpenUrl(url)) << url;
        EXPECT_FALSE(Platform::WhyNotOpenable(url).empty()) << url;
    }
    // Each character here is acceptable by itself; the length of 20 + 3000 = 3020 is what gets it
    // refused.
    EXPECT_FALSE(Platform::OpenUrl(std::string("https://example.com/") + std::string(3000, 'a')));
    // Checks order and exact text too: the upper-case scheme and host must reach the handler
    // unchanged.
    EXPECT_EQ(_opened, std::vector<std::string>(std::begin(accepted), std::end(accepted)));
    // One line for each refused entry plus one for the overlong address. WhyNotOpenable also ran
    // on each entry, so it must not log this message itself.
    EXPECT_EQ(log.Count("refusing to open"), int(std::size(refused)) + 1);
    // A refused address cannot forge a second log line.
    for (auto& line : log.Lines())
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
}

TEST_F(PlatformTest, TheOpenerGetsTheAddressAsOneArgumentWithoutAShell)
{
    // mkdtemp overwrites the six X characters in place, so it needs this writable string rather
    // than a literal.
    std::string pattern = ::testing::TempDir() + "abra-platform-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    std::string dir = pattern;
    std::string out = dir + "/args.txt";
    std::string marker = dir + "/pwned";
    for (const char* opener : {"xdg-open", "open"}) {
        std::string script = dir + "/" + opener;
        // The script writes the argument count and first argument to a .tmp file and then renames
        // it, so the waiting loop below can't read a half-written result.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << out << ".tmp\"\nmv \"" << out
                              << ".tmp\" \"" << out << "\"\n";
        ::chmod(script.c_str(), 0700);
    }
    ScopedEnv env;
    env.Set("PATH", (dir + ":/usr/bin:/bin").c_str());
    // Removes the handler SetUp installed, so that OpenUrl launches a real program.
    Platform::SetOpenHandler(nullptr);

    // A shell would expand ${IFS} to blanks and create the marker, either through the $(...) or
    // after the semicolon. A literal blank can't be used, since such addresses are refused.
    std::string url = "https://example.com/a?b=1&c=$(touch${IFS}" + marker + ");touch${IFS}" + marker;
    ASSERT_TRUE(Platform::OpenUrl(url));
    // The opener runs as a separate process, so its result may appear after OpenUrl returns. If
    // the deadline passes, both strings read below stay empty and the expectations fail.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream in(out);
    std::string count, argument;
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, url);
    EXPECT_FALSE(std::filesystem::exists(marker));
    std::filesystem::remove_all(dir);
}

TEST_F(PlatformTest, QuitIsARequestTheLoopPolls)
{
    EXPECT_FALSE(Platform::QuitRequested());
    Platform::Quit();
    EXPECT_TRUE(Platform::QuitRequested());
    Platform::CancelQuit();
    EXPECT_FALSE(Platform::QuitRequested());
}

TEST(PlatformFolderTest, DataFolderFollowsTheXdgRules)
{
    ScopedEnv env;
    env.Set("HOME", "/home/nina");
    env.Set("XDG_DATA_HOME", "/data/nina");
    EXPECT_EQ(Platform::DefaultDataDir(), "/data/nina/abracadino");
    env.Set("XDG_DATA_HOME", "relativo");  // not absolute: ignored
    EXPECT_EQ(Platform::DefaultDataDir(), "/home/nina/.local/share/abracadino");
    env.Set("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(Platform::DefaultDataDir(), "/home/nina/.local/share/abracadino");
}

TEST(PlatformFolderTest, MakeFoldersCreatesMissingParentsForTheUserOnly)
{
    std::string pattern = ::testing::TempDir() + "abra-folders-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    std::string base = pattern;
    EXPECT_TRUE(Platform::MakeFolders(base + "/a/b/c/"));
    // Succeeds again although the folders already exist, with or without the trailing slash.
    EXPECT_TRUE(Platform::MakeFolders(base + "/a/b/c"));
    struct stat info {};
    // Looks at a parent made along the way, not the last folder; the 0777 mask drops the file type
    // bits from the mode.
    ASSERT_EQ(::stat((base + "/a/b").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::ofstream(base + "/archivo") << "x";
    // A plain file in the way is a failure both as the last part of the path and as a parent.
    EXPECT_FALSE(Platform::MakeFolders(base + "/archivo"));
    EXPECT_FALSE(Platform::MakeFolders(base + "/archivo/sub"));
    std::filesystem::remove_all(base);
}

TEST(PlatformLanguageTest, EnvironmentLanguagesAreLowerCaseCodesInOrder)
{
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        std::vector<std::string> expected;
    };
    // In the second case LANGUAGE gives pt, en and es, then LANG adds fr. Repeated languages
    // appear once, and empty entries, C and POSIX give nothing.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "es_ES.UTF-8", {"es"}},
        {"pt_BR:EN_us:es", nullptr, nullptr, "fr_FR.UTF-8", {"pt", "en", "es", "fr"}},
        {nullptr, "de_DE@euro", nullptr, "sv_SE.UTF-8", {"de", "sv"}},
        {nullptr, nullptr, "ru_RU.KOI8-R", "ru_RU.UTF-8", {"ru"}},
        {"", "C", "POSIX", "C.UTF-8", {}},
        {"::nb_NO", nullptr, nullptr, nullptr, {"nb"}},
    };
    for (auto& c : cases) {
        // Made anew for each case, and all four variables are set or unset, so neither the
        // previous case nor the tester's own settings leak in.
        ScopedEnv env;
        env.Set("LANGUAGE", c.language);
        env.Set("LC_ALL", c.lcAll);
        env.Set("LC_MESSAGES", c.lcMessages);
        env.Set("LANG", c.lang);
        EXPECT_EQ(Platform::LanguagesFromEnvironment(), c.expected) << (c.lang ? c.lang : "-");
    }
}

TEST(PlatformLanguageTest, PreferredLanguagesFollowTheSystemLocale)
{
    ScopedEnv env;
    env.Set("LANGUAGE", nullptr);
    env.Set("LC_ALL", nullptr);
    env.Set("LC_MESSAGES", nullptr);
    env.Set("LANG", "it_IT.UTF-8");
    auto languages = Platform::PreferredLanguages();
    // Must stop the test here, because front() on an empty vector is undefined.
    ASSERT_FALSE(languages.empty());
    EXPECT_EQ(languages.front(), "it");
}

} // namespace
} // namespace engine

namespace {

// KiB of code (file mappings readable and executable) this process holds in memory now.
long CodeKiB()
{
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool code = false;
    long kib = 0;
    while (std::getline(smaps, line)) {
        const auto space = line.find(' ');
        // A mapping's header starts with an address range, while its detail lines start with a
        // word ending in a colon, such as "Rss:".
        if (space != std::string::npos && space > 0 && line[space - 1] != ':') {
            std::istringstream header(line);
            std::string range, perms, offset, device, inode, path;
            header >> range >> perms >> offset >> device >> inode >> path;
            // The flag holds until the next header. Requiring a leading slash leaves out anonymous
            // mappings and bracketed ones such as [vdso].
            code = perms == "r-xp" && !path.empty() && path[0] == '/';
        } else if (code && line.rfind("Rss:", 0) == 0) {
            // stol skips the blanks after "Rss:" and stops before the unit, so "Rss:   120 kB"
            // adds 120.
            kib += std::stol(line.substr(4));
        }
    }
    return kib;
}

} // namespace

// Code run once stays in memory until let go; afterwards only what runs again comes back, and
// everything still works (the pages come back from the file cache).
TEST(PlatformMemoryTest, CodePagesLetGoComeBackOnlyAsTheyRunAgain)
{
#ifdef __linux__
    const long before = CodeKiB();
    ASSERT_GT(before, 1024) << "this test program's code and its libraries are in memory";
    EXPECT_GT(engine::Platform::LetCodePagesGo(), 0);
    const long after = CodeKiB();
    // Not expected to be zero, since the code that runs to take this measurement has to be in
    // memory itself.
    EXPECT_LT(after, before / 2) << before << " KiB before, " << after << " KiB after";
    // Code that runs again is simply there again.
    EXPECT_EQ(engine::Platform::WhyNotOpenable("https://example.org"), "");
    EXPECT_EQ(std::to_string(42), "42");
#else
    GTEST_SKIP() << "only Linux can let code pages go";
#endif
}
