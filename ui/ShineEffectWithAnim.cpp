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
    if (ShineTarget t = AttachShineBand(gameObject()); t.sprite) {
        if (t.world)
            _spriteRenderer = t.sprite;
        else
            _image = t.sprite;
        _myMaterial = t.band;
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
