// Abracadino — the dashed guide of the stroke being traced: dashes laid along its checkpoints,
// revealed one by one, and a slow replay of the stroke for a child who keeps starting again.
#pragma once

#include <functional>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class CircleCollider2D;
class GameObject;
class LineRenderer;
class Scene;
class SpriteRenderer;
class Transform;
} // namespace engine

// Builds one dash under parent and returns it; its sprite starts hidden.
using PlantillaGuion = std::function<engine::GameObject*(engine::Scene& scene, engine::Transform* parent)>;

class GuiaCaligrafia : public engine::Component {
public:
    // Designer data.
    PlantillaGuion Guion;
    float breakLength = 0.4f;
    float drawStep = 0.2f;
    // The replay: a dot that draws the stroke slowly, and the faint line it leaves.
    engine::Ref<engine::GameObject> PuntoReproduccion;
    engine::Ref<engine::LineRenderer> LineaReproduccion;
    float velocidadReproduccion = 1.6f; // world units per second: slower than a child traces

    std::vector<engine::Ref<engine::GameObject>> vertices;
    std::vector<engine::Ref<engine::SpriteRenderer>> dashes;
    bool animationEnd = true;

    void Initialize(const std::vector<engine::CircleCollider2D*>& puntos);
    void StartAnimation();
    void Clear();
    int positionCount() const { return int(vertices.size()); }
    engine::Vec3 GetPosition(int index) const;

    // Shows the stroke being drawn from its first checkpoint to its last, slowly; tracing waits meanwhile.
    void Reproducir();
    bool Reproduciendo() const { return _reproduciendo; }
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "GuiaCaligrafia"; }

private:
    engine::Routine DrawRoute();
    engine::Routine Reproduccion();
    void TerminarReproduccion();
    void OcultarReproduccion();
    engine::RoutineId _drawRoute;
    engine::RoutineId _reproduccion;
    bool _reproduciendo = false;
};
