// Abracadino — one balloon of the ending: a touch bursts it once; a star balloon adds a star.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
class Animator;
class Rigidbody2D;
} // namespace engine

class LevelManager;

class GloboScript : public engine::Component {
public:
    static constexpr const char* TriggerExplosion = "ExplosionGlobo";
    static constexpr const char* TriggerExplosionEstrella = "ExplosionGloboEstrella";
    // The child shown on a star balloon (optional).
    static constexpr const char* NombreEstrella = "Estrella";

    engine::Ref<engine::GameObject> FX_Globo; // the burst particle effect
    bool EstrellaActivada = false;
    // The air's brake on the balloon (1/s): our bodies have no drag of their own, and without it
    // a balloon rising under negative gravity would be gone before a child can reach it.
    float ResistenciaAire = 0;

    // First frame: puts its star above its shine, and draws the height near the top of the
    // sky where it bursts by itself if nobody reached it, so the ending is full of pops
    // rather than silence (no star for those).
    void Start() override;
    // Every frame: the air's brake, and the burst at that height.
    void Update() override;
    void OnTouchDown() override { Explotar(); }
    const char* TypeName() const override { return "GloboScript"; }

    // Makes it a star balloon that reports to that run.
    void ActivarEstrella(LevelManager* levelManager);
    // The touch: bursts once, later calls do nothing.
    void Explotar();

    bool explotado() const { return _explotado; }
    float alturaReventar() const { return _alturaReventar; }

private:
    engine::Animator* animator() const;
    engine::Rigidbody2D* body() const;

    void Reventar(bool porToque);

    bool _explotado = false;
    float _alturaReventar = 1e9f;
    engine::Ref<LevelManager> _levelManager;
};
