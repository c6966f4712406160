// Abracadino — text renderer.
#include "engine/render/TextRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/json/JsonWriter.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Lays text out into an image through the backend and draws it as one sprite. SpacePixelsPerUnit
// gives the scale, MakeRequest turns the fields into a request in pixels, and Fitted shrinks that
// to fitBox and fitInk. Draw asks for a new image only when the fitted request differs from the
// held one, while PreferredSize, and through it Bounds, takes the same steps but only measures.
void TextRenderer::SetFont(std::string font)
{
    // A material keeps its style suffix across a change of font.
    std::string suffix = _material.size() >= _font.size() && _material.compare(0, _font.size(), _font) == 0
                             ? _material.substr(_font.size())
                             : std::string();
    // The suffix had to be cut off before this, while _font still holds the old name. "Andika
    // Outline" becomes "Emoji Outline" when the font changes from Andika to Emoji; a material that
    // does not begin with the old font becomes the bare new name.
    _font = std::move(font);
    _material = _font + suffix;
}

float TextRenderer::SpacePixelsPerUnit() const
{
    Rect vp = Camera::Viewport(Camera::outputWidth(), Camera::outputHeight());
    // orthographicSize is half the visible height, so a viewport 720 pixels high and a size of 5
    // give 72 pixels per unit. World text without a main camera falls through to the reference
    // size below.
    if (space == DrawSpace::World)
        if (auto* cam = Camera::main())
            return vp.h / (2 * cam->orthographicSize);
    if (space == DrawSpace::Pixels)
        return 1;
    return vp.h / (2 * Camera::ReferenceSize);
}

TextRequest TextRenderer::MakeRequest(float ppu) const
{
    // The object's scale enlarges the glyphs themselves, so text stays sharp when it grows.
    Vec3 scale = transform()->lossyScale();
    // Mirrored objects have a negative scale, hence fabs; the floor keeps the divisions by ppu * s
    // elsewhere away from zero. At 72 pixels per unit, fontSize 0.5 and scale 2 give 72-pixel
    // letters.
    float s = std::max(std::fabs(scale.y), 0.01f);
    TextRequest r;
    r.text = _text;
    r.font = _font;
    r.pixelSize = std::max(1, int(std::lround(fontSize * ppu * s)));
    // The colour is laid out with the text so <color> spans keep their own colours; only the
    // alpha is applied at draw time, so a fade needs no new layout.
    r.color = color.WithAlpha(1);
    r.align = alignment;
    r.maxWidthPx = maxWidth > 0 ? int(maxWidth * ppu * s) : 0;
    r.lineSpacing = lineSpacing;
    if (_material.find("Outline") != std::string::npos) {
        r.outlinePx = std::max(1, r.pixelSize / 14);
        r.outlineColor = Color::Hex(0x2b2040);
    }
    return r;
}

// The ppu passed here already includes the object's scale, unlike the one MakeRequest takes, so
// the limits compare directly with measured pixels.
TextRequest TextRenderer::Fitted(const TextRequest& request, float ppu, Vec2& inkOffsetPx) const
{
    auto* b = Graphics::backend();
    inkOffsetPx = {0, 0};
    const bool boxed = fitBox.x > 0 && fitBox.y > 0;
    if ((fitInk <= 0 && !boxed) || !b)
        return request;
    // The last answer is reused while everything it depends on is the same, which spares measuring
    // again on every frame.
    if (request == _fitFrom && _fitFor == fitInk && _fitPpu == ppu && _fitBox == fitBox) {
        inkOffsetPx = _fitOffset;
        return _fitTo;
    }
    TextRequest fitted = request;
    if (boxed) {
        // Smaller letters wrap into fewer lines, so measure again after each step down.
        for (int i = 0; i < 6; ++i) {
            const Vec2 size = b->MeasureText(fitted);
            // The tighter side decides and 1 caps it, so text is never enlarged: 400 pixels of
            // width in a 200-pixel box give 0.5, and size 48 becomes 24. The loop ends within one
            // percent of fitting or at 6 pixels.
            const float scale = std::min({1.0f, fitBox.x * ppu / std::max(size.x, 1.0f), fitBox.y * ppu / std::max(size.y, 1.0f)});
            if (scale >= 0.99f || fitted.pixelSize <= 6)
                break;
            fitted.pixelSize = std::max(6, int(float(fitted.pixelSize) * scale));
            if (fitted.outlinePx > 0)
                fitted.outlinePx = std::max(1, fitted.pixelSize / 14);
        }
        if (fitInk <= 0) {
            _fitFrom = request, _fitTo = fitted, _fitOffset = {0, 0}, _fitFor = fitInk, _fitPpu = ppu, _fitBox = fitBox;
            return fitted;
        }
    }
    Rect ink = b->InkBounds(fitted);
    const float limit = fitInk * ppu;
    const float diagonal = std::hypot(ink.w, ink.h);
    // The ink's diagonal is what fitInk limits: a diagonal of 80 against a limit of 60 takes size
    // 48 down to 36. The ink is then measured again, because the offset below must belong to the
    // final size.
    if (diagonal > limit && diagonal > 0) {
        fitted.pixelSize = std::max(1, int(float(fitted.pixelSize) * limit / diagonal));
        if (fitted.outlinePx > 0)
            fitted.outlinePx = std::max(1, fitted.pixelSize / 14);
        ink = b->InkBounds(fitted);
    }
    if (ink.w > 0 && ink.h > 0) {
        const Vec2 size = b->MeasureText(fitted);
        // From the image's centre to the ink's centre, y down: in an image 100 high, ink from 40
        // to 90 is centred at 65, giving 15.
        inkOffsetPx = {ink.x + ink.w * 0.5f - size.x * 0.5f, ink.y + ink.h * 0.5f - size.y * 0.5f};
    }
    _fitFrom = request, _fitTo = fitted, _fitOffset = inkOffsetPx, _fitFor = fitInk, _fitPpu = ppu, _fitBox = fitBox;
    return fitted;
}

