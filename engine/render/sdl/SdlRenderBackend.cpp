// Abracadino — the SDL renderer: a window on the accelerated renderer, or an off-screen surface.
#include "engine/render/sdl/SdlRenderBackend.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/sdl/ShapePainter.h"
#include "engine/resources/Resources.h"

namespace engine {

std::unique_ptr<RenderBackend> CreateSdlRenderBackend(const RenderOptions& options)
{
    return sdl::SdlRenderBackend::Create(options);
}

namespace sdl {
namespace {
// Each apple of a number picture ("apples:N"), in pixels of the picture.
constexpr int ApplePx = 96;

// Text ids carry this bit so they never collide with registered images; painted groups the next.
constexpr SpriteId TextIdBit = 0x80000000u;
constexpr SpriteId BakeIdBit = 0x40000000u;
// A painted column out of sight for this many frames gives its texture back (painted again when
// it comes back): only what is on screen holds pixels.
constexpr long long BakeKeepFrames = 30;
constexpr int MaxBakePx = 4096;
// 1024² pages (4 MiB each) opened as needed: a scene pays for the pictures it uses, where one
// 2048² page would cost 16 MiB up front. About 45 emoji at their full strike fit a page.
constexpr int PreferredPageSize = 1024;

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Width and height from a PNG header, without decoding the image.
bool PngSize(const std::string& path, int& width, int& height)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header))
        return false;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(header, signature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0)
        return false;
    auto be32 = [&](int at) {
        return int(uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 | uint32_t(header[at + 2]) << 8 |
                   uint32_t(header[at + 3]));
    };
    width = be32(16);
    height = be32(20);
    return width > 0 && height > 0;
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

template <typename T>
void HashInto(size_t& seed, const T& value)
{
    seed ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

void HashColor(size_t& seed, Color c)
{
    HashInto(seed, c.r), HashInto(seed, c.g), HashInto(seed, c.b), HashInto(seed, c.a);
}

} // namespace

size_t TextRequestHash::operator()(const TextRequest& r) const
{
    size_t seed = std::hash<std::string>{}(r.text);
    HashInto(seed, r.font);
    HashInto(seed, r.pixelSize);
    HashColor(seed, r.color);
    HashInto(seed, int(r.align));
    HashInto(seed, r.maxWidthPx);
    HashInto(seed, r.lineSpacing);
    HashInto(seed, r.outlinePx);
    HashColor(seed, r.outlineColor);
    return seed;
}

std::string SdlRenderBackend::AssetsDir() { return Resources::Root().string(); }

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::Create(const RenderOptions& options)
{
    std::unique_ptr<SdlRenderBackend> backend(new SdlRenderBackend());
    const int width = std::max(1, options.width), height = std::max(1, options.height);
    if (options.window) {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                Log::Error(std::string("Renderer: SDL video cannot start, so there is no window: ") + SDL_GetError());
                return nullptr;
            }
            backend->_ownsVideo = true;
        }
        // Without a GPU, Mesa's llvmpipe fills pixels with a thread per core; on these machines
        // more than two cost CPU and memory (each its own tiles) and barely shorten a frame.
        // Set before the first OpenGL context; a value the user gave stays.
        setenv("LP_NUM_THREADS", "2", 0);
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.fullscreen)
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        backend->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                            width, height, flags);
        if (!backend->_window) {
            Log::Error(std::string("Renderer: cannot open a window: ") + SDL_GetError());
            return nullptr;
        }
        // (SDL's OpenGL renderer keeps its GLSL programs: without them it would keep 9 MiB less of
        // Mesa's compiler, but painted groups, drawn into textures, come out wrong.)
        // No vsync flag: the engine paces frames itself and skips frames that did not change.
        backend->_renderer = SDL_CreateRenderer(backend->_window, -1, SDL_RENDERER_ACCELERATED);
        if (!backend->_renderer)
            backend->_renderer = SDL_CreateRenderer(backend->_window, -1, 0);
        if (!backend->_renderer) {
            Log::Error(std::string("Renderer: the window has no renderer: ") + SDL_GetError());
            return nullptr;
        }
        backend->_eagerUploads = true;
        // Painted groups need textures that can be drawn into and premultiplied blending, which
        // the accelerated renderers have (the software one does not).
        backend->_paintMode = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                         SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                         SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        backend->_compositeMode = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                             SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                             SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        if (SDL_Texture* probe = SDL_CreateTexture(backend->_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, 4, 4)) {
            backend->_canBake = SDL_SetTextureBlendMode(probe, backend->_paintMode) == 0 &&
                                SDL_SetTextureBlendMode(probe, backend->_compositeMode) == 0;
            SDL_DestroyTexture(probe);
        }
        // Each of these draws the same pixels for less work; =0 measures what it saves.
        if (const char* env = std::getenv("ABRA_RENDER_NEAREST"); env && std::string_view(env) == "0")
            backend->_nearestWhenExact = false;
        if (const char* env = std::getenv("ABRA_RENDER_PREMULTIPLIED"); !(env && std::string_view(env) == "0"))
            backend->_geometry.SetPremultiplyFlat(SDL_SetRenderDrawBlendMode(backend->_renderer, backend->_compositeMode) == 0);
        if (const char* env = std::getenv("ABRA_RENDER_CACHE"); env && std::string_view(env) == "0")
            backend->_canBake = false;  // for measuring what the painted groups save
        // Large pictures drawn only where they have ink; ABRA_RENDER_INK=0 measures what that saves.
        const char* ink = std::getenv("ABRA_RENDER_INK");
        backend->SetCutToInk(!(ink && std::string_view(ink) == "0"));
    } else {
        backend->_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
        if (backend->_surface)
            backend->_renderer = SDL_CreateSoftwareRenderer(backend->_surface);
        if (!backend->_renderer) {
            Log::Error(std::string("Renderer: cannot make the off-screen surface: ") + SDL_GetError());
            return nullptr;
        }
    }
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        Log::Warning(std::string("Renderer: SDL_image has no PNG support: ") + IMG_GetError());

    SDL_RendererInfo info{};
    SDL_GetRendererInfo(backend->_renderer, &info);
    int pageSize = PreferredPageSize;
    if (info.max_texture_width > 0)
        pageSize = std::min(pageSize, info.max_texture_width);
    if (info.max_texture_height > 0)
        pageSize = std::min(pageSize, info.max_texture_height);
    backend->_atlas = std::make_unique<TextureAtlas>(backend->_renderer, pageSize, true);
    backend->_layout = std::make_unique<TextLayout>(backend->_fonts);
    const bool software = info.name && std::string_view(info.name) == "software";
    backend->_geometry.SetSnapSlicesToPixels(software);
    // The software renderer copies axis-aligned quads in whole texels: a picture cut into parts
    // cannot line up there.
    if (software)
        backend->SetCutToInk(false);
    Log::Info(std::string("Renderer: ") + (options.window ? "window" : "off-screen") + " " + std::to_string(width) +
              "x" + std::to_string(height) + " on " + (info.name ? info.name : "?"));
    return backend;
}

