// Abracadino — a group of letters on the strip that pays a bonus once all its letters are caught.
#pragma once

#include "engine/scene/Component.h"

class GameplayGroup : public engine::Component {
public:
    int childCount = 0;     // letters registered
    int childCollected = 0; // target letters caught

    // A letter below the group introduces itself on its first frame.
    void RegisterChild();
    // A target letter of the group reached the progress bar; the last one pays the group.
    void CollectChild();

    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "GameplayGroup"; }
};
