// Abracadino — the animated shine.
#include "ui/ShineEffectWithAnim.h"

#include "engine/scene/GameObject.h"

// Shows a band whose position is rewritten every LateUpdate, from the track's local x when there
// is one, while width and slope are written at setup.
void ShineEffectWithAnim::Awake()
{
    _band.Attach(gameObject());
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
    // Without a written rectangle the band is not switched on here.
    if (!_band.WriteRect())
        return;
    _band.Write(_band.widthId, shineWidth);
    _band.Write(_band.slopeId, slope);
    _band.Write(_band.showId, 1);
}

void ShineEffectWithAnim::LateUpdate()
{
    if (auto* track = percentageTrack.Get())
        currentPercentage = track->transform()->localPosition().x;
    _band.Write(_band.percentageId, currentPercentage);
}