SdlRenderBackend::~SdlRenderBackend()
{
    if (_codeLetter.joinable())
        _codeLetter.join();
    for (auto& [id, text] : _texts)
        if (text.texture)
            SDL_DestroyTexture(text.texture);
    for (SDL_Texture* texture : _released)
        SDL_DestroyTexture(texture);
    for (auto& [id, bake] : _bakes)
        if (bake.texture)
            SDL_DestroyTexture(bake.texture);
    for (SpriteEntry& entry : _sprites)
        if (entry.ownTexture)
            SDL_DestroyTexture(entry.ownTexture);
    if (_placeholderTexture)
        SDL_DestroyTexture(_placeholderTexture);
    _atlas.reset();
    if (_renderer)
        SDL_DestroyRenderer(_renderer);
    if (_window)
        SDL_DestroyWindow(_window);
    if (_surface)
        SDL_FreeSurface(_surface);
    if (_ownsVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int SdlRenderBackend::OutputWidth() const
{
    int w = 0, h = 0;
    if (_surface)
        return _surface->w;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    return w;
}

int SdlRenderBackend::OutputHeight() const
{
    int w = 0, h = 0;
    if (_surface)
        return _surface->h;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    return h;
}

// --- Images -----------------------------------------------------------------------------------

SpriteId SdlRenderBackend::Sprite(std::string_view key)
{
    std::string name(key);
    if (auto it = _spriteIds.find(name); it != _spriteIds.end())
        return it->second;
    SpriteEntry entry;
    entry.key = name;
    if (StartsWith(key, "emoji:")) {
        entry.source = Source::Emoji;
        entry.detail = name.substr(6);
    } else if (StartsWith(key, "shape:")) {
        entry.source = Source::Shape;
        entry.detail = name.substr(6);
    } else if (StartsWith(key, "apples:")) {
        // "apples:3": that many apples in rows of three, the picture of a number.
        entry.source = Source::Apples;
        entry.detail = name.substr(7);
    } else {
        entry.source = Source::File;
        entry.detail = !name.empty() && name[0] == '/' ? name : AssetsDir() + "/" + name;
    }
    Describe(entry);
    _sprites.push_back(std::move(entry));
    SpriteId id = SpriteId(_sprites.size());
    _spriteIds.emplace(std::move(name), id);
    // Right after a scene change the pictures are made as the first frame draws them, once
    // the old scene's have given their pages back.
    if (_eagerUploads && !_releaseUnused)
        MakeReady(_sprites.back());
    return id;
}

void SdlRenderBackend::UsePlaceholder(SpriteEntry& entry)
{
    entry.source = Source::Missing;
    entry.placeholder = true;
    entry.width = entry.height = 64;
    entry.ready = false;
}

// Finds the image's size without decoding pixels, so headless runs that never draw stay cheap.
void SdlRenderBackend::Describe(SpriteEntry& entry)
{
    switch (entry.source) {
    case Source::Shape:
        if (!ShapePainter::Size(entry.detail, entry.width, entry.height)) {
            Log::Warning("Renderer: unknown shape \"" + entry.detail + "\"; drawing a placeholder");
            UsePlaceholder(entry);
        }
        return;
    case Source::Emoji: {
        TTF_Font* font = _fonts.Emoji();
        size_t first = 0;
        Uint32 cp = 0;
        if (!entry.detail.empty()) {
            // The first code point decides whether the font has the picture at all.
            const unsigned char* s = reinterpret_cast<const unsigned char*>(entry.detail.data());
            int length = s[0] < 0x80 ? 1 : (s[0] >> 5) == 0x6 ? 2 : (s[0] >> 4) == 0xe ? 3 : 4;
            cp = length == 1 ? s[0] : s[0] & (0x7f >> length);
            for (int k = 1; k < length && size_t(k) < entry.detail.size(); ++k)
                cp = (cp << 6) | (s[k] & 0x3f);
            first = size_t(length);
        }
        int w = 0, h = 0;
        if (!font || first == 0 || !TTF_GlyphIsProvided32(font, cp) ||
            TTF_SizeUTF8(font, entry.detail.c_str(), &w, &h) != 0 || w <= 0 || h <= 0) {
            Log::Warning("Renderer: no emoji picture for \"" + entry.key + "\"; drawing a placeholder");
            UsePlaceholder(entry);
            return;
        }
        entry.width = w, entry.height = h;
        return;
    }
    case Source::File: {
        std::string path = entry.detail;
        // Resource paths may leave out the extension.
        if (!FileExists(path) && FileExists(path + ".png"))
            path += ".png";
        if (!FileExists(path)) {
            Log::Warning("Renderer: missing image \"" + entry.key + "\" (looked for " + entry.detail +
                         "); drawing a placeholder");
            UsePlaceholder(entry);
            return;
        }
        entry.detail = path;
        if (PngSize(path, entry.width, entry.height))
            return;
        // Not a PNG: decode once to learn the size and keep the pixels.
        MakeReady(entry);
        return;
    }
    case Source::Apples: {
        int n = std::atoi(entry.detail.c_str());
        if (n < 1 || n > 12) {
            Log::Warning("Renderer: cannot draw \"" + entry.key + "\"; drawing a placeholder");
            UsePlaceholder(entry);
            return;
        }
        int cols = std::min(n, 3), rows = (n + 2) / 3;
        entry.width = cols * ApplePx;
        entry.height = rows * ApplePx;
        return;
    }
    case Source::Missing: UsePlaceholder(entry); return;
    }
}

std::optional<AtlasRegion> SdlRenderBackend::Upload(const RgbaImage& image, SDL_Texture*& ownTexture)
{
    if (image.Empty())
        return std::nullopt;
    if (image.width <= _atlas->MaxEntryPx() && image.height <= _atlas->MaxEntryPx())
        if (auto region = _atlas->Add(image))
            return region;
    // Large pictures (backgrounds) get a texture of their own rather than filling a page.
    SDL_Texture* texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                             image.width, image.height);
    if (!texture) {
        Log::Error(std::string("Renderer: cannot create a texture: ") + SDL_GetError());
        return std::nullopt;
    }
    SDL_UpdateTexture(texture, nullptr, image.pixels.data(), image.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    ownTexture = texture;
    return AtlasRegion{texture, -1, 0, 0, 1, 1};
}

void SdlRenderBackend::MakeReady(SpriteEntry& entry)
{
    if (entry.ready)
        return;
    RgbaImage image;
    switch (entry.source) {
    case Source::Shape: image = ShapePainter::Paint(entry.detail); break;
    case Source::Emoji: {
        TTF_Font* font = _fonts.Emoji();
        SDL_Surface* surface = font ? TTF_RenderUTF8_Blended(font, entry.detail.c_str(), {255, 255, 255, 255}) : nullptr;
        _fonts.ForgetEmojiGlyphs();
        image = RgbaImage::FromSurface(surface);
        SDL_FreeSurface(surface);
        image.BleedIntoTransparent();
        break;
    }
    case Source::File: {
        SDL_Surface* surface = IMG_Load(entry.detail.c_str());
        image = RgbaImage::FromSurface(surface);
        SDL_FreeSurface(surface);
        if (image.Empty()) {
            Log::Warning("Renderer: cannot read the image \"" + entry.key + "\": " + IMG_GetError() +
                         "; drawing a placeholder");
            UsePlaceholder(entry);
            break;
        }
        entry.width = image.width, entry.height = image.height;
        if (image.width <= _atlas->MaxEntryPx() && image.height <= _atlas->MaxEntryPx())
            image.BleedIntoTransparent();
        break;
    }
    case Source::Apples: {
        TTF_Font* font = _fonts.Emoji();
        SDL_Surface* surface = font ? TTF_RenderUTF8_Blended(font, "🍎", {255, 255, 255, 255}) : nullptr;
        _fonts.ForgetEmojiGlyphs();
        RgbaImage apple = RgbaImage::FromSurface(surface);
        SDL_FreeSurface(surface);
        if (apple.Empty()) {
            UsePlaceholder(entry);
            break;
        }
        RgbaImage one = apple.Resized(ApplePx - 8, (ApplePx - 8) * apple.height / std::max(1, apple.width));
        int n = std::atoi(entry.detail.c_str());
        image = RgbaImage(entry.width, entry.height);
        for (int i = 0; i < n; ++i) {
            int row = i / 3, inRow = std::min(3, n - row * 3), col = i % 3;
            // Short last rows are centred, so the apples read as a tidy group.
            int x = (entry.width - inRow * ApplePx) / 2 + col * ApplePx + 4;
            int y = row * ApplePx + 4;
            image.CompositeOver(one, x, y);
        }
        image.BleedIntoTransparent();
        break;
    }
    case Source::Missing: break;
    }
    if (entry.source == Source::Missing) {
        // Every missing image shares one placeholder in the atlas.
        if (!_placeholderRegion)
            _placeholderRegion = Upload(ShapePainter::Placeholder(), _placeholderTexture);
        if (_placeholderRegion)
            entry.region = *_placeholderRegion;
        entry.ready = bool(_placeholderRegion);
        return;
    }
    if (auto region = Upload(image, entry.ownTexture)) {
        entry.region = *region;
        entry.region.opaque = image.Opaque();
        entry.region.plain = image.PlainWhite();
        entry.region.white = image.White();
        // Tall gradients only: a few rows are as cheap to draw from the texture.
        if (image.height >= 16 && image.width >= 2)
            if (std::vector<uint32_t> rows = image.RowColours(); !rows.empty())
                entry.gradient = std::make_shared<const Gradient>(Gradient::FromRows(rows));
        entry.region.gradient = entry.gradient.get();
        if (!entry.region.opaque && !entry.gradient)
            if (Silhouette shape = Silhouette::Of(image); !shape.bands.empty())
                entry.silhouette = std::make_shared<const Silhouette>(std::move(shape));
        entry.region.silhouette = entry.silhouette.get();
        entry.region.glow = entry.source == Source::Shape && ShapePainter::IsGlow(entry.detail);
        if (ShapeOutline outline; entry.source == Source::Shape && ShapePainter::Outline(entry.detail, 48, outline))
            entry.outline = std::make_shared<const ShapeOutline>(std::move(outline));
        entry.region.outline = entry.outline.get();
        entry.ready = true;
    } else {
        UsePlaceholder(entry);
        MakeReady(entry);
    }
}

SpriteInfo SdlRenderBackend::Info(SpriteId id) const
{
    if ((id & BakeIdBit) && !(id & TextIdBit)) {
        auto it = _bakes.find(id);
        return it == _bakes.end() ? SpriteInfo{} : SpriteInfo{it->second.width, it->second.height, false};
    }
    if (id & TextIdBit) {
        auto it = _texts.find(id);
        return it == _texts.end() ? SpriteInfo{} : SpriteInfo{it->second.width, it->second.height, false};
    }
    if (id == 0 || id > _sprites.size())
        return {};
    const SpriteEntry& entry = _sprites[id - 1];
    return {entry.width, entry.height, entry.placeholder};
}

// --- Texts ------------------------------------------------------------------------------------

SpriteId SdlRenderBackend::Text(const TextRequest& request)
{
    if (auto it = _textIds.find(request); it != _textIds.end()) {
        ++_texts[it->second].holders;
        return it->second;
    }
    LaidOutText layout = _layout->Layout(request);
    SpriteId id = TextIdBit | _nextText++;
    if (_nextText >= TextIdBit)
        _nextText = 1;
    _texts[id] = {request, layout.width, layout.height, 1, nullptr, nullptr};
    _textIds.emplace(request, id);
    return id;
}

void SdlRenderBackend::Release(SpriteId textId)
{
    auto it = _texts.find(textId);
    if (it == _texts.end())
        return;
    if (--it->second.holders > 0)
        return;
    if (it->second.texture)
        _released.push_back(it->second.texture);
    _textIds.erase(it->second.request);
    _texts.erase(it);
}

Rect SdlRenderBackend::InkBounds(const TextRequest& request) { return TextLayout::Ink(_layout->Layout(request)); }

Vec2 SdlRenderBackend::MeasureText(const TextRequest& request)
{
    if (auto it = _textIds.find(request); it != _textIds.end()) {
        const TextEntry& text = _texts[it->second];
        return {float(text.width), float(text.height)};
    }
    LaidOutText layout = _layout->Layout(request);
    return {float(layout.width), float(layout.height)};
}

// --- Drawing ----------------------------------------------------------------------------------

bool SdlRenderBackend::Region(SpriteId id, AtlasRegion& region, int& widthPx, int& heightPx)
{
    if ((id & BakeIdBit) && !(id & TextIdBit)) {
        auto it = _bakes.find(id);
        if (it == _bakes.end() || !it->second.texture)
            return false;
        const BakeEntry& bake = it->second;
        // Drawn other than texel for pixel (turned), the box's own part of the texture.
        region = {bake.texture, -1, bake.content.x / float(bake.width), bake.content.y / float(bake.height),
                  (bake.content.x + bake.content.w) / float(bake.width), (bake.content.y + bake.content.h) / float(bake.height)};
        region.solidX0 = bake.solid.x / float(bake.width), region.solidX1 = (bake.solid.x + bake.solid.w) / float(bake.width);
        region.solidY0 = bake.solid.y / float(bake.height), region.solidY1 = (bake.solid.y + bake.solid.h) / float(bake.height);
        region.premultiplied = region.pixelExact = true;
        region.shownX1 = bake.shownWidth > 0 ? bake.shownWidth / bake.area.w : 1;
        region.silhouette = bake.silhouette.get();
        widthPx = bake.width, heightPx = bake.height;
        return true;
    }
    if (id & TextIdBit) {
        auto it = _texts.find(id);
        if (it == _texts.end())
            return false;
        TextEntry& text = it->second;
        if (!text.texture && text.width > 0 && text.height > 0) {
            // Rasterised on first draw: headless logic that only measures never pays for pixels.
            RgbaImage image = _layout->Rasterise(_layout->Layout(text.request));
            if (!image.Empty()) {
                text.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                                 image.width, image.height);
                if (text.texture) {
                    SDL_UpdateTexture(text.texture, nullptr, image.pixels.data(), image.width * 4);
                    SDL_SetTextureBlendMode(text.texture, SDL_BLENDMODE_BLEND);
                    SDL_SetTextureScaleMode(text.texture, SDL_ScaleModeLinear);
                    // A title's letters leave much of its box empty: large texts are drawn only
                    // where they have ink.
                    if (image.width * image.height >= 128 * 128)
                        if (Silhouette shape = Silhouette::Of(image); !shape.bands.empty() && shape.saved > 0.1f)
                            text.silhouette = std::make_shared<const Silhouette>(std::move(shape));
                }
            }
        }
        if (!text.texture)
            return false;
        region = {text.texture, -1, 0, 0, 1, 1};
        region.silhouette = text.silhouette.get();
        widthPx = text.width, heightPx = text.height;
        return true;
    }
    if (id == 0 || id > _sprites.size())
        return false;
    SpriteEntry& entry = _sprites[id - 1];
    if (!entry.ready)
        MakeReady(entry);
    if (!entry.ready)
        return false;
    region = entry.region;
    widthPx = entry.width, heightPx = entry.height;
    return true;
}

AtlasRegion SdlRenderBackend::White(int page) { return _atlas->White(page); }

// --- Painted groups ---------------------------------------------------------------------------

SpriteId SdlRenderBackend::Bake(SpriteId id, const DrawList& commands, Rect area, float shownWidth)
{
    if (!_canBake || area.w <= 0 || area.h <= 0)
        return 0;
    auto it = _bakes.find(id);
    if (it == _bakes.end()) {
        id = BakeIdBit | _nextBake++;
        if (_nextBake >= BakeIdBit)
            _nextBake = 1;
        it = _bakes.emplace(id, BakeEntry{}).first;
    }
    BakeEntry& entry = it->second;
    entry.commands = commands;
    entry.area = area;
    entry.shownWidth = std::clamp(shownWidth, 0.0f, area.w);
    entry.dirty = true;
    return id;
}

void SdlRenderBackend::ReleaseBake(SpriteId id)
{
    auto it = _bakes.find(id);
    if (it == _bakes.end())
        return;
    if (it->second.texture)
        _released.push_back(it->second.texture);
    _bakes.erase(it);
}

int SdlRenderBackend::LiveBakes() const
{
    int n = 0;
    for (const auto& [id, bake] : _bakes)
        n += bake.texture != nullptr;
    return n;
}

long long SdlRenderBackend::BakedPixels() const
{
    long long n = 0;
    for (const auto& [id, bake] : _bakes)
        if (bake.texture)
            n += (long long)bake.width * bake.height;
    return n;
}

// Paints the groups this frame shows that have no texture at their drawn size yet, and lets go
// of the textures of groups long out of sight.
void SdlRenderBackend::PaintBakes(const DrawList& list, const View& view)
{
    ++_frame;
    if (_bakes.empty())
        return;
    for (const DrawCommand& c : list.commands) {
        if (c.kind != DrawKind::Sprite || !(c.sprite & BakeIdBit) || (c.sprite & TextIdBit))
            continue;
        auto it = _bakes.find(c.sprite);
        if (it == _bakes.end())
            continue;
        const Affine m = (c.space == DrawSpace::World ? view.worldToPixels : c.space == DrawSpace::Screen ? view.screenToPixels : Affine{}) *
                         c.transform;
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (Vec2 corner : {Vec2{-0.5f, -0.5f}, Vec2{0.5f, -0.5f}, Vec2{0.5f, 0.5f}, Vec2{-0.5f, 0.5f}}) {
            Vec2 p = m.Apply(corner);
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        if (x1 < 0 || y1 < 0 || x0 > float(view.outputW) || y0 > float(view.outputH))
            continue;  // out of sight: nothing to paint
        BakeEntry& entry = it->second;
        entry.lastSeen = _frame;
        // The box as drawn, in pixels, its corner where it falls between pixels now: drawn on
        // whole pixels, the picture then lands where its sprites would have been drawn (until it
        // moves on by a fraction of a pixel). A texel to spare for that fraction.
        SDL_FRect content{0, 0, std::hypot(m.a, m.b), std::hypot(m.c, m.d)};
        if (GeometryBuilder::Upright(m)) {
            const float left = m.tx - 0.5f * content.w, top = m.ty - 0.5f * content.h;
            content.x = left - std::round(left), content.y = top - std::round(top);
        }
        const int w = std::clamp(int(std::ceil(content.w - 1e-3f)) + 1, 1, MaxBakePx);
        const int h = std::clamp(int(std::ceil(content.h - 1e-3f)) + 1, 1, MaxBakePx);
        if (entry.dirty || !entry.texture || entry.width != w || entry.height != h)
            Paint(entry, w, h, content);
    }
    for (auto& [id, entry] : _bakes)
        if (entry.texture && _frame - entry.lastSeen > BakeKeepFrames) {
            _released.push_back(entry.texture);
            entry.texture = nullptr;
        }
}

void SdlRenderBackend::Paint(BakeEntry& entry, int width, int height, SDL_FRect content)
{
    // The group's picture changes under the same id: the frame is drawn whole.
    _damage.Invalidate();
    if (!entry.texture || entry.width != width || entry.height != height) {
        if (entry.texture)
            _released.push_back(entry.texture);
        entry.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, width, height);
        entry.width = width, entry.height = height;
        if (!entry.texture) {
            Log::Error(std::string("Renderer: cannot make a texture to paint a group into: ") + SDL_GetError());
            return;
        }
        // Drawn texel for pixel: the nearest texel is the exact one, and far cheaper to fetch.
        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeNearest);
    }
    // The group's box onto the texture, y up in the group, y down in the texture.
    const float sx = content.w / entry.area.w, sy = content.h / entry.area.h;
    entry.content = content;
    View view;
    view.outputW = width, view.outputH = height;
    view.viewport = {0, 0, float(width), float(height)};
    view.worldToPixels = {sx, 0, 0, -sy, content.x - entry.area.x * sx, content.y + (entry.area.y + entry.area.h) * sy};
    view.screenToPixels = view.worldToPixels;
    GeometryBuilder painter;
    painter.Build(entry.commands, view, *this);

    SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
    SDL_SetRenderTarget(_renderer, entry.texture);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
    SDL_RenderClear(_renderer);
    const std::vector<SDL_Vertex>& vertices = painter.Vertices();
    const std::vector<int>& indices = painter.Indices();
    for (const GeometryBatch& batch : painter.Batches()) {
        if (batch.indexCount == 0)
            continue;
        if (batch.texture)
            SDL_SetTextureBlendMode(batch.texture, batch.blended ? _paintMode : SDL_BLENDMODE_NONE);
        else
            SDL_SetRenderDrawBlendMode(_renderer, batch.blended ? _paintMode : SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(_renderer, batch.texture, vertices.data() + batch.firstVertex, batch.vertexCount,
                           indices.data() + batch.firstIndex, batch.indexCount);
    }
    // Whatever is drawn over an opaque rectangle stays opaque: that part needs no blending.
    entry.solid = {};
    entry.silhouette.reset();
    if (!painter.LargestOpaque(entry.solid)) {
        // A group with nothing opaque (a rainbow's arch) is drawn only where it has ink: read once
        // here, where it is painted, it spares blending its empty parts every frame.
        RgbaImage painted(width, height);
        if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, painted.pixels.data(), width * 4) == 0)
            if (Silhouette shape = Silhouette::Of(painted); !shape.bands.empty() && shape.saved > 0.1f)
                entry.silhouette = std::make_shared<const Silhouette>(std::move(shape));
    }
    SDL_SetRenderTarget(_renderer, previous);
    entry.dirty = false;
}

