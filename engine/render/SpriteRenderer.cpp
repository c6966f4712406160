// Abracadino — sprite renderer.
#include "engine/render/SpriteRenderer.h"

#include "engine/render/Graphics.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Turns a sprite key into one Sprite command per draw. SetSprite only stores the key and marks it
// unresolved; the next Draw that gets past its early return looks up the id. DrawSize needs that
// id for the picture's own size, so until then it, and Bounds with it, falls back to 1 by 1 unless
// size is set.
void SpriteRenderer::SetSprite(std::string key)
{
    if (key == _sprite)
        return;
    _sprite = std::move(key);
    _resolved = false;
}

Vec2 SpriteRenderer::DrawSize() const
{
    if (size.x != 0 || size.y != 0)
        return size;
    if (auto* b = Graphics::backend(); b && _resolved && _id) {
        auto info = b->Info(_id);
        return {info.widthPx / 100.0f, info.heightPx / 100.0f};
    }
    return {1, 1};
}

void SpriteRenderer::Draw(DrawList& list)
{
    if (_sprite.empty() || color.a <= 0 || (drawnByGroup && !list.forGroup))
        return;
    if (!_resolved) {
        _id = Graphics::Sprite(_sprite);
        // Without a backend the key stays unresolved, so it is looked up again once there is one.
        _resolved = Graphics::backend() != nullptr;
    }
    if (!_id)
        return;
    Vec2 s = DrawSize();
    auto cmd = MakeCommand(DrawKind::Sprite);
    cmd.sprite = _id;
    // From the pivot to the picture's centre: pivot x 0 and width 2 give 1, which puts the left
    // edge on the object.
    Vec2 offset{(0.5f - pivot.x) * s.x, (0.5f - pivot.y) * s.y};
    cmd.transform = transform()->LocalToWorld() * Affine::Translate(offset) * Affine::Scale(s);
    cmd.color = color;
    cmd.color2 = color2;
    cmd.gradient = gradient;
    cmd.flipX = flipX;
    cmd.flipY = flipY;
    cmd.uv = uv;
    cmd.size = s;
    if (sliceBorderPx > 0) {
        cmd.sliceBorderPx = sliceBorderPx;
        // With sliceUnits 0.5 and a border of 20 pixels, each border pixel covers 0.025 units.
        cmd.sliceUnitsPerPx = (sliceUnits > 0 ? sliceUnits : 0.25f) / sliceBorderPx;
    }
    cmd.sequence = uint32_t(list.commands.size());
    list.commands.push_back(cmd);
}

Rect SpriteRenderer::Bounds() const
{
    Vec2 s = DrawSize();
    Affine m = transform()->LocalToWorld();
    Vec2 offset{(0.5f - pivot.x) * s.x, (0.5f - pivot.y) * s.y};
    Vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (auto c : corners) {
        Vec2 p = m.Apply(Vec2{c.x * s.x, c.y * s.y} + offset);
        x0 = std::min(x0, p.x); y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x); y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace engine
