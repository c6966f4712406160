// Abracadino — effect layer.
#include "run/scenery/CapaFX.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/GameObject.h"

// Applies the chosen layer and order once at start; an object with no particle system is left
// alone.
void CapaFX::Start()
{
    if (auto* fx = gameObject()->GetComponent<engine::ParticleSystem>()) {
        fx->SetSortingLayer(NombreDeCapa);
        fx->sortingOrder = OrdenEnCapa;
    }
}
