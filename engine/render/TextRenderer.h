// Abracadino — draws a text: font asset, size, colour, alignment and <color=#RRGGBB> spans.
#pragma once

#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class TextRenderer : public Renderer {
public:
    TextRenderer() = default;
    explicit TextRenderer(std::string text, float fontSizeUnits = 0.6f) : fontSize(fontSizeUnits), _text(std::move(text)) {}

    const std::string& text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }

    // The font asset (see the font table) and its material: the asset's name followed by a
    // style suffix ("Andika", "Andika Outline"). An outline suffix draws a dark outline.
    const std::string& font() const { return _font; }
    void SetFont(std::string font);
    const std::string& material() const { return _material; }
    void SetMaterial(std::string material) { _material = std::move(material); }

    float fontSize = 0.6f;                    // em height in world units
    Color color = Color::White();
    TextAlign alignment = TextAlign::Center;
    float maxWidth = 0;                       // wrap past this many world units; 0: never
    float lineSpacing = 1.0f;
    Vec2 pivot{0.5f, 0.5f};
    // When set: the letters' ink (not their line box) is centred on the object, and the text
    // shrinks until its ink fits a circle of this diameter in world units (a letter on a badge).
    float fitInk = 0;
    // When set: the text shrinks until its laid-out size fits this box in world units (a label on
    // a button, whatever the language makes of it).
    Vec2 fitBox{0, 0};

    // The laid-out size in world units (measured without drawing).
    Vec2 PreferredSize() const;
    void Draw(DrawList& list) override;
    Rect Bounds() const override;
    void OnDestroy() override;
    void Inspect(JsonWriter& out) const override;
    const char* TypeName() const override { return "TextRenderer"; }

private:
    TextRequest MakeRequest(float pixelsPerUnit) const;
    // The request with the fit applied, and the offset in pixels from the image's centre to the
    // ink's centre (y down).
    TextRequest Fitted(const TextRequest& request, float pixelsPerUnit, Vec2& inkOffsetPx) const;
    float SpacePixelsPerUnit() const;

    std::string _text;
    std::string _font = "Andika";
    std::string _material = "Andika";
    TextRequest _held;
    SpriteId _image = 0;
    // The last fit, kept while the request stays the same (a layout a frame would cost).
    mutable TextRequest _fitFrom, _fitTo;
    mutable Vec2 _fitOffset{0, 0};
    mutable float _fitFor = 0, _fitPpu = 0;
    mutable Vec2 _fitBox{0, 0};
};

} // namespace engine
