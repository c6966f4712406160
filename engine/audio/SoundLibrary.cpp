// Abracadino — every sound the game plays, by name, from the manifest "Audio/sounds.json".
#include "engine/audio/SoundLibrary.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "engine/audio/SynthEffects.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

// The manifest nests objects in arrays in objects, which the flat settings reader does not
// keep; this reader does, and stays private to the sound library.
struct Json {
    // Kind tells which one of the fields below holds the value; the others keep their defaults.
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0.0;
    std::string text;
    std::vector<Json> items;
    // A named member; a pair of an incomplete type would not be allowed here.
    struct Named;
    std::vector<Named> members;

    const Json* Member(std::string_view name) const;
};

struct Json::Named {
    std::string first;
    Json second;
};

// Searches from the back, so the last of two equal names wins: {"gain":1,"gain":0.5} reads 0.5. A
// value that isn't an object has no members and gives null.
const Json* Json::Member(std::string_view name) const
{
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        if (it->first == name)
            return &it->second;
    return nullptr;
}

// A recursive-descent reader: each method starts at _pos, moves it past what it read, and returns
// false once Fail has noted a reason. It holds only a view, so the text must outlive it.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : _text(text) {}

    // Good for one call per reader, as _pos and _error are not reset.
    std::optional<Json> Document(std::string& error)
    {
        Json value;
        // The comma expression skips trailing space first, so a final line break is fine but a
        // second value after the document is an error.
        if (!Value(value, 0) || (SkipSpace(), _pos != _text.size())) {
            if (_error.empty())
                _error = "unexpected text after the document";
            error = Where() + ": " + _error;
            return std::nullopt;
        }
        return value;
    }