Vec2 TextRenderer::PreferredSize() const
{
    auto* b = Graphics::backend();
    if (!b || _text.empty())
        return {0, 0};
    float ppu = SpacePixelsPerUnit();
    Vec3 scale = transform()->lossyScale();
    float s = std::max(std::fabs(scale.y), 0.01f);
    Vec2 inkOffset;
    Vec2 px = b->MeasureText(Fitted(MakeRequest(ppu), ppu * s, inkOffset));
    // Dividing by the scale as well gives units before the transform, so Bounds multiplies the
    // scale back in.
    return px / (ppu * s);
}

void TextRenderer::Draw(DrawList& list)
{
    auto* b = Graphics::backend();
    if (!b || _text.empty() || color.a <= 0)
        return;
    float ppu = SpacePixelsPerUnit();
    Vec3 objectScale = transform()->lossyScale();
    Vec2 inkOffsetPx;
    TextRequest request = Fitted(MakeRequest(ppu), ppu * std::max(std::fabs(objectScale.y), 0.01f), inkOffsetPx);
    // _held changes together with _image, since the next draw compares against it. An image of 0
    // is asked for again each time.
    if (!_image || !(request == _held)) {
        SpriteId next = b->Text(request);
        if (_image)
            b->Release(_image);
        _image = next;
        _held = request;
    }
    if (!_image)
        return;
    auto info = b->Info(_image);
    Vec3 scale = transform()->lossyScale();
    float s = std::max(std::fabs(scale.y), 0.01f);
    // The scale is divided out because LocalToWorld applies it again: 72 pixels at 72 per unit and
    // scale 2 are 0.5 units here and 1 unit, or 72 pixels, once drawn.
    Vec2 sizeUnits{info.widthPx / (ppu * s), info.heightPx / (ppu * s)};
    auto cmd = MakeCommand(DrawKind::Sprite);
    cmd.sprite = _image;
    Vec2 offset{(0.5f - pivot.x) * sizeUnits.x, (0.5f - pivot.y) * sizeUnits.y};
    // Ink centred: the image moves against the ink's offset (pixels are y down, units y up).
    offset = offset + Vec2{-inkOffsetPx.x, inkOffsetPx.y} / (ppu * s);
    cmd.transform = transform()->LocalToWorld() * Affine::Translate(offset) * Affine::Scale(sizeUnits);
    // The letters already carry their colours, so the tint is white and only fades them.
    cmd.color = Color::White().WithAlpha(color.a);
    cmd.size = sizeUnits;
    cmd.sequence = uint32_t(list.commands.size());
    list.commands.push_back(cmd);
}

Rect TextRenderer::Bounds() const
{
    Vec2 s = PreferredSize();
    Vec2 p = transform()->position().xy();
    Vec3 scale = transform()->lossyScale();
    s = {s.x * scale.x, s.y * scale.y};
    return {p.x - s.x * pivot.x, p.y - s.y * pivot.y, s.x, s.y};
}

// Zeroing _image keeps a second call from releasing the same image twice.
void TextRenderer::OnDestroy()
{
    if (_image && Graphics::backend())
        Graphics::backend()->Release(_image);
    _image = 0;
}

void TextRenderer::Inspect(JsonWriter& out) const { out.Field("text", _text); }

} // namespace engine
