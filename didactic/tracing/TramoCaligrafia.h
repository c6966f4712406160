// Abracadino — one stroke of a traceable letter: a chain of checkpoints the finger must reach in
// order, with the live line behind the finger.
#pragma once

#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class CircleCollider2D;
class LineRenderer;
} // namespace engine
class GuiaCaligrafia;

class TramoCaligrafia : public engine::Component {
public:
    // The layer the checkpoints lie on.
    static constexpr int CapaLetras = 9;
    // After this many restarts of one stroke, the guide shows it being drawn, slowly.
    static constexpr int ReiniciosParaReproducir = 3;
    // More points than this and the live line is simplified.
    static constexpr size_t MaximoPuntosLinea = 1000;
    static constexpr float ToleranciaSimplificar = 0.1f;

    std::vector<engine::Ref<engine::CircleCollider2D>> puntos;
    int numeroPuntos = 0;
    int mascaraLetras = 0;
    int proximoPunto = 0;
    float distanciaMinimaProximoPunto = 0;
    float distanciaActualProximoPunto = 0;
    const float margenError = 0.5f;
    bool resuelto = false;
    // Restarts since the stroke began or was last replayed.
    int reinicios = 0;
    engine::Ref<GuiaCaligrafia> guia;
    engine::Ref<engine::LineRenderer> lineaDibujo;

    // Takes the checkpoints (every circle on the stroke and its active children) and switches them off.
    void Awake() override;
    // Becoming active starts the stroke.
    void OnEnable() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "TramoCaligrafia"; }

    void UpdateLine(engine::Vec2 point);
    void Repetir();

    engine::Vec2 Centro(int indice) const;
    // Ramer–Douglas–Peucker: the points within tolerance of the simplified polyline go.
    static std::vector<engine::Vec2> Simplificar(const std::vector<engine::Vec2>& puntos, float tolerancia);

private:
    engine::Routine DrawLoop();
    // Where the pointer is held down this frame, in world units; none when nothing is held.
    static bool Puntero(engine::Vec2& world);
    void ColocarFlecha(bool primera);
    void ColocarPuntoInicio();
    void Encender(int indice, bool encendido);
    engine::Vec2 _flechaBase;
    float _flechaAngulo = 0;
};
