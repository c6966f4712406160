// Abracadino — a group of still pictures drawn as one.
#include "engine/render/RenderCache.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

void Mix(uint64_t& h, const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
}

template <typename T>
void Mix(uint64_t& h, const T& value)
{
    Mix(h, &value, sizeof value);
}

uint64_t HashCommands(const DrawList& list)
{
    uint64_t h = 1469598103934665603ull;
    for (const DrawCommand& c : list.commands) {
        Mix(h, c.kind), Mix(h, c.sprite), Mix(h, c.transform), Mix(h, c.color), Mix(h, c.color2);
        Mix(h, c.gradient), Mix(h, c.flipX), Mix(h, c.flipY), Mix(h, c.uv), Mix(h, c.sliceBorderPx);
        Mix(h, c.sliceUnitsPerPx), Mix(h, c.size), Mix(h, c.orderInLayer);
    }
    return h;
}

} // namespace

// Collects what the group's sprites draw, in the group's own units; false when the group cannot
// be drawn as one picture.
bool RenderCache::Gather(std::vector<SpriteRenderer*>& parts)
{
    _local.Clear();
    _local.forGroup = true;
    for (Renderer* r : gameObject()->GetComponentsInChildren<Renderer>(false)) {
        if (r == this || !r->enabled())
            continue;
        auto* sprite = dynamic_cast<SpriteRenderer*>(r);
        if (!sprite || sprite->space != DrawSpace::World)
            return false;
        parts.push_back(sprite);
        sprite->Draw(_local);
    }
    if (_local.commands.empty())
        return false;
    const Affine toGroup = transform()->LocalToWorld().Inverse();
    const int16_t layer = _local.commands.front().sortingLayer;
    for (size_t i = 0; i < _local.commands.size(); ++i) {
        DrawCommand& c = _local.commands[i];
        if (c.sortingLayer != layer || c.kind != DrawKind::Sprite)
            return false;
        c.transform = toGroup * c.transform;
        c.sequence = uint32_t(i);
    }
    _local.Sort();
    return true;
}

void RenderCache::Hold(const std::vector<SpriteRenderer*>& parts)
{
    for (auto& ref : _held)
        if (auto* r = ref.Get(); r && std::find(parts.begin(), parts.end(), r) == parts.end())
            r->drawnByGroup = false;
    _held.clear();
    for (SpriteRenderer* r : parts) {
        r->drawnByGroup = true;
        _held.emplace_back(r);
    }
}

void RenderCache::LetGo()
{
    for (auto& ref : _held)
        if (auto* r = ref.Get())
            r->drawnByGroup = false;
    _held.clear();
    if (_baked)
        if (auto* b = Graphics::backend())
            b->ReleaseBake(_baked);
    _baked = 0;
    _hash = 0;
}

void RenderCache::OnDisable() { LetGo(); }
void RenderCache::OnDestroy() { LetGo(); }

void RenderCache::Draw(DrawList& list)
{
    RenderBackend* backend = Graphics::backend();
    std::vector<SpriteRenderer*> parts;
    if (!backend || !backend->CanBake() || !Gather(parts)) {
        LetGo();  // the sprites draw themselves
        return;
    }
    // The box the group covers, in its own units.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const DrawCommand& c : _local.commands)
        for (Vec2 corner : {Vec2{-0.5f, -0.5f}, Vec2{0.5f, -0.5f}, Vec2{0.5f, 0.5f}, Vec2{-0.5f, 0.5f}}) {
            Vec2 p = c.transform.Apply(corner);
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
    const Rect area{x0, y0, x1 - x0, y1 - y0};
    const uint64_t hash = HashCommands(_local) ^ (uint64_t(std::hash<float>{}(area.w)) << 1);
    if (!_baked || hash != _hash) {
        SpriteId baked = backend->Bake(_baked, _local, area);
        if (!baked) {
            LetGo();
            return;
        }
        _baked = baked;
        _hash = hash;
        ++_paints;
    }
    Hold(parts);
    DrawCommand c;
    c.kind = DrawKind::Sprite;
    c.space = DrawSpace::World;
    c.sprite = _baked;
    c.sortingLayer = _local.commands.front().sortingLayer;
    c.orderInLayer = _local.commands.front().orderInLayer;
    c.transform = transform()->LocalToWorld() * Affine::Translate({area.x + area.w * 0.5f, area.y + area.h * 0.5f}) *
                  Affine::Scale({area.w, area.h});
    c.size = {area.w, area.h};
    c.sequence = uint32_t(list.commands.size());
    list.commands.push_back(c);
}

} // namespace engine
