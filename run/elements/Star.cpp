// Abracadino — stars on the strip.
#include "run/elements/Star.h"

#include <algorithm>

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "core/ContadorEstrellas.h"
#include "run/loop/LevelManager.h"

using namespace engine;

namespace {
// Sends a collected star to its counter: the touch ends the drift and starts a flight, and on
// landing the sprite is hidden and the star is added to the run. The object itself is switched off
// after a further wait.
constexpr float FlightSpeed = 2; // progress per second
constexpr float GoneAfterSeconds = 5;
} // namespace

void Star::TakeParts()
{
    LevelElement::TakeParts();
    _spriteRenderer = gameObject()->GetComponentInChildren<SpriteRenderer>(true);
    starDisplay = SharedDisplay<ContadorEstrellas>();
}

void Star::Collect(bool collectedByPajaro)
{
    LevelElement::Collect(collectedByPajaro);
    EndMovement();
    // FlyTo works from the recorded scale and rotation, which a touch before the run's start would
    // not have.
    EnsurePose();
    StartRoutine(VueloEstrella());
}

Routine Star::VueloEstrella()
{
    // Without a counter the star flies to where it already is: it grows and turns on the spot, and
    // is still counted.
    const Vec3 destination = starDisplay ? starDisplay->transform()->position() : transform()->position();
    co_await FlyTo(destination, 720, FlightSpeed);
    if (auto* sprite = _spriteRenderer.Get())
        sprite->SetEnabled(false);
    if (auto* run = LevelManager::Instance())
        run->SumarEstrella(false);
    co_await Seconds(GoneAfterSeconds);
    gameObject()->SetActive(false);
}
