// Abracadino — the six witches as the story draws them: each one's colours, her world, and the
// pieces she wins step by step (a wand, her own item, a broom, a pet, her finery), laid on the
// figure so the transformation scene, the intro and the credits show the same witch.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace scenes {

// One piece a witch wins: its picture and where it sits on her body (units of a 1-high figure).
struct PiezaBruja {
    const char* emoji;
    engine::Vec2 lugar;
    float tam;
    float giro = 0;
    bool detras = false; // drawn behind her body (a rainbow, a broom)
};

struct AspectoHistoria {
    engine::Color color;       // her colour
    engine::Color colorOscuro; // the same, darker (beams, badges)
    engine::Color cieloArriba, cieloAbajo;
    engine::Color suelo;
    const char* guardian;      // the creature guarding her jail
    std::vector<const char*> adornos; // the little things of her world
    // The pieces of each step, index = the state the step leaves, minus 1.
    std::vector<std::vector<PiezaBruja>> pasos;
};

const AspectoHistoria& Historia(int bruja);
// Last state of witches 1 to 6.
int UltimoEstadoBruja(int bruja);

struct FiguraBruja {
    engine::GameObject* raiz = nullptr;
    engine::GameObject* cuerpoObjeto = nullptr;
    engine::SpriteRenderer* cuerpo = nullptr;
    engine::SpriteRenderer* aura = nullptr;
    engine::SpriteRenderer* capa = nullptr; // her cape, in her colour, behind her
    // Every piece of every step, worn or not; index as in AspectoHistoria::pasos.
    std::vector<std::vector<engine::GameObject*>> vestido;
};

// A witch alto units high, wearing what she won before `estado` (estado past her last state: free,
// everything worn, her colours back). The pieces of later steps are made too, hidden.
FiguraBruja DibujarBruja(engine::Scene& s, const std::string& name, engine::Transform* parent, int bruja,
                         engine::Vec2 at, float alto, int order, int estado);

// The game's dinosaur: the green one with the scarf, facing right.
engine::GameObject* DibujarDino(engine::Scene& s, const std::string& name, engine::Transform* parent, engine::Vec2 at,
                                float alto, int order);

// A jail front: beams, a lock and `barrotes` bars over a space ancho × alto centred on `at`.
struct Carcel {
    engine::GameObject* raiz = nullptr;
    std::vector<engine::GameObject*> barrotes;
    std::vector<engine::GameObject*> marco;
};
Carcel DibujarCarcel(engine::Scene& s, const std::string& name, engine::Transform* parent, engine::Vec2 at,
                     engine::Vec2 tam, int barrotes, engine::Color color, int order);

// A rounded panel with a soft vertical gradient.
engine::SpriteRenderer* PanelSuave(engine::Scene& s, const std::string& name, engine::Transform* parent,
                                   engine::Vec2 at, engine::Vec2 size, int order, engine::Color top,
                                   engine::Color bottom);

} // namespace scenes
