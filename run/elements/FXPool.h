// Abracadino — a small pool of copies of one particle effect, used in rotation.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "run/level/TemplateFolder.h"

namespace engine {
class GameObject;
}

// Touch effects come from here instead of being created and destroyed on every contact: when every
// copy is busy, the oldest one is simply restarted.
class FXPool : public engine::Component {
public:
    // Designer data.
    int InstanceCount = 30;
    TemplateObject TemplateFX;

    void Start() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "FXPool"; }

    // Restarts the next copy, stuck to caller (at its origin) or at the world origin when null.
    void PlayFX(engine::GameObject* caller);

    int nextIndex() const { return _nextIndex; }
    // The copy at an index (empty when the pool has not been set up or the copy is gone).
    engine::GameObject* instance(int index) const;

private:
    engine::GameObject* MakeCopy();

    std::vector<engine::Ref<engine::GameObject>> _instances;
    int _nextIndex = 0;
};
