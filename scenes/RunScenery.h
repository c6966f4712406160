// Abracadino — the story run's scenery: the six witches' skies and landscapes, the clouds, the bird
// companion, the height indicators, the camera shake and the balloon release of the ending.
#pragma once

#include <string_view>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
class Scene;
class SpriteRenderer;
class Transform;
} // namespace engine

class CameraShake;
class GlobosManager;
class LevelManager;

namespace scenes {

// The companion bird of the run.
inline constexpr std::string_view FiguraPajaro = "emoji:🦜";

struct SceneryOptions {
    // World y of the ground line the dinosaurs stand on (the avatars' own).
    float sueloY = -3.9f;
    // Layer of the balloons' touch areas: any but the players' layer 10, so no level element
    // answers to a balloon.
    int capaGlobos = 11;
};

// What the run needs of the scenery. Everything is built switched off where the run switches it
// on: the six landscapes, the balloons.
struct SceneryRefs {
    std::vector<std::string> Cielos;                     // sky sprite keys, one per witch
    engine::Ref<engine::SpriteRenderer> Cielo;           // the sky
    std::vector<engine::Ref<engine::GameObject>> FondosBruja; // landscapes, one per witch
    std::vector<engine::Ref<engine::SpriteRenderer>> Nubes;   // the clouds, tinted for witches 2 and 4
    engine::Color ColorCieloBruja2, ColorCieloBruja4, ColorCieloBruja5;
    engine::Ref<engine::GameObject> Globos;              // the balloon release
    engine::Ref<GlobosManager> globosManager;
    engine::Ref<engine::GameObject> Pajaro;              // the bird companion
    engine::Ref<CameraShake> cameraShake;                // on "Main Camera"
    // Height indicators at the left edge, indexed by character 0 to 3.
    std::vector<engine::Ref<engine::GameObject>> indicadores;

    // Hands the witch scenery and the balloons to the run.
    void ApplyTo(LevelManager& run) const;
};

// Builds the scenery into a scene under construction. The scene's "Main Camera" (SceneKit's
// MainCamera) must exist already: it gets the camera shake.
SceneryRefs BuildRunScenery(engine::Scene& scene, const SceneryOptions& options = {});

// Joins the scenery to the player once the avatars exist: the bird travels with the rig (the
// object the run moves during the approach and the ending), and each height indicator follows
// its character's avatar and shows its face. Both lists are indexed by character number.
void ConnectRunScenery(const SceneryRefs& refs, engine::Transform* rig,
                       const std::vector<engine::Ref<engine::GameObject>>& avatares,
                       const std::vector<std::string>& caras);

} // namespace scenes
