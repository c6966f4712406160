// Abracadino — every sound the game plays, by name, from the manifest "Audio/sounds.json".
#include "engine/mixer/SoundLibrary.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "engine/mixer/SynthEffects.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/json/Json.h"

namespace engine {
namespace {

// Turns a JSON manifest into named lists of clips and answers lookups by name. A load goes from
// file to text to parsed entries, and each usable entry becomes one clip or a list of alternatives
// kept in _sounds. Find also understands variant names such as "acierto#2" and serves Clip and
// Has, while Clips looks up whole sounds. A load that parses ends by handing the sample clips to a
// background thread, which shares the clips but not the map; that thread is joined before the next
// one starts and before the library goes away.
std::optional<double> NumberMember(const JsonNode& entry, std::string_view name, double fallback, bool& ok)
{
    const JsonNode* v = entry.Member(name);
    if (!v)
        return fallback;
    auto number = v->AsNumber();
    // A member that is present but not a number gives an empty result and clears ok. Nothing here
    // sets ok back to true, so one flag can cover several calls.
    if (!number)
        ok = false;
    return number;
}

// One clip entry; null (after a log line) when it cannot be made.
std::shared_ptr<AudioClip> MakeClip(const JsonNode& entry, const std::string& clipName, const std::filesystem::path& root,
                                    std::string_view fileName)
{
    auto bad = [&](const std::string& why) {
        Log::Warning(std::string(fileName) + ": sound \"" + clipName + "\": " + why);
        return nullptr;
    };
    if (entry.kind != JsonNode::Kind::Object)
        return bad("an entry is an object");
    bool ok = true;
    const auto gain = NumberMember(entry, "gain", 1.0, ok);
    const auto pitch = NumberMember(entry, "pitch", 1.0, ok);
    const JsonNode* loop = entry.Member("loop");
    // This check has to come before gain and pitch are dereferenced below: either one is empty
    // only when ok has been cleared.
    if (!ok || (loop && loop->kind != JsonNode::Kind::Bool))
        return bad("\"gain\" and \"pitch\" are numbers, \"loop\" is true or false");

    const JsonNode* midi = entry.Member("midi");
    const JsonNode* synth = entry.Member("synth");
    std::shared_ptr<AudioClip> clip;
    // "midi" wins when both keys hold text. A "midi" that is not text is passed over, and "synth"
    // gets its turn.
    if (midi && midi->kind == JsonNode::Kind::String) {
        const std::filesystem::path path = root / midi->text;
        clip = AudioClip::LoadMidi(clipName, path.string());
        if (!clip)
            return bad("MIDI file " + midi->text + " could not be read");
    } else if (synth && synth->kind == JsonNode::Kind::String) {
        clip = AudioClip::FromSynth(clipName, synth->text, float(*pitch));
        if (!clip)
            return bad("no made effect is called \"" + synth->text + "\"");
    } else {
        return bad("needs \"midi\" (a file) or \"synth\" (a recipe)");
    }
    clip->SetGain(float(*gain));
    clip->SetLoopByDefault(loop && loop->boolean);
    return clip;
}

const std::vector<std::shared_ptr<AudioClip>>& NoClips()
{
    // Clips returns a reference, so the empty list has to outlive the call; a static one does.
    static const std::vector<std::shared_ptr<AudioClip>> none;
    return none;
}

} // namespace

SoundLibrary::~SoundLibrary()
{
    // Destroying a std::thread that is still joinable ends the program, so the destructor waits
    // for the clips being made.
    if (_preparer.joinable())
        _preparer.join();
}

// Called at the end of each load that parses, once _sounds is filled. It gathers clips from the
// whole map, including those of earlier loads.
void SoundLibrary::PrepareInBackground()
{
    // Assigning over a joinable thread would end the program, so an earlier run is waited for
    // first.
    if (_preparer.joinable())
        _preparer.join();
    // The thread gets its own list of shared pointers. It never reads _sounds, so a later load may
    // change the map, and a clip replaced there stays alive until the thread is done with it.
    std::vector<std::shared_ptr<AudioClip>> made;
    for (const auto& [name, clips] : _sounds)
        for (const auto& clip : clips)
            if (clip->GetKind() == AudioClip::Kind::Samples)
                made.push_back(clip);
    // Data() makes each clip once; a play that needs one first simply waits for it.
    _preparer = std::thread([made = std::move(made)] {
        for (const auto& clip : made)
            clip->Data();
    });
}

bool SoundLibrary::Load()
{
    const auto root = Resources::Root();
    return LoadFile(root / std::string(ManifestPath), root);
}

bool SoundLibrary::LoadFile(const std::filesystem::path& manifest, const std::filesystem::path& assetsRoot)
{
    std::ifstream in(manifest, std::ios::binary);
    if (!in) {
        Log::Error("Sound manifest not found: " + manifest.string() + "; the game plays without sound effects and music");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadText(text.str(), assetsRoot, manifest.string());
}

// Returns false only when the text as a whole cannot be used. Bad entries are logged and skipped,
// and the result is still true, even if none of them gave a clip.
bool SoundLibrary::LoadText(std::string_view json, const std::filesystem::path& assetsRoot, std::string_view fileName)
{
    JsonError error;
    auto doc = Json::Parse(json, &error);
    if (!doc) {
        Log::Error(std::string(fileName) + " is not valid JSON (line " + std::to_string(error.line) + ", column " +
                   std::to_string(error.column) + ": " + error.message + "); no sounds loaded from it");
        return false;
    }
    if (doc->kind != JsonNode::Kind::Object) {
        Log::Error(std::string(fileName) + ": the manifest is one object of sound names; no sounds loaded from it");
        return false;
    }
    for (const auto& [name, entry] : doc->members) {
        std::vector<std::shared_ptr<AudioClip>> clips;
        // An object with a "clips" member is a list of alternatives. Anything else goes to
        // MakeClip as a single entry, and MakeClip reports a value that is not an object.
        const JsonNode* list = entry.kind == JsonNode::Kind::Object ? entry.Member("clips") : nullptr;
        if (list) {
            if (list->kind != JsonNode::Kind::Array || list->items.empty()) {
                Log::Warning(std::string(fileName) + ": sound \"" + name + "\": \"clips\" is a list of clip entries");
                continue;
            }
            for (std::size_t i = 0; i < list->items.size(); ++i)
                if (auto clip = MakeClip(list->items[i], name + "#" + std::to_string(i + 1), assetsRoot, fileName))
                    clips.push_back(std::move(clip));
        } else if (auto clip = MakeClip(entry, name, assetsRoot, fileName)) {
            clips.push_back(std::move(clip));
        }
        // No name is ever stored with an empty list; Find relies on this when it takes front().
        // Loads add up: a name from an earlier load stays, and it is replaced only when its new
        // entry gave at least one clip.
        if (!clips.empty())
            _sounds[name] = std::move(clips);
    }
    PrepareInBackground();
    return true;
}

const std::vector<std::shared_ptr<AudioClip>>& SoundLibrary::Clips(std::string_view name) const
{
    if (auto it = _sounds.find(name); it != _sounds.end())
        return it->second;
    Log::Warning("Unknown sound name: " + std::string(name));
    return NoClips();
}

// The whole name is tried first, so a manifest key that itself contains "#" wins over reading it
// as a variant. After that the last "#" splits the sound's name from its place.
std::shared_ptr<AudioClip> SoundLibrary::Find(std::string_view name) const
{
    if (auto it = _sounds.find(name); it != _sounds.end())
        return it->second.front();
    const auto hash = name.rfind('#');
    if (hash == std::string_view::npos || hash + 1 >= name.size())
        return nullptr;
    auto it = _sounds.find(name.substr(0, hash));
    if (it == _sounds.end())
        return nullptr;
    std::size_t place = 0;
    for (char c : name.substr(hash + 1)) {
        // Testing place before it grows stops a long run of digits from overflowing. With two
        // clips, "#12" reaches 12 and fails the range check below, while "#123" stops here at its
        // third digit.
        if (c < '0' || c > '9' || place > it->second.size())
            return nullptr;
        place = place * 10 + std::size_t(c - '0');
    }
    // Places count from 1, so "#2" takes index 1 and "#0" gives null.
    return place >= 1 && place <= it->second.size() ? it->second[place - 1] : nullptr;
}

std::shared_ptr<AudioClip> SoundLibrary::Clip(std::string_view name) const
{
    if (auto clip = Find(name))
        return clip;
    Log::Warning("Unknown sound name: " + std::string(name));
    return nullptr;
}

bool SoundLibrary::Has(std::string_view name) const { return Find(name) != nullptr; }

// Each name returned for a known sound can be passed back to Clip, because Find reads the same "#"
// form, counted from 1.
std::vector<std::string> SoundLibrary::VariantNames(std::string_view name) const
{
    auto it = _sounds.find(name);
    if (it == _sounds.end() || it->second.size() == 1)
        return {std::string(name)};
    std::vector<std::string> names;
    for (std::size_t i = 1; i <= it->second.size(); ++i)
        names.push_back(std::string(name) + "#" + std::to_string(i));
    return names;
}

// Names come out in the map's sorted order, one per sound, without the variants.
std::vector<std::string> SoundLibrary::Names() const
{
    std::vector<std::string> names;
    for (const auto& [name, clips] : _sounds)
        names.push_back(name);
    return names;
}

} // namespace engine
