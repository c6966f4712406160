// Abracadino — the animated shine.
#include "ui/ShineEffectWithAnim.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

void ShineEffectWithAnim::Awake()
{
    _shinePercentageId = ShineBand::PropertyToID("_ShinePercentage");
    _slopeId = ShineBand::PropertyToID("_Slope");
    _shineWidthId = ShineBand::PropertyToID("_ShineWidth");
    _showShineId = ShineBand::PropertyToID("_ShowShine");
    _rectId = ShineBand::PropertyToID("_Rect");
    if (auto* sr = gameObject()->GetComponent<engine::SpriteRenderer>()) {
        if (sr->space == engine::DrawSpace::World)
            _spriteRenderer = sr;
        else
            _image = sr;
        auto* band = gameObject()->GetComponent<ShineBand>();
        if (!band) {
            band = gameObject()->AddComponent<ShineBand>();
            band->space = sr->space;
            band->sortingLayerName = sr->sortingLayerName;
            band->sortingOrder = sr->sortingOrder + 1;
        }
        _myMaterial = band;
    }
    _awake = true;
    SetupShine();
}

void ShineEffectWithAnim::OnEnable()
{
    if (_awake)
        SetupShine();
}

void ShineEffectWithAnim::SetupShine()
{
    engine::SpriteRenderer* sr = _spriteRenderer ? _spriteRenderer.Get() : _image.Get();
    auto* m = _myMaterial.Get();
    if (!sr || !m) {
        engine::Log::Error("ShineEffect: Cannot set UV cuz there isnt a sprite renderer or image");
        return;
    }
    const engine::Rect uv = sr->uv;
    m->SetVector(_rectId, {uv.x, uv.y, uv.x + uv.w, uv.y + uv.h});
    m->SetFloat(_shineWidthId, shineWidth);
    m->SetFloat(_slopeId, slope);
    m->SetFloat(_showShineId, 1);
}

void ShineEffectWithAnim::LateUpdate()
{
    if (auto* track = percentageTrack.Get())
        currentPercentage = track->transform()->localPosition().x;
    if (auto* m = _myMaterial.Get())
        m->SetFloat(_shinePercentageId, currentPercentage);
}
