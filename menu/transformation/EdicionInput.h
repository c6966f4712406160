// Abracadino — the touch and mouse handling of the transformation scene: a piece is picked up,
// follows the finger, and is accepted as soon as the finger reaches the witch.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Animator;
}
class EdicionManager;

class EdicionInput : public engine::Component {
public:
    // Layers (a bit per layer) of the draggable pieces and of the witch's drop area.
    int MascaraParte = 0;
    int MascaraBruja = 0;
    // Seconds without a drag before the finger hint shows how.
    float EsperaDedo = 5;

    // Takes the camera, the manager and the finger hint; touches stop acting as mouse presses.
    void Start() override;
    // Follows the drag of this frame, then shows or hides the finger hint.
    void Update() override;
    // Gives touches back their mouse presses for the scenes that follow.
    void OnDestroy() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "EdicionInput"; }

    // Whether the screen point lies on a piece (no drag running) or on the witch (a drag running).
    bool checkParte(engine::Vec2 posicion) const;
    int idToque() const { return _idToque; }
    float tiempoInactivo() const { return _tiempoInactivo; }

private:
    void Arrastrar(engine::Vec2 posicion);
    void Soltar(engine::Vec2 posicion);
    void Colocar();
    void Devolver();
    engine::Vec2 Mundo(engine::Vec2 posicion) const;

    int _idToque = -1; // -1 no drag; 0 a mouse drag; finger id + 1 for a touch drag
    engine::Ref<EdicionManager> _em;
    engine::Ref<engine::Animator> _animDedo;
    float _tiempoInactivo = 0;
    bool _ratonAntes = true;
};