void SdlRenderBackend::BuildFrame(const DrawList& list, const View& view)
{
    auto start = std::chrono::steady_clock::now();
    PaintBakes(list, view);
    _geometry.Build(list, view, *this);
    _stats.commands = int(list.commands.size());
    _stats.batches = int(_geometry.Batches().size());
    _stats.vertices = int(_geometry.Vertices().size());
    _stats.triangles = int(_geometry.Indices().size() / 3);
    _stats.culled = _geometry.CulledCommands();
    _stats.covered = _geometry.CoveredCommands();
    _stats.trimmed = _geometry.TrimmedCommands();
    _stats.filledMpx = _geometry.FilledPixels() / 1e6;
    _stats.texturedMpx = (_geometry.FillByKind()[2] + _geometry.FillByKind()[3]) / 1e6;
    _stats.buildMs = MillisecondsSince(start);
    _lastView = view;
    _lastClear = list.clearColor;
}

std::string SdlRenderBackend::FillReport(const DrawList& list, int lines) const
{
    const std::vector<double>& fill = _geometry.CommandFill();
    std::vector<size_t> order;
    for (size_t i = 0; i < fill.size() && i < list.commands.size(); ++i)
        if (fill[i] > 0)
            order.push_back(i);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return fill[a] > fill[b]; });
    const std::array<double, 4>& kinds = _geometry.FillByKind();
    char head[160];
    std::snprintf(head, sizeof head, "flat opaque %.3f, flat blended %.3f, textured opaque %.3f, textured blended %.3f Mpx\n",
                  kinds[0] / 1e6, kinds[1] / 1e6, kinds[2] / 1e6, kinds[3] / 1e6);
    std::string out = head;
    for (size_t k = 0; k < order.size() && int(k) < lines; ++k) {
        const DrawCommand& c = list.commands[order[k]];
        std::string name = c.kind == DrawKind::Fill ? "fill" : c.kind == DrawKind::Line ? "line" : "?";
        if (c.kind == DrawKind::Sprite) {
            if ((c.sprite & BakeIdBit) && !(c.sprite & TextIdBit))
                name = "painted group " + std::to_string(c.sprite & ~BakeIdBit);
            else if (c.sprite & TextIdBit) {
                auto it = _texts.find(c.sprite);
                name = "text " + (it == _texts.end() ? std::string("?") : it->second.request.text.substr(0, 20));
            } else if (c.sprite > 0 && c.sprite <= _sprites.size())
                name = _sprites[c.sprite - 1].key;
        }
        const Affine& space = c.space == DrawSpace::World ? _lastView.worldToPixels : _lastView.screenToPixels;
        const Affine m = c.space == DrawSpace::Pixels ? c.transform : space * c.transform;
        const SpriteInfo info = c.kind == DrawKind::Sprite ? Info(c.sprite) : SpriteInfo{};
        const Vec2 p = m.Apply({-0.5f, -0.5f}), q = m.Apply({0.5f, 0.5f});
        char line[320];
        std::snprintf(line, sizeof line,
                      "%3zu %-32s %6.3f Mpx (%.3f textured blended, %d triangles) alpha %.2f layer %d/%d, %.0fx%.0f px of %dx%d%s at %.0f,%.0f-%.0f,%.0f\n",
                      order[k], name.c_str(), fill[order[k]] / 1e6, _geometry.CommandTexturedFill()[order[k]] / 1e6,
                      _geometry.CommandTriangles()[order[k]], double(c.color.a), int(c.sortingLayer),
                      int(c.orderInLayer), double(std::hypot(m.a, m.b)), double(std::hypot(m.c, m.d)), info.widthPx,
                      info.heightPx, std::fabs(m.b) + std::fabs(m.c) > 1e-3f ? " turned" : "",
                      double(std::min(p.x, q.x)), double(std::min(p.y, q.y)), double(std::max(p.x, q.x)),
                      double(std::max(p.y, q.y)));
        out += line;
    }
    return out;
}

