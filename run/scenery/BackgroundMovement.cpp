// Abracadino — background strip.
#include "run/scenery/BackgroundMovement.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "run/loop/LevelManager.h"

using namespace engine;

// Scrolls a row of child tiles left and recycles them to look endless. Start measures the row
// once, the level events switch movement on and off, and Update shifts each tile at the run's
// speed divided by Parallax. The subscriptions last only while the component is enabled.
void BackgroundMovement::OnEnable()
{
    _started = LevelManager::OnLevelStarted.Add([this] { StartMoving(); });
    _stopped = LevelManager::OnLevelStopped.Add([this] { StopMoving(); });
}

void BackgroundMovement::OnDisable()
{
    _started.Reset();
    _stopped.Reset();
}

void BackgroundMovement::Start()
{
    _tiles.clear();
    for (auto* child : transform()->children())
        _tiles.emplace_back(child->gameObject());
    _count = int(_tiles.size());
    _width = 0;
    if (_count > 0)
        if (auto* sprite = _tiles.front()->GetComponentInChildren<SpriteRenderer>(true))
            _width = sprite->Bounds().w;
    _leftLimit = -0.5f * _width * float(_count);
    _advanceStep = {float(_count) * _width, 0, 0};
}

void BackgroundMovement::Update()
{
    if (!_move)
        return;
    // With no run present the last known speed is kept.
    if (auto* run = LevelManager::Instance())
        _speed = run->CurrentLevelSpeed;
    // A zero divisor would send the strip to infinity: treat it as a strip glued to the run.
    const float step = _speed / (Parallax != 0 ? Parallax : 1) * Time::deltaTime();
    for (auto& tile : _tiles) {
        if (!tile)
            continue;
        Transform* t = tile->transform();
        Vec3 p = t->localPosition();
        p.x -= step;
        // Three tiles of width 10 give a limit of -15 and a step of 30: a tile at -15.2 goes to
        // 14.8, keeping its overshoot so no gap opens.
        if (p.x < _leftLimit)
            p += _advanceStep;
        t->SetLocalPosition(p);
    }
}
