// Abracadino — letter groups.
#include "run/elements/GameplayGroup.h"

#include "engine/json/JsonWriter.h"
#include "run/loop/LevelManager.h"

void GameplayGroup::RegisterChild() { ++childCount; }

void GameplayGroup::CollectChild()
{
    ++childCollected;
    // Only target letters report here, so a group holding a wrong letter never completes, and a
    // lone letter is no group at all.
    if (childCount > 1 && childCollected == childCount)
        if (auto* run = LevelManager::Instance())
            run->SumarPuntos(childCount);
}

void GameplayGroup::Inspect(engine::JsonWriter& out) const
{
    out.Field("childCount", childCount).Field("childCollected", childCollected);
}
