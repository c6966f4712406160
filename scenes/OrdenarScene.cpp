// Abracadino — the "Ordenar" scene: the card on top, the slots of the word under it and the
// shuffled tiles at the bottom, big enough for a small finger to drag.
#include "scenes/OrdenarScene.h"

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "didactic/card/TarjetaIniciales.h"
#include "didactic/wordbuild/BotonFacilOrdenar.h"
#include "didactic/wordbuild/HuecoLetra.h"
#include "didactic/wordbuild/LetraMovil.h"
#include "didactic/wordbuild/OrdenarManager.h"
#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneManager.h"
#include "scenes/CaligrafiaScene.h"
#include "scenes/InicialesScene.h"
#include "scenes/SceneKit.h"

namespace scenes {

using namespace engine;

namespace {

// Builds the letter-ordering scene, where tiles are dragged onto slots. RegisterOrdenarScene hands
// BuildOrdenar to the SceneManager under the scene's name. The builder creates the manager first,
// because the confetti and the easy-mode button are attached to it later, and the button points
// back to it. Slots and tiles start with empty texts, and tiles find slots by layer: slots sit on
// CapaHuecos and each tile carries the matching mask.
const Color CieloArriba = Color::Hex(0xd5f2e3);
const Color CieloAbajo = Color::Hex(0xfff3df);
const Color Tinta = Color::Hex(0x3d2c5e);
const Color Ficha = Color::Hex(0xff8a3d);

// Enough for the longest word played, number words included (Italian "quattro" has seven).
constexpr int Piezas = 8;
// Used both as the slots' layer and as the bit in the tiles' mask, so the two change together. It
// is a bit position, not a mask.
constexpr int CapaHuecos = 9;
// The pieces' own size; the game scales them to the word (about 0.3: 1.35 world units, 97 px).
constexpr float LadoHueco = 4.4f;
// At equal scale a tile centred on a slot overhangs it by 0.1 on each side, (4.6 - 4.4) / 2, and
// so covers the frame.
constexpr float LadoFicha = 4.6f;

void BuildOrdenar(Scene& s)
{
    MainCamera(s, CieloArriba);
    Sky(s, CieloArriba, CieloAbajo);

    auto* managerGo = s.CreateObject("OrdenarManager");
    managerGo->AddComponent<Animator>()->controller = ControladorManagerDidactico();
    auto* manager = managerGo->AddComponent<OrdenarManager>();
    manager->NombreAnalitica = "Ordenar";
    // Both fields get the same name, so font and material stay paired. When no joined-up font is
    // returned, both fall back to "Andika".
    manager->FuenteLigada = manager->MaterialFuenteLigada = LocalizationManager::ObtenerFuenteLigada().value_or("Andika");

    auto* titulo = Text(s, "Titulo", LocalizationManager::Localize("Ordena las letras"), {-1.1f, 4.25f}, 0.52f, Tinta, nullptr, 80);
    titulo->maxWidth = 8.0f;

    TarjetaGrande(s, {0, 1.75f}, {4.0f, 4.1f});
    auto* fx = s.CreateObject("FxCompleto");
    fx->transform()->SetLocalPosition({0, 1.2f, 0});
    auto confeti = ParticlePresets::Confetti();
    manager->FxCompleto = fx->AddComponent<ParticleSystem>(confeti);
    manager->FxCompleto->sortingOrder = 90;

    auto* huecos = s.CreateObject("Huecos");
    huecos->transform()->SetLocalPosition({0, -1.15f, 0});
    // Every slot is created at the row's origin. Nothing here spreads them out or hides the spare
    // ones.
    for (int i = 0; i < Piezas; ++i) {
        auto* go = s.CreateObject("Hueco" + std::to_string(i), huecos->transform());
        go->SetLayer(CapaHuecos);
        auto* borde = Sprite(s, "Borde", "shape:rounded", {0, 0}, {LadoHueco, LadoHueco}, go->transform(), 10);
        borde->color = Color::Hex(0x8e5cd9, 0.55f);
        borde->sliceBorderPx = 40;
        borde->sliceUnits = 1.0f;
        // The fill is 0.45 smaller than the border (3.95 against 4.4) and drawn one order above
        // it, which leaves a violet rim 0.225 wide.
        auto* fondo = Sprite(s, "Fondo", "shape:rounded", {0, 0}, {LadoHueco - 0.45f, LadoHueco - 0.45f}, go->transform(), 11);
        fondo->color = Color::White().WithAlpha(0.9f);
        fondo->sliceBorderPx = 40;
        fondo->sliceUnits = 0.9f;
        auto* letra = Text(s, "LetraFacil", "", {0, 0.1f}, 3.0f, Color::Hex(0xc9b8ec), go->transform(), 12);
        // The collider goes on the object that was given CapaHuecos, not on its drawn children, so
        // the tiles' mask can match it.
        go->AddComponent<BoxCollider2D>(Vec2{LadoHueco, LadoHueco});
        auto* hueco = go->AddComponent<HuecoLetra>();
        hueco->easyModeLetterText = letra;
    }

    auto* fichas = s.CreateObject("Fichas");
    fichas->transform()->SetLocalPosition({0, -3.55f, 0});
    for (int i = 0; i < Piezas; ++i) {
        // The sprite's own object is the tile: collider and script go on it, and the letter is its
        // child, so the whole piece moves together.
        auto* cara = Sprite(s, "Ficha" + std::to_string(i), "shape:rounded", {0, 0}, {LadoFicha, LadoFicha}, fichas->transform(),
                            LetraMovil::baseOrder);
        cara->color = Ficha;
        cara->sliceBorderPx = 40;
        cara->sliceUnits = 1.0f;
        auto* go = cara->gameObject();
        Text(s, "Letra", "", {0, 0.12f}, 3.1f, Color::White(), go->transform(), LetraMovil::baseOrder + 1);
        go->AddComponent<BoxCollider2D>(Vec2{LadoFicha, LadoFicha});
        auto* ficha = go->AddComponent<LetraMovil>();
        // One bit per layer: 1 << 9 is 512, which selects the slots' layer and leaves out the
        // others.
        ficha->mascaraHuecos = 1 << CapaHuecos;
    }

    auto* soporte = s.CreateObject("SoporteBotonFacil");
    soporte->transform()->SetLocalPosition({3.0f, 6.2f, 0});
    auto* facilGo = s.CreateObject("BotonFacilOrdenar", soporte->transform());
    auto* facil = facilGo->AddComponent<BotonFacilOrdenar>();
    facil->ordenarManager = manager;
    VestirBotonFacil(s, facil);
    manager->botonFacilOrdenar = facil;

    PiezasMarcoDidactico(s);
}

} // namespace

void RegisterOrdenarScene() { SceneManager::Register(std::string(Escenas::Ordenar), BuildOrdenar); }

} // namespace scenes
