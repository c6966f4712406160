// Abracadino — a height indicator: a bar that shrinks as its character climbs.
#pragma once

#include "run/scenery/IndicadorBarra.h"

class ControlRayUI : public IndicadorBarra {
public:
    const char* TypeName() const override { return "ControlRayUI"; }

protected:
    float Longitud(float altura) const override { return _max - altura - _offset; }
};
