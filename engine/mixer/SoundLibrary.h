// Abracadino — every sound the game plays, by name, from the manifest "Audio/sounds.json".
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/mixer/AudioClip.h"

namespace engine {

// The manifest is one JSON object; each key is a sound name and each value one clip or a list
// of alternatives:
//   "Menu":    {"midi": "Audio/Music/Menu.mid", "loop": true, "gain": 0.8}
//   "golpe":   {"synth": "thud", "pitch": 1.0, "gain": 0.8}
//   "acierto": {"clips": [{"midi": ...}, {"midi": ...}]}
// "loop" (default false), "gain" (default 1) and "pitch" (default 1, made effects only) may be
// left out. MIDI paths are resource paths. A bad entry is logged with the file and the name,
// and the rest loads.
class SoundLibrary {
public:
    static constexpr std::string_view ManifestPath = "Audio/sounds.json";

    SoundLibrary() = default;
    ~SoundLibrary();
    SoundLibrary(const SoundLibrary&) = delete;
    SoundLibrary& operator=(const SoundLibrary&) = delete;

    // The packaged manifest, MIDI files found under the resources root. False (with a log line)
    // when the manifest is missing or is not JSON; whatever loaded stays usable. MIDI files are
    // read at once (their lengths are needed); the made effects (15 ms for all of them) are made
    // on a background thread, so a first play never stalls a frame.
    bool Load();
    bool LoadFile(const std::filesystem::path& manifest, const std::filesystem::path& assetsRoot);
    bool LoadText(std::string_view json, const std::filesystem::path& assetsRoot, std::string_view fileName);

    // The clips of a sound: one, or the alternatives to choose from. Empty, with a log line,
    // for a name the manifest does not have.
    const std::vector<std::shared_ptr<AudioClip>>& Clips(std::string_view name) const;
    // The first clip, or null (logged like Clips). A variant is named by its sound's name, "#"
    // and its place from 1 ("acierto#2"), so each alternative can be registered on its own.
    std::shared_ptr<AudioClip> Clip(std::string_view name) const;
    bool Has(std::string_view name) const;
    // The names that play each clip of a sound: the name itself for a single clip, else its
    // variants ("acierto#1", "acierto#2", ...); the name itself when it is unknown.
    std::vector<std::string> VariantNames(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    void PrepareInBackground();
    // The clip a name or a variant name plays; null when there is none.
    std::shared_ptr<AudioClip> Find(std::string_view name) const;

    std::map<std::string, std::vector<std::shared_ptr<AudioClip>>, std::less<>> _sounds;
    std::thread _preparer;
};

} // namespace engine
