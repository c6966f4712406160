// Abracadino — open fonts by file, size and outline, shared by every text of the renderer.
#include "engine/render/sdl/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#ifdef __unix__
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "engine/core/Log.h"
#include "engine/render/FontTable.h"

namespace engine::sdl {
namespace {

// Text sizes animate (the letter wheel grows its letters), so a few sizes per font stay open.
// Each costs about 230 KiB (its face and its shaping tables), and opening one again 0.3 ms;
// every font closes when a scene changes.
constexpr size_t MaxOpenFonts = 16;
// Letter fonts (under 1 MB) are mapped once and opened from there at each size; the 11 MB emoji
// font is opened once, from disk, so FreeType reads only the pictures in use.
constexpr uintmax_t MaxFileInMemory = 2u << 20;
// Noto Color Emoji has a single strike; any size selects it.
constexpr int EmojiStrikeSize = 109;

} // namespace

FontCache::FontCache()
{
    _ttfReady = TTF_Init() == 0;
    if (!_ttfReady)
        Log::Error(std::string("Renderer: SDL_ttf cannot start: ") + TTF_GetError() + "; texts stay empty");
}

FontCache::~FontCache()
{
    for (auto& [key, entry] : _fonts)
        TTF_CloseFont(entry.font);
    _fonts.clear();
    if (_ttfReady)
        TTF_Quit();
#ifdef __unix__
    for (auto& [path, file] : _files)
        if (file.mapped)
            munmap(const_cast<uint8_t*>(file.data), file.size);
#endif
}

const FontCache::FontFile* FontCache::FileBytes(const std::string& path)
{
    if (auto it = _files.find(path); it != _files.end())
        return &it->second;
    FontFile file;
#ifdef __unix__
    if (const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        struct stat info{};
        if (fstat(fd, &info) == 0 && info.st_size > 0) {
            void* at = mmap(nullptr, std::size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (at != MAP_FAILED) {
                file.data = static_cast<const uint8_t*>(at);
                file.size = std::size_t(info.st_size);
                file.mapped = true;
            }
        }
        close(fd);
    }
#endif
    if (!file.mapped) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return nullptr;
        file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        file.bytes.shrink_to_fit();
        file.data = file.bytes.data();
        file.size = file.bytes.size();
    }
    if (file.size == 0)
        return nullptr;
    return &(_files[path] = std::move(file));
}

TTF_Font* FontCache::Get(const std::string& path, int pixelSize, int outlinePx)
{
    if (!_ttfReady || _failed.count(path))
        return nullptr;
    Key key{path, pixelSize, outlinePx};
    if (auto it = _fonts.find(key); it != _fonts.end()) {
        it->second.lastUse = ++_clock;
        return it->second.font;
    }
    TTF_Font* font = nullptr;
    std::error_code error;
    const auto fileSize = std::filesystem::file_size(path, error);
    if (!error && fileSize > MaxFileInMemory)
        font = TTF_OpenFont(path.c_str(), pixelSize);
    else if (const FontFile* file = FileBytes(path))
        font = TTF_OpenFontRW(SDL_RWFromConstMem(file->data, int(file->size)), 1, pixelSize);
    if (!font) {
        Log::Error("Renderer: cannot open the font " + path + ": " + TTF_GetError());
        _failed.insert(path);
        return nullptr;
    }
    if (outlinePx > 0)
        TTF_SetFontOutline(font, outlinePx);
    _fonts[key] = {font, ++_clock};
    return font;
}

TTF_Font* FontCache::Emoji() { return Get(FontTable::EmojiPath(), EmojiStrikeSize); }

void FontCache::ForgetEmojiGlyphs()
{
    // Setting the size empties the font's glyph cache; the one strike stays selected.
    if (auto it = _fonts.find(Key{FontTable::EmojiPath(), EmojiStrikeSize, 0}); it != _fonts.end())
        TTF_SetFontSize(it->second.font, EmojiStrikeSize);
}

void FontCache::Trim(size_t keep)
{
    while (_fonts.size() > std::min(keep, MaxOpenFonts)) {
        auto oldest = std::min_element(_fonts.begin(), _fonts.end(), [](const auto& x, const auto& y) {
            return x.second.lastUse < y.second.lastUse;
        });
        TTF_CloseFont(oldest->second.font);
        _fonts.erase(oldest);
    }
}

void FontCache::CloseLetterFonts()
{
    const std::string emoji = FontTable::EmojiPath();
    for (auto it = _fonts.begin(); it != _fonts.end();) {
        if (std::get<0>(it->first) == emoji) {
            ++it;
            continue;
        }
        TTF_CloseFont(it->second.font);
        it = _fonts.erase(it);
    }
}

} // namespace engine::sdl
