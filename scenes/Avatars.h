// Abracadino — the five dinosaurs the child can fly with in a story run: their figures, flight
// values, animation, shadow, dust and trail, and their faces for the life bar.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Object.h"
#include "scenes/LevelElements.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
} // namespace engine
class PlayerController;

namespace scenes {

struct AvatarOptions {
    // World y of the ground line the dinosaurs stand on.
    float sueloY = -3.9f;
    // Layers the magnet and the bomb search for letters.
    int mascaraIman = 1 << LayerElementos;
    // Layer of the avatars' contact areas; the level elements answer only to it.
    int capaJugador = 10;
    // Whether the avatars start switched on (the run switches on only the chosen one).
    bool activos = false;
};

struct AvatarSet {
    // Indexed by character number: 0 the protagonist, 1 the small one, 2 the mother, 3 the
    // father, 4 the companion bird.
    std::vector<engine::Ref<engine::GameObject>> avatares;
    std::vector<engine::Ref<PlayerController>> controladores;
    // Each character's face for the life bar, as sprite keys and tints: the character's own body,
    // so a character looks the same wherever it is shown.
    std::vector<std::string> caras;
    std::vector<engine::Color> coloresCara;
    engine::Ref<engine::GameObject> sombra; // "sombraJugador"
    engine::Ref<engine::GameObject> polvo;  // "FxPolvo"
};

// Builds the five avatars as children of the rig (the object the run moves during the approach
// and the ending), with the shared shadow and dust beside them. Call it while building the scene,
// before the scene wakes up.
AvatarSet BuildAvatars(engine::Scene& scene, engine::Transform* rig, const AvatarOptions& options = {});

// The game's dinosaur wherever it stands for the game (loader, logo, cinematic, menu): the run's
// protagonist, the very same figure, facing right, `alto` world units high, centred at `at`.
engine::GameObject* BuildMascota(engine::Scene& scene, const std::string& name, engine::Vec2 at, float alto,
                                 engine::Transform* parent, int order, const std::string& layer = "Default");

// The animation of one avatar: "Correr" on the ground, "Volar" while rising, "Planear" while
// gliding or falling, "Paralizado" while stunned and "Fin" when the level ends; bools "Subiendo",
// "Posado", "Paralizado" and "FinNivel". The states set the sound loop through "SetLoop", and
// "Fin" calls "StopFX". Amplitudes follow the figure's height; the bird flaps, the father rolls.
std::shared_ptr<const engine::AnimatorController> AvatarAnimator(int personaje, float alto);

} // namespace scenes
