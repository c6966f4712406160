// Abracadino — level elements.
#include "run/elements/LevelElement.h"

#include <map>
#include <string>

#include "engine/json/JsonWriter.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "run/elements/FXPool.h"
#include "run/loop/LevelManager.h"

using namespace engine;

// Carries an element through its life on the strip. The level's start event launches a movement
// routine that advances a position of its own each frame and copies it to the transform, while a
// touch from the player layer plays the hit effect and hands over to Collect. The collected flag
// closes both paths: once set, start, stop and touch are ignored. Stopping and flights work from
// the pose that BeginMove or EnsurePose recorded, so one of these has to run first.
void LevelElement::Start() { SetUpOnce(); }

void LevelElement::SetUpOnce()
{
    if (_partsTaken)
        return;
    // Set before the call, so a TakeParts that asked for the set-up again would return at once.
    _partsTaken = true;
    TakeParts();
}

void LevelElement::TakeParts()
{
    col2D = gameObject()->GetComponent<Collider2D>();
    fxPool = SharedPool(PoolAcierto);
}

FXPool* LevelElement::SharedPool(std::string_view name)
{
    // One handle per pool name, shared by all elements; the transparent comparator finds a
    // string_view without building a string.
    static std::map<std::string, Ref<FXPool>, std::less<>> kept;
    auto it = kept.find(name);
    if (it == kept.end())
        it = kept.emplace(std::string(name), Ref<FXPool>()).first;
    // An empty handle is searched for again, so a pool that is absent now can still be found by a
    // later call.
    if (!it->second)
        if (auto* pool = SceneManager::Find(name))
            it->second = pool->GetComponent<FXPool>();
    return it->second.Get();
}

void LevelElement::OnEnable()
{
    _started = LevelManager::OnLevelStarted.Add([this] { StartMoving(); });
    _stopped = LevelManager::OnLevelStopped.Add([this] { StopMoving(); });
}

void LevelElement::OnDisable()
{
    _started.Reset();
    _stopped.Reset();
    EndMovement();
}

void LevelElement::StartMoving()
{
    if (collected)
        return;
    // A second start must not leave two routines advancing the same position.
    EndMovement();
    _movimiento = StartRoutine(Move());
}

void LevelElement::StopMoving()
{
    if (collected)
        return;
    EndMovement();
    // Before the first BeginMove or EnsurePose the fields hold no pose, and the transform stays as
    // placed.
    if (!_poseRecorded)
        return;
    transform()->SetPosition(position + oscillation);
    transform()->SetLocalScale(scale);
    transform()->SetEulerAngles(rotation);
}

void LevelElement::EndMovement()
{
    if (_movimiento)
        StopRoutine(_movimiento);
    _movimiento = {};
}

void LevelElement::EnsurePose()
{
    if (_poseRecorded)
        return;
    position = transform()->position();
    oscillation = {0, 0, 0};
    scale = transform()->localScale();
    rotation = transform()->eulerAngles();
    _poseRecorded = true;
}

void LevelElement::BeginMove()
{
    if (auto* run = LevelManager::Instance()) {
        levelSpeed = run->CurrentLevelSpeed;
        xIn = run->xMax;
        xOut = run->xMin;
    }
    // Dropped so that EnsurePose records afresh: each start takes the pose the transform has now,
    // not that of an earlier run.
    _poseRecorded = false;
    EnsurePose();
}

bool LevelElement::ScrollStep()
{
    if (auto* run = LevelManager::Instance())
        levelSpeed = run->CurrentLevelSpeed;
    position.x -= levelSpeed * Time::deltaTime();
    // Right of the active strip the element keeps its placed spot on screen while its own
    // position already advances, so a far entry does not drift into view early.
    if (position.x < xIn)
        transform()->SetPosition(position + oscillation);
    if (position.x <= xOut) {
        gameObject()->SetActive(false);
        return false;
    }
    return true;
}

Routine LevelElement::Move()
{
    BeginMove();
    co_await NextFrame();
    while (ScrollStep())
        co_await NextFrame();
}

void LevelElement::Collect(bool /*collectedByPajaro*/)
{
    // Without the set-up col2D could still be empty here, and the contact area would stay on.
    SetUpOnce();
    collected = true;
    if (auto* area = col2D.Get())
        area->SetEnabled(false);
}

void LevelElement::OnTriggerEnter2D(Collider2D* other)
{
    if (collected || !other || !other->gameObject() || other->gameObject()->layer() != PlayerLayer)
        return;
    if (auto* run = LevelManager::Instance(); run && run->juegoFinalizado())
        return;
    // Needed ahead of the call inside Collect, because the hit effect uses fxPool first.
    SetUpOnce();
    if (auto* pool = fxPool.Get())
        pool->PlayFX(gameObject());
    Collect(other->gameObject()->CompareTag(PajaroTag));
}

void LevelElement::Inspect(JsonWriter& out) const
{
    out.Field("Tipo", Tipo).Field("collected", collected).Field("moving", bool(_movimiento));
}

engine::Routine LevelElement::FlyTo(engine::Vec3 destination, float degrees, float speed)
{
    const engine::Vec3 origin = transform()->position();
    // Rotation and scale come from the recorded pose, so callers run EnsurePose before the flight.
    const engine::Vec3 turn = rotation;
    // On its way the thing passes over the display's panels and bars: it is drawn above them.
    for (auto* r : gameObject()->GetComponentsInChildren<Renderer>(true))
        r->SetSortingLayer(FlightLayer);
    // At speed 2 the flight lasts half a second; it ends at twice the recorded scale.
    co_await engine::Over(1 / speed, [this, origin, destination, turn, degrees](float progress) {
        transform()->SetPosition(engine::Vec3::Lerp(origin, destination, progress));
        transform()->SetLocalScale(scale * (progress + 1));
        transform()->SetLocalEulerAngles({turn.x, turn.y, turn.z - degrees * progress});
    });
}
