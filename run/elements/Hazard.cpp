// Abracadino — obstacles on the strip.
#include "run/elements/Hazard.h"

#include "run/loop/LevelManager.h"

void Hazard::Collect(bool collectedByPajaro)
{
    // The bird is not hurt and leaves the obstacle as it is, still able to hurt the dinosaur.
    if (collectedByPajaro)
        return;
    LevelElement::Collect(collectedByPajaro);
    // It keeps drifting and stays in sight: only its contact area is gone.
    if (auto* run = LevelManager::Instance())
        run->Penalizar(false);
}
