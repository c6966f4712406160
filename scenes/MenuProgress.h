// Abracadino — the parents' progress page of the menu and the button of the parents' tab that opens it.
#pragma once

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace scenes {

// The page travels with the camera, above the parental gate; the button goes on the parents' tab.
void MenuProgress(engine::Scene& s, engine::GameObject* camara, engine::GameObject* pantallaPadres);

} // namespace scenes
