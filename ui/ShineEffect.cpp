// Abracadino — the sweeping shine.
#include "ui/ShineEffect.h"

#include "engine/json/JsonWriter.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

void ShineEffect::Awake()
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
    if (auto* m = _myMaterial.Get())
        m->SetVector(_rectId, {0, 0, 0, 0});
    _awake = true;
    if (_enablePending)
        OnEnable();
}

void ShineEffect::OnEnable()
{
    if (!_awake) {
        _enablePending = true;
        return;
    }
    if (activateOnEnable)
        ActivateShine();
}

void ShineEffect::Write(int id, float value)
{
    if (auto* m = _myMaterial.Get())
        m->SetFloat(id, value);
}

void ShineEffect::SetRect()
{
    engine::SpriteRenderer* sr = _spriteRenderer ? _spriteRenderer.Get() : _image.Get();
    if (!sr) {
        engine::Log::Error("ShineEffect: Cannot set UV cuz there isnt a sprite renderer or image");
        return;
    }
    // Our sprites are whole images, so the sprite's rectangle is the part of the image it shows.
    const engine::Rect uv = sr->uv;
    if (auto* m = _myMaterial.Get())
        m->SetVector(_rectId, {uv.x, uv.y, uv.x + uv.w, uv.y + uv.h});
}

void ShineEffect::ActivateShine()
{
    SetRect();
    RestartShine();
    StopAllRoutines();
    StartRoutine(Shine());
    Write(_showShineId, 1);
}

void ShineEffect::DeactivateShine()
{
    StopAllRoutines();
    SetRect();
    RestartShine();
    Write(_showShineId, 0);
}

void ShineEffect::RestartShine()
{
    currentPercentage = inverseDirection ? 1.5f : -0.5f;
    targetPercentage = inverseDirection ? -0.5f : 1.5f;
    Write(_shinePercentageId, currentPercentage);
    Write(_shineWidthId, shineWidth);
    Write(_slopeId, slope);
}

bool ShineEffect::HasReachedPercentage() const
{
    return inverseDirection ? currentPercentage <= targetPercentage : currentPercentage >= targetPercentage;
}

engine::Routine ShineEffect::Shine()
{
    if (firstWait != 0)
        co_await engine::Seconds(firstWait);
    for (;;) {
        while (!HasReachedPercentage()) {
            currentPercentage =
                engine::MoveTowards(currentPercentage, targetPercentage, shineSpeed * engine::Time::deltaTime());
            Write(_shinePercentageId, currentPercentage);
            co_await engine::NextFrame();
        }
        RestartShine();
        co_await engine::Seconds(waitBetweenShines);
    }
}

void ShineEffect::Inspect(engine::JsonWriter& out) const { out.Field("currentPercentage", currentPercentage); }
