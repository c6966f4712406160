// Abracadino — moves a left-aligned object so it keeps its place on screens narrower or wider
// than the 16:9 the layout was made for.
#pragma once

#include "engine/scene/Component.h"

class proporcion_izquierda : public engine::Component {
public:
    float proportion = 0;
    float diferenciaiphone5 = 0;
    float traslado = 0;
    float tamanohorizontal = 0; // width of the picture the camera shows, pixels
    float tamanovertical = 0;   // and its height

    // Once, on creation: the screen's shape is known by then.
    void Awake() override;
    const char* TypeName() const override { return "proporcion_izquierda"; }
};
