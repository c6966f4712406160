// Abracadino — the menu's parents' area and its decorations: the parents' tab (letter style,
// writing hand, rating, the promoted sister game), the more-games tab, the logo per language, the
// halo, and the credits' way home with its confetti.
#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace scenes::menu {

// The parents' tab screen, under the selection screen's root.
engine::GameObject* BuildPanelPadres(engine::Scene& s, engine::Transform* raiz);
// The more-games tab screen: one card per sister game whose store page the build sets.
engine::GameObject* BuildPanelMasJuegos(engine::Scene& s, engine::Transform* raiz);
// After the whole menu is built: the logo follows the language, the play button gets its halo,
// and without any sister game's page the more-games tab is not offered.
void DecorarMenu(engine::Scene& s);

} // namespace scenes::menu
