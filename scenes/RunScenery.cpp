// Abracadino — the story run's scenery.
#include "scenes/RunScenery.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderCache.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "run/scenery/AlinearHUD.h"
#include "run/scenery/BackgroundMovement.h"
#include "run/scenery/CameraShake.h"
#include "run/scenery/ControlAlturaUI.h"
#include "run/scenery/ControlLupoUI.h"
#include "run/scenery/ControlRayUI.h"
#include "run/scenery/GloboScript.h"
#include "run/scenery/GlobosManager.h"
#include "run/loop/LevelManager.h"
#include "run/scenery/Nube.h"
#include "run/scenery/PajaroFollower.h"
#include "scenes/SceneKit.h"

namespace scenes {

using namespace engine;

namespace {

// ---- Designer values ---------------------------------------------------------------------------

constexpr float AnchoTramo = 20;  // one tile of a strip; three tiles make a strip
// The tiles stand at x = 0, 20 and 40 inside the strip, so a strip covers 60 units, from −10 to
// 50. The fillers get the tile number k from 0 to 2, and some landscapes test it directly to put a
// thing in one tile and not in another.
constexpr int TramosPorTira = 3;
constexpr float FondoY = -5.4f;   // a little below the view, for the shake

// How fast each depth scrolls: the ground goes with the letters, the far hills barely move.
constexpr float ParallaxLejos = 10, ParallaxMedio = 4, ParallaxCerca = 2, ParallaxSuelo = 1;

// Sorting orders on the "Background" layer, back to front.
constexpr int OrdenLejos = 0, OrdenMedio = 10, OrdenCerca = 20, OrdenSuelo = 30;
// On the "Sky" layer.
constexpr int OrdenCielo = -100, OrdenEstrellas = -90, OrdenArcoiris = -80, OrdenNubes = -50, OrdenVelo = -40,
              OrdenAstros = -30;

// These three tints only travel: the builder copies them into SceneryRefs and ApplyTo hands them
// to the run. The sky itself is created white here, so a change shows once the run applies it.
const Color ColorCieloBruja2 = Color::Hex(0xffe6d2); // a warm golden afternoon
const Color ColorCieloBruja4 = Color::Hex(0xeadfff); // a lilac dusk
const Color ColorCieloBruja5 = Color::Hex(0xe4e8ff); // a cool moonlit night

const std::array<Color, 5> ColoresGlobos = {Color::Hex(0xff4d6d), Color::Hex(0xffb703), Color::Hex(0x18c9d8),
                                           Color::Hex(0x3a7bff), Color::Hex(0xb06cff)};

// ---- Small helpers -----------------------------------------------------------------------------

// A fixed scatter for the layout: the same landscape every time, without touching the game's
// random source.
float Azar(uint32_t semilla, int a, int b = 0)
{
    // Each input is multiplied by its own odd constant before mixing, so (a, b) and (b, a) give
    // different results. The + 1 and + 7 keep index 0 from wiping out its term. Unsigned
    // arithmetic wraps by definition, so the big products are intended and the scatter is the same
    // on every platform.
    uint32_t h = semilla * 0x9E3779B1u ^ uint32_t(a + 1) * 0x85EBCA77u ^ uint32_t(b + 7) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Only the low 24 bits are kept because a float holds that many exactly. Divided by 2^24 the
    // result runs from 0 to 16777215/16777216, so it never reaches 1.
    return float(h & 0xFFFFFF) / 16777216.0f;
}
// Plain linear blend without clamping: t = 0 gives a, t = 1 gives b, and a t outside that range
// goes past them. With a t from Azar the value stays in the range, as in Entre(1.6, 2.9, 0.5) =
// 2.25.
float Entre(float a, float b, float t) { return a + (b - a) * t; }

// The one place where the scenery's coloured pieces are made; Emoji and Hud go through it too.
// Callers give `at` in the parent's coordinates, so a tile's contents use x from −10 to 10
// whichever tile it is. The returned pointer is for later touches such as rotation, flip or
// slicing.
SpriteRenderer* Pieza(Scene& s, Transform* parent, const std::string& name, const std::string& key, Vec2 at, Vec2 size,
                      Color color, int order, const std::string& layer = "Background")
{
    auto* r = Sprite(s, name, key, at, size, parent, order, layer);
    r->color = color;
    return r;
}

// An emoji picture of that height (the glyphs are a little wider than high), standing on `pie`.
SpriteRenderer* Emoji(Scene& s, Transform* parent, const std::string& emoji, float x, float pie, float alto, int order,
                      Color tint = Color::White(), bool voltear = false)
{
    // The centre sits 0.44 of the height above `pie`, not 0.5, so the lowest 6 % of the box goes
    // under the foot line and the picture looks planted. For alto = 1.4 the centre is 0.616 above
    // the foot, the lower edge 0.084 below it and the width 1.4875.
    auto* r = Pieza(s, parent, emoji, "emoji:" + emoji, {x, pie + alto * 0.44f}, {alto * 1.0625f, alto}, tint, order);
    r->flipX = voltear;
    return r;
}

// One hill in its tile's coordinates: x is the middle, ancho the full width from foot to foot,
// alto the height of the top above the band's baseY.
struct Loma {
    float x, ancho, alto;
};

// Rolling hills: a band up to baseY and a half-buried ellipse per hill, all in one colour.
struct Colinas {
    // baseY must lie above bottomY, since their difference is the band's height. The bands of
    // neighbouring depths overlap: in the meadow the far one goes down to −3.0 while the middle
    // one starts at −2.3, and the near one ends 0.2 below the ground line. Raise a bottomY too far
    // and the sky shows through.
    float baseY, bottomY;
    Color color;
    // May be empty, which leaves a flat band; the pine wood and the castle use that for their
    // farthest strip. The index in this list also serves the landscapes as the number that picks
    // decorations and scatters them.
    std::vector<Loma> lomas;

