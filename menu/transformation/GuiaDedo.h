// Abracadino — the finger hint of the transformation scene: while its animator's bool "Mostrar"
// is on, a hand carries the offered piece's way from where it waits to its place on the witch.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

class EdicionManager;

class GuiaDedo : public engine::Component {
public:
    // The hand drawn on the object (a child), shown only while the hint plays.
    engine::Ref<engine::GameObject> Mano;
    float Periodo = 2.2f;

    void Start() override;
    void Update() override;
    const char* TypeName() const override { return "GuiaDedo"; }

private:
    engine::Ref<EdicionManager> _em;
    float _t = 0;
};