private:
    // Bounds the recursion, so a manifest of endless brackets ends in an error instead of using up
    // the stack. The outermost value has depth 0, and one at depth 33 is refused.
    static constexpr int MaxDepth = 32;

    std::string Where() const
    {
        int line = 1, column = 1;
        for (std::size_t i = 0; i < _pos && i < _text.size(); ++i) {
            if (_text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(column);
    }
    // Keeps the first reason, the one nearest the trouble, and returns false so that callers can
    // fail in one statement.
    bool Fail(const char* why)
    {
        if (_error.empty())
            _error = why;
        return false;
    }
    void SkipSpace()
    {
        while (_pos < _text.size() && (_text[_pos] == ' ' || _text[_pos] == '\t' || _text[_pos] == '\n' || _text[_pos] == '\r'))
            ++_pos;
    }
    // Compares only the word's own length: "truex" passes here, and the caller then fails on the
    // "x".
    bool Literal(std::string_view word)
    {
        if (_text.substr(_pos, word.size()) != word)
            return Fail("unknown word");
        _pos += word.size();
        return true;
    }
    // The first character decides the kind. Space before the value is skipped here; space after it
    // is left to the caller.
    bool Value(Json& out, int depth)
    {
        if (depth > MaxDepth)
            return Fail("nested too deeply");
        SkipSpace();
        if (_pos >= _text.size())
            return Fail("document ends early");
        const char c = _text[_pos];
        switch (c) {
        case '{': return Object(out, depth);
        case '[': return Array(out, depth);
        // The kind is set before the text is known to be good. That does no harm, since any
        // failure makes Document drop the whole tree.
        case '"': out.kind = Json::Kind::String; return String(out.text);
        case 't': out.kind = Json::Kind::Bool; out.boolean = true; return Literal("true");
        case 'f': out.kind = Json::Kind::Bool; out.boolean = false; return Literal("false");
        case 'n': out.kind = Json::Kind::Null; return Literal("null");
        // Whatever starts no other kind lands here too, and Number reports "expected a value" when
        // it finds no digits or sign.
        default: return Number(out);
        }
    }
    bool Object(Json& out, int depth)
    {
        out.kind = Json::Kind::Object;
        ++_pos;
        SkipSpace();
        // The empty object is settled before the loop, because the loop wants a member each time
        // round. That is also why {"a":1,} is refused: after the comma a name must follow.
        if (_pos < _text.size() && _text[_pos] == '}') {
            ++_pos;
            return true;
        }
        while (true) {
            SkipSpace();
            std::string name;
            if (_pos >= _text.size() || _text[_pos] != '"')
                return Fail("expected a member name");
            if (!String(name))
                return false;
            SkipSpace();
            if (_pos >= _text.size() || _text[_pos] != ':')
                return Fail("expected ':'");
            ++_pos;
            Json value;
            if (!Value(value, depth + 1))
                return false;
            // Repeated names are all kept, in file order; Member picks among them.
            out.members.push_back(Json::Named{std::move(name), std::move(value)});
            SkipSpace();
            if (_pos < _text.size() && _text[_pos] == ',') {
                ++_pos;
                continue;
            }
            if (_pos < _text.size() && _text[_pos] == '}') {
                ++_pos;
                return true;
            }
            return Fail("expected ',' or '}'");
        }
    }
    bool Array(Json& out, int depth)
    {
        out.kind = Json::Kind::Array;
        ++_pos;
        SkipSpace();
        // As with objects, only a bracket right after the opening one may close an empty list;
        // after a comma a value must follow, so [1,] fails.
        if (_pos < _text.size() && _text[_pos] == ']') {
            ++_pos;
            return true;
        }
        while (true) {
            Json value;
            if (!Value(value, depth + 1))
                return false;
            out.items.push_back(std::move(value));
            SkipSpace();
            if (_pos < _text.size() && _text[_pos] == ',') {
                ++_pos;
                continue;
            }
            if (_pos < _text.size() && _text[_pos] == ']') {
                ++_pos;
                return true;
            }
            return Fail("expected ',' or ']'");
        }
    }
    // Writes a code point as one to four bytes, six bits in each byte after the first. U+00E9
    // gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
    static void Utf8(std::string& out, uint32_t cp)
    {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    bool Hex4(uint32_t& out)
    {
        // Checked once for all four digits, so the loop can index without looking at the end
        // again.
        if (_pos + 4 > _text.size())
            return Fail("short \\u escape");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = _text[_pos++];
            out <<= 4;
            if (h >= '0' && h <= '9')
                out |= uint32_t(h - '0');
            else if (h >= 'a' && h <= 'f')
                out |= uint32_t(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                out |= uint32_t(h - 'A' + 10);
            else
                return Fail("bad \\u escape");
        }
        return true;
    }
    // Enters on the opening quote and leaves just past the closing one. Bytes outside escapes are
    // copied as they are, so UTF-8 text passes through unchanged.
    bool String(std::string& out)
    {
        ++_pos;   // the opening quote
        while (_pos < _text.size()) {
            const char c = _text[_pos++];
            if (c == '"')
                return true;
            // The cast matters where char is signed: the bytes of "é" would be negative there and
            // be refused as control characters.
            if (uint8_t(c) < 0x20)
                return Fail("control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last character leaves the loop and ends as "string not closed".
            if (_pos >= _text.size())
                break;
            const char e = _text[_pos++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                uint32_t cp;
                if (!Hex4(cp))
                    return false;
                if (cp >= 0xD800 && cp < 0xDC00 && _text.substr(_pos, 2) == "\\u") {
                    _pos += 2;
                    uint32_t low;
                    if (!Hex4(low))
                        return false;
                    // When the second escape isn't a low half, both are used up and a single
                    // replacement character stands for them.
                    cp = (low >= 0xDC00 && low < 0xE000) ? 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00) : 0xFFFD;
                } else if (cp >= 0xD800 && cp < 0xE000) {
                    // A half on its own is no character and has no valid UTF-8 form, so it becomes
                    // the replacement character too.
                    cp = 0xFFFD;
                }
                Utf8(out, cp);
                break;
            }
            default: return Fail("bad escape");
            }
        }
        return Fail("string not closed");
    }
    bool Number(Json& out)
    {
        const std::size_t start = _pos;
        if (_pos < _text.size() && _text[_pos] == '-')
            ++_pos;
        // Gathers every character a number could hold without checking their order; strtod below
        // judges the whole.
        while (_pos < _text.size() && std::string_view("0123456789.eE+-").find(_text[_pos]) != std::string_view::npos)
            ++_pos;
        // A copy, because strtod needs a terminating zero and a view has none.
        const std::string token(_text.substr(start, _pos - start));
        if (token.empty() || token == "-")
            return Fail("expected a value");
        char* end = nullptr;
        const double v = std::strtod(token.c_str(), &end);
        // strtod must use the whole token, so "1-2" and "1e" fail. A number too large for a
        // double, such as 1e999, comes back infinite and is refused as well.
        if (end != token.c_str() + token.size() || !std::isfinite(v))
            return Fail("bad number");
        out.kind = Json::Kind::Number;
        out.number = v;
        return true;
    }

    std::string_view _text;
    std::size_t _pos = 0;
    std::string _error;
};

// A missing member gives the fallback; one of the wrong kind gives nothing and clears ok. As ok is
// never set back to true, the caller can read several members and check once.
std::optional<double> NumberMember(const Json& entry, std::string_view name, double fallback, bool& ok)
{
    const Json* v = entry.Member(name);
    if (!v)
        return fallback;
    if (v->kind != Json::Kind::Number) {
        ok = false;
        return std::nullopt;
    }
    return v->number;
}

// One clip entry; null (after a log line) when it cannot be made.
std::shared_ptr<AudioClip> MakeClip(const Json& entry, const std::string& clipName, const std::filesystem::path& root,
                                    std::string_view fileName)
{
    auto bad = [&](const std::string& why) {
        Log::Warning(std::string(fileName) + ": sound \"" + clipName + "\": " + why);
        return nullptr;
    };
    if (entry.kind != Json::Kind::Object)
        return bad("an entry is an object");
    bool ok = true;
    const auto gain = NumberMember(entry, "gain", 1.0, ok);
    const auto pitch = NumberMember(entry, "pitch", 1.0, ok);
    const Json* loop = entry.Member("loop");
    // Must come before gain and pitch are dereferenced below: they are empty exactly when ok is
    // false.
    if (!ok || (loop && loop->kind != Json::Kind::Bool))
        return bad("\"gain\" and \"pitch\" are numbers, \"loop\" is true or false");

    const Json* midi = entry.Member("midi");
    const Json* synth = entry.Member("synth");
    std::shared_ptr<AudioClip> clip;
    // With both members given as strings, "midi" wins. A "midi" of another kind is passed over and
    // "synth" gets its turn.
    if (midi && midi->kind == Json::Kind::String) {
        const std::filesystem::path path = root / midi->text;
        clip = AudioClip::LoadMidi(clipName, path.string());
        if (!clip)
            return bad("MIDI file " + midi->text + " could not be read");
    } else if (synth && synth->kind == Json::Kind::String) {
        // Pitch is used only here; on a MIDI entry it is checked but has no effect.
        clip = AudioClip::FromSynth(clipName, synth->text, float(*pitch));
        if (!clip)
            return bad("no made effect is called \"" + synth->text + "\"");
    } else {
        return bad("needs \"midi\" (a file) or \"synth\" (a recipe)");
    }
    clip->SetGain(float(*gain));
    // The pointer is tested first because "loop" may be missing, which means false.
    clip->SetLoopByDefault(loop && loop->boolean);
    return clip;
}

const std::vector<std::shared_ptr<AudioClip>>& NoClips()
{
    // Clips returns a reference, so its empty answer must be an object that outlives the call.
    static const std::vector<std::shared_ptr<AudioClip>> none;
    return none;
}

} // namespace

