// Abracadino — the "Iniciales" scene: a big picture card in the middle, the question above it and
// the two letter buttons rising below it.
#include "scenes/InicialesScene.h"

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "didactic/card/BotonLeer.h"
#include "didactic/card/TarjetaIniciales.h"
#include "didactic/frame/BotonDidacticoAtras.h"
#include "didactic/frame/BotonLeerInstrucciones.h"
#include "didactic/frame/MarcadorRondas.h"
#include "didactic/initials/BotonFacilIniciales.h"
#include "didactic/initials/InicialesManager.h"
#include "didactic/initials/OpcionIniciales.h"
#include "didactic/initials/OpcionesIniciales.h"
#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneManager.h"
#include "scenes/CaligrafiaScene.h"
#include "scenes/SceneKit.h"
#include "ui/AnimScaleCurvePlayer.h"

namespace scenes {

using namespace engine;

namespace {

// Builds the scene object by object: camera and sky, the game manager, the title, the picture
// card, two letter buttons, win and lose particles, the easy-mode button and the frame.
// RegisterInicialesScene hands BuildIniciales to the SceneManager, and the builder then fills the
// manager's fields with pointers to the pieces as it creates them. The card, easy-button and frame
// helpers have external linkage, so other scenes can call them with their own Scene.
const Color CieloArriba = Color::Hex(0xcfeafc);
const Color CieloAbajo = Color::Hex(0xfff4dc);
const Color Tinta = Color::Hex(0x3d2c5e);
const Color Morado = Color::Hex(0x8e5cd9);
const Color Resalte = Color::Hex(0xe63946);
const Color BotonIzquierdo = Color::Hex(0xff8a3d);
const Color BotonDerecho = Color::Hex(0x2bb5a3);

// Drawing bands with gaps between them. The card uses 40 to 44, the letter buttons 60 to 63 and
// the frame 79 to 83, so a new layer must stay inside its gap or it will cover the next group.
enum Orden { OrdenFondo = -10, OrdenTarjeta = 40, OrdenBotones = 60, OrdenMarco = 80 };

// The shadow is the button's root: face, ring and letter are its children and the collider and
// OpcionIniciales sit on it, so moving or scaling that one object carries the whole button. The
// letter starts as an empty text, found under the name "Letra".
OpcionIniciales* BotonLetra(Scene& s, const std::string& name, Vec2 at, Color color, bool correcta, Transform* parent)
{
    // 2.3 units across: 166 px at 720p.
    auto* sombra = Sprite(s, name, "shape:circle", at, {2.3f, 2.3f}, parent, OrdenBotones);
    sombra->color = Color::Hex(0x3d2c5e, 0.2f);
    auto* cara = Sprite(s, "Cara", "shape:circle", {-0.05f, 0.08f}, {2.2f, 2.2f}, sombra->transform(), OrdenBotones + 1);
    cara->color = color;
    auto* borde = Sprite(s, "Borde", "shape:ring", {-0.05f, 0.08f}, {2.2f, 2.2f}, sombra->transform(), OrdenBotones + 2);
    borde->color = Color::White().WithAlpha(0.85f);
    Text(s, "Letra", "", {-0.05f, 0.12f}, 1.45f, Color::White(), sombra->transform(), OrdenBotones + 3);
    sombra->gameObject()->AddComponent<CircleCollider2D>(1.15f);
    auto* opcion = sombra->gameObject()->AddComponent<OpcionIniciales>();
    opcion->OpcionCorrecta = correcta;
    return opcion;
}

void BuildIniciales(Scene& s)
{
    MainCamera(s, CieloArriba);
    Sky(s, CieloArriba, CieloAbajo);
    // Soft hills at the bottom, behind the buttons.
    for (auto [x, w, c] : {std::tuple{-5.5f, 9.0f, 0xbfe3a8u}, std::tuple{4.5f, 11.0f, 0xa9d98fu}}) {
        auto* loma = Sprite(s, "Loma", "shape:circle", {x, -6.4f}, {w, 4.6f}, nullptr, OrdenFondo);
        loma->color = Color::Hex(c);
    }

    auto* managerGo = s.CreateObject("InicialesManager");
    managerGo->AddComponent<Animator>()->controller = ControladorManagerDidactico();
    // The manager is created before the pieces it refers to, because the lines below store each
    // pointer in it as soon as the piece exists.
    auto* manager = managerGo->AddComponent<InicialesManager>();
    manager->NombreAnalitica = "Iniciales";
    // The font name is optional: without one for the current language both the font and its
    // material fall back to "Andika". One value feeds both fields so that they stay a matching
    // pair.
    manager->FuenteLigada = manager->MaterialFuenteLigada = LocalizationManager::ObtenerFuenteLigada().value_or("Andika");
    manager->highlightColor = Resalte;

    auto* titulo = Text(s, "Titulo", "", {-1.1f, 4.25f}, 0.52f, Tinta, nullptr, OrdenMarco);
    titulo->maxWidth = 8.0f;
    manager->TextoTitulo = titulo;

    TarjetaGrande(s, {0, 0.85f}, {5.0f, 5.3f});

    auto* panel = s.CreateObject("OpcionesLetra");
    auto* opciones = panel->AddComponent<OpcionesIniciales>();
    // The vector's order is left, then right. The left button starts out marked as the correct one
    // and the right as the wrong one.
    opciones->opciones.push_back(BotonLetra(s, "OpcionIzquierda", {-2.6f, -3.25f}, BotonIzquierdo, true, panel->transform()));
    opciones->opciones.push_back(BotonLetra(s, "OpcionDerecha", {2.6f, -3.25f}, BotonDerecho, false, panel->transform()));
    manager->opcionesLetra = opciones;

    auto* win = s.CreateObject("FxWin");
    win->transform()->SetLocalPosition({0, 1.0f, 0});
    // A copy of the preset, so the larger burst and radius stay with this scene's win effect.
    auto chispas = ParticlePresets::Sparkles();
    chispas.burstCount = 34;
    chispas.shapeRadius = 1.2f;
    manager->FxWin = win->AddComponent<ParticleSystem>(chispas);
    manager->FxWin->sortingOrder = OrdenMarco;
    auto* lose = s.CreateObject("FxLose");
    lose->transform()->SetLocalPosition({0, 1.0f, 0});
    manager->FxLose = lose->AddComponent<ParticleSystem>(ParticlePresets::Dust());
    manager->FxLose->sortingOrder = OrdenMarco;

    auto* soporte = s.CreateObject("SoporteBotonFacil");
    soporte->transform()->SetLocalPosition({3.25f, 6.2f, 0});
    auto* facilGo = s.CreateObject("BotonFacilIniciales", soporte->transform());
    auto* facil = facilGo->AddComponent<BotonFacilIniciales>();
    // Button and manager point at each other; this is one half of the link and botonFacilIniciales
    // below is the other.
    facil->inicialesManager = manager;
    VestirBotonFacil(s, facil);
    manager->botonFacilIniciales = facil;

    PiezasMarcoDidactico(s);
}

} // namespace

// Hangs everything on an undrawn root, so the card moves as one piece and every offset below is
// relative to its centre. The picture and the word are left empty and reachable through Muestra
// and NombreMuestra.
TarjetaIniciales* TarjetaGrande(Scene& s, Vec2 at, Vec2 tamano)
{
    auto* root = s.CreateObject("Tarjeta");
    root->transform()->SetLocalPosition({at.x, at.y, 0});
    auto* tarjeta = root->AddComponent<TarjetaIniciales>();
    auto* sombra = Sprite(s, "Sombra", "shape:rounded", {0.1f, -0.12f}, tamano, root->transform(), OrdenTarjeta);
    sombra->color = Color::Hex(0x3d2c5e, 0.18f);
    // The same slice values as the panel's, so the shadow's rounded outline matches the panel it
    // lies under.
    sombra->sliceBorderPx = 48;
    sombra->sliceUnits = 0.45f;
    auto* panel = Sprite(s, "Panel", "shape:rounded", {0, 0}, tamano, root->transform(), OrdenTarjeta + 1);
    panel->sliceBorderPx = 48;
    panel->sliceUnits = 0.45f;
    // The whole card reads its word when touched, as its button does.
    panel->gameObject()->AddComponent<BoxCollider2D>(tamano);
    panel->gameObject()->AddComponent<BotonLeer>();
    // The picture is a square held by the tighter side. For a 5.0 by 5.3 card the limits are 3.1
    // and 2.968, so height wins; centred 0.636 up, it ends about 0.53 below the card's top edge.
    const float lado = std::min(tamano.x * 0.62f, tamano.y * 0.56f);
    tarjeta->Muestra = Sprite(s, "Imagen", "", {0, tamano.y * 0.12f}, {lado, lado}, root->transform(), OrdenTarjeta + 2);
    auto* palabra = Text(s, "NombreMuestra", "", {0, -tamano.y * 0.34f}, 0.9f, Tinta, root->transform(), OrdenTarjeta + 2);
    palabra->maxWidth = tamano.x - 0.3f;
    // The word starts hidden, so only the picture shows until something enables this renderer.
    palabra->SetEnabled(false);
    tarjeta->NombreMuestra = palabra;
    // Beside the card's top right corner: 1.35 units across (97 px at 720p).
    auto* leer = Sprite(s, "BotonLeer", "shape:circle", {tamano.x / 2 + 0.9f, tamano.y / 2 - 0.75f}, {1.35f, 1.35f},
                        root->transform(), OrdenTarjeta + 3);
    leer->color = Morado;
    Sprite(s, "Altavoz", "emoji:🔊", {0, 0}, {0.8f, 0.8f}, leer->transform(), OrdenTarjeta + 4);
    // Just over half the disc's 1.35 width, so the touch area covers the whole drawn circle.
    leer->gameObject()->AddComponent<CircleCollider2D>(0.68f);
    leer->gameObject()->AddComponent<BotonLeer>();
    return tarjeta;
}

// Adds the pictures, collider and pop animation to an existing button and fills its checkGO and
// animScaleCurvePlayer, so the component must already be attached.
void VestirBotonFacil(Scene& s, BotonFacil* boton)
{
    auto* t = boton->transform();
    auto* fondo = Sprite(s, "Fondo", "shape:rounded", {0, 0}, {1.5f, 1.5f}, t, OrdenMarco);
    fondo->color = Color::White();
    fondo->sliceBorderPx = 40;
    fondo->sliceUnits = 0.3f;
    // 0.12 wider than the white face and one order below it, which leaves a purple rim of 0.06 on
    // each side.
    auto* borde = Sprite(s, "Borde", "shape:rounded", {0, 0}, {1.62f, 1.62f}, t, OrdenMarco - 1);
    borde->color = Morado;
    borde->sliceBorderPx = 40;
    borde->sliceUnits = 0.32f;
    Sprite(s, "Ojo", "emoji:👀", {0, 0.22f}, {0.75f, 0.75f}, t, OrdenMarco + 1);
    Text(s, "Abc", "abc", {0, -0.42f}, 0.42f, Tinta, t, OrdenMarco + 1);
    auto* check = Sprite(s, "Check", "shape:circle", {0.62f, 0.62f}, {0.62f, 0.62f}, t, OrdenMarco + 2);
    check->color = Color::Hex(0x2bb673);
    Text(s, "Marca", "✓", {0, 0.02f}, 0.5f, Color::White(), check->transform(), OrdenMarco + 3);
    // The tick is a child of this disc, so switching the one object shows or hides both.
    boton->checkGO = check->gameObject();
    boton->gameObject()->AddComponent<BoxCollider2D>(Vec2{1.6f, 1.6f});
    auto* pop = boton->gameObject()->AddComponent<AnimScaleCurvePlayer>();
    pop->targetT = boton->gameObject();
    // Dips to 0.82, overshoots to 1.1 and ends at 1, where it began, so repeated pops leave the
    // button's size unchanged.
    pop->animSO = MakeAnimation(Curve({{0, 1}, {0.35f, 0.82f}, {0.7f, 1.1f}, {1, 1}}), 4);
    boton->animScaleCurvePlayer = pop;
}

void PiezasMarcoDidactico(Scene& s)
{
    auto* marcador = s.CreateObject("MarcadorRondas")->AddComponent<MarcadorRondas>();
    for (int i = 0; i < MarcadorRondas::MarcasVisibles; ++i) {
        // Stars are 0.95 apart. Their dark borders are 0.92 wide, so neighbours stay 0.03 clear of
        // each other; a bigger border needs a bigger step.
        auto* marca = Sprite(s, "Marca" + std::to_string(i), "shape:star", {3.45f + 0.95f * float(i), 4.3f}, {0.8f, 0.8f},
                             marcador->transform(), OrdenMarco);
        Sprite(s, "Borde", "shape:star", {0, 0}, {0.92f, 0.92f}, marca->transform(), OrdenMarco - 1)->color =
            Color::Hex(0x3d2c5e, 0.55f);
        // Pushed from left to right, so the index in Indicadores matches the place on screen.
        marcador->Indicadores.push_back(marca);
    }
    auto* atras = Sprite(s, "BotonAtras", "shape:circle", {-7.9f, 4.25f}, {1.35f, 1.35f}, nullptr, OrdenMarco);
    atras->color = Morado;
    auto* icono = Sprite(s, "Icono", "shape:arrow", {0, 0}, {0.8f, 0.8f}, atras->transform(), OrdenMarco + 1);
    // Only the icon is turned; the disc and its collider keep their orientation.
    icono->transform()->SetLocalEulerAngles({0, 0, 180});
    atras->gameObject()->AddComponent<CircleCollider2D>(0.68f);
    atras->gameObject()->AddComponent<BotonDidacticoAtras>();
    auto* instrucciones = Sprite(s, "BotonLeerInstrucciones", "shape:circle", {-6.35f, 4.25f}, {1.35f, 1.35f}, nullptr,
                                 OrdenMarco);
    instrucciones->color = Color::Hex(0xffb703);
    Sprite(s, "Altavoz", "emoji:🔊", {0, 0}, {0.85f, 0.85f}, instrucciones->transform(), OrdenMarco + 1);
    instrucciones->gameObject()->AddComponent<CircleCollider2D>(0.68f);
    instrucciones->gameObject()->AddComponent<BotonLeerInstrucciones>();
}

void RegisterInicialesScene() { SceneManager::Register(std::string(Escenas::Iniciales), BuildIniciales); }

} // namespace scenes