void SdlRenderBackend::Draw(const SDL_Rect* area)
{
    const int outW = OutputWidth(), outH = OutputHeight();
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    const Rect& vp = _lastView.viewport;
    SDL_Rect viewport{int(std::lround(std::max(0.0f, vp.x))), int(std::lround(std::max(0.0f, vp.y))), 0, 0};
    viewport.w = std::max(0, int(std::lround(std::min(float(outW), vp.x + vp.w))) - viewport.x);
    viewport.h = std::max(0, int(std::lround(std::min(float(outH), vp.y + vp.h))) - viewport.y);
    auto u8 = [](float v) { return Uint8(std::clamp(int(v * 255.0f + 0.5f), 0, 255)); };
    const SDL_Color clear{u8(_lastClear.r), u8(_lastClear.g), u8(_lastClear.b), u8(_lastClear.a)};
    // Only part of the kept frame drawn again: every draw is cut to it, and so is the clear
    // (SDL's clear ignores the clip, a filled rectangle does not).
    SDL_Rect inView{};
    const bool viewInArea = area && SDL_IntersectRect(area, &viewport, &inView);
    if (area) {
        if (!_geometry.CoversOutput()) {
            SDL_RenderSetClipRect(_renderer, area);
            SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
            SDL_RenderFillRect(_renderer, area);
            SDL_SetRenderDrawColor(_renderer, clear.r, clear.g, clear.b, clear.a);
            if (viewInArea)
                SDL_RenderFillRect(_renderer, &inView);
        }
    } else if (_geometry.CoversOutput()) {
        // An opaque picture (a sky) covers every pixel: a clear would only be painted over.
    } else if (viewport.x == 0 && viewport.y == 0 && viewport.w == outW && viewport.h == outH) {
        // No letterbox: one clear to the scene's colour.
        SDL_SetRenderDrawColor(_renderer, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(_renderer);
    } else {
        // Letterbox bars are black; the scene's clear colour fills the viewport only.
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_RenderClear(_renderer);
        SDL_SetRenderDrawColor(_renderer, clear.r, clear.g, clear.b, clear.a);
        if (viewport.w > 0 && viewport.h > 0)
            SDL_RenderFillRect(_renderer, &viewport);
    }

    int clip = -1;
    const std::vector<SDL_Vertex>& vertices = _geometry.Vertices();
    const std::vector<int>& indices = _geometry.Indices();
    const std::vector<GeometryBatch>& batches = _geometry.Batches();
    if (area && _batchBoxes.size() != batches.size()) {
        // Where each batch's vertices lie: a batch wholly outside the area is not sent at all.
        _batchBoxes.clear();
        for (const GeometryBatch& batch : batches) {
            SDL_FRect box{0, 0, -1, -1};
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            for (int i = batch.firstVertex; i < batch.firstVertex + batch.vertexCount; ++i) {
                const SDL_FPoint p = vertices[size_t(i)].position;
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
            if (x1 >= x0)
                box = {x0, y0, x1 - x0, y1 - y0};
            _batchBoxes.push_back(box);
        }
    }
    for (size_t b = 0; b < batches.size(); ++b) {
        const GeometryBatch& batch = batches[b];
        if (batch.indexCount == 0)
            continue;
        if (area) {
            const SDL_FRect& box = _batchBoxes[b];
            if ((batch.clipped && !viewInArea) || box.w < 0 || box.x > float(area->x + area->w) + 1 ||
                box.y > float(area->y + area->h) + 1 || box.x + box.w < float(area->x) - 1 ||
                box.y + box.h < float(area->y) - 1)
                continue;
        }
        // Textures are shared by blended and opaque batches; SDL takes the mode as each draw is
        // queued. Flat colour (no texture) takes the renderer's mode.
        if (batch.texture)
            SDL_SetTextureBlendMode(batch.texture, !batch.blended         ? SDL_BLENDMODE_NONE
                                                   : batch.premultiplied ? _compositeMode
                                                                         : SDL_BLENDMODE_BLEND);
        else
            SDL_SetRenderDrawBlendMode(_renderer, !batch.blended         ? SDL_BLENDMODE_NONE
                                                  : batch.premultiplied ? _compositeMode
                                                                        : SDL_BLENDMODE_BLEND);
        if (batch.texture) {
            // A texture's filtering is its own state, not the draw's: what is queued is drawn
            // before it changes.
            SDL_ScaleMode mode = SDL_ScaleModeLinear;
            SDL_GetTextureScaleMode(batch.texture, &mode);
            const SDL_ScaleMode wanted = batch.nearest && _nearestWhenExact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
            if (mode != wanted) {
                SDL_RenderFlush(_renderer);
                SDL_SetTextureScaleMode(batch.texture, wanted);
            }
        }
        if (int(batch.clipped) != clip) {
            clip = int(batch.clipped);
            SDL_RenderSetClipRect(_renderer, batch.clipped ? (area ? &inView : &viewport) : area);
        }
        SDL_RenderGeometry(_renderer, batch.texture, vertices.data() + batch.firstVertex, batch.vertexCount,
                           indices.data() + batch.firstIndex, batch.indexCount);
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
}

void SdlRenderBackend::ReleaseUnused(const DrawList& list)
{
    std::vector<bool> drawn(_sprites.size() + 1, false);
    auto mark = [&](const DrawList& commands) {
        for (const DrawCommand& c : commands.commands)
            if (c.sprite > 0 && c.sprite <= _sprites.size())
                drawn[c.sprite] = true;
    };
    mark(list);
    for (const auto& [id, bake] : _bakes)
        mark(bake.commands);
    bool atlasHasUnused = false;
    for (size_t i = 0; i < _sprites.size(); ++i) {
        SpriteEntry& entry = _sprites[i];
        if (!entry.ready || entry.source == Source::Missing || drawn[i + 1])
            continue;
        if (entry.ownTexture) {
            _released.push_back(entry.ownTexture);
            entry.ownTexture = nullptr;
            entry.ready = false;
        } else if (entry.region.page >= 0) {
            atlasHasUnused = true;
        }
    }
    if (atlasHasUnused) {
        // Shelves cannot give back single images: every atlas picture is let go, and what
        // this frame draws is placed again on fresh pages as it is drawn.
        for (SpriteEntry& entry : _sprites)
            if (entry.ready && !entry.ownTexture && (entry.region.page >= 0 || entry.source == Source::Missing))
                entry.ready = false;
        if (_placeholderRegion && !_placeholderTexture)
            _placeholderRegion.reset();
        const int pageSize = _atlas->PageSize();
        _atlas = std::make_unique<TextureAtlas>(_renderer, pageSize, true);
    }
}

void SdlRenderBackend::LetCodeGoAfterLoading(bool sceneChanged)
{
    // Once a scene has made its pictures and the driver has compiled the shaders for them (a
    // few seconds in, and again before the menu's ambient motion rests), the code that did that
    // work is let go: the driver's compiler alone held 36-53 MiB. Only in a window: without
    // one nothing compiles.
    const auto now = std::chrono::steady_clock::now();
    if (sceneChanged || !_sceneStart)
        _sceneStart = now, _codeLetGo = 0;
    if (!_window || _codeLetGo >= int(std::size(LetCodeGoAfterSeconds)) ||
        now - *_sceneStart < std::chrono::seconds(LetCodeGoAfterSeconds[_codeLetGo]))
        return;
    // The scene has long made its texts by the last of these moments: the letter fonts close.
    if (++_codeLetGo == int(std::size(LetCodeGoAfterSeconds))) {
        _fonts.CloseLetterFonts();
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }
    // Letting 70 MiB go takes a few milliseconds: off the frame, on a thread of its own.
    if (_codeLetter.joinable())
        _codeLetter.join();
    _codeLetter = std::thread([] { Platform::LetCodePagesGo(); });
}

void SdlRenderBackend::Submit(const DrawList& list, const View& view)
{
    const bool sceneChanged = _releaseUnused;
    if (_releaseUnused) {
        _releaseUnused = false;
        ReleaseUnused(list);
        _fonts.Trim(0);
    }
    // Texts released since the last frame can go now that its geometry is being replaced.
    for (SDL_Texture* texture : _released)
        SDL_DestroyTexture(texture);
    _released.clear();
#ifdef __GLIBC__
    // What the old scene's pictures held is free now: its pages go back to the system.
    if (sceneChanged)
        malloc_trim(0);
#endif
    LetCodeGoAfterLoading(sceneChanged);
    _fonts.Trim();
    // The second frame reads back what the first left (see ProbeStrip).
    if (_probe == Probe::Presented) {
        std::array<Uint32, ProbePixels> now{};
        _keepsFrame = ProbeStrip(now) && now == _probeStrip;
        _probe = Probe::Done;
        if (_keepsFrame)
            Log::Info("Renderer: the window keeps its picture between frames, so only what changes is drawn again");
    }
    if (sceneChanged)
        _damage.Invalidate();
    BuildFrame(list, view);
    _batchBoxes.clear();
    auto start = std::chrono::steady_clock::now();
    // A window that keeps its picture draws again only where this frame differs from the last.
    std::vector<PixelBox> boxes;
    const auto size = [this](SpriteId id) {
        const SpriteInfo info = Info(id);
        return Vec2{float(info.widthPx), float(info.heightPx)};
    };
    if (_keepsFrame && _damage.Compare(list, view, size, boxes)) {
        long long area = 0;
        for (const PixelBox& b : boxes) {
            const SDL_Rect r{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
            Draw(&r);
            area += b.Area();
        }
        _stats.redrawnShare = double(area) / std::max(1.0, double(OutputWidth()) * OutputHeight());
    } else {
        Draw();
        _stats.redrawnShare = 1;
    }
    if (_window && _probe == Probe::Unasked)
        _probe = KeepsFrameCandidate() && ProbeStrip(_probeStrip) ? Probe::Presented : Probe::Done;
    if (_window)
        SDL_RenderPresent(_renderer);
    else
        SDL_RenderFlush(_renderer);
    _stats.drawMs = MillisecondsSince(start);
}

bool SdlRenderBackend::KeepsFrameCandidate() const
{
    if (const char* env = std::getenv("ABRA_RENDER_DAMAGE"); env && std::string_view(env) == "0")
        return false;  // for measuring what drawing only the changes saves
    // Only a software rasteriser is known to leave the back buffer as it was after a present
    // (a GPU's swap chain may hand back any older picture); with a GPU a full frame is cheap.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(_renderer, &info) != 0 || !info.name || std::string_view(info.name).rfind("opengl", 0) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    const std::string_view gl = name ? reinterpret_cast<const char*>(name) : "";
    return gl.find("llvmpipe") != std::string_view::npos || gl.find("softpipe") != std::string_view::npos;
}

bool SdlRenderBackend::ProbeStrip(std::array<Uint32, ProbePixels>& pixels)
{
    // A row across the middle of the output: read as the first frame is presented and again
    // before the second is drawn, it must have stayed.
    const SDL_Rect strip{std::max(0, OutputWidth() / 2 - ProbePixels / 2), OutputHeight() / 2,
                         std::min(ProbePixels, OutputWidth()), 1};
    pixels.fill(0);
    return SDL_RenderReadPixels(_renderer, &strip, SDL_PIXELFORMAT_ABGR8888, pixels.data(), int(sizeof pixels)) == 0;
}

bool SdlRenderBackend::Screenshot(const std::string& path)
{
    // After a present the window's back buffer is undefined, so the kept frame is drawn again
    // (not presented) and read back; a window that keeps its picture is read as it shows. The
    // off-screen surface still holds the frame.
    if (_window && !_keepsFrame)
        Draw();
    const int w = OutputWidth(), h = OutputHeight();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    bool ok = shot && SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, shot->pixels, shot->pitch) == 0;
    if (!ok)
        Log::Error("Renderer: cannot read the frame for the screenshot " + path + ": " + SDL_GetError());
    if (ok && IMG_SavePNG(shot, path.c_str()) != 0) {
        Log::Error("Renderer: cannot write the screenshot " + path + ": " + IMG_GetError());
        ok = false;
    }
    SDL_FreeSurface(shot);
    return ok;
}

} // namespace sdl
} // namespace engine
