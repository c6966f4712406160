// Abracadino — the camera shake of penalties and the bomb: one sine period along one random direction.
#pragma once

#include "engine/scene/Component.h"

class CameraShake : public engine::Component {
public:
    // The enabled shake, or nullptr: callers skip the shake when there is none.
    static CameraShake* Instance() { return s_cameraShake; }

    bool shaking = false;

    ~CameraShake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "CameraShake"; }

    // One shake moving the camera at most `intensity` units and back over `duration` seconds;
    // ignored while a shake runs.
    void Play(float intensity, float duration);

private:
    engine::Routine Shake(float intensity, float duration);

    static inline CameraShake* s_cameraShake = nullptr;
};
