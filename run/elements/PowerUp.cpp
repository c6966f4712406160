// Abracadino — power-ups on the strip.
#include "run/elements/PowerUp.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "run/loop/LevelManager.h"

using namespace engine;

namespace {
// Answers a touch with the power-up's effect and a burst: collecting ends the drift, applies the
// kind to the run and starts a routine that swells, spins and fades the sprite, then switches the
// object off after a wait.
constexpr float BurstSpeed = 2; // progress per second
constexpr float GoneAfterSeconds = 5;
} // namespace

void PowerUp::TakeParts()
{
    LevelElement::TakeParts();
    _spriteRenderer = gameObject()->GetComponentInChildren<SpriteRenderer>(true);
}

void PowerUp::Collect(bool collectedByPajaro)
{
    LevelElement::Collect(collectedByPajaro);
    EndMovement();
    // A touch before the run's start has no recorded pose yet, and the burst computes its size and
    // turn from it.
    EnsurePose();
    if (auto* run = LevelManager::Instance())
        run->AplicarPowerUP(Kind());
    StartRoutine(Estallido());
}

Routine PowerUp::Estallido()
{
    Color color = Color::White();
    if (auto* sprite = _spriteRenderer.Get()) {
        sprite->SetSortingLayer("FX");
        color = sprite->color;
    }
    co_await Over(1 / BurstSpeed, [this, color](float progress) {
        // Grows from 1 to 6 times the recorded scale; halfway it is 5 * 0.5 + 1 = 3.5.
        transform()->SetLocalScale(scale * (5 * progress + 1));
        Vec3 angles = transform()->localEulerAngles();
        angles.z = rotation.z - 360 * progress;
        transform()->SetLocalEulerAngles(angles);
        if (auto* sprite = _spriteRenderer.Get())
            sprite->color = color.WithAlpha(1 - progress);
    });
    co_await Seconds(GoneAfterSeconds);
    gameObject()->SetActive(false);
}