// Destroying a std::thread that is still joinable ends the program, so this waits until the worker
// has made its last clip.
SoundLibrary::~SoundLibrary()
{
    if (_preparer.joinable())
        _preparer.join();
}

void SoundLibrary::PrepareInBackground()
{
    // Assigning over a joinable thread would end the program as well, so a second load first waits
    // for the first one's worker.
    if (_preparer.joinable())
        _preparer.join();
    // The worker gets its own list of shared pointers and doesn't touch _sounds. A later load may
    // replace entries while the clips in work stay alive.
    std::vector<std::shared_ptr<AudioClip>> made;
    for (const auto& [name, clips] : _sounds)
        for (const auto& clip : clips)
            if (clip->GetKind() == AudioClip::Kind::Samples)
                made.push_back(clip);
    // Samples() makes each clip once; a play that needs one first simply waits for it.
    _preparer = std::thread([made = std::move(made)] {
        for (const auto& clip : made)
            clip->Samples();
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

// Returns false only when the document as a whole is unusable, and then _sounds is unchanged. A
// bad entry costs a warning and is skipped, so true doesn't promise that every sound was loaded. A
// further call adds to what is there.
bool SoundLibrary::LoadText(std::string_view json, const std::filesystem::path& assetsRoot, std::string_view fileName)
{
    std::string error;
    auto doc = JsonReader(json).Document(error);
    if (!doc) {
        Log::Error(std::string(fileName) + " is not valid JSON (" + error + "); no sounds loaded from it");
        return false;
    }
    if (doc->kind != Json::Kind::Object) {
        Log::Error(std::string(fileName) + ": the manifest is one object of sound names; no sounds loaded from it");
        return false;
    }
    for (const auto& [name, entry] : doc->members) {
        std::vector<std::shared_ptr<AudioClip>> clips;
        // An entry is either one clip itself or an object whose "clips" lists several for the same
        // name.
        const Json* list = entry.kind == Json::Kind::Object ? entry.Member("clips") : nullptr;
        if (list) {
            if (list->kind != Json::Kind::Array || list->items.empty()) {
                Log::Warning(std::string(fileName) + ": sound \"" + name + "\": \"clips\" is a list of clip entries");
                continue;
            }
            // Clips in a list are named by their place, from 1: "acierto#1", "acierto#2". If the
            // first can't be made, the second is still "#2", which matches the file when reading
            // the log.
            for (std::size_t i = 0; i < list->items.size(); ++i)
                if (auto clip = MakeClip(list->items[i], name + "#" + std::to_string(i + 1), assetsRoot, fileName))
                    clips.push_back(std::move(clip));
        } else if (auto clip = MakeClip(entry, name, assetsRoot, fileName)) {
            clips.push_back(std::move(clip));
        }
        // A name with no usable clip isn't entered, so Has says false for it and an older entry of
        // that name stays. Otherwise the new list replaces the old.
        if (!clips.empty())
            _sounds[name] = std::move(clips);
    }
    PrepareInBackground();
    return true;
}

// The reference points into _sounds and may go stale when a later load replaces that name. Every
// call with an unknown name logs; Has asks without logging.
const std::vector<std::shared_ptr<AudioClip>>& SoundLibrary::Clips(std::string_view name) const
{
    if (auto it = _sounds.find(name); it != _sounds.end())
        return it->second;
    Log::Warning("Unknown sound name: " + std::string(name));
    return NoClips();
}

// The first clip that could be made stands for the name; the other variants are reached through
// Clips. Null for an unknown name.
std::shared_ptr<AudioClip> SoundLibrary::Clip(std::string_view name) const
{
    const auto& clips = Clips(name);
    return clips.empty() ? nullptr : clips.front();
}

bool SoundLibrary::Has(std::string_view name) const { return _sounds.find(name) != _sounds.end(); }

std::vector<std::string> SoundLibrary::Names() const
{
    std::vector<std::string> names;
    for (const auto& [name, clips] : _sounds)
        names.push_back(name);
    return names;
}

} // namespace engine
