// Abracadino — the end-of-level marker.
#include "run/elements/LevelEnd.h"

#include "run/loop/LevelManager.h"

LevelEnd::~LevelEnd()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void LevelEnd::OnEnable()
{
    LevelElement::OnEnable();
    s_instance = this;
}

void LevelEnd::OnDisable()
{
    LevelElement::OnDisable();
    if (s_instance == this)
        s_instance = nullptr;
}

void LevelEnd::Collect(bool collectedByPajaro)
{
    // Whoever reaches it, the dinosaur or the bird, the level is done.
    LevelElement::Collect(collectedByPajaro);
    EndMovement();
    if (auto* run = LevelManager::Instance())
        run->EndLevel();
}
