// Abracadino — puts the particle effect of its object on a chosen sorting layer and order.
#pragma once

#include <string>

#include "engine/scene/Component.h"

class CapaFX : public engine::Component {
public:
    std::string NombreDeCapa = "Default";
    int OrdenEnCapa = 0;

    void Start() override;
    const char* TypeName() const override { return "CapaFX"; }
};
