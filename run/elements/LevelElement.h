// Abracadino — what every thing on the run's strip shares: drifting left with the run, swinging,
// and reacting once when the dinosaur (or the bird companion) touches it.
#pragma once

#include <string_view>

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "run/elements/Oscillation.h"

namespace engine {
class Collider2D;
}
class FXPool;

class LevelElement : public engine::Component {
public:
    // The layer of the player's and the bird's contact areas, and the bird's tag.
    static constexpr int PlayerLayer = 10;
    static constexpr const char* PajaroTag = "GameplayPajaro";
    static constexpr const char* PoolAcierto = "FXPoolAcierto";
    // The sorting layer of a thing flying to its display: above the run's display, below pop-ups.
    static constexpr const char* FlightLayer = "UI";

    // Designer data: the template key (for a letter 0 is the target letter, for a power-up its kind).
    int Tipo = 0;
    Oscillation VerticalOscillation;
    Oscillation HorizontalOscillation;

    engine::Ref<engine::Collider2D> col2D;
    engine::Ref<FXPool> fxPool;
    bool collected = false;

    // The scrolling pose: where the element is without its swing, the swing now, and the pose
    // recorded when it started moving.
    engine::Vec3 position;
    engine::Vec3 oscillation;
    engine::Vec3 rotation;
    engine::Vec3 scale;
    float xIn = 0;
    float xOut = 0;
    float levelSpeed = 0;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "LevelElement"; }

    // The run announced its start: drift with it (unless already reacted).
    void StartMoving();
    // The run stopped: stand still in the pose the element has on screen.
    void StopMoving();
    // The reaction to a touch; every kind adds its own. The base marks the element as reacted and
    // switches its contact area off.
    virtual void Collect(bool collectedByPajaro);

    bool moving() const { return bool(_movimiento); }

protected:
    // The flight of a collected thing to its place on the display: from here to destination,
    // growing and turning `degrees` on the way; progress grows by speed × frame time.
    engine::Routine FlyTo(engine::Vec3 destination, float degrees, float speed);
    // The movement routine.
    virtual engine::Routine Move();
    // The first step every movement shares: the run's strip values and the pose to keep.
    void BeginMove();
    // One frame of drifting left; false once the element has left the strip (it is then off).
    bool ScrollStep();
    // Ends the movement routine without touching the pose (a reaction takes over from here).
    void EndMovement();
    // Records the pose when it has not been recorded yet (a touch before the run started).
    void EnsurePose();
    // The set-up of the first frame, once; a touch may come before that frame, so it asks too.
    void SetUpOnce();
    // What the set-up takes: the base its contact area and the hit pool; kinds add their parts.
    virtual void TakeParts();

    // The run's shared parts (the hit pools, the score and star displays), searched for once and
    // then kept by handle while they live: a search per entry would make a long level's load grow
    // with the square of its size.
    static FXPool* SharedPool(std::string_view name);
    template <class T>
    static T* SharedDisplay()
    {
        static engine::Ref<T> kept;
        if (!kept)
            kept = engine::SceneManager::FindObjectOfType<T>();
        return kept.Get();
    }

private:
    engine::RoutineId _movimiento;
    engine::Subscription _started, _stopped;
    bool _poseRecorded = false;
    bool _partsTaken = false;
};
