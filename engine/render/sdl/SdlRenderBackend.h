// Abracadino — the SDL renderer: a window on the accelerated renderer, or an off-screen surface.
#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/render/FrameDamage.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/sdl/FontCache.h"
#include "engine/render/sdl/GeometryBuilder.h"
#include "engine/render/sdl/ShapePainter.h"
#include "engine/render/sdl/TextLayout.h"
#include "engine/render/sdl/TextureAtlas.h"

namespace engine::sdl {

struct TextRequestHash {
    size_t operator()(const TextRequest& request) const;
};

// What the last frame cost and how it batched (for benchmarks and the frame-time overlay).
struct FrameStats {
    int commands = 0;
    int batches = 0;        // SDL_RenderGeometry calls, i.e. texture or clip switches + 1
    int vertices = 0;
    int triangles = 0;
    int culled = 0;         // commands entirely outside their clip area
    int covered = 0;        // commands hidden whole behind later opaque rectangles
    int trimmed = 0;        // commands cut down to what later opaque rectangles leave visible
    double filledMpx = 0;   // millions of pixels the quads cover: the rasteriser's work
    double texturedMpx = 0; // of which fetched from a texture (the dearer kind)
    double buildMs = 0;     // our code: resolving sprites and building the vertices
    double drawMs = 0;      // handing the batches to SDL and presenting (rasterising in software)
    double redrawnShare = 1; // share of the output drawn again (the rest kept from the last frame)
};

class SdlRenderBackend final : public RenderBackend, private SpriteSource {
public:
    // nullptr (with one log line) when no window or surface can be made.
    static std::unique_ptr<SdlRenderBackend> Create(const RenderOptions& options);
    ~SdlRenderBackend() override;

    int OutputWidth() const override;
    int OutputHeight() const override;
    SpriteId Sprite(std::string_view key) override;
    SpriteInfo Info(SpriteId id) const override;
    SpriteId Text(const TextRequest& request) override;
    void Release(SpriteId textId) override;
    Vec2 MeasureText(const TextRequest& request) override;
    Rect InkBounds(const TextRequest& request) override;
    void Submit(const DrawList& list, const View& view) override;
    bool Screenshot(const std::string& path) override;
    bool CanBake() const override { return _canBake; }
    SpriteId Bake(SpriteId id, const DrawList& commands, Rect area, float shownWidth) override;
    void ReleaseBake(SpriteId id) override;
    void SceneChanged() override { _releaseUnused = true; }

    // Beyond the interface: the window (nullptr off-screen), for the engine's window events.
    SDL_Window* Window() const { return _window; }
    SDL_Renderer* Renderer() const { return _renderer; }
    bool Windowed() const { return _window != nullptr; }
    // Builds the frame's geometry without drawing it: what Submit costs before SDL rasterises.
    void BuildFrame(const DrawList& list, const View& view);
    const FrameStats& LastFrame() const { return _stats; }
    // The last frame's largest fills, one line each (name, millions of pixels, blended or not):
    // where the rasteriser's time goes.
    std::string FillReport(const DrawList& list, int lines) const;
    // Large pictures drawn only where they have ink (see GeometryBuilder); on in a window.
    void SetCutToInk(bool cut) { _geometry.SetCutToInk(cut); }
    int AtlasPages() const { return _atlas ? _atlas->PageCount() : 0; }
    int LiveTexts() const { return int(_texts.size()); }
    // Painted groups with a texture now, and the pixels those textures hold.
    int LiveBakes() const;
    long long BakedPixels() const;

    // Where packaged images are read from: the packaged resources' folder (Resources::Root).
    static std::string AssetsDir();

private:
    enum class Source : uint8_t { File, Emoji, Shape, Apples, Missing };
    struct SpriteEntry {
        std::string key;
        Source source = Source::Missing;
        std::string detail;            // the file path, the emoji text or the shape name
        int width = 0, height = 0;
        bool placeholder = false;
        bool ready = false;            // pixels are on a texture
        AtlasRegion region;
        SDL_Texture* ownTexture = nullptr;
        // One colour per row when the picture is a vertical gradient (held apart from the entry,
        // which moves as the list grows, so the frame's geometry can point at it).
        std::shared_ptr<const Gradient> gradient;
        std::shared_ptr<const Silhouette> silhouette;
        std::shared_ptr<const ShapeOutline> outline;
    };
    struct BakeEntry {
        DrawList commands;         // in the group's units
        Rect area;
        float shownWidth = 0;      // how much of the area, from its left, is drawn
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        // Where the box lies in the texture, in texels: painted with its corner where it fell
        // between pixels, and a texel to spare on the right and at the bottom.
        SDL_FRect content{};
        bool dirty = true;
        SDL_FRect solid{};         // its largest opaque rectangle, in texels
        std::shared_ptr<const Silhouette> silhouette;  // where it has ink, when it has no solid part
        long long lastSeen = 0;    // the frame that last drew it
    };
    struct TextEntry {
        TextRequest request;
        int width = 0, height = 0;
        int holders = 0;
        SDL_Texture* texture = nullptr;
        std::shared_ptr<const Silhouette> silhouette;  // where a large text has ink
    };

