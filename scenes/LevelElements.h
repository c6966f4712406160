// Abracadino — the level elements of the story run as template objects (the folder
// "LevelElements"), and the scene objects of the strip that go with them.
#pragma once

#include "engine/math/Math.h"

namespace engine {
class GameObject;
class Scene;
} // namespace engine
class FXPool;
class LevelEnd;
class LevelLoader;

namespace scenes {

// The physics layer of every element's contact area: the magnet and the bomb search it.
inline constexpr int LayerElementos = 8;

// Fills the folder "LevelElements": target and wrong letters, the star, the four power-ups, the
// hazards and the letter group. Safe to call again (the folder is rebuilt).
void RegisterLevelElementTemplates();

// The loader object "LevelLoader" the level's entries are placed under.
LevelLoader* BuildLevelLoader(engine::Scene& s);
// The end-of-level marker "LevelEnd" with its vortex; the loader moves it behind the last entry.
LevelEnd* BuildLevelEnd(engine::Scene& s, engine::Vec2 at = {25, 0});
// The effect pools "FXPoolAcierto" (every touch) and "FXPoolExplosion" (letters the bomb bursts).
struct FXPools {
    FXPool* acierto = nullptr;
    FXPool* explosion = nullptr;
};
FXPools BuildFXPools(engine::Scene& s);

// All of the above at once, for the run's scene.
struct LevelElementsRig {
    LevelLoader* loader = nullptr;
    LevelEnd* end = nullptr;
    FXPools pools;
};
LevelElementsRig BuildLevelElements(engine::Scene& s);

// The tutorial hand "ManoTutorial" (switched off until the tutorial shows it) and the two points it
// moves between, "ControlAbajo" and "ControlArriba".
struct TutorialHand {
    engine::GameObject* mano = nullptr;
    engine::GameObject* abajo = nullptr;
    engine::GameObject* arriba = nullptr;
};
TutorialHand BuildTutorialHand(engine::Scene& s, engine::Vec2 low = {-2.2f, -2.4f}, engine::Vec2 high = {-2.2f, 2.4f});

} // namespace scenes
