// Abracadino — the log.
#include "engine/core/Log.h"

#include "engine/core/SafeFile.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool quiet = false;
    LogLevel stderrLevel = LogLevel::Info;
    int nextSink = 1;
    std::map<int, Log::Sink> sinks;
    // Lines written before the file is first opened (the data folder is opened before the log
    // file), so what the store or the settings said at start-up is in the file too.
    bool opened = false;
    std::vector<std::string> early;
};

constexpr std::size_t kEarlyLines = 200;

// Never destroyed: the store may still write a line while the program's statics are torn down.
LogState& State()
{
    static LogState* state = new LogState;
    return *state;
}

const char* LevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

} // namespace

void Log::Write(LogLevel level, std::string_view message)
{
    // Lines may come from the audio and voice workers too; one lock keeps them whole.
    auto& s = State();
    std::map<int, Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (!s.quiet && level >= s.stderrLevel)
            std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(message.size()), message.data());
        if (s.file) {
            std::fprintf(s.file, "[%s] %.*s\n", LevelName(level), int(message.size()), message.data());
            std::fflush(s.file);
        } else if (!s.opened && s.early.size() < kEarlyLines) {
            std::string line(1, '[');
            line.append(LevelName(level)).append("] ").append(message);
            s.early.push_back(std::move(line));
        }
        sinks = s.sinks;
    }
    for (auto& [id, sink] : sinks)
        sink(level, message);
}

void Log::OpenFile(const std::string& path)
{
    std::string why;
    std::FILE* file = nullptr;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        if (s.file)
            std::fclose(s.file);
        s.file = nullptr;
        // Readable by the user only, like the store, and never handed to a program the game starts.
        // A log left readable to all by an older version is made private too (it is no link).
        int fd = OpenRegularFile(path, O_WRONLY | O_APPEND | O_CREAT, 0600, false, why);
        if (fd >= 0)
            ::fchmod(fd, 0600);
        if (fd >= 0 && !(file = ::fdopen(fd, "a")))
            ::close(fd);
        s.file = file;
        if (file && !s.opened) {
            for (auto& line : s.early)
                std::fprintf(file, "%s\n", line.c_str());
            std::fflush(file);
        }
        s.opened = true;
        s.early.clear();
        s.early.shrink_to_fit();
    }
    if (!file)
        Warning("cannot write the log file " + path + " (" + (why.empty() ? std::string("cannot open it") : why)
                + "); log lines go to the terminal only");
}

void Log::CloseFile()
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file)
        std::fclose(s.file);
    s.file = nullptr;
}

void Log::SetQuiet(bool quiet)
{
    std::lock_guard lock(State().mutex);
    State().quiet = quiet;
}

void Log::SetMinimumLevelOnStderr(LogLevel level)
{
    std::lock_guard lock(State().mutex);
    State().stderrLevel = level;
}

int Log::AddSink(Sink sink)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextSink++;
    s.sinks[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id)
{
    std::lock_guard lock(State().mutex);
    State().sinks.erase(id);
}

LogCapture::LogCapture()
    : _id(Log::AddSink([this](LogLevel level, std::string_view text) {
          _lines.push_back({level, std::string(text)});
      }))
{
}

LogCapture::~LogCapture() { Log::RemoveSink(_id); }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const
{
    for (auto& line : _lines)
        if (line.level == level && line.text.find(text) != std::string::npos)
            return true;
    return false;
}

int LogCapture::Count(std::string_view text) const
{
    int n = 0;
    for (auto& line : _lines)
        if (line.text.find(text) != std::string::npos)
            ++n;
    return n;
}

} // namespace engine