    SdlRenderBackend() = default;
    bool Region(SpriteId id, AtlasRegion& region, int& widthPx, int& heightPx) override;
    AtlasRegion White(int page) override;
    void Describe(SpriteEntry& entry);
    void MakeReady(SpriteEntry& entry);
    void UsePlaceholder(SpriteEntry& entry);
    std::optional<AtlasRegion> Upload(const RgbaImage& image, SDL_Texture*& ownTexture);
    // Pictures the frame about to be built does not draw (nor any painted group holds) give
    // back their textures; when some of them sit in the atlas, its pages are made anew with
    // only what is drawn.
    void ReleaseUnused(const DrawList& list);
    // Draws the frame's batches: the whole output, or only `area` over the kept last frame.
    void Draw(const SDL_Rect* area = nullptr);
    // Whether the window may keep its picture after a present (a software rasteriser does), so
    // a frame needs to draw only what changed; ProbeStrip reads the row that shows it does.
    bool KeepsFrameCandidate() const;
    static constexpr int ProbePixels = 32;
    bool ProbeStrip(std::array<Uint32, ProbePixels>& pixels);
    void PaintBakes(const DrawList& list, const View& view);
    void Paint(BakeEntry& entry, int width, int height, SDL_FRect content);

    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;   // the off-screen target
    SDL_Renderer* _renderer = nullptr;
    bool _ownsVideo = false;
    bool _eagerUploads = false;        // a window uploads at registration; off-screen waits for a draw

    FontCache _fonts;
    std::unique_ptr<TextLayout> _layout;
    std::unique_ptr<TextureAtlas> _atlas;
    GeometryBuilder _geometry;

    std::vector<SpriteEntry> _sprites;                    // id = index + 1
    std::unordered_map<std::string, SpriteId> _spriteIds;
    std::optional<AtlasRegion> _placeholderRegion;
    SDL_Texture* _placeholderTexture = nullptr;

    std::unordered_map<SpriteId, TextEntry> _texts;
    std::unordered_map<TextRequest, SpriteId, TextRequestHash> _textIds;
    SpriteId _nextText = 1;
    std::vector<SDL_Texture*> _released;  // freed at the next Submit: the last frame may be redrawn

    std::unordered_map<SpriteId, BakeEntry> _bakes;
    SpriteId _nextBake = 1;
    bool _canBake = false;
    SDL_BlendMode _paintMode = SDL_BLENDMODE_BLEND;      // into a group's texture: premultiplies
    SDL_BlendMode _compositeMode = SDL_BLENDMODE_BLEND;  // a premultiplied texture over the frame
    long long _frame = 0;
    bool _releaseUnused = false;
    bool _nearestWhenExact = true;  // pictures drawn texel for pixel sample the nearest texel
    // The libraries' code is let go this long into a scene (Platform::LetCodePagesGo).
    static constexpr int LetCodeGoAfterSeconds[] = {1, 3, 25};
    void LetCodeGoAfterLoading(bool sceneChanged);
    std::optional<std::chrono::steady_clock::time_point> _sceneStart;
    int _codeLetGo = 0;   // how many of those moments have passed
    std::thread _codeLetter;

    View _lastView;
    Color _lastClear = Color::Black();
    FrameDamage _damage;
    std::vector<SDL_FRect> _batchBoxes;  // this frame's batches' extents, for drawing parts
    bool _keepsFrame = false;
    enum class Probe : uint8_t { Unasked, Presented, Done } _probe = Probe::Unasked;
    std::array<Uint32, ProbePixels> _probeStrip{};
    FrameStats _stats;
};

} // namespace engine::sdl