    // Looks at the given hill alone. Wide hills overlap their neighbours, so where two cross the
    // result can be lower than the skyline that is seen.
    float Superficie(const Loma& l, float x) const
    {
        float u = (x - l.x) / (l.ancho * 0.5f);
        // Half an ellipse: u is 0 at the top and ±1 at the feet. At u = 0.6 the hill has 0.8 of
        // its height. Beyond the feet 1 − u² turns negative, and the max holds it at 0, so the
        // square root stays valid and the answer is baseY.
        return baseY + l.alto * std::sqrt(std::max(0.0f, 1 - u * u));
    }
    // A point on top of a hill, fx from −1 (its left foot) to 1 (its right foot).
    Vec2 Sobre(const Loma& l, float fx) const
    {
        // fx is a fraction of the half width, so the same fx suits hills of any size. With x = 0,
        // ancho = 10, alto = 1.5, baseY = −2.3 and fx = −0.35 this gives x = −1.75 and a surface
        // of about −0.895; the 0.08 then taken off sinks the thing a little, so no gap shows under
        // it on the slope.
        float x = l.x + fx * l.ancho * 0.5f;
        return {x, Superficie(l, x) - 0.08f};
    }
};

// Band and hills share one colour and one order, so they melt into a single outline and it does
// not matter which is drawn first. A hill near the edge may hang over into the next tile, where it
// meets the same colour.
void Dibujar(Scene& s, Transform* tramo, const Colinas& c, int order)
{
    // A hair wider than the tile, so neighbouring tiles never show a seam.
    Pieza(s, tramo, "Banda", "shape:square", {0, (c.baseY + c.bottomY) * 0.5f}, {AnchoTramo + 0.1f, c.baseY - c.bottomY},
          c.color, order);
    // Only the upper half of each hill shows above the band, so only that half is drawn.
    for (const Loma& l : c.lomas)
        Pieza(s, tramo, "Loma", "shape:dome", {l.x, c.baseY + l.alto * 0.5f}, {l.ancho, l.alto}, c.color, order);
}

// Hills spread evenly over a tile, their sizes scattered between the given ranges.
Colinas Ondulado(uint32_t semilla, int tramo, int cuantas, float baseY, float bottomY, Color color, Vec2 ancho,
                 Vec2 alto)
{
    // Here ancho and alto are ranges, not sizes: x is the smallest value and y the largest.
    Colinas c{baseY, bottomY, color, {}};
    // The width of the slot each hill gets, so cuantas must be above zero. Three hills make slots
    // of about 6.67 units, four make slots of 5.
    const float paso = AnchoTramo / float(cuantas);
    for (int j = 0; j < cuantas; ++j) {
        // Each hill is centred in its slot and pushed at most 15 % of the slot to either side.
        // With four hills the first lies at −7.5 give or take 0.75. The push is too small for two
        // hills to swap places, so the list stays ordered from left to right.
        float x = -AnchoTramo * 0.5f + paso * (float(j) + 0.5f) + (Azar(semilla, tramo, j) - 0.5f) * paso * 0.3f;
        // Position, width and height draw from the seeds semilla, semilla + 1 and semilla + 2. A
        // decoration that uses one of these with the same tile and index gets the very same
        // number, and its scatter then follows the hills.
        c.lomas.push_back({x, Entre(ancho.x, ancho.y, Azar(semilla + 1, tramo, j)),
                           Entre(alto.x, alto.y, Azar(semilla + 2, tramo, j))});
    }
    return c;
}

// Fills one tile of a strip; k is the tile's number.
using Relleno = std::function<void(Transform* tramo, int k)>;

// A strip of three tiles side by side, scrolling at its depth.
GameObject* Tira(Scene& s, Transform* fondo, const std::string& name, float parallax, const Relleno& relleno)
{
    // The filler is called inside this function, once per tile, and is not kept. That is why the
    // landscapes can pass lambdas that capture their locals by reference.
    auto* tira = s.CreateObject(name, fondo);
    tira->AddComponent<BackgroundMovement>()->Parallax = parallax;
    for (int k = 0; k < TramosPorTira; ++k) {
        auto* tramo = s.CreateObject(name + "Tramo" + std::to_string(k), tira->transform());
        // A tile's position is its middle, so tile 0 covers −10 to 10 and tile 1 covers 10 to 30.
        // The spacing must equal AnchoTramo, the width the fillers draw for; a larger one would
        // open gaps.
        tramo->transform()->SetLocalPosition({float(k) * AnchoTramo, 0, 0});
        // The tile's own sprite draws nothing: it only gives the strip its tile width.
        auto* medida = tramo->AddComponent<SpriteRenderer>("shape:square", Vec2{AnchoTramo, 10});
        medida->color = Color::Clear();
        medida->sortingLayerName = "Background";
        relleno(tramo->transform(), k);
    }
    return tira;
}

// The ground the dinosaurs run on, with a soft scalloped grass edge.
void Suelo(Scene& s, Transform* tramo, float top, Color tierra, Color borde, int order)
{
    // The earth reaches from top down to FondoY, so top must be above −5.4. A top of −4 gives a
    // height of 1.4 with the middle at −4.7.
    Pieza(s, tramo, "Tierra", "shape:square", {0, (top + FondoY) * 0.5f}, {AnchoTramo + 0.1f, top - FondoY}, tierra, order);
    // The band hangs from top down to 0.28 below it, one order above the earth. The tufts that
    // follow stand one unit apart, from −9.5 to 9.5, and are 1.25 wide; they overlap by a quarter
    // and the scallops run on across the tile's edge.
    Pieza(s, tramo, "Borde", "shape:square", {0, top - 0.14f}, {AnchoTramo + 0.1f, 0.28f}, borde, order + 1);
    // Tufts: the lower half of each would lie on the edge band of the same colour.
    for (int i = 0; i < 20; ++i)
        Pieza(s, tramo, "Mata", "shape:dome", {-AnchoTramo * 0.5f + 0.5f + float(i), top - 0.02f + 0.105f}, {1.25f, 0.21f},
              borde, order + 1);
}

// Little flowers, stones and the like scattered over the ground, below the running line.
void Sembrar(Scene& s, Transform* tramo, uint32_t semilla, int k, float top, const std::vector<std::string>& cosas,
             int cuantas, Color tint, int order)
{
    // With cuantas = 0 nothing is sown and the divisions below are not reached. With more, cosas
    // must hold at least one entry, because its size is used as a divisor.
    for (int i = 0; i < cuantas; ++i) {
        // Each thing falls somewhere within its own slot, so they look scattered without all
        // bunching up. Six things have slots of about 3.33 units.
        float x = -AnchoTramo * 0.5f + (float(i) + Azar(semilla, k, i)) * AnchoTramo / float(cuantas);
        // The foot lies 0.55 to 1.45 below top. Even the tallest picture, 0.55 high, placed at the
        // highest foot ends about 0.03 under top, so nothing sticks out over the ground's edge.
        float y = Entre(top - 1.45f, top - 0.55f, Azar(semilla + 3, k, i));
        // Azar is below 1, so the product is normally a valid index; the remainder also covers a
        // float product rounded up to the size. Repeating an entry raises its odds: one listed
        // twice among four is picked about half the time.
        const std::string& cosa = cosas[size_t(Azar(semilla + 5, k, i) * float(cosas.size())) % cosas.size()];
        Emoji(s, tramo, cosa, x, y, Entre(0.4f, 0.55f, Azar(semilla + 9, k, i)), order + 2, tint);
    }
}

// Grass tufts: three thin blades.
void Mata(Scene& s, Transform* tramo, float x, float y, float alto, Color color, int order)
{
    for (int b = -1; b <= 1; ++b) {
        // The blades are spaced by 0.18 of the height and the outer two are 0.8 as tall as the
        // middle one. Everything scales with alto, so a tuft keeps its shape at any size.
        auto* hoja = Pieza(s, tramo, "Hoja", "shape:triangle", {x + float(b) * alto * 0.18f, y + alto * 0.4f},
                           {alto * 0.22f, alto * (b == 0 ? 1.0f : 0.8f)}, color, order);
        // The left blade (b = −1) turns +14 degrees, counter-clockwise, and the right one −14, so
        // their tips open outwards like a fan. Without the minus they would cross.
        hoja->transform()->SetLocalEulerAngles({0, 0, float(-b) * 14});
    }
}

// Seven tufts per tile in slots of about 2.86 units, at order + 1. Things sown by Sembrar use
// order + 2 and so lie in front of them.
void Matas(Scene& s, Transform* tramo, uint32_t semilla, int k, float top, Color color, int order)
{
    for (int i = 0; i < 7; ++i) {
        float x = -AnchoTramo * 0.5f + (float(i) + Azar(semilla, k, i)) * AnchoTramo / 7;
        Mata(s, tramo, x, Entre(top - 1.5f, top - 0.45f, Azar(semilla + 1, k, i)), 0.42f, color, order + 1);
    }
}

// A round bush of three overlapping balls.
void Arbusto(Scene& s, Transform* tramo, Vec2 at, float tam, Color color, Color luz, int order)
{
    // All measures are fractions of tam, and `at` is the foot. The two side balls reach 0.15 and
    // 0.11 of tam below it, which buries the bush a little in the slope; the middle ball tops out
    // at 0.78 of tam.
    Pieza(s, tramo, "Arbusto", "shape:circle", {at.x - tam * 0.35f, at.y + tam * 0.2f}, {tam * 0.8f, tam * 0.7f}, color, order);
    Pieza(s, tramo, "Arbusto", "shape:circle", {at.x + tam * 0.35f, at.y + tam * 0.2f}, {tam * 0.75f, tam * 0.62f}, color,
          order);
    Pieza(s, tramo, "Arbusto", "shape:circle", {at.x, at.y + tam * 0.38f}, {tam * 0.9f, tam * 0.8f}, color, order);
    Pieza(s, tramo, "Brillo", "shape:circle", {at.x - tam * 0.12f, at.y + tam * 0.55f}, {tam * 0.35f, tam * 0.22f},
          luz, order);
}

// A cheerful sun in front of the clouds (a setting sun goes behind them).
void Sol(Scene& s, Transform* fondo, Vec2 at, float tam, Color disco, Color halo, int order = OrdenAstros)
{
    // Sun and halo hang from the landscape's root and not from a strip, so they stand still while
    // the hills pass. They take two orders, the given one and the next. The pine wood passes
    // OrdenEstrellas to get its sun behind the clouds.
    Pieza(s, fondo, "Halo", "shape:softdot", at, {tam * 3.4f, tam * 3.4f}, halo, order, "Sky");
    Pieza(s, fondo, "Sol", "shape:circle", at, {tam, tam}, disco, order + 1, "Sky");
}

// A mountain (the painted triangle fills 84 % of its box's height) with an optional snow cap of
// the same shape sharing its peak.
void Monte(Scene& s, Transform* tramo, float x, float pie, float ancho, float alto, Color color, Color nieve, float cap,
           int order)
{
    // Undoes the empty margin in the picture, so that alto is the height really seen: a mountain
    // of 4.2 needs a box of 5.0.
    const float h = alto / 0.84f;
    const float cy = pie + alto * 0.5f;
    Pieza(s, tramo, "Monte", "shape:triangle", {x, cy}, {ancho, h}, color, order);
    // cap is the snow's size as a fraction of the mountain. Both peaks meet: with h = 5 and cap =
    // 0.3 the snow's middle is 1.47 above the mountain's and its painted half height 0.63,
    // together 2.1, which is also 0.42 × 5. With cap = 0 the nieve colour is not used.
    if (cap > 0)
        Pieza(s, tramo, "Nieve", "shape:triangle", {x, cy + 0.42f * h * (1 - cap)}, {ancho * cap, h * cap}, nieve, order + 1);
}

// A mushroom drawn in soft colours: the red one with white spots is the giant power-up, and the
// scenery must never look like something to catch.
void Seta(Scene& s, Transform* t, float x, float pie, float alto, Color sombrero, int order)
{
    // A mushroom occupies four orders: stem, cap, gills and spots go from order to order + 3.
    // Whatever must lie wholly in front of it has to start at order + 4 or later.
    auto* tallo = Pieza(s, t, "Pie", "shape:rounded", {x, pie + alto * 0.3f}, {alto * 0.32f, alto * 0.6f},
                       Color::Hex(0xf6ead6), order);
    tallo->sliceBorderPx = 48;
    // The corner size follows alto, so small and large stems are equally round. At 0.12 of alto it
    // stays below half the stem's width, 0.16, and both rounded sides fit.
    tallo->sliceUnits = alto * 0.12f;
    Pieza(s, t, "Sombrero", "shape:circle", {x, pie + alto * 0.66f}, {alto, alto * 0.62f}, sombrero, order + 1);
    Pieza(s, t, "Laminas", "shape:circle", {x, pie + alto * 0.45f}, {alto * 0.86f, alto * 0.2f}, Color::Hex(0xead7b8),
          order + 2);
    // Three spots, at −0.26, 0 and 0.26 of the height; the middle one sits higher, 0.82 against
    // 0.7, to follow the curve of the cap.
    for (int i = 0; i < 3; ++i)
        Pieza(s, t, "Mota", "shape:circle", {x + alto * (-0.26f + 0.26f * float(i)), pie + alto * (i == 1 ? 0.82f : 0.7f)},
              {alto * 0.15f, alto * 0.1f}, Color::Hex(0xfff8ea, 0.9f), order + 3);
}

// ---- The six landscapes ------------------------------------------------------------------------

// Witch 1: a sunny meadow with round trees, sheep and tulips.
void Pradera(Scene& s, Transform* f, float suelo)
{
    Sol(s, f, {4.4f, 2.6f}, 1.4f, Color::Hex(0xffdc5c), Color::Hex(0xfff1a8, 0.55f));
    Tira(s, f, "Lejos", ParallaxLejos, [&](Transform* t, int k) {
        auto c = Ondulado(11, k, 3, -1.3f, -3.0f, Color::Hex(0xb6e4cb), {10, 14}, {1.3f, 2.3f});
        Dibujar(s, t, c, OrdenLejos);
        for (size_t j = 0; j < c.lomas.size(); ++j)
            for (int n = 0; n < 3; ++n) {
                // The random part depends on the hill and not on n, so the three trees move
                // together, by up to 0.2, and keep their 0.3 spacing. They lie between −0.5 and
                // 0.3 of the hill's half width.
                Vec2 p = c.Sobre(c.lomas[j], -0.5f + 0.3f * float(n) + 0.2f * Azar(12, k, int(j)));
                // Half-transparent white lets the hill's colour through, which makes the small
                // trees look far away.
                Emoji(s, t, "🌳", p.x, p.y - 0.05f, 0.55f, OrdenLejos + 1, Color::Hex(0xffffff, 0.5f));
            }
    });
    Tira(s, f, "Medio", ParallaxMedio, [&](Transform* t, int k) {
        auto c = Ondulado(21, k, 3, -2.3f, -3.5f, Color::Hex(0x94d68e), {8.5f, 11}, {0.9f, 1.5f});
        Dibujar(s, t, c, OrdenMedio);
        for (size_t j = 0; j < c.lomas.size(); ++j) {
            const Loma& l = c.lomas[j];
            Vec2 p = c.Sobre(l, -0.35f);
            Emoji(s, t, "🌳", p.x, p.y, 1.4f, OrdenMedio + 1);
            // About six hills in ten get a sheep and the rest a second tree. The draw depends only
            // on tile and hill, so each hill keeps its choice in every run.
            if (Azar(22, k, int(j)) < 0.6f) {
                Vec2 q = c.Sobre(l, 0.3f);
                Emoji(s, t, "🐑", q.x, q.y, 0.7f, OrdenMedio + 2);
            } else {
                Vec2 q = c.Sobre(l, 0.45f);
                Emoji(s, t, "🌳", q.x, q.y, 1.1f, OrdenMedio + 1);
            }
        }
    });
    Tira(s, f, "Cerca", ParallaxCerca, [&](Transform* t, int k) {
        auto c = Ondulado(31, k, 4, -3.15f, suelo - 0.2f, Color::Hex(0x72c76d), {6, 8}, {0.5f, 0.85f});
        Dibujar(s, t, c, OrdenCerca);
        for (size_t j = 0; j < c.lomas.size(); ++j) {
            const Loma& l = c.lomas[j];
            Arbusto(s, t, c.Sobre(l, -0.2f), 1.1f, Color::Hex(0x4fa84f), Color::Hex(0x8fdc80, 0.7f), OrdenCerca + 1);
            const char* flores[] = {"🌷", "🌼", "🌸"};
            for (int n = 0; n < 3; ++n) {
                Vec2 p = c.Sobre(l, 0.25f + 0.18f * float(n));
                // Three values of n in a row modulo 3 pick each flower once, so every hill shows
                // all three; k + j only changes which comes first.
                Emoji(s, t, flores[(k + int(j) + n) % 3], p.x, p.y - 0.1f, 0.5f, OrdenCerca + 2);
            }
        }
    });
    Tira(s, f, "Suelo", ParallaxSuelo, [&](Transform* t, int k) {
        // The ground's top is 0.15 above the given running height. The same raised top goes to
        // Matas and Sembrar, which measure downwards from it, so the three calls have to agree.
        Suelo(s, t, suelo + 0.15f, Color::Hex(0x5cb85c), Color::Hex(0x7fd46f), OrdenSuelo);
        Matas(s, t, 41, k, suelo + 0.15f, Color::Hex(0x4aa04c), OrdenSuelo);
        Sembrar(s, t, 42, k, suelo + 0.15f, {"🌼", "🌸", "🌷", "🌼"}, 6, Color::White(), OrdenSuelo);
    });
}

// Witch 2: a pine wood full of mushrooms in the golden afternoon.
void Bosque(Scene& s, Transform* f, float suelo)
{
    // The disc is 2.4 wide and centred at −0.2, so its lower edge is at −1.4, exactly the top of
    // the farthest band: the sun rests on the horizon behind the pines.
    Sol(s, f, {-1.5f, -0.2f}, 2.4f, Color::Hex(0xffd27f), Color::Hex(0xffc98a, 0.55f), OrdenEstrellas);
    Tira(s, f, "Lejos", ParallaxLejos, [&](Transform* t, int k) {
        // A flat band without hills; the skyline comes from the row of triangles below.
        Colinas c{-1.4f, -3.0f, Color::Hex(0xa7cfb6), {}};
        Dibujar(s, t, c, OrdenLejos);
        for (int i = 0; i < 16; ++i) {
            float x = -AnchoTramo * 0.5f + (float(i) + 0.5f) * AnchoTramo / 16 + (Azar(51, k, i) - 0.5f) * 0.6f;
            float alto = Entre(1.6f, 2.9f, Azar(52, k, i));
            // The trees start 0.3 under the band's top in the band's own colour, so no line shows
            // where they join. Each is about half as wide as it is high, which makes a narrow pine
            // out of the mountain shape.
            Monte(s, t, x, c.baseY - 0.3f, alto * 0.55f, alto, c.color, c.color, 0, OrdenLejos);
        }
    });
    Tira(s, f, "Medio", ParallaxMedio, [&](Transform* t, int k) {
        auto c = Ondulado(61, k, 3, -2.3f, -3.5f, Color::Hex(0x86bf7f), {8.5f, 11}, {0.9f, 1.4f});
        Dibujar(s, t, c, OrdenMedio);
        for (size_t j = 0; j < c.lomas.size(); ++j)
            for (int n = 0; n < 3; ++n) {
                // j * 3 + n gives each of the three trees on a hill its own number, 5 for j = 1
                // and n = 2, so each one shifts and is sized on its own.
                Vec2 p = c.Sobre(c.lomas[j], -0.45f + 0.42f * float(n) + 0.1f * Azar(62, k, int(j) * 3 + n));
                // n % 2 puts the middle tree one order in front of its two neighbours.
                Emoji(s, t, "🌲", p.x, p.y, Entre(1.2f, 1.7f, Azar(63, k, int(j) * 3 + n)), OrdenMedio + 1 + n % 2);
            }
    });
    Tira(s, f, "Cerca", ParallaxCerca, [&](Transform* t, int k) {
        auto c = Ondulado(71, k, 4, -3.15f, suelo - 0.2f, Color::Hex(0x6dab60), {6, 8}, {0.5f, 0.85f});
        Dibujar(s, t, c, OrdenCerca);
        for (size_t j = 0; j < c.lomas.size(); ++j) {
            const Loma& l = c.lomas[j];
            Vec2 p = c.Sobre(l, -0.15f);
            const Color setas[] = {Color::Hex(0xe39a4f), Color::Hex(0xc9905e), Color::Hex(0xb48ad6)};
            Seta(s, t, p.x, p.y - 0.12f, Entre(0.8f, 1.15f, Azar(72, k, int(j))), setas[(k + int(j)) % 3], OrdenCerca + 2);
            Vec2 q = c.Sobre(l, 0.35f);
            // The first mushroom uses OrdenCerca + 2 to + 5, so + 6 is the first free order, and
            // this one ends at + 9, just below OrdenSuelo. The colour index is one further on, so
            // the pair on a hill never matches.
            Seta(s, t, q.x, q.y - 0.1f, 0.5f, setas[(k + int(j) + 1) % 3], OrdenCerca + 6);
            Vec2 r = c.Sobre(l, -0.55f);
            Emoji(s, t, "🌿", r.x, r.y - 0.1f, 0.6f, OrdenCerca + 1);
        }
    });
    Tira(s, f, "Suelo", ParallaxSuelo, [&](Transform* t, int k) {
        Suelo(s, t, suelo + 0.15f, Color::Hex(0x5f9f4f), Color::Hex(0x84c25e), OrdenSuelo);
        Matas(s, t, 81, k, suelo + 0.15f, Color::Hex(0x4c8a40), OrdenSuelo);
        Sembrar(s, t, 82, k, suelo + 0.15f, {"🍂", "🌰", "🍂", "🐌", "🌰"}, 6, Color::White(), OrdenSuelo);
    });
}

// A wooden fence that runs on from tile to tile.
void Valla(Scene& s, Transform* t, float pie, int order)
{
    const Color madera = Color::Hex(0xe2b27c), sombra = Color::Hex(0xc58d55);
    for (float y : {pie + 0.3f, pie + 0.72f})
        Pieza(s, t, "Travesano", "shape:square", {0, y}, {AnchoTramo + 0.1f, 0.13f}, madera, order);
    // Sixteen posts at 1.25 fill exactly the 20 units of a tile. The first stands at −9.375 and
    // the last at 9.375, which leaves 1.25 to the next tile's first post, so the rhythm does not
    // break at the joint. Count and spacing must be changed together.
    for (int i = 0; i < 16; ++i) {
        auto* poste = Pieza(s, t, "Poste", "shape:rounded", {-AnchoTramo * 0.5f + 0.625f + float(i) * 1.25f, pie + 0.5f},
                            {0.2f, 1.0f}, sombra, order + 1);
        poste->sliceBorderPx = 48;
        poste->sliceUnits = 0.09f;
    }
}

// Witch 3: a little village of houses on the hills, a fence and sunflowers.
void Pueblo(Scene& s, Transform* f, float suelo)
{
    Sol(s, f, {4.2f, 2.7f}, 1.3f, Color::Hex(0xffe45c), Color::Hex(0xfff5b8, 0.55f));
    Tira(s, f, "Lejos", ParallaxLejos, [&](Transform* t, int k) {
        auto c = Ondulado(91, k, 3, -1.3f, -3.0f, Color::Hex(0xbde5d4), {10, 14}, {1.2f, 2.1f});
        Dibujar(s, t, c, OrdenLejos);
        for (size_t j = 0; j < c.lomas.size(); ++j) {
            // The house stays between −0.2 and 0.1 of the half width and the tree is fixed at 0.3,
            // so they do not land on the same spot.
            Vec2 p = c.Sobre(c.lomas[j], -0.2f + 0.3f * Azar(92, k, int(j)));
            Emoji(s, t, "🏠", p.x, p.y - 0.05f, 0.55f, OrdenLejos + 1, Color::Hex(0xffffff, 0.55f));
            Vec2 q = c.Sobre(c.lomas[j], 0.3f);
            Emoji(s, t, "🌳", q.x, q.y - 0.05f, 0.5f, OrdenLejos + 1, Color::Hex(0xffffff, 0.5f));
        }
    });
    Tira(s, f, "Medio", ParallaxMedio, [&](Transform* t, int k) {
        auto c = Ondulado(101, k, 3, -2.3f, -3.5f, Color::Hex(0x9fd690), {8.5f, 11}, {0.9f, 1.4f});
        Dibujar(s, t, c, OrdenMedio);
        const char* casas[] = {"🏡", "🏠", "🏡"};
        for (size_t j = 0; j < c.lomas.size(); ++j) {
            const Loma& l = c.lomas[j];
            Vec2 p = c.Sobre(l, -0.1f);
            Emoji(s, t, casas[(k + int(j)) % 3], p.x, p.y - 0.05f, 1.3f, OrdenMedio + 2);
            Vec2 q = c.Sobre(l, -0.55f);
            Emoji(s, t, "🌳", q.x, q.y, 1.2f, OrdenMedio + 1);
            // Half the hills, by the draw, get one more tree on the right; the house near the
            // middle and the tree on the left are there on all of them.
            if (Azar(102, k, int(j)) < 0.5f) {
                Vec2 r = c.Sobre(l, 0.5f);
                Emoji(s, t, "🌳", r.x, r.y, 1.0f, OrdenMedio + 1);
            }
        }
    });
    Tira(s, f, "Cerca", ParallaxCerca, [&](Transform* t, int k) {
        // These hills are lower than the near ones of the other landscapes, 0.55 at most.
        auto c = Ondulado(111, k, 4, -3.12f, suelo - 0.2f, Color::Hex(0x7fc876), {6, 8}, {0.3f, 0.55f});
        Dibujar(s, t, c, OrdenCerca);
        for (int i = 0; i < 4; ++i) {
            float x = -AnchoTramo * 0.5f + 2.5f + float(i) * 5 + (Azar(112, k, i) - 0.5f) * 2;
            // The sunflowers stand at a fixed height instead of on the hill's surface, and one
            // order behind the fence, whose foot is lower at −3.45. The fence therefore crosses
            // their stems.
            Emoji(s, t, "🌻", x, -3.2f, 1.0f, OrdenCerca + 1);
        }
        Valla(s, t, -3.45f, OrdenCerca + 2);
    });
    Tira(s, f, "Suelo", ParallaxSuelo, [&](Transform* t, int k) {
        const float top = suelo + 0.15f;
        Suelo(s, t, top, Color::Hex(0x6cbf62), Color::Hex(0x8ad67a), OrdenSuelo);
        // A sandy lane along the running line.
        Pieza(s, t, "Camino", "shape:square", {0, top - 0.55f}, {AnchoTramo + 0.1f, 0.5f}, Color::Hex(0xf1dcab), OrdenSuelo + 2);
        // The lane runs from 0.3 to 0.8 below top. Stones centred 0.42 to 0.68 below it, with a
        // half height of 0.06, stay inside.
        for (int i = 0; i < 6; ++i)
            Pieza(s, t, "Piedra", "shape:circle",
                  {-AnchoTramo * 0.5f + (float(i) + Azar(121, k, i)) * AnchoTramo / 6, top - Entre(0.42f, 0.68f, Azar(122, k, i))},
                  {0.22f, 0.12f}, Color::Hex(0xd2bd8e), OrdenSuelo + 3);
        // Passing a top lowered by 0.5 puts the flowers' feet 1.05 to 1.95 below the ground's top,
        // under the lane. The raised order makes them OrdenSuelo + 3, in front of the lane.
        Sembrar(s, t, 123, k, top - 0.5f, {"🌼", "🌷", "🌼"}, 5, Color::White(), OrdenSuelo + 1);
    });
}

// Witch 4: castles on green hills under snowy mountains and a rainbow at dusk.
void Castillo(Scene& s, Transform* f, float suelo)
{
    const Color arcoiris[] = {Color::Hex(0xff9a9a), Color::Hex(0xffc58a), Color::Hex(0xffe58f),
                              Color::Hex(0xa5e49a), Color::Hex(0x94ccff), Color::Hex(0xbfa6ff)};
    // Six huge rings that never move: painted once, above the ground that hides their lower half.
    auto* arco = s.CreateObject("ArcoirisFijo", f);
    auto* pintado = arco->AddComponent<RenderCache>();
    // The area must take in all that is seen of the rings: the largest reaches from −8.55 to 6.95
    // across and up to 5.15. Moving or enlarging the rainbow means checking this rectangle too.
    pintado->clip = {-10, -3.6f, 20, 9.5f};
    for (int i = 0; i < 6; ++i) {
        // Each ring is 0.72 smaller across than the one before, so its edge lies 0.36 further in.
        // All share one centre, and the orders rise inwards from −80 to −75, still behind the
        // clouds.
        float d = 15.5f - float(i) * 0.72f;
        Pieza(s, arco->transform(), "Arcoiris", "shape:ring", {-0.8f, -2.6f}, {d, d}, arcoiris[i].WithAlpha(0.8f),
              OrdenArcoiris + i, "Sky");
    }
    Tira(s, f, "Lejos", ParallaxLejos, [&](Transform* t, int k) {
        Colinas c{-1.5f, -3.0f, Color::Hex(0xb5acdf), {}};
        Dibujar(s, t, c, OrdenLejos);
        for (int i = 0; i < 4; ++i) {
            float x = -AnchoTramo * 0.5f + 2.5f + float(i) * 5 + (Azar(131, k, i) - 0.5f) * 2;
            float alto = Entre(2.8f, 4.2f, Azar(132, k, i));
            // The mountains are 1.6 times as wide as high and start 0.4 under the band's top in
            // its colour, so they grow out of it without a line. The snow covers the top 30 %.
            Monte(s, t, x, c.baseY - 0.4f, alto * 1.6f, alto, c.color, Color::Hex(0xfaf7ff), 0.3f, OrdenLejos);
        }
    });
    Tira(s, f, "Medio", ParallaxMedio, [&](Transform* t, int k) {
        auto c = Ondulado(141, k, 3, -2.3f, -3.5f, Color::Hex(0xa0d69b), {8.5f, 11}, {0.9f, 1.5f});
        Dibujar(s, t, c, OrdenMedio);
        for (size_t j = 0; j < c.lomas.size(); ++j) {
            const Loma& l = c.lomas[j];
            // Castles and pairs of trees take turns. With three hills per tile, k + j keeps the
            // turn going over the joint: tile 0 ends with a castle and tile 1 begins with trees.
            if ((k + int(j)) % 2 == 0) {
                Vec2 p = c.Sobre(l, 0);
                Emoji(s, t, "🏰", p.x, p.y - 0.08f, 1.7f, OrdenMedio + 2);
            } else {
                for (int n = 0; n < 2; ++n) {
                    Vec2 p = c.Sobre(l, -0.3f + 0.55f * float(n));
                    Emoji(s, t, "🌳", p.x, p.y, 1.15f, OrdenMedio + 1);
                }
            }
        }
    });
    Tira(s, f, "Cerca", ParallaxCerca, [&](Transform* t, int k) {
        auto c = Ondulado(151, k, 4, -3.15f, suelo - 0.2f, Color::Hex(0x84c98a), {6, 8}, {0.5f, 0.85f});
        Dibujar(s, t, c, OrdenCerca);
        for (size_t j = 0; j < c.lomas.size(); ++j) {
            const Loma& l = c.lomas[j];
            for (int n = 0; n < 4; ++n) {
                Vec2 p = c.Sobre(l, -0.45f + 0.3f * float(n));
                Emoji(s, t, n % 2 ? "🌷" : "🌸", p.x, p.y - 0.1f, 0.5f, OrdenCerca + 1);
            }
            // Half the hills get a butterfly, 0.9 above the surface, so it hovers over the
            // flowers.
            if (Azar(152, k, int(j)) < 0.5f) {
                Vec2 p = c.Sobre(l, 0.1f);
                Emoji(s, t, "🦋", p.x, p.y + 0.9f, 0.5f, OrdenCerca + 2);
            }
        }
    });
    Tira(s, f, "Suelo", ParallaxSuelo, [&](Transform* t, int k) {
        Suelo(s, t, suelo + 0.15f, Color::Hex(0x74bd70), Color::Hex(0x9ad88c), OrdenSuelo);
        Matas(s, t, 161, k, suelo + 0.15f, Color::Hex(0x5fa65d), OrdenSuelo);
        Sembrar(s, t, 162, k, suelo + 0.15f, {"🌸", "🌷", "🌼"}, 6, Color::White(), OrdenSuelo);
    });
}

// Witch 5: the seaside, with sailing boats, islands, dunes and palm trees.
void Mar(Scene& s, Transform* f, float suelo)
{
    Sol(s, f, {4.5f, 2.6f}, 1.4f, Color::Hex(0xffd84a), Color::Hex(0xfff1a8, 0.55f));
    Tira(s, f, "Lejos", ParallaxLejos, [&](Transform* t, int k) {
        // The sea reaches from −0.9 down to −3.3. It also has to serve as the background of the
        // middle strip, which draws no band of its own, and to pass behind the dunes, whose base
        // is at −3.2.
        Pieza(s, t, "Mar", "shape:square", {0, -2.1f}, {AnchoTramo + 0.1f, 2.4f}, Color::Hex(0x3fa7e3), OrdenLejos);
        // A lighter stripe over the sea's top 0.3 units; both end at −0.9. The glints start at
        // −1.4, below the stripe.
        Pieza(s, t, "Horizonte", "shape:square", {0, -1.05f}, {AnchoTramo + 0.1f, 0.3f}, Color::Hex(0x7ccaef), OrdenLejos + 1);
        // The middle tile has no island. In the other two it lies somewhere within 4 units of the
        // tile's centre.
        if (k != 1)
            Emoji(s, t, "🏝️", -4 + 8 * Azar(171, k), -1.62f, 1.0f, OrdenLejos + 2, Color::Hex(0xffffff, 0.85f));
        for (int i = 0; i < 10; ++i)
            Pieza(s, t, "Destello", "shape:circle",
                  {-AnchoTramo * 0.5f + (float(i) + Azar(172, k, i)) * 2, Entre(-2.9f, -1.4f, Azar(173, k, i))},
                  {0.6f, 0.07f}, Color::Hex(0xffffff, 0.5f), OrdenLejos + 2);
    });
    Tira(s, f, "Medio", ParallaxMedio, [&](Transform* t, int k) {
        for (int i = 0; i < 2; ++i) {
            // The two boats have slots around −6 and 4 and move at most 2 units from there, so at
            // least 6 units remain between them.
            float x = -AnchoTramo * 0.5f + 4 + float(i) * 10 + (Azar(181, k, i) - 0.5f) * 4;
            float y = Entre(-2.2f, -1.7f, Azar(182, k, i));
            Emoji(s, t, "⛵", x, y, Entre(0.9f, 1.3f, Azar(183, k, i)), OrdenMedio + 1);
            // A thin strip of foam in front of the boat's lower edge, so the hull seems to sit in
            // the water.
            Pieza(s, t, "Ola", "shape:circle", {x, y + 0.02f}, {1.4f, 0.12f}, Color::Hex(0xffffff, 0.6f), OrdenMedio + 2);
        }
        // One dolphin in the whole strip, facing the other way from its picture.
        if (k == 2)
            Emoji(s, t, "🐬", 1.5f, -2.3f, 0.9f, OrdenMedio + 1, Color::White(), true);
        for (int i = 0; i < 8; ++i)
            Pieza(s, t, "Espuma", "shape:circle",
                  {-AnchoTramo * 0.5f + (float(i) + Azar(184, k, i)) * 2.5f, Entre(-2.8f, -2.2f, Azar(185, k, i))},
                  {0.9f, 0.1f}, Color::Hex(0xffffff, 0.55f), OrdenMedio);
    });
    Tira(s, f, "Cerca", ParallaxCerca, [&](Transform* t, int k) {
        auto c = Ondulado(191, k, 4, -3.2f, suelo - 0.2f, Color::Hex(0xf6dfa6), {6, 8}, {0.45f, 0.8f});
        Dibujar(s, t, c, OrdenCerca);
        for (size_t j = 0; j < c.lomas.size(); ++j) {
            const Loma& l = c.lomas[j];
            if ((k + int(j)) % 2 == 0) {
                Vec2 p = c.Sobre(l, -0.1f);
                Emoji(s, t, "🌴", p.x, p.y - 0.15f, Entre(1.6f, 2.0f, Azar(192, k, int(j))), OrdenCerca + 1);
            } else {
                Vec2 p = c.Sobre(l, 0.2f);
                Emoji(s, t, "🐚", p.x, p.y - 0.05f, 0.5f, OrdenCerca + 1);
            }
        }
    });
    Tira(s, f, "Suelo", ParallaxSuelo, [&](Transform* t, int k) {
        Suelo(s, t, suelo + 0.15f, Color::Hex(0xefcb83), Color::Hex(0xf7dca0), OrdenSuelo);
        for (int i = 0; i < 8; ++i)
            Pieza(s, t, "Grano", "shape:circle",
                  {-AnchoTramo * 0.5f + (float(i) + Azar(201, k, i)) * 2.5f, Entre(-5.0f, suelo - 0.4f, Azar(202, k, i))},
                  {0.18f, 0.1f}, Color::Hex(0xd9ae63), OrdenSuelo + 1);
        Sembrar(s, t, 203, k, suelo + 0.15f, {"🐚", "🦀", "🐚", "🐚"}, 4, Color::White(), OrdenSuelo);
    });
}

// Witch 6: a calm starry night with the moon, pines and glowing windows.
void Noche(Scene& s, Transform* f, float suelo)
{
    const Color luna = Color::Hex(0xc6cdfa); // moonlight on the pictures
    // A veil in front of the clouds turns them into soft moonlit ones; the moon shines above it.
    Pieza(s, f, "Velo", "shape:square", {0, 0}, {19.2f, 11}, Color::Hex(0x1b2150, 0.4f), OrdenVelo, "Sky");
    Pieza(s, f, "Halo", "shape:softdot", {4.6f, 2.6f}, {4.5f, 4.5f}, Color::Hex(0xfff4c2, 0.35f), OrdenAstros, "Sky");
    Pieza(s, f, "Luna", "emoji:🌙", {4.6f, 2.6f}, {1.7f, 1.6f}, Color::White(), OrdenAstros + 1, "Sky");
    // The stars hang from the landscape's root and do not scroll. Their order is below both the
    // clouds and the veil, so clouds can cover them and the veil dims them. Size, place,
    // brightness and turn each use a seed of their own, 211 to 215.
    for (int i = 0; i < 34; ++i) {
        float tam = Entre(0.12f, 0.3f, Azar(211, i));
        auto* estrella = Pieza(s, f, "Estrellita", "shape:star", {Entre(-8.8f, 8.8f, Azar(212, i)), Entre(0.2f, 4.9f, Azar(213, i))},
                               {tam, tam}, Color::Hex(0xfff6c8, Entre(0.7f, 1.0f, Azar(214, i))), OrdenEstrellas + 2, "Sky");
        estrella->transform()->SetLocalEulerAngles({0, 0, 40 * Azar(215, i)});
    }
    Tira(s, f, "Lejos", ParallaxLejos, [&](Transform* t, int k) {
        auto c = Ondulado(221, k, 3, -1.3f, -3.0f, Color::Hex(0x3d4c8e), {10, 14}, {1.3f, 2.3f});
        Dibujar(s, t, c, OrdenLejos);
    });
    Tira(s, f, "Medio", ParallaxMedio, [&](Transform* t, int k) {
        auto c = Ondulado(231, k, 3, -2.3f, -3.5f, Color::Hex(0x2f5f72), {8.5f, 11}, {0.9f, 1.4f});
        Dibujar(s, t, c, OrdenMedio);
        for (size_t j = 0; j < c.lomas.size(); ++j) {
            const Loma& l = c.lomas[j];
            // With three hills per tile the test holds for exactly one: hill 1 in tile 0, hill 0
            // in tile 1 and hill 2 in tile 2. There is one lit house per tile, each time in
            // another place.
            if ((k + int(j)) % 3 == 1) {
                Vec2 p = c.Sobre(l, 0);
                // The glow is one order behind the house, so it shines around it and does not wash
                // out the picture.
                Pieza(s, t, "Ventana", "shape:softdot", {p.x, p.y + 0.5f}, {2.2f, 2.2f}, Color::Hex(0xffe27a, 0.45f), OrdenMedio + 1);
                Emoji(s, t, "🏡", p.x, p.y - 0.05f, 1.2f, OrdenMedio + 2, Color::Hex(0xdfe3ff));
            }
            for (int n = 0; n < 2; ++n) {
                Vec2 p = c.Sobre(l, n == 0 ? -0.5f : 0.45f);
                Emoji(s, t, "🌲", p.x, p.y, Entre(1.1f, 1.5f, Azar(232, k, int(j) * 2 + n)), OrdenMedio + 1, luna);
            }
        }
    });
    Tira(s, f, "Cerca", ParallaxCerca, [&](Transform* t, int k) {
        auto c = Ondulado(241, k, 4, -3.15f, suelo - 0.2f, Color::Hex(0x2a5a5e), {6, 8}, {0.5f, 0.85f});
        Dibujar(s, t, c, OrdenCerca);
        for (size_t j = 0; j < c.lomas.size(); ++j) {
            Vec2 p = c.Sobre(c.lomas[j], 0.1f);
            Seta(s, t, p.x, p.y - 0.1f, 0.65f, Color::Hex(0x8fb1ec), OrdenCerca + 1);
        }
        // Fireflies.
        for (int i = 0; i < 6; ++i)
            Pieza(s, t, "Luciernaga", "shape:softdot",
                  {-AnchoTramo * 0.5f + (float(i) + Azar(242, k, i)) * AnchoTramo / 6, Entre(-2.6f, -0.6f, Azar(243, k, i))},
                  {0.5f, 0.5f}, Color::Hex(0xfff27a, 0.9f), OrdenCerca + 2);
    });
    Tira(s, f, "Suelo", ParallaxSuelo, [&](Transform* t, int k) {
        Suelo(s, t, suelo + 0.15f, Color::Hex(0x2b5e52), Color::Hex(0x3f7f66), OrdenSuelo);
        Matas(s, t, 251, k, suelo + 0.15f, Color::Hex(0x24504a), OrdenSuelo);
        Sembrar(s, t, 252, k, suelo + 0.15f, {"🌼", "🌸", "🌼"}, 5, luna, OrdenSuelo);
    });
}

// ---- Clouds ------------------------------------------------------------------------------------

struct NubeDef {
    // Only the width is given; the builder works out the height from the picture's proportions. A
    // negative velocidad means drifting left.
    float x, y, ancho, velocidad;
};

// Every cloud drifts left; each starts where its way back (15 units to the right) is out of view.
const NubeDef NubesCielo[] = {
    {-3.2f, 3.6f, 3.4f, -0.32f}, {1.6f, 2.3f, 2.6f, -0.45f}, {5.8f, 3.9f, 3.9f, -0.28f}, {9.5f, 1.6f, 2.9f, -0.5f},
    {13.0f, 3.1f, 3.6f, -0.36f}, {17.5f, 2.2f, 2.4f, -0.42f}, {21.0f, 3.7f, 3.2f, -0.3f},
};

// ---- The bird companion ------------------------------------------------------------------------

std::shared_ptr<const AnimatorController> VueloPajaro()
{
    auto c = std::make_shared<AnimatorController>();
    AnimationClip clip;
    clip.name = PajaroFollower::EstadoVolar;
    // The keys below are computed from this length, so a change makes the flight slower or faster
    // without altering its path. The wing beat stretches with it: 20 beats in 6 seconds, one every
    // 0.3.
    clip.length = 6;
    clip.loop = true;
    // A tall figure of eight ahead of the player, so the bird sweeps the whole sky in turn.
    AnimTrack x{"", AnimProperty::PosX, {}}, y{"", AnimProperty::PosY, {}}, giro{"", AnimProperty::RotZ, {}};
    // 24 steps give 25 keys, the last at a full turn, with the same values as the first. That
    // makes the loop close without a jump.
    constexpr int Pasos = 24;
    for (int i = 0; i <= Pasos; ++i) {
        float t = clip.length * float(i) / Pasos;
        float a = 2 * Pi * float(i) / Pasos;
        // x goes through two waves while y goes through one, which draws the upright eight: 0.8 to
        // each side, 2.2 up and down.
        x.keys.push_back({t, 0.8f * std::sin(2 * a)});
        y.keys.push_back({t, 2.2f * std::sin(a)});
        // The tilt follows the cosine, the rate at which the sine in y changes. It is steepest, 14
        // degrees, in the middle of the climb and zero at the top, where the bird flies level.
        giro.keys.push_back({t, 14 * std::cos(a)}); // nose up while climbing
    }
    // Even keys have full height and odd ones 0.84. The number of steps must stay even, so that
    // the last key equals the first and the wings do not jerk at the loop.
    AnimTrack aleteo{"", AnimProperty::ScaleY, {}};
    for (int i = 0; i <= 40; ++i)
        aleteo.keys.push_back({clip.length * float(i) / 40, i % 2 ? 0.84f : 1.0f});
    clip.tracks = {x, y, giro, aleteo};
    // State name, clip name and default state all come from PajaroFollower's constant, so the
    // follower and this controller cannot drift apart.
    c->states.push_back({PajaroFollower::EstadoVolar, clip, 1});
    c->defaultState = PajaroFollower::EstadoVolar;
    return c;
}

// Two objects are needed: the animation writes the local position of the inner one, so the outer
// one stays free to be placed, hung from the rig and moved. Picture, body and contact area sit on
// the inner one and travel the figure of eight.
GameObject* BuildPajaro(Scene& s)
{
    auto* pajaro = s.CreateObject("Pajaro");
    pajaro->transform()->SetLocalPosition({-2.5f, 0.3f, 0});
    auto* vuelo = s.CreateObject("PajaroVuelo", pajaro->transform());
    vuelo->SetLayer(PajaroFollower::CapaContacto);
    vuelo->SetTag(PajaroFollower::TagPajaro);
    // A parrot: the companion is never mistaken for the bird the child can fly with.
    auto* figura = vuelo->AddComponent<SpriteRenderer>(std::string(FiguraPajaro), Vec2{1.0f, 1.0f});
    figura->flipX = true; // the glyph looks left; the bird flies right
    figura->sortingLayerName = "Player";
    figura->sortingOrder = 20;
    // Contacts need a moving body: a weightless one that never sleeps, carried by the animation.
    auto* body = vuelo->AddComponent<Rigidbody2D>();
    body->gravityScale = 0;
    body->neverSleep = true;
    auto* area = vuelo->AddComponent<CircleCollider2D>(0.42f);
    // As a trigger the area reports contacts without pushing anything aside.
    area->isTrigger = true;
    auto* animator = vuelo->AddComponent<Animator>();
    animator->controller = VueloPajaro();
    pajaro->AddComponent<PajaroFollower>()->m_animator = animator;
    return pajaro;
}

// ---- Height indicators -------------------------------------------------------------------------

constexpr float IndicadorAbajo = -3.6f, IndicadorArriba = 2.6f;

// Same as Pieza, but on the "HUD" layer and in screen space. The indicators draw all their pieces
// through it, so no part of them shakes with the camera while the rest stands still.
SpriteRenderer* Hud(Scene& s, Transform* parent, const std::string& name, const std::string& key, Vec2 at, Vec2 size,
                    Color color, int order)
{
    auto* r = Pieza(s, parent, name, key, at, size, color, order, "HUD");
    r->space = DrawSpace::Screen;
    return r;
}

// A slim rounded track at the left edge, its range matching the character's heights on screen.
GameObject* Carril(Scene& s, const std::string& name)
{
    auto* go = s.CreateObject(name);
    auto* alinear = go->AddComponent<AlinearHUD>();
    alinear->Izquierda = true;
    alinear->Distancia = 0.42f;
    alinear->ForceCameraPos = true; // the heads-up display never moves with the camera
    alinear->ForceCameraSize = true;
    alinear->CameraSize = 5;
    // The track is 6.7 long: the 6.2 between the two limits plus 0.25 beyond each end, so a marker
    // at a limit is still on it.
    const float largo = IndicadorArriba - IndicadorAbajo + 0.5f;
    auto* carril = Hud(s, go->transform(), "Carril", "shape:rounded", {0, (IndicadorArriba + IndicadorAbajo) * 0.5f},
                       {0.34f, largo}, Color::Hex(0xffffff, 0.5f), 0);
    carril->sliceBorderPx = 48;
    // Just under half the track's width of 0.34, which makes the ends nearly half circles.
    carril->sliceUnits = 0.16f;
    return go;
}

// The character's face above the track (its picture comes with the avatars).
void Cara(Scene& s, Transform* parent)
{
    Hud(s, parent, "Fondo", "shape:circle", {0, IndicadorArriba + 0.55f}, {0.72f, 0.72f}, Color::Hex(0xffffff, 0.9f), 2);
    Hud(s, parent, "Cara", "", {0, IndicadorArriba + 0.55f}, {0.58f, 0.55f}, Color::White(), 3);
}

// The fill is one unit high and hangs from a bare object, so that object's vertical scale is the
// bar's length in units. y is the end that stays put: the upper one if colgada, the lower one
// otherwise.
GameObject* Barra(Scene& s, Transform* parent, float y, bool colgada, Color color)
{
    auto* barra = s.CreateObject("Barra", parent);
    barra->transform()->SetLocalPosition({0, y, 0});
    auto* r = Hud(s, barra->transform(), "Relleno", "shape:square", {0, 0}, {0.16f, 1}, color, 1);
    // The pivot decides which way the bar grows. At the top edge it stretches downwards, at the
    // bottom edge upwards; at the centre it would leave its anchored end.
    r->pivot = {0.5f, colgada ? 1.0f : 0.0f};
    return barra;
}

// The place in the returned list is the character's number, 0 to 3. ConnectRunScenery pairs it by
// that index with the avatars and faces, so the order of these blocks must not change.
std::vector<Ref<GameObject>> BuildIndicadores(Scene& s)
{
    const Color relleno = Color::Hex(0xffa94d, 0.85f);
    std::vector<Ref<GameObject>> out;
    // 0, the protagonist: a rope from the top that shortens as he climbs.
    {
        auto* go = Carril(s, "IndicadorRay");
        auto* ui = go->AddComponent<ControlRayUI>();
        ui->_personaje = 0;
        ui->_fondoSlider = Barra(s, go->transform(), IndicadorArriba, true, relleno);
        // The full travel of the track, 6.2 units. The offset of 3.6 is what brings its lowest
        // height, −3.6, to zero, and the minimum of 0.05 keeps a sliver of bar.
        ui->_max = IndicadorArriba - IndicadorAbajo;
        ui->_offset = -IndicadorAbajo;
        ui->_min = 0.05f;
        Cara(s, go->transform());
        out.emplace_back(go);
    }
    // 1, the small one: a knob with its face riding up and down.
    {
        auto* go = Carril(s, "IndicadorLupo");
        auto* ui = go->AddComponent<ControlLupoUI>();
        ui->_personaje = 1;
        auto* knob = s.CreateObject("Pomo", go->transform());
        knob->transform()->SetLocalPosition({0, IndicadorAbajo, 0});
        Hud(s, knob->transform(), "Fondo", "shape:circle", {0, 0}, {0.62f, 0.62f}, Color::Hex(0xffffff, 0.95f), 2);
        Hud(s, knob->transform(), "Cara", "", {0, 0}, {0.5f, 0.48f}, Color::White(), 3);
        // The object that moves is the knob's parent, so its disc and face ride together. This
        // indicator has no face above the track; the one on the knob is also called "Cara", so it
        // gets its picture like the others.
        ui->_slider = knob;
        ui->_minY = IndicadorAbajo;
        ui->_maxY = IndicadorArriba;
        ui->_offsetY = 0;
        out.emplace_back(go);
    }
    // 2 and 3, the parents: a column that grows as they climb.
    for (int p : {2, 3}) {
        auto* go = Carril(s, "IndicadorAltura" + std::to_string(p));
        auto* ui = go->AddComponent<ControlAlturaUI>();
        ui->_personaje = p;
        // The same bar as the protagonist's, but standing on the lower limit instead of hanging
        // from the upper one.
        ui->_fondoSlider = Barra(s, go->transform(), IndicadorAbajo, false, relleno);
        ui->_offset = -IndicadorAbajo;
        ui->_min = 0.05f;
        ui->_max = IndicadorArriba - IndicadorAbajo;
        Cara(s, go->transform());
        out.emplace_back(go);
    }
    return out;
}

// ---- Balloons ----------------------------------------------------------------------------------

std::shared_ptr<const AnimatorController> AnimacionGlobo()
{
    auto c = std::make_shared<AnimatorController>();
    // Sways 6 degrees to each side at a steady 7.5 degrees per second, and begins and ends at 0 so
    // the loop has no jump. An empty path means the balloon itself, so its children swing along.
    AnimationClip flotar{"Flotar", 3.2f, true, {{"", AnimProperty::RotZ, {{0, 0}, {0.8f, 6}, {2.4f, -6}, {3.2f, 0}}}}, {}};
    // The skin vanishes with its shine; the string stays and drifts down.
    std::vector<AnimTrack> pinchazo = {
        {"", AnimProperty::Alpha, {{0, 1}, {0.06f, 0}}},
        {GlobosManager::NombreBrillo1, AnimProperty::Active, {{0, 0}}, true},
        {GlobosManager::NombreBrillo2, AnimProperty::Active, {{0, 0}}, true},
    };
    // Both bursts share the same popping tracks: the skin fades in 0.06 seconds and the shines are
    // switched off at once. The track paths are the children's names, so the template must use the
    // same constants.
    AnimationClip explosion{"Explosion", 0.4f, false, pinchazo, {}};
    AnimationClip estrella{"ExplosionEstrella", 1.1f, false, pinchazo, {}};
    // The two scale tracks carry the same keys, so the star grows to 2.2 times its size without
    // being distorted. It rises 1.6 units meanwhile, stays opaque for half a second and has faded
    // out when the clip ends.
    estrella.tracks.push_back({GloboScript::NombreEstrella, AnimProperty::ScaleX, {{0, 1}, {0.35f, 1.9f}, {1.1f, 2.2f}}});
    estrella.tracks.push_back({GloboScript::NombreEstrella, AnimProperty::ScaleY, {{0, 1}, {0.35f, 1.9f}, {1.1f, 2.2f}}});
    estrella.tracks.push_back({GloboScript::NombreEstrella, AnimProperty::PosY, {{0, 0}, {1.1f, 1.6f}}});
    estrella.tracks.push_back({GloboScript::NombreEstrella, AnimProperty::Alpha, {{0, 1}, {0.5f, 1}, {1.1f, 0}}});
    c->states = {{"Flotar", flotar, 1}, {"Explosion", explosion, 1}, {"ExplosionEstrella", estrella, 1}};
    c->defaultState = "Flotar";
    c->parameters[GloboScript::TriggerExplosion] = AnimParamType::Trigger;
    c->parameters[GloboScript::TriggerExplosionEstrella] = AnimParamType::Trigger;
    // Both transitions leave "Flotar" and none leads back, so a burst balloon never floats again
    // within this controller.
    c->transitions = {{"Flotar", "Explosion", {{GloboScript::TriggerExplosion, ConditionMode::If, 0}}},
                      {"Flotar", "ExplosionEstrella", {{GloboScript::TriggerExplosionEstrella, ConditionMode::If, 0}}}};
    return c;
}

ParticleSettings Reventon()
{
    ParticleSettings p;
    p.sprite = "shape:circle";
    p.startColor = Color::White();
    // White with zero alpha instead of plain transparency: only the opacity changes as a drop
    // fades, not its colour.
    p.endColor = Color::White().WithAlpha(0);
    p.palette = {Color::White(), Color::Hex(0xfff3a0), Color::Hex(0xffc2d9), Color::Hex(0xb8e7ff)};
    p.startSize = 0.22f;
    p.endSize = 0.05f;
    p.lifetimeMin = 0.3f;
    p.lifetimeMax = 0.6f;
    p.speedMin = 3;
    p.speedMax = 6;
    p.drag = 3;
    p.burstCount = 16;
    p.duration = 0.1f;
    return p;
}

// One balloon design: the skin (tinted by the manager), two shines, a wavy string, the star a
// star balloon shows, and the burst.
TemplateObject PlantillaGlobo(bool corazon, int capa)
{
    // corazon and capa are captured by value because the template is run later, when this function
    // has already returned.
    return [corazon, capa](Scene& s, Transform* parent) -> GameObject* {
        auto* globo = s.CreateObject("Globo", parent);
        globo->SetLayer(capa);
        auto* piel = globo->AddComponent<SpriteRenderer>(corazon ? "shape:heart" : "shape:circle",
                                                         corazon ? Vec2{1.6f, 1.5f} : Vec2{1.3f, 1.55f});
        piel->sortingLayerName = "Foreground";
        // Where the string begins. The round skin ends at −0.775 and the heart's box at −0.75, so
        // the knot lies slightly inside and no gap appears.
        const float abajo = corazon ? -0.68f : -0.76f;
        auto* b1 = Pieza(s, globo->transform(), GlobosManager::NombreBrillo1, "shape:circle",
                         corazon ? Vec2{-0.38f, 0.28f} : Vec2{-0.3f, 0.28f}, {0.26f, 0.5f}, Color::Hex(0xffffff, 0.45f), 0,
                         "Foreground");
        b1->transform()->SetLocalEulerAngles({0, 0, corazon ? 35.0f : 25.0f});
        Pieza(s, globo->transform(), GlobosManager::NombreBrillo2, "shape:circle",
              corazon ? Vec2{-0.2f, 0.5f} : Vec2{-0.12f, 0.55f}, {0.12f, 0.12f}, Color::Hex(0xffffff, 0.8f), 0, "Foreground");
        auto* hilo = s.CreateObject("Hilo", globo->transform());
        auto* linea = hilo->AddComponent<LineRenderer>();
        linea->points = {{0, abajo}, {0.1f, abajo - 0.4f}, {-0.08f, abajo - 0.85f}, {0.08f, abajo - 1.3f}, {0, abajo - 1.7f}};
        linea->width = 0.04f;
        linea->color = Color::Hex(0x8b8fa8, 0.9f);
        linea->sortingLayerName = "Foreground";
        linea->sortingOrder = 299; // behind every balloon
        auto* estrella = Pieza(s, globo->transform(), GloboScript::NombreEstrella, "emoji:⭐", {0, corazon ? 0.08f : 0.02f},
                               {0.78f, 0.74f}, Color::White(), 0, "Foreground");
        // The star starts hidden in both designs, so a balloon shows none until something switches
        // it on. The burst clip moves and fades it but does not activate it.
        estrella->gameObject()->SetActive(false);
        auto* fx = s.CreateObject("FX_Globo", globo->transform());
        auto* burst = fx->AddComponent<ParticleSystem>(Reventon());
        burst->sortingLayerName = "Foreground";
        burst->sortingOrder = 900;

        auto* body = globo->AddComponent<Rigidbody2D>();
        body->gravityScale = 1; // the manager takes 4 to 10 off: they rise
        auto* area = globo->AddComponent<CircleCollider2D>(1.15f); // a big target for small fingers
        area->isTrigger = true;
        globo->AddComponent<Animator>()->controller = AnimacionGlobo();
        auto* script = globo->AddComponent<GloboScript>();
        script->FX_Globo = fx;
        script->ResistenciaAire = 16;
        return globo;
    };
}

} // namespace

// ---- The builder -------------------------------------------------------------------------------

SceneryRefs BuildRunScenery(Scene& s, const SceneryOptions& o)
{
    SceneryRefs refs;
    for (int w = 1; w <= 6; ++w)
        refs.Cielos.push_back("Pictures/Cielos/Cielo" + std::to_string(w) + ".png");
    // Starts with the first witch's picture, so the list of paths has to be filled before this
    // line. It has no parent: the sky belongs to the run as a whole and stays when the landscapes
    // change.
    auto* cielo = Pieza(s, nullptr, "Cielo", refs.Cielos[0], {0, 0}, {19.2f, 11}, Color::White(), OrdenCielo, "Sky");
    refs.Cielo = cielo;
    refs.ColorCieloBruja2 = ColorCieloBruja2;
    refs.ColorCieloBruja4 = ColorCieloBruja4;
    refs.ColorCieloBruja5 = ColorCieloBruja5;

    using Paisaje = void (*)(Scene&, Transform*, float);
    // The position in this table is the witch's number minus one, and FondosBruja is filled in the
    // same order. Moving an entry would give a witch another's landscape.
    const Paisaje paisajes[] = {Pradera, Bosque, Pueblo, Castillo, Mar, Noche};
    for (int w = 0; w < 6; ++w) {
        auto* fondo = s.CreateObject("FondoBruja" + std::to_string(w + 1));
        paisajes[w](s, fondo->transform(), o.sueloY);
        // All six landscapes are built up front and then switched off. Whoever uses the references
        // has to activate the one that is wanted.
        fondo->SetActive(false);
        refs.FondosBruja.emplace_back(fondo);
    }

    auto* nubes = s.CreateObject("Nubes");
    int n = 0;
    for (const NubeDef& d : NubesCielo) {
        ++n;
        // The height keeps the cloud picture's 256 to 176 proportions: a width of 3.4 gives about
        // 2.34. Each cloud has its own order, −49 to −43, so overlapping ones never share a depth
        // and all stay behind the night's veil at −40.
        auto* r = Pieza(s, nubes->transform(), "Nube" + std::to_string(n), "shape:cloud", {d.x, d.y},
                        {d.ancho, d.ancho * 176.0f / 256.0f}, Color::Hex(0xffffff, 0.93f), OrdenNubes + n, "Sky");
        r->gameObject()->AddComponent<Nube>()->Velocidad = d.velocidad;
        refs.Nubes.emplace_back(r);
    }

    refs.Pajaro = BuildPajaro(s);
    refs.indicadores = BuildIndicadores(s);

    auto* globos = s.CreateObject("Globos");
    auto* manager = globos->AddComponent<GlobosManager>();
    // Entry 0 is the round balloon and entry 1 the heart; both go on the layer given in the
    // options.
    manager->Plantillas = {PlantillaGlobo(false, o.capaGlobos), PlantillaGlobo(true, o.capaGlobos)};
    manager->ColoresGlobos = ColoresGlobos;
    // Switched off once the templates and colours are in place, so the manager has all it needs
    // when the object is activated.
    globos->SetActive(false);
    refs.Globos = globos;
    refs.globosManager = manager;

    // The camera is looked up by name, so it must exist before this builder runs. Otherwise
    // cameraShake stays empty and only the warning tells of it.
    if (auto* camara = s.Find("Main Camera"))
        refs.cameraShake = camara->AddComponent<CameraShake>();
    else
        Log::Warning("RunScenery: no \"Main Camera\" yet; the run will not shake");
    return refs;
}

// Passes on what the run itself drives. The bird, the indicators and the camera shake are not
// handed over here; they stay in the references for the caller.
void SceneryRefs::ApplyTo(LevelManager& run) const
{
    run.Cielos = Cielos;
    run.Cielo = Cielo;
    run.FondosBruja = FondosBruja;
    run.Nubes = Nubes;
    run.ColorCieloBruja2 = ColorCieloBruja2;
    run.ColorCieloBruja4 = ColorCieloBruja4;
    run.ColorCieloBruja5 = ColorCieloBruja5;
    run.Globos = Globos;
    // The balloon manager needs a link back to the run, which does not exist yet when the scenery
    // is built. If the manager is already gone the link is skipped.
    if (auto* manager = globosManager.Get())
        manager->Manager = &run;
}

// The second step after BuildRunScenery, for when the rig and the avatars exist. avatares and
// caras are indexed by character number and may be shorter than the list of indicators.
void ConnectRunScenery(const SceneryRefs& refs, Transform* rig, const std::vector<Ref<GameObject>>& avatares,
                       const std::vector<std::string>& caras)
{
    // Without a rig, or with the bird gone, the bird's parent is left as it was.
    if (auto* pajaro = refs.Pajaro.Get(); pajaro && rig)
        pajaro->transform()->SetParent(rig, true);
    for (size_t p = 0; p < refs.indicadores.size(); ++p) {
        auto* go = refs.indicadores[p].Get();
        if (!go)
            continue;
        // A character without an avatar gets a null, which also clears any earlier one, so calling
        // this again with other avatars replaces the old links.
        GameObject* avatar = p < avatares.size() ? avatares[p].Get() : nullptr;
        // The three controls are separate types, so each is asked for in turn; BuildIndicadores
        // puts exactly one on each indicator.
        if (auto* ui = go->GetComponent<ControlLupoUI>())
            ui->_character = avatar;
        if (auto* ui = go->GetComponent<ControlRayUI>())
            ui->_character = avatar;
        if (auto* ui = go->GetComponent<ControlAlturaUI>())
            ui->_character = avatar;
        // The face is found by its object name, "Cara", on the knob or above the track, so that
        // name must stay in step with the builders. A character with no entry in caras keeps the
        // picture it has.
        if (p < caras.size())
            for (auto* r : go->GetComponentsInChildren<SpriteRenderer>(true))
                if (r->gameObject()->name() == "Cara")
                    r->SetSprite(caras[p]);
    }
}

} // namespace scenes
