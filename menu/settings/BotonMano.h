// Abracadino — the writing-hand buttons of the parents' area: a left-handed child gets the
// tracing page mirrored, so the hand never covers the model letter.
#pragma once

#include "menu/settings/BotonOpcion.h"

class BotonMano : public BotonOpcion {
public:
    // This button stands for the left hand (false: the right hand).
    bool Izquierda = false;
    const char* TypeName() const override { return "BotonMano"; }
    void Inspect(engine::JsonWriter& out) const override;

protected:
    bool Elegida() const override;
    void Guardar() override;
};
