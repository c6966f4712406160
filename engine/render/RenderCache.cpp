// Abracadino — a group of still pictures drawn as one.
#include "engine/render/RenderCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// Draws a group of sprites as baked column textures. On each Draw, Gather collects the sprites'
// commands into _local in the group's units, and their hash and the column count decide whether
// the columns are baked again. Hold then marks the sprites so that they stay out of the frame's
// own list, and one command per column takes their place. When the group cannot be drawn this way,
// LetGo removes the marks and gives the textures back.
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

// Fields are mixed one by one, so padding between them in DrawCommand stays out of the hash. The
// sorting layer is left out too: it affects where the picture sorts, not what is painted, and Draw
// reads it anew each time.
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
    // Lets sprites already marked drawnByGroup still append here; without it the next frame would
    // gather nothing and drop the textures.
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
        // Takes the group's own placement out of the transform; Draw puts it back on the finished
        // columns.
        c.transform = toGroup * c.transform;
        c.sequence = uint32_t(i);
    }
    _local.Sort();
    return true;
}

// Sprites that have left the group since the last call are unmarked first, or they would stay
// hidden with nobody drawing them.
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

// Emptying _columns also forces the next successful Draw to bake, since it needs at least one
// column. A second call in a row finds nothing left to release.
void RenderCache::LetGo()
{
    for (auto& ref : _held)
        if (auto* r = ref.Get())
            r->drawnByGroup = false;
    _held.clear();
    if (auto* b = Graphics::backend())
        for (const Column& column : _columns)
            b->ReleaseBake(column.id);
    _columns.clear();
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
    if (clip.w > 0 && clip.h > 0) {
        x0 = std::max(x0, clip.x), y0 = std::max(y0, clip.y);
        x1 = std::min(x1, clip.x + clip.w), y1 = std::min(y1, clip.y + clip.h);
        if (x1 <= x0 || y1 <= y0) {
            LetGo();
            return;
        }
    }
    const Rect area{x0, y0, x1 - x0, y1 - y0};
    const uint64_t hash = HashCommands(_local) ^ (uint64_t(std::hash<float>{}(area.w)) << 1);
    const int count = std::max(1, int(std::ceil(area.w / std::max(columnUnits, 0.01f) - 0.01f)));
    if (_columns.size() != size_t(count) || hash != _hash) {
        const float width = area.w / float(count);
        // Each column reaches a little under the next, so whole-pixel placing never opens a gap;
        // it is drawn only up to the pixel where the next begins (a translucent edge blended
        // twice there would show as a line). 4 % is a few pixels even in a small window.
        const float overlap = width * 0.04f;
        std::vector<Column> columns(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k) {
            Column& column = columns[size_t(k)];
            column.area = {area.x + float(k) * width, area.y, width + (k + 1 < count ? overlap : 0), area.h};
            const SpriteId previous = size_t(k) < _columns.size() ? _columns[size_t(k)].id : 0;
            column.id = backend->Bake(previous, _local, column.area, width);
            if (!column.id) {
                for (int j = 0; j < k; ++j)
                    if (columns[size_t(j)].id != (size_t(j) < _columns.size() ? _columns[size_t(j)].id : 0))
                        backend->ReleaseBake(columns[size_t(j)].id);
                LetGo();
                return;
            }
        }
        for (size_t k = columns.size(); k < _columns.size(); ++k)
            backend->ReleaseBake(_columns[k].id);
        _columns = std::move(columns);
        _hash = hash;
        ++_paints;
    }
    Hold(parts);
    const Affine world = transform()->LocalToWorld();
    for (const Column& column : _columns) {
        DrawCommand c;
        c.kind = DrawKind::Sprite;
        c.space = DrawSpace::World;
        c.sprite = column.id;
        c.sortingLayer = _local.commands.front().sortingLayer;
        c.orderInLayer = _local.commands.front().orderInLayer;
        c.transform = world * Affine::Translate({column.area.x + column.area.w * 0.5f, column.area.y + column.area.h * 0.5f}) *
                      Affine::Scale({column.area.w, column.area.h});
        c.size = {column.area.w, column.area.h};
        c.sequence = uint32_t(list.commands.size());
        list.commands.push_back(c);
    }
}

} // namespace engine
