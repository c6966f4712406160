// Abracadino — the "Semejanza" scene: the instruction on top, two round cards side by side with
// up to nine letters each, and a pointing hand that shows the first answer ever.
#include "scenes/SemejanzaScene.h"

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "didactic/repeated/LetraSemejanzas.h"
#include "didactic/repeated/SemejanzaManager.h"
#include "didactic/repeated/TarjetaSemejanzas.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneManager.h"
#include "scenes/CaligrafiaScene.h"
#include "scenes/InicialesScene.h"
#include "scenes/SceneKit.h"

namespace scenes {

using namespace engine;

namespace {

// Builds the scene where the player looks for the letter that two cards have in common.
// BuildSemejanza lays down camera and sky, then the manager, and hands that manager the faint
// background letters and the tutorial hand as it creates them. Tarjeta makes each card with nine
// slots whose texts start empty. The animation controllers find their targets by child name, so
// the names given to the objects and those in the clips must stay equal.
const Color CieloArriba = Color::Hex(0xe8defc);
const Color CieloAbajo = Color::Hex(0xfff6e6);
const Color Tinta = Color::Hex(0x3d2c5e);

constexpr int SlotsPorTarjeta = 9;
// Cards are drawn 1.2 times their layout size: letters 104 px across at 720p.
constexpr float EscalaTarjeta = 1.2f;

// Sorting orders with room between them: a card takes 40 to 42 for shadow, rim and disc, its
// letters 44 and 45, and the title and hand sit above at 70. A new card layer has only 43 left
// before it meets the letters.
enum Orden { OrdenDecorado = -20, OrdenTarjeta = 40, OrdenLetra = 44, OrdenTutorial = 70 };

// Builds the letter's states: resting by default, a pulse for a right answer and a shake for a
// wrong one. The tracks move the child "Cara", not the slot itself. Both answer clips start and
// end on the neutral value, so the face comes out of them with its normal size and angle.
std::shared_ptr<const AnimatorController> ControladorLetra()
{
    auto c = std::make_shared<AnimatorController>();
    AnimState quieto{"Quieto", {"Quieto", 1, true, {}, {}}, 1};
    // Both axes carry the same keys, so the face stays round while it grows to 1.4, dips to 0.92
    // and settles at 1. The last key falls on the clip's length, 0.5 s; change one and the other
    // must follow.
    AnimationClip acierto{AnimLetraSemejanzas::AciertoLetra, 0.5f, false,
                          {{"Cara", AnimProperty::ScaleX, {{0, 1}, {0.15f, 1.4f}, {0.35f, 0.92f}, {0.5f, 1}}},
                           {"Cara", AnimProperty::ScaleY, {{0, 1}, {0.15f, 1.4f}, {0.35f, 0.92f}, {0.5f, 1}}}},
                          {}};
    AnimationClip error{AnimLetraSemejanzas::ErrorLetra, 0.45f, false,
                        {{"Cara", AnimProperty::RotZ, {{0, 0}, {0.08f, 18}, {0.17f, -18}, {0.26f, 12}, {0.35f, -8}, {0.45f, 0}}}},
                        {}};
    c->states = {quieto, {AnimLetraSemejanzas::AciertoLetra, acierto, 1}, {AnimLetraSemejanzas::ErrorLetra, error, 1}};
    c->defaultState = "Quieto";
    return c;
}

std::shared_ptr<const AnimatorController> ControladorMano()
{
    auto c = std::make_shared<AnimatorController>();
    // The first and last keys are both -1.2, so the loop closes without a jump. Only the height is
    // animated: the hand keeps the x it was built with, while its y is driven between -1.2 and
    // -0.9.
    AnimationClip bote{"Bote", 0.9f, true, {{"Mano", AnimProperty::PosY, {{0, -1.2f}, {0.45f, -0.9f}, {0.9f, -1.2f}}}}, {}};
    c->states = {{"Bote", bote, 1}};
    return c;
}

// Builds one card around its own centre, then scales the root, so the sizes below are in card
// units: the 5.3 rim comes out 6.36 wide. With centres at x -4 and 4, the rims end 0.82 short of
// the middle and do not touch.
void Tarjeta(Scene& s, const std::string& name, Vec2 at, Color disco)
{
    auto* root = s.CreateObject(name);
    root->transform()->SetLocalPosition({at.x, at.y, 0});
    root->transform()->SetLocalScale({EscalaTarjeta, EscalaTarjeta, 1});
    Sprite(s, "Sombra", "shape:circle", {0.08f, -0.12f}, {5.3f, 5.3f}, root->transform(), OrdenTarjeta)->color =
        Color::Hex(0x3d2c5e, 0.16f);
    Sprite(s, "Borde", "shape:circle", {0, 0}, {5.3f, 5.3f}, root->transform(), OrdenTarjeta + 1)->color = Color::White();
    Sprite(s, "Disco", "shape:circle", {0, 0}, {4.95f, 4.95f}, root->transform(), OrdenTarjeta + 2)->color = disco;
    // One controller serves the card's nine animators; it is handed over as shared and const, so
    // no slot can alter it for the others.
    auto controlador = ControladorLetra();
    for (int i = 0; i < SlotsPorTarjeta; ++i) {
        auto* slot = s.CreateObject("Letra" + std::to_string(i), root->transform());
        // The face is a level of its own between the slot and its drawings. The clips scale and
        // turn it, while the slot's transform and the collider on it stay still, so the touch area
        // does not wobble with the animation.
        auto* cara = s.CreateObject("Cara", slot->transform());
        Sprite(s, "Fondo", "shape:circle", {0, 0}, {1.18f, 1.18f}, cara->transform(), OrdenLetra)->color =
            Color::White().WithAlpha(0.92f);
        Text(s, "Texto", "", {0, 0.04f}, 0.95f, Tinta, cara->transform(), OrdenLetra + 1);
        slot->AddComponent<CircleCollider2D>(0.6f);
        slot->AddComponent<Animator>()->controller = controlador;
        slot->AddComponent<LetraSemejanzas>();
    }
    root->AddComponent<TarjetaSemejanzas>();
}

void BuildSemejanza(Scene& s)
{
    MainCamera(s, CieloArriba);
    Sky(s, CieloArriba, CieloAbajo);
    const std::string letra = GameManager::LetraCorrectaGameplay();
    const bool numero = GameManager::IsANumber(letra);

    auto* managerGo = s.CreateObject("SemejanzaManager");
    managerGo->AddComponent<Animator>()->controller = ControladorManagerDidactico();
    auto* manager = managerGo->AddComponent<SemejanzaManager>();
    manager->NombreAnalitica = "Semejanza";
    // Font and material take the same name, and fall back to "Andika" when no linked font is
    // given.
    manager->FuenteLigada = manager->MaterialFuenteLigada = LocalizationManager::ObtenerFuenteLigada().value_or("Andika");

    // The letter practised, big and faint behind everything, in the game's font.
    struct Deco {
        Vec2 at;
        float size, angle;
        uint32_t color;
    } decos[] = {{{-7.4f, -3.6f}, 2.6f, 12, 0xd4c4f5}, {{0.0f, -3.9f}, 1.8f, -8, 0xf6d7a7}, {{7.5f, 2.9f}, 2.0f, -14, 0xc9e4f5}};
    for (auto& d : decos) {
        auto* t = Text(s, "LetraDecorado", letra, d.at, d.size, Color::Hex(d.color), nullptr, OrdenDecorado);
        t->transform()->SetLocalEulerAngles({0, 0, d.angle});
        manager->sceneLetters.push_back(t);
    }

    auto* titulo = Text(s, "Titulo", LocalizationManager::Localize(numero ? "Pulsa el número repetido" : "Pulsa la letra repetida"),
                        {-1.1f, 4.25f}, 0.52f, Tinta, nullptr, OrdenTutorial);
    titulo->maxWidth = 8.0f;

    Tarjeta(s, "Tarjeta1", {-4.0f, -0.6f}, Color::Hex(0xffe7a3));
    Tarjeta(s, "Tarjeta2", {4.0f, -0.6f}, Color::Hex(0xbfe6ff));

    auto* tutorial = s.CreateObject("Tutorial");
    tutorial->AddComponent<Animator>()->controller = ControladorMano();
    Sprite(s, "Mano", "emoji:👆", {0.25f, -0.95f}, {1.3f, 1.3f}, tutorial->transform(), OrdenTutorial);
    // The hand starts hidden; the manager keeps the reference through which it can be shown.
    tutorial->SetActive(false);
    manager->Tutorial = tutorial;

    PiezasMarcoDidactico(s);
}

} // namespace

void RegisterSemejanzaScene() { SceneManager::Register(std::string(Escenas::Semejanza), BuildSemejanza); }

} // namespace scenes
