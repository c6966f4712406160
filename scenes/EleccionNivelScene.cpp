// Abracadino — the level choice scene, "EleccionNivel": a title, a column of level buttons (the
// story's own first, the others still locked) and the play button beside the lit one; play
// closes the scene and goes back to the menu's title.
#include "scenes/EleccionNivelScene.h"

#include "core/GameManager.h"
#include "core/Localizator.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneManager.h"
#include "menu/levelchoice/EleccionNivelManager.h"
#include "scenes/SceneKit.h"
#include "scenes/TransformacionFiguras.h"

namespace scenes {

using namespace engine;

namespace {

// Builds the level choice and wires it to its manager. The rows, the figures and the play button
// hang from "Contenido", which the Animator on the manager's object scales when the scene opens
// and closes. The builder hands the manager the row backgrounds, the play button and the colours.
// The closing clip shrinks the content behind a white veil, and its event asks the manager to load
// the menu.
constexpr int Niveles = 3;

// "Entrada" plays once and gives way to "Eleccion", which holds until the "FinalEleccion" trigger.
// Tracks find "Contenido" and "Velo" by name, so both must stay under the object with the
// Animator.
std::shared_ptr<AnimatorController> ControladorEleccion()
{
    auto c = std::make_shared<AnimatorController>();
    AnimationClip entrada{"Entrada", 0.6f, false, {}, {}};
    // Grows from 85% to a slight overshoot of 103% at 0.4 and settles at full size. The vertical
    // track below has the same keys; if they differed the content would stretch.
    entrada.tracks.push_back({"Contenido", AnimProperty::ScaleX, {{0, 0.85f}, {0.4f, 1.03f}, {0.6f, 1}}});
    entrada.tracks.push_back({"Contenido", AnimProperty::ScaleY, {{0, 0.85f}, {0.4f, 1.03f}, {0.6f, 1}}});
    // Has no tracks: it is a resting place where the trigger can be awaited.
    AnimationClip quieta{"Eleccion", 1, false, {}, {}};
    AnimationClip fin{"FinalEleccion", 0.9f, false, {}, {}};
    // A small swell to 105%, then down to 30% by 0.7, just before the veil closes over it at 0.75.
    fin.tracks.push_back({"Contenido", AnimProperty::ScaleX, {{0, 1}, {0.15f, 1.05f}, {0.7f, 0.3f}}});
    fin.tracks.push_back({"Contenido", AnimProperty::ScaleY, {{0, 1}, {0.15f, 1.05f}, {0.7f, 0.3f}}});
    fin.tracks.push_back({"Velo", AnimProperty::Active, {{0, 1}}, true});
    fin.tracks.push_back({"Velo", AnimProperty::Alpha, {{0, 0}, {0.75f, 1}}});
    // Placed after the veil is opaque at 0.75 and before the clip ends at 0.9, so the load is
    // hidden and the event is still reached.
    fin.events.push_back({0.8f, EleccionNivelManager::CallCargarEscena, std::string(Escenas::Menu), 0, 0});
    c->states = {AnimState{"Entrada", entrada}, AnimState{"Eleccion", quieta}, AnimState{"FinalEleccion", fin}};
    c->defaultState = "Entrada";
    c->parameters = {{"FinalEleccion", AnimParamType::Trigger}};
    c->transitions.push_back({"Entrada", "Eleccion", {}, true, 1});
    // The trigger is also taken during the entrance, so an early press on play isn't held up.
    // "FinalEleccion" has no way out, so a repeated trigger can't restart the closing.
    c->transitions.push_back({"Entrada", "FinalEleccion", {{"FinalEleccion", ConditionMode::If, 0}}});
    c->transitions.push_back({"Eleccion", "FinalEleccion", {{"FinalEleccion", ConditionMode::If, 0}}});
    return c;
}

void BuildEleccionNivel(Scene& s)
{
    MainCamera(s, Color::Hex(0xfff6e0));
    Sky(s, Color::Hex(0xb8e4ff), Color::Hex(0xfff1dc));
    // A wide ellipse mostly below the view: its top is at -7.2 + 3.5 = -3.7, and just that crest
    // shows as a hill.
    auto* colina = Sprite(s, "Colina", "shape:circle", {0, -7.2f}, {26, 7}, nullptr, -40);
    colina->color = Color::Hex(0x9ddc8a);
    colina->gradient = true;
    colina->color2 = Color::Hex(0x7cc86d);

    auto* managerGo = s.CreateObject("EleccionNivelManager");
    // Holds what must shrink at the end. The sky, the hill and the veil stay outside it, or the
    // closing would pull them in from the edges.
    auto* contenido = s.CreateObject("Contenido", managerGo->transform());
    auto* titulo = Text(s, "Titulo", "Elige un nivel", {0, 3.75f}, 0.95f, Color::Hex(0x5b2a86), contenido->transform(), 10);
    titulo->SetFont("Andika-Bold");
    titulo->SetMaterial("Andika-Bold Outline");
    titulo->gameObject()->AddComponent<Localizator>();

    // The story's figures beside the column.
    DibujarBruja(s, "Bruja", contenido->transform(), 1, {-5.6f, -0.6f}, 3.4f, 4, 99);
    DibujarDino(s, "Dino", contenido->transform(), {5.9f, -1.4f}, 2.8f, 4);

    // Kept in row order, so position i is the background of the button whose Nivel is i.
    std::vector<Ref<SpriteRenderer>> fondos;
    for (int i = 0; i < Niveles; ++i) {
        // Rows at 1.7, -0.45 and -2.6. The panels are 1.75 high, which leaves 0.4 between them; a
        // fourth row would fall off the bottom at -4.75.
        float y = 1.7f - float(i) * 2.15f;
        auto* boton = s.CreateObject("BotonNivel" + std::to_string(i + 1), contenido->transform());
        boton->transform()->SetLocalPosition({-0.6f, y, 0});
        auto* fondo = PanelSuave(s, "Fondo", boton->transform(), {0, 0}, {5.6f, 1.75f}, 5, Color::White(), Color::White());
        fondos.push_back(fondo);
        // The sprites inside take the lit or unlit tint of their button.
        auto* chapa = Sprite(s, "Chapa", "shape:circle", {-2.0f, 0}, {1.35f, 1.35f}, fondo->transform(), 6);
        (void)chapa;
        auto* numero = Text(s, "Numero", std::to_string(i + 1), {-2.0f, 0.02f}, 0.85f, Color::White(), fondo->transform(), 7);
        numero->SetFont("Andika-Bold");
        numero->SetMaterial("Andika-Bold Outline");
        boton->AddComponent<NumeroNivel>();
        if (i == 0) {
            // The pictures sit beside the background, not in it, so the tint leaves their colours.
            Sprite(s, "Icono1", "emoji:🧙‍♀️", {-0.2f, 0}, {1.2f, 1.2f}, boton->transform(), 7);
            Sprite(s, "Icono2", "emoji:🦖", {1.0f, 0}, {1.2f, 1.2f}, boton->transform(), 7)->flipX = true;
            Sprite(s, "Icono3", "emoji:🔤", {2.1f, 0}, {0.95f, 0.95f}, boton->transform(), 7);
        } else {
            Sprite(s, "Candado", "emoji:🔒", {0.6f, 0}, {1.1f, 1.1f}, boton->transform(), 7);
        }
        // The same size as the panel, so the row can be touched anywhere along it.
        boton->AddComponent<BoxCollider2D>(Vec2{5.6f, 1.75f});
        // Counts from 0, while the number painted on the button is i + 1.
        boton->AddComponent<BotonSeleccionNivel>()->Nivel = i;
    }

    auto* play = s.CreateObject("BotonPlay", contenido->transform());
    // Level with the first row. That row ends at -0.6 + 2.8 = 2.2 and this disc begins at 2.3, so
    // their touch areas don't overlap.
    play->transform()->SetLocalPosition({3.3f, 1.7f, 0});
    auto* borde = Sprite(s, "Borde", "shape:circle", {0, 0}, {2.0f, 2.0f}, play->transform(), 8);
    (void)borde;
    auto* disco = Sprite(s, "Disco", "shape:circle", {0, 0}, {1.8f, 1.8f}, play->transform(), 9);
    disco->color = Color::Hex(0x46c26b);
    disco->gradient = true;
    disco->color2 = Color::Hex(0x2f9a50);
    auto* flecha = Sprite(s, "Flecha", "shape:triangle", {0.08f, 0}, {0.85f, 0.9f}, play->transform(), 10);
    flecha->gameObject()->transform()->SetLocalEulerAngles({0, 0, -90});
    play->AddComponent<CircleCollider2D>(1.0f);
    play->AddComponent<BotonPlayNivel>();

    auto* velo = Sprite(s, "Velo", "shape:square", {0, 0}, {17.8f, 10}, managerGo->transform(), 50);
    // Clear and switched off, as the entrance has no fade; the closing clip switches it on and
    // whitens it.
    velo->color = Color::White().WithAlpha(0);
    velo->gameObject()->SetActive(false);

    auto* anim = managerGo->AddComponent<Animator>();
    anim->controller = ControladorEleccion();
    auto* em = managerGo->AddComponent<EleccionNivelManager>();
    em->FondosBoton = fondos;
    em->BotonPlay = play;
    em->ColorActivo = Color::Hex(0xffd166);
    em->ColorInactivo = Color::Hex(0xe9e4f2);
    em->ColorFondoActivo = Color::Hex(0x8e5cd9);
    em->ColorFondoInactivo = Color::Hex(0xb7aecb);
}

} // namespace

void RegisterEleccionNivelScene()
{
    SceneManager::Register(std::string(Escenas::EleccionNivel), BuildEleccionNivel);
}

} // namespace scenes
