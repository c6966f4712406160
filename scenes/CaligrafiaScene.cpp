// Abracadino — the "Caligrafia" scene.
#include "scenes/CaligrafiaScene.h"

#include "didactic/frame/Manager.h"

namespace scenes {

using namespace engine;

namespace {
constexpr float SegundosSalida = 0.4f;
constexpr float SegundosVictoria = 2.6f;
} // namespace

std::shared_ptr<const AnimatorController> ControladorManagerDidactico()
{
    auto c = std::make_shared<AnimatorController>();
    AnimState juego{"Juego", {"Juego", 1, true, {}, {}}, 1};
    AnimState salida{"Salida", {"Salida", SegundosSalida, false, {}, {{SegundosSalida, LlamadasManager::CargarMenu, "", 0, 0}}}, 1};
    AnimState victoria{AnimManager::PuzzleConseguido,
                       {AnimManager::PuzzleConseguido, SegundosVictoria, false, {}, {{SegundosVictoria, LlamadasManager::CargarGameplay, "", 0, 0}}},
                       1};
    c->states = {juego, salida, victoria};
    c->defaultState = "Juego";
    c->parameters[AnimManager::Back] = AnimParamType::Trigger;
    c->transitions.push_back({"", "Salida", {{AnimManager::Back, ConditionMode::If, 0}}, false, 1});
    return c;
}

void RegisterCaligrafiaScene() {}

} // namespace scenes
