// Abracadino — the shine band.
#include "ui/ShineBand.h"

#include "engine/core/Log.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/json/JsonWriter.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

int ShineBand::PropertyToID(std::string_view name)
{
    static std::vector<std::string> names;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return int(i) + 1;
    names.emplace_back(name);
    return int(names.size());
}

float ShineBand::GetFloat(int id) const
{
    auto it = _values.find(id);
    return it == _values.end() ? 0 : it->second.x;
}

ShineVector ShineBand::GetVector(int id) const
{
    auto it = _values.find(id);
    return it == _values.end() ? ShineVector{} : it->second;
}

void ShineBand::Draw(engine::DrawList& list)
{
    static const int show = PropertyToID("_ShowShine"), percentage = PropertyToID("_ShinePercentage");
    static const int slope = PropertyToID("_Slope"), width = PropertyToID("_ShineWidth"), rect = PropertyToID("_Rect");
    auto* target = gameObject()->GetComponent<engine::SpriteRenderer>();
    ShineVector r = GetVector(rect);
    if (!target || !target->enabled() || GetFloat(show) < 0.5f || r.z <= r.x || r.w <= r.y)
        return;
    const float p = GetFloat(percentage);
    // Soft in and out at the sprite's sides: the band never floats beside the sprite.
    const float fade = engine::SmoothStep01(p / 0.2f) * engine::SmoothStep01((1 - p) / 0.2f);
    const float alpha = color.a * fade * target->color.a;
    if (alpha <= 0.004f)
        return;
    if (!_dot)
        _dot = engine::Graphics::Sprite("shape:softdot");
    if (!_dot)
        return;

    sortingLayerName = target->sortingLayerName;
    sortingOrder = target->sortingOrder + 1;
    space = target->space;
    const engine::Vec2 s = target->DrawSize();
    const engine::Vec2 pivotOffset{(0.5f - target->pivot.x) * s.x, (0.5f - target->pivot.y) * s.y};

    // In the sprite's own 0…1 square the band's centre line runs through (p, 0.5) and leans by
    // slope across per unit up. Only the part of it inside the sprite (less the inset) is drawn.
    const float k = GetFloat(slope);
    const float lo = inset, hi = 1 - inset;
    float t0 = lo - 0.5f, t1 = hi - 0.5f;
    if (std::fabs(k) > 1e-5f) {
        float a = (lo - p) / k, b = (hi - p) / k;
        t0 = std::max(t0, std::min(a, b));
        t1 = std::min(t1, std::max(a, b));
    } else if (p < lo || p > hi) {
        return;
    }
    if (t1 <= t0)
        return;
    const float tm = (t0 + t1) * 0.5f;
    const engine::Vec2 centre = pivotOffset + engine::Vec2{(p + k * tm - 0.5f) * s.x, tm * s.y};
    const engine::Vec2 along{k * s.x, s.y};
    const float fullLength = std::max(along.Length(), 1e-4f);
    const float length = fullLength * (t1 - t0);
    const float angle = std::atan2(along.y, along.x) * engine::Rad2Deg - 90.0f;
    const float across = std::max(GetFloat(width) * s.x * s.y / fullLength, 0.02f);
    const engine::Affine base =
        target->transform()->LocalToWorld() * engine::Affine::Translate(centre) * engine::Affine::Rotate(angle);

    // A wide soft glow with a narrower bright core reads as light passing over the surface; the
    // soft dot fades towards its ends, so it is drawn a little longer than the part it covers.
    struct Layer {
        float widthFactor, lengthFactor, alphaFactor;
    };
    for (const Layer& layer : {Layer{2.4f, 1.2f, 0.6f}, Layer{0.9f, 1.3f, 1.0f}}) {
        auto cmd = MakeCommand(engine::DrawKind::Sprite);
        cmd.sprite = _dot;
        cmd.transform = base * engine::Affine::Scale({across * layer.widthFactor, length * layer.lengthFactor});
        cmd.color = color.WithAlpha(std::min(1.0f, alpha * layer.alphaFactor));
        cmd.sequence = uint32_t(list.commands.size());
        list.commands.push_back(cmd);
    }
}

void ShineBand::Inspect(engine::JsonWriter& out) const
{
    out.Field("percentage", GetFloat(PropertyToID("_ShinePercentage")));
    out.Field("show", GetFloat(PropertyToID("_ShowShine")) > 0.5f);
}

void ShineLink::Attach(engine::GameObject* object)
{
    percentageId = ShineBand::PropertyToID("_ShinePercentage");
    slopeId = ShineBand::PropertyToID("_Slope");
    widthId = ShineBand::PropertyToID("_ShineWidth");
    showId = ShineBand::PropertyToID("_ShowShine");
    rectId = ShineBand::PropertyToID("_Rect");
    auto* sr = object->GetComponent<engine::SpriteRenderer>();
    if (!sr)
        return;
    _sprite = sr;
    auto* band = object->GetComponent<ShineBand>();
    if (!band) {
        band = object->AddComponent<ShineBand>();
        band->space = sr->space;
        band->sortingLayerName = sr->sortingLayerName;
        band->sortingOrder = sr->sortingOrder + 1;
    }
    _band = band;
}

bool ShineLink::WriteRect() const
{
    auto* sr = _sprite.Get();
    auto* band = _band.Get();
    if (!sr || !band) {
        engine::Log::Error("ShineEffect: Cannot set UV cuz there isnt a sprite renderer or image");
        return false;
    }
    // Our sprites are whole images, so the sprite's rectangle is the part of the image it shows.
    const engine::Rect uv = sr->uv;
    band->SetVector(rectId, {uv.x, uv.y, uv.x + uv.w, uv.y + uv.h});
    return true;
}

void ShineLink::Write(int id, float value) const
{
    if (auto* band = _band.Get())
        band->SetFloat(id, value);
}
