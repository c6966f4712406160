// Abracadino — an obstacle on the strip: touching it costs the dinosaur life; the bird flies through.
#pragma once

#include "run/elements/LevelElement.h"

class Hazard : public LevelElement {
public:
    void Collect(bool collectedByPajaro) override;
    const char* TypeName() const override { return "Hazard"; }
};
