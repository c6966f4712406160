// Abracadino — the analytics sink: named events appended as JSON lines to a local file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Events stay on the device: they are written to a file in the data folder and nothing is ever
// sent anywhere. Each line reads
//   {"time":"2025-03-01T10:15:00.123Z","event":"name","params":{"key":"value"}}
// Main thread only.
class Analytics {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;

    struct Recorded {
        std::string time;  // ISO-8601, UTC
        std::string name;
        Params params;
    };

    // How many of the latest events Recent keeps.
    static constexpr std::size_t RecentCapacity = 64;

    Analytics() = default;
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // Appends to the file at path (created readable by the user only, with its folders). Events
    // sent before Open, or after a failure, are kept in Recent only.
    void Open(const std::string& path);
    void Close();
    bool IsOpen() const { return _fd >= 0; }

    // Records an event; a file that cannot be written logs one warning and is then left quiet.
    void Event(std::string_view name, const Params& params = {});

    // The latest events, oldest first.
    const std::vector<Recorded>& Recent() const { return _recent; }

private:
    void WarnOnce(const std::string& message);

    int _fd = -1;
    std::string _path;
    bool _warned = false;
    std::vector<Recorded> _recent;
};

} // namespace engine
