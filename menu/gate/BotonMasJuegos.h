// Abracadino — a card of another game: its page opens only once an adult has passed the gate.
#pragma once

#include <string>

#include "engine/scene/Component.h"

class BotonMasJuegos : public engine::Component {
public:
    std::string Direccion;
    void OnTouchDown() override;
    void OnTouchUp(bool over) override;
    const char* TypeName() const override { return "BotonMasJuegos"; }

private:
    engine::Routine Pedir();
};
