// Abracadino — the sweeping shine.
#include "ui/ShineEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/json/JsonWriter.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

// Moves a percentage from one end of -0.5 to 1.5 to the other, pauses, and starts again, writing
// each value to the band. Activation resets the sweep, replaces any running routine and shows the
// band. An enable that arrives before Awake ends is held and replayed there.
void ShineEffect::Awake()
{
    _band.Attach(gameObject());
    if (auto* band = _band.band())
        band->SetVector(_band.rectId, {0, 0, 0, 0});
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

void ShineEffect::ActivateShine()
{
    _band.WriteRect();
    RestartShine();
    // A second activation would otherwise leave two loops writing the same percentage.
    StopAllRoutines();
    StartRoutine(Shine());
    _band.Write(_band.showId, 1);
}

void ShineEffect::DeactivateShine()
{
    StopAllRoutines();
    _band.WriteRect();
    RestartShine();
    _band.Write(_band.showId, 0);
}

void ShineEffect::RestartShine()
{
    currentPercentage = inverseDirection ? 1.5f : -0.5f;
    targetPercentage = inverseDirection ? -0.5f : 1.5f;
    _band.Write(_band.percentageId, currentPercentage);
    _band.Write(_band.widthId, shineWidth);
    _band.Write(_band.slopeId, slope);
}

bool ShineEffect::HasReachedPercentage() const
{
    // An inverse sweep falls from 1.5 to -0.5, so the comparison flips.
    return inverseDirection ? currentPercentage <= targetPercentage : currentPercentage >= targetPercentage;
}

engine::Routine ShineEffect::Shine()
{
    if (firstWait != 0)
        co_await engine::Seconds(firstWait);
    for (;;) {
        const float from = currentPercentage, to = targetPercentage;
        // At speed 2.2 the distance of 2 takes about 0.91 seconds; the floor keeps a zero or
        // negative speed from giving an infinite or negative duration.
        co_await engine::Over(std::fabs(to - from) / std::max(shineSpeed, 1e-3f), [this, from, to](float p) {
            currentPercentage = from + (to - from) * p;
            _band.Write(_band.percentageId, currentPercentage);
        });
        RestartShine();
        co_await engine::Seconds(waitBetweenShines);
    }
}

void ShineEffect::Inspect(engine::JsonWriter& out) const { out.Field("currentPercentage", currentPercentage); }
