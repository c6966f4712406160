// Abracadino — draws an image: a PNG, an emoji glyph or a shape drawn in code.
#pragma once

#include <string>

#include "engine/render/Renderer.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::string spriteKey, Vec2 sizeUnits = {0, 0}) : size(sizeUnits), _sprite(std::move(spriteKey)) {}

    // "emoji:🦖", "shape:circle" or a resource path; "" draws nothing.
    const std::string& sprite() const { return _sprite; }
    void SetSprite(std::string key);

    Color color = Color::White();
    // A vertical gradient from color (top) to color2 (bottom) when set.
    bool gradient = false;
    Color color2 = Color::White();
    bool flipX = false, flipY = false;
    // Size in world units before the transform's scale; {0, 0} takes the image's own size at
    // 100 pixels per unit.
    Vec2 size{0, 0};
    // The point of the image at the object's position, as fractions (0.5, 0.5 is the centre).
    Vec2 pivot{0.5f, 0.5f};
    // Part of the image to show (bars fill with it): fractions of the image.
    Rect uv{0, 0, 1, 1};
    // Nine-slice: corners of this many image pixels keep their shape, drawn at sliceUnits each.
    float sliceBorderPx = 0;
    float sliceUnits = 0;

    Vec2 DrawSize() const;
    void Draw(DrawList& list) override;
    Rect Bounds() const override;
    const char* TypeName() const override { return "SpriteRenderer"; }

private:
    std::string _sprite;
    SpriteId _id = 0;
    bool _resolved = false;
};

} // namespace engine
