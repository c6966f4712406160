// Abracadino — open fonts by file, size and outline, shared by every text of the renderer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

class FontCache {
public:
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font at that em size in pixels, drawing an outline of outlinePx when > 0; nullptr when the
    // file cannot be opened (logged once per file). Pointers stay valid until the next Trim.
    TTF_Font* Get(const std::string& path, int pixelSize, int outlinePx = 0);
    // The colour emoji font at its one bitmap strike.
    TTF_Font* Emoji();
    // SDL_ttf keeps every glyph it has drawn; a colour emoji's is a full-colour picture (about
    // 35 KiB), drawn once into the atlas and never again, so they go after each use.
    void ForgetEmojiGlyphs();
    // Closes the fonts used least recently when more than a handful (or more than `keep`) are
    // open; call between frames.
    void Trim(size_t keep = SIZE_MAX);
    // Closes every letter font (each holds about 230 KiB of face and shaping tables; opening
    // one again takes 0.3 ms), keeping the emoji font (10 ms to open); call between frames.
    void CloseLetterFonts();

private:
    using Key = std::tuple<std::string, int, int>;
    struct Entry {
        TTF_Font* font = nullptr;
        uint64_t lastUse = 0;
    };
    // A font file's bytes, mapped from disk where the system can (only the pages FreeType and
    // the shaper read are in memory, and the system may drop them again), else read whole.
    struct FontFile {
        const uint8_t* data = nullptr;
        std::size_t size = 0;
        bool mapped = false;
        std::vector<uint8_t> bytes;
    };
    const FontFile* FileBytes(const std::string& path);

    std::map<std::string, FontFile> _files;  // small font files, opened once
    std::set<std::string> _failed;
    std::map<Key, Entry> _fonts;
    uint64_t _clock = 0;
    bool _ttfReady = false;
};

} // namespace engine::sdl
