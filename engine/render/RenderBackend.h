// Abracadino — the renderer: images, emoji, shapes and text in, pixels out.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/DrawList.h"

namespace engine {

enum class TextAlign : uint8_t { Left, Center, Right };

// A request to lay out text into an image. Fonts are asset names of the font table
// ("Andika", "Andika-Italic", "Joined-es", "Emoji", ...; unknown names fall back to Andika).
struct TextRequest {
    std::string text;              // UTF-8; "\n" breaks lines; <color=#RRGGBB>…</color> spans
    std::string font = "Andika";
    int pixelSize = 48;            // em size in output pixels
    Color color = Color::White();  // colour outside spans
    TextAlign align = TextAlign::Center;
    int maxWidthPx = 0;            // wrap at word boundaries past this width; 0 for no wrapping
    float lineSpacing = 1.0f;
    int outlinePx = 0;             // a dark outline around the glyphs, for text over pictures
    Color outlineColor = Color::Black();
    bool operator==(const TextRequest&) const = default;
};

// How world and screen units map to the output.
struct View {
    int outputW = 1280, outputH = 720;
    Rect viewport{0, 0, 1280, 720};  // the letterboxed area inside the output
    Affine worldToPixels;            // world units → output pixels (camera position included)
    Affine screenToPixels;           // reference-view units → output pixels
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // Size of the output in pixels (the window's drawable size, or the off-screen surface).
    virtual int OutputWidth() const = 0;
    virtual int OutputHeight() const = 0;

    // Registers an image once and returns its id; the same key gives the same id.
    //   "emoji:🦖"            a Noto Color Emoji glyph (ZWJ sequences allowed)
    //   "shape:NAME"          a shape drawn in code: square, circle, ring, rounded, star, heart,
    //                         cloud, softdot (a soft round glow), triangle, arrow, dome (the
    //                         upper half of circle, twice as wide as high)
    //   anything else        a packaged PNG by resource path ("Pictures/logo.png")
    // Never fails: a missing file logs once and draws a placeholder.
    virtual SpriteId Sprite(std::string_view key) = 0;
    virtual SpriteInfo Info(SpriteId id) const = 0;

    // Lays out a text into an image (cached: the same request gives the same id while held).
    // Release it when the text changes; the image is freed when nothing holds it.
    virtual SpriteId Text(const TextRequest& request) = 0;
    virtual void Release(SpriteId textId) = 0;
    // Measures without rasterising (works in headless runs that never draw).
    virtual Vec2 MeasureText(const TextRequest& request) = 0;
    // Where the letters' ink lies in the laid-out image, in its pixels from the top left corner
    // (a cursive g hangs far below the middle of its line); empty when unknown.
    virtual Rect InkBounds(const TextRequest& /*request*/) { return {}; }

    // A still group painted into a texture of its own (see RenderCache): `commands` are sprites in
    // the group's units and `area` the box they cover there. Painted when first drawn, at the
    // size it is drawn; the same id with new commands paints it again. 0 when this renderer
    // cannot paint into textures (the group then draws its sprites one by one). `shownWidth`
    // (at most area.w) is how much of the box, from its left edge, is shown: a column that
    // reaches under the next one, so that placing both on whole pixels never opens a gap, is
    // drawn only up to the pixel where the next begins.
    virtual bool CanBake() const { return false; }
    virtual SpriteId Bake(SpriteId /*id*/, const DrawList& /*commands*/, Rect /*area*/, float /*shownWidth*/) { return 0; }
    virtual void ReleaseBake(SpriteId /*id*/) {}

    // Draws the sorted list with the view and presents it.
    virtual void Submit(const DrawList& list, const View& view) = 0;
    // A new scene has taken over: the next frame shows what it needs, and pictures nothing in
    // that frame draws give their pixels back (made again, like the first time, when drawn).
    virtual void SceneChanged() {}
    // Writes the last submitted frame as a PNG; false (and a log line) on failure.
    virtual bool Screenshot(const std::string& path) = 0;
};

struct RenderOptions {
    bool window = false;       // false: an off-screen software surface
    int width = 1280, height = 720;
    bool fullscreen = false;
    std::string title = "Abracadino";
};

// The SDL renderer: a window with the accelerated renderer, or an off-screen software surface.
// Returns nullptr (and says why in the log) when no window can be opened.
std::unique_ptr<RenderBackend> CreateSdlRenderBackend(const RenderOptions& options);

} // namespace engine
