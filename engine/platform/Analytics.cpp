// Abracadino — the analytics sink.
#include "engine/platform/Analytics.h"

#include "engine/core/Log.h"
#include "engine/core/SafeFile.h"
#include "engine/platform/Platform.h"
#include "engine/json/Json.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace engine {
namespace {

std::string NowIso8601()
{
    auto now = std::chrono::system_clock::now();
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[40];
    // strftime returns the length without the terminator, 19 here, so the milliseconds overwrite
    // that terminator: 7 ms appends ".007Z", giving 24 characters in all.
    std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", int(millis));
    return text;
}

// A line goes out in one appending write (the loop only covers a short write), so lines never interleave.
bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero return counts as failure too, since retrying a write that makes no progress could
        // loop forever.
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

} // namespace

Analytics::~Analytics() { Close(); }

// Reopening drops the previous descriptor first and re-arms the warning, so each new path can
// report one failure of its own.
void Analytics::Open(const std::string& path)
{
    Close();
    _path = path;
    _warned = false;
    auto slash = path.rfind('/');
    // "logs/a.txt" yields "logs"; a bare name or a file directly under the root has no folder part
    // to create.
    if (slash != std::string::npos && slash > 0)
        Platform::MakeFolders(path.substr(0, slash));
    std::string why;
    _fd = OpenRegularFile(path, O_WRONLY | O_APPEND | O_CREAT, 0600, false, why);
    if (_fd < 0)
        WarnOnce("Analytics: cannot open " + path + ": " + why + "; events are not kept");
}

void Analytics::Close()
{
    if (_fd >= 0)
        ::close(_fd);
    // The -1 makes a repeated Close do nothing, as when the destructor follows an explicit call,
    // and makes Event skip the file.
    _fd = -1;
}

// Writes one JSON object per line, and remembers the event in memory even when the file is closed
// or the write fails.
void Analytics::Event(std::string_view name, const Params& params)
{
    Recorded event{NowIso8601(), std::string(name), params};
    if (_fd >= 0) {
        std::string line = "{\"time\":";
        Json::AppendString(line, event.time);
        line += ",\"event\":";
        Json::AppendString(line, event.name);
        line += ",\"params\":{";
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (i > 0)
                line += ',';
            Json::AppendString(line, params[i].first);
            line += ':';
            Json::AppendString(line, params[i].second);
        }
        line += "}}\n";
        if (!WriteAll(_fd, line))
            WarnOnce("Analytics: cannot write to " + _path + ": " + std::strerror(errno) + "; events are not kept");
    }
    // Dropping the front entry first keeps the list within RecentCapacity, ordered oldest to
    // newest.
    if (_recent.size() >= RecentCapacity)
        _recent.erase(_recent.begin());
    // Moved only now because the line above was built from its time and name.
    _recent.push_back(std::move(event));
}

void Analytics::WarnOnce(const std::string& message)
{
    if (_warned)
        return;
    _warned = true;
    Log::Warning(message);
}

} // namespace engine
