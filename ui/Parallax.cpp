// Abracadino — parallax layers.
#include "ui/Parallax.h"

#include "engine/scene/GameObject.h"

// Shifts each layer by the scaled movement: at rate 0.5, a move of 2 becomes 1.
void Parallax::MoveLayers(engine::Vec3 movement)
{
    for (auto& layer : ParallaxLayers)
        if (auto* go = layer.BackgroundLayer.Get())
            go->transform()->Translate(movement * layer.MovementRate);
}
