// Abracadino — a height indicator: a bar that grows as its character climbs.
#pragma once

#include "run/scenery/IndicadorBarra.h"

class ControlAlturaUI : public IndicadorBarra {
public:
    const char* TypeName() const override { return "ControlAlturaUI"; }

protected:
    float Longitud(float altura) const override { return altura + _offset; }
};
