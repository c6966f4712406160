// Abracadino — the back button of an exercise game, and the back key while it plays.
#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Animator;
}

class BotonDidacticoAtras : public engine::Component {
public:
    // First frame: finds the animation state machine of the scene's game manager.
    void Start() override;
    // The back key starts the way back at any moment, also during the victory.
    void Update() override;
    void OnTouchDown() override;
    const char* TypeName() const override { return "BotonDidacticoAtras"; }

private:
    void Atras();
    engine::Ref<engine::Animator> _didacticoAnimator;
};
