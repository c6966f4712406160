// Abracadino — the story run's heads-up display.
#include "scenes/RunHud.h"

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "ui/BarraProgreso.h"
#include "run/loop/BarraProgresoVida.h"
#include "run/loop/BonusCounter.h"
#include "core/ContadorEstrellas.h"
#include "run/loop/FeedbackTexto.h"
#include "run/loop/FormaBonus.h"
#include "ui/ShineEffect.h"

namespace scenes {

using namespace engine;

namespace {

// Builds the on-screen display of a story run and returns a RunHud with pointers to the pieces the
// run drives. BuildRunHud creates a switched-off root, passes it to one builder per widget, and
// switches it on at the end. Each builder hangs its objects under the root, wires its components
// and fills its own fields of the result. Small helpers put sprites, texts and sparks on the same
// layer in screen space, so the numbers in Orden decide what covers what.
constexpr const char* Capa = "HUD";

// Sorting orders inside the HUD layer, back to front.
namespace Orden {
// Far below the panels at 0, so the bonus tint colours the scene behind the HUD and not the HUD
// itself.
constexpr int Filtro = -100;
constexpr int Panel = 0;
// Keep the gap up to Adorno: the flask also uses Relleno + 1 and Relleno + 2 (5 and 6), which must
// stay under the highlights at 8.
constexpr int Relleno = 4;
constexpr int Adorno = 8;
constexpr int Texto = 10;
// Sparks use Vuelo + 1, so they show over the flying letters, and both stay under the banner,
// which takes 40 to 44.
constexpr int Vuelo = 30;
constexpr int Cinta = 40;
} // namespace Orden

// The palette: soft, bright, with dark panels where white figures must stand out.
namespace Paleta {
constexpr Color Tinta = Color::Hex(0x2b2a6b);
constexpr Color PanelOscuro = Color::Hex(0x4535a8, 0.86f);
constexpr Color PanelOscuroAbajo = Color::Hex(0x2e2478, 0.86f);
constexpr Color Ranura = Color::Hex(0x2b2a6b, 0.42f);
constexpr Color RanuraAbajo = Color::Hex(0x2b2a6b, 0.6f);
constexpr Color VidrioArriba = Color::Hex(0xffffff, 0.94f);
constexpr Color VidrioAbajo = Color::Hex(0xd9d2ff, 0.94f);
constexpr Color PanelClaro = Color::Hex(0xffffff, 0.9f);
constexpr Color PanelClaroAbajo = Color::Hex(0xe8e2ff, 0.9f);
constexpr Color Violeta = Color::Hex(0xa77bff);
constexpr Color VioletaOscuro = Color::Hex(0x6c3ce0);
constexpr Color Oro = Color::Hex(0xffe27a);
constexpr Color OroOscuro = Color::Hex(0xffa928);
} // namespace Paleta

// The position is local to the parent, so the offsets in the builders below are measured from
// their panel's centre or pivot, and moving a panel moves all its parts.
GameObject* Nodo(Scene& s, const std::string& name, Transform* parent, Vec2 at)
{
    auto* go = s.CreateObject(name, parent);
    go->transform()->SetLocalPosition(at);
    return go;
}

// Returns the renderer rather than the object, so callers can go on to set the gradient or pivot
// and reach the object through gameObject(). The layer and screen space are set here once for
// sprites; a renderer added without this helper has to set them itself.
SpriteRenderer* Dibujo(Scene& s, const std::string& name, Transform* parent, const std::string& key, Vec2 at,
                       Vec2 size, int order, Color color = Color::White())
{
    auto* go = Nodo(s, name, parent, at);
    auto* r = go->AddComponent<SpriteRenderer>(key, size);
    r->sortingLayerName = Capa;
    r->sortingOrder = order;
    r->space = DrawSpace::Screen;
    r->color = color;
    return r;
}

// A rounded panel that keeps its corners whatever its size.
SpriteRenderer* Panel(Scene& s, const std::string& name, Transform* parent, Vec2 at, Vec2 size, int order, Color top,
                      Color bottom, float corner = 0.3f)
{
    auto* r = Dibujo(s, name, parent, "shape:rounded", at, size, order, top);
    r->sliceBorderPx = 48;
    r->sliceUnits = corner;
    // The gradient is on only when the two colours differ. The banner's border passes white twice
    // and is drawn flat.
    r->gradient = top != bottom;
    r->color2 = bottom;
    return r;
}

// The text counterpart of Dibujo, with the same layer and screen space. The text passed in is only
// the initial one; the components that receive the returned renderer can replace it.
TextRenderer* Letrero(Scene& s, const std::string& name, Transform* parent, const std::string& text, Vec2 at,
                      float size, Color color, int order, const std::string& font = "Andika-Bold")
{
    auto* go = Nodo(s, name, parent, at);
    auto* t = go->AddComponent<TextRenderer>(text, size);
    t->SetFont(font);
    t->color = color;
    t->sortingLayerName = Capa;
    t->sortingOrder = order;
    t->space = DrawSpace::Screen;
    return t;
}

// Scales size and speed by the same factor, so a small burst is also a slower one and keeps its
// proportions. Lifetime stays as in the preset. The settings are a local copy, so one widget's
// scale does not affect the next.
ParticleSystem* Chispas(Scene& s, const std::string& name, Transform* parent, Vec2 at, float scale, int burst)
{
    auto* go = Nodo(s, name, parent, at);
    ParticleSettings settings = ParticlePresets::Sparkles();
    settings.startSize *= scale;
    settings.endSize *= scale;
    settings.speedMin *= scale;
    settings.speedMax *= scale;
    settings.burstCount = burst;
    auto* p = go->AddComponent<ParticleSystem>(settings);
    p->sortingLayerName = Capa;
    p->sortingOrder = Orden::Vuelo + 1;
    p->space = DrawSpace::Screen;
    return p;
}

MaterialBarra Material(const char* nombre, uint32_t top, uint32_t bottom)
{
    return MaterialBarra{nombre, Color::Hex(top), Color::Hex(bottom), true};
}

// Top left: the dinosaur's face and its life, a glass track with a fill that goes from green
// to orange to red.
void VidaBar(Scene& s, Transform* hud, RunHud& out)
{
    // Everything below is relative to this frame. The track runs from x = -1.55 to 2.35, centred
    // at -1.55 + 3.9 / 2 = 0.4, and the face at -2.05 overlaps its left end.
    auto* marco = Nodo(s, "BarraVida", hud, {-5.8f, 4.2f});
    const float largo = 3.9f, alto = 0.62f, margen = 0.1f;
    const float izquierda = -1.55f;
    // This name and the face's come from BarraProgresoVida's own constants, so the objects built
    // here and the names that class uses cannot drift apart.
    Panel(s, BarraProgresoVida::NombreBarraVacia, marco->transform(), {izquierda + largo / 2, 0}, {largo, alto},
          Orden::Panel, Paleta::Ranura, Paleta::RanuraAbajo, 0.26f);
    auto* cara = Dibujo(s, BarraProgresoVida::NombrePersonajeVida, marco->transform(), "emoji:🦖", {-2.05f, 0.02f},
                        {1.36f, 1.28f}, Orden::Adorno);
    out.PersonajeVida = cara;

    // The pivot sits on the fill's left edge, at -1.55 + 0.1 = -1.45. Scaling it in x therefore
    // shortens the bar from the right: at 0.5 the 3.7-long fill is 1.85 long and still starts at
    // -1.45.
    auto* pivot = Nodo(s, "BarraVidaPivot", marco->transform(), {izquierda + margen, 0});
    auto* relleno = Dibujo(s, "BarraVerde", pivot->transform(), "shape:square", {0, 0},
                           {largo - 2 * margen, alto - 2 * margen}, Orden::Relleno);
    // Anchors the sprite by the middle of its left side, so it extends right from the pivot
    // object. With a centred anchor it would shrink towards its middle and stick out of the track.
    relleno->pivot = {0, 0.5f};
    auto* vida = pivot->AddComponent<BarraProgresoVida>();
    vida->BarraVerde = relleno->gameObject();
    vida->OrderInLayer = Orden::Relleno;
    // Fills up during the fade-in; a hit drains in a blink.
    vida->VelocidadCrecimiento = 0.7f;
    vida->MaterialBarraVerde = Material("Verde", 0x9bf07f, 0x3fbf4f);
    vida->MaterialBarraNaranja = Material("Naranja", 0xffd36b, 0xff9a2e);
    vida->MaterialBarraRoja = Material("Roja", 0xff9a9a, 0xe5484d);
    // Copies the green material's colours so that the fill already looks right before the
    // component first changes it.
    relleno->color = vida->MaterialBarraVerde.color;
    relleno->color2 = vida->MaterialBarraVerde.color2;
    relleno->gradient = true;
    vida->Celebracion = Chispas(s, "CelebracionVida", marco->transform(), {-2.05f, 0}, 0.6f, 10);
    out.Vida = vida;
}

// Beside the life: the letter to catch, in a round badge.
void LetraObjetivo(Scene& s, Transform* hud, RunHud& out)
{
    // The ring and the letter are children of the badge, so they stay centred on it. Their orders
    // 0, 1 and 10 put the letter on top.
    auto* badge = Dibujo(s, "MarcoLetra", hud, "shape:circle", {-2.55f, 4.2f}, {1.2f, 1.2f}, Orden::Panel,
                         Paleta::PanelClaro);
    Dibujo(s, "AroLetra", badge->transform(), "shape:ring", {0, 0}, {1.2f, 1.2f}, Orden::Panel + 1,
           Paleta::Violeta);
    out.ModeloHUD = Letrero(s, "ModeloHUD", badge->transform(), "a", {0, 0.04f}, 0.9f, Color::Hex(0x2f6fde),
                            Orden::Texto);
    out.ModeloHUD->fitInk = 0.98f;  // inside the badge whatever the font (a joined-up f is tall)
}

// Top centre, shown in bonus mode: five hollow letters that fill one per point.
void Bonus(Scene& s, Transform* hud, RunHud& out)
{
    auto* panel = Panel(s, "ContadorBonus", hud, {1.35f, 4.2f}, {5.3f, 1.2f}, Orden::Panel, Paleta::PanelClaro,
                        Paleta::PanelClaroAbajo, 0.32f);
    // Switches off only the panel's renderer. The object stays active, so BonusCounter on it can
    // still wake with the HUD, and the letters below are separate renderers that this call does
    // not touch.
    panel->SetEnabled(false);
    auto* contador = panel->gameObject()->AddComponent<BonusCounter>();
    for (int i = 0; i < BonusCounter::NumeroFormas; ++i) {
        // Names count from 1 and the array from 0, so FormaBonus1 is entry 0. With five slots, i -
        // 2 gives x from -2 to 2, centred in the panel; another number of slots needs another
        // offset and panel width.
        auto* slot = Nodo(s, "FormaBonus" + std::to_string(i + 1), panel->transform(), {(i - 2) * 1.0f, 0.03f});
        auto* forma = slot->AddComponent<FormaBonus>();
        // Three copies of the letter share one spot: a pale one at order 10, the solid one at 11
        // that covers it, and one at 30 that can fly over the other widgets. Keep size and
        // position equal or they will not line up.
        forma->Hueco = Letrero(s, "Hueco", slot->transform(), "a", {0, 0}, 0.95f, Paleta::Tinta.WithAlpha(0.22f),
                               Orden::Texto);
        forma->Relleno = Letrero(s, "Relleno", slot->transform(), "a", {0, 0}, 0.95f, Color::Hex(0x2f6fde),
                                 Orden::Texto + 1);
        forma->LetraFX = Letrero(s, "LetraFX", slot->transform(), "a", {0, 0}, 0.95f, Color::Hex(0x2f6fde),
                                 Orden::Vuelo);
        forma->FX = Chispas(s, "FX", slot->transform(), {0, 0}, 0.55f, 12);
        contador->FormasBonus[size_t(i)] = forma;
    }
    out.Bonus = contador;
}

// Top right: the stars, a dark panel with a gleaming star and a white count.
void Estrellas(Scene& s, Transform* hud, RunHud& out)
{
    auto* marco = Panel(s, "MarcoEstrellas", hud, {7.3f, 4.2f}, {2.7f, 1.2f}, Orden::Panel, Paleta::PanelOscuro,
                        Paleta::PanelOscuroAbajo, 0.34f);
    auto* estrella = Dibujo(s, "Estrella", marco->transform(), "emoji:⭐", {-0.72f, 0.02f}, {1.0f, 0.94f},
                            Orden::Adorno);
    // The star does not fill its picture's corners: the gleam keeps to its middle.
    auto* banda = estrella->gameObject()->AddComponent<ShineBand>();
    // The band is not made with Dibujo, so its space and layer are set by hand to match the star.
    // Its order, 9, falls between the star at 8 and the count at 10.
    banda->space = DrawSpace::Screen;
    banda->sortingLayerName = Capa;
    banda->sortingOrder = Orden::Adorno + 1;
    banda->inset = 0.16f;
    auto* brillo = estrella->gameObject()->AddComponent<ShineEffect>();
    brillo->shineWidth = 0.28f;
    brillo->slope = 0.6f;
    brillo->shineSpeed = 1.4f;
    brillo->waitBetweenShines = 3.5f;
    brillo->firstWait = 1.5f;
    // The counter lives on the panel's object, and its text and sparks are children of that panel.
    // The sparks share the star's x, -0.72, so they burst from the star and not from the number.
    auto* contador = marco->gameObject()->AddComponent<ContadorEstrellas>();
    contador->NumeroEstrellas = Letrero(s, "NumeroEstrellas", marco->transform(), "0", {0.45f, 0.03f}, 0.78f,
                                        Color::White(), Orden::Texto);
    contador->Celebracion = Chispas(s, "Celebracion", marco->transform(), {-0.72f, 0}, 0.8f, 18);
    out.Estrellas = contador;
}

// Right edge: the witch's flask. Its bulb holds the letters already given to her; the glass
// tube fills violet with the points from before the run, and gold above it with this run's.
void Progreso(Scene& s, Transform* hud, RunHud& out)
{
    const float ancho = 0.8f, alto = 4.3f, margen = 0.12f;
    auto* frasco = Panel(s, "Caldero", hud, {8.0f, 0.45f}, {ancho, alto}, Orden::Panel, Paleta::VidrioArriba,
                         Paleta::VidrioAbajo, 0.34f);
    auto* t = frasco->transform();
    // The tube's bottom edge in the panel's own coordinates, -2.15. The bulb, its shine and both
    // bars are placed from it, so a change of height keeps them joined.
    const float base = -alto / 2;
    Dibujo(s, "Bulbo", t, "shape:circle", {0, base - 0.2f}, {1.45f, 1.45f}, Orden::Panel + 1, Paleta::VidrioAbajo);
    // This liquid has no bar behind it, so its level is fixed. At order 6 it is drawn over both
    // bars and hides their lowest part: its top is at -2.35 + 0.56 = -1.79, while the bars start
    // at -2.03.
    auto* liquido = Dibujo(s, "BulboLiquido", t, "shape:circle", {0, base - 0.2f}, {1.12f, 1.12f},
                           Orden::Relleno + 2, Paleta::Violeta);
    liquido->gradient = true;
    liquido->color2 = Paleta::VioletaOscuro;
    Dibujo(s, "BrilloBulbo", t, "shape:softdot", {-0.22f, base + 0.02f}, {0.42f, 0.42f}, Orden::Adorno,
           Color::White().WithAlpha(0.8f));
    Dibujo(s, "BrilloTubo", t, "shape:rounded", {-0.2f, 0.35f}, {0.12f, alto * 0.62f}, Orden::Adorno,
           Color::White().WithAlpha(0.45f));
    Dibujo(s, "Bruja", t, "emoji:🧙‍♀️", {0, alto / 2 + 0.35f}, {1.06f, 1.0f}, Orden::Adorno);

    // A margin on both sides leaves a fill of 0.56 by 4.06 inside the 0.8 by 4.3 tube.
    const Vec2 tamRelleno{ancho - 2 * margen, alto - 2 * margen};
    // Makes one upright bar: a pivot object at the bottom of the tube, a fill anchored by its
    // bottom centre, and the component that drives it. Both bars get the same place and size, so
    // equal scales reach equal heights.
    auto barra = [&](const char* nombre, const char* relleno, Color top, Color bottom, int orden) {
        auto* pivot = Nodo(s, nombre, t, {0, base + margen});
        auto* fill = Dibujo(s, relleno, pivot->transform(), "shape:square", {0, 0}, tamRelleno, orden, top);
        fill->pivot = {0.5f, 0};
        fill->gradient = true;
        fill->color2 = bottom;
        auto* bar = pivot->AddComponent<BarraProgreso>();
        bar->Barra = fill->gameObject();
        bar->OrderInLayer = orden;
        bar->VelocidadCrecimiento = 0.1f;
        // Starts empty: height 0 with the full width kept, so growth only has to change y.
        pivot->transform()->SetLocalScale({1, 0, 1});
        return bar;
    };
    // Created first, so a flying letter that looks for a bar finds the one it feeds.
    out.Progreso = barra("BarraProgresoPivot", "Barra", Paleta::Violeta, Paleta::VioletaOscuro, Orden::Relleno + 1);
    // Gold lies behind violet in the same rectangle, so only the part above violet's top is seen.
    // With violet at 0.3 and gold at 0.5, gold shows from 30% to 50% of the tube. Gold therefore
    // has to stand for the total, not just for this run's points.
    out.Progreso2 = barra("BarraProgreso2Pivot", "Barra2", Paleta::Oro, Paleta::OroOscuro, Orden::Relleno);
    // One burst, centred on the bulb, serves both bars, so either can celebrate from the same
    // place.
    auto* fx = Chispas(s, "CelebracionProgreso", t, {0, base - 0.2f}, 0.8f, 14);
    out.Progreso2->Celebracion = fx;
    out.Progreso->Celebracion = fx;
}

// The banner: a ribbon that pops in at the middle of the screen, stays a moment and shrinks away.
std::shared_ptr<AnimatorController> ControladorCinta()
{
    auto c = std::make_shared<AnimatorController>();
    // The resting state holds both scales at 0, which keeps the ribbon invisible. The empty path
    // addresses the animated object itself; other paths name its children.
    AnimState oculto{"Oculto", {"Oculto", 0.1f, false, {{"", AnimProperty::ScaleX, {{0, 0}}}, {"", AnimProperty::ScaleY, {{0, 0}}}}, {}}};
    AnimationClip lanzar{"Lanzar", 2.4f, false, {}, {}};
    // Pairs of time and scale: overshoot to 1.18, dip to 0.94, settle at 1 by 0.5 s, hold until
    // 1.95 s, swell a little and shrink to 0. The last key falls on the clip's length, 2.4 s, so
    // going back to the hidden state makes no jump.
    const std::vector<AnimKey> escala{{0, 0}, {0.22f, 1.18f}, {0.36f, 0.94f}, {0.5f, 1}, {1.95f, 1}, {2.15f, 1.08f}, {2.4f, 0}};
    lanzar.tracks.push_back({"", AnimProperty::ScaleX, escala});
    lanzar.tracks.push_back({"", AnimProperty::ScaleY, escala});
    lanzar.tracks.push_back({"", AnimProperty::RotZ, {{0, -9}, {0.28f, 3}, {0.5f, 0}}});
    // The path must match the child's name given in Cinta, or the star will not turn. The two
    // stars turn 90 degrees in opposite directions during the clip.
    lanzar.tracks.push_back({"EstrellaIzquierda", AnimProperty::RotZ, {{0, -40}, {2.4f, 50}}});
    lanzar.tracks.push_back({"EstrellaDerecha", AnimProperty::RotZ, {{0, 40}, {2.4f, -50}}});
    c->states = {oculto, AnimState{"Lanzar", lanzar}};
    c->defaultState = "Oculto";
    c->parameters = {{FeedbackTexto::ParametroTipo, AnimParamType::Int}, {FeedbackTexto::TriggerLanzar, AnimParamType::Trigger}};
    // The empty source ties this rule to no particular state. Both conditions must hold, so the
    // trigger launches the banner only while the type parameter is 0.
    c->transitions.push_back({"", "Lanzar",
                              {{FeedbackTexto::TriggerLanzar, ConditionMode::If, 0},
                               {FeedbackTexto::ParametroTipo, ConditionMode::Equals, 0}}});
    // Needs no condition: once the clip has played through, the banner returns to the hidden
    // state, ready for the next launch.
    c->transitions.push_back({"Lanzar", "Oculto", {}, true, 1});
    return c;
}

void Cinta(Scene& s, Transform* hud, RunHud& out)
{
    auto* cinta = Nodo(s, "TextoBonus", hud, {0, 1.1f});
    // Hidden from the start, so the ribbon does not flash at full size before the animator first
    // applies its resting state.
    cinta->transform()->SetLocalScale({0, 0, 1});
    auto* t = cinta->transform();
    // The white border is 0.35 larger than the fill in both directions, which leaves a rim of
    // 0.175 all round.
    Panel(s, "Borde", t, {0, 0}, {7.9f, 2.05f}, Orden::Cinta, Color::White(), Color::White(), 0.6f);
    Panel(s, "Fondo", t, {0, 0}, {7.55f, 1.7f}, Orden::Cinta + 1, Color::Hex(0xff7eb6), Color::Hex(0xa24bf0), 0.5f);
    Dibujo(s, "Brillo", t, "shape:rounded", {0, 0.48f}, {6.6f, 0.32f}, Orden::Cinta + 2, Color::White().WithAlpha(0.25f));
    auto* texto = Letrero(s, "Texto", t, "¡Bonus!", {0, 0.05f}, 1.15f, Color::White(), Orden::Cinta + 3,
                          "Andika-Bold");
    // The outline material is named after the font that Letrero was given, so changing one means
    // changing the other.
    texto->SetMaterial("Andika-Bold Outline");
    Dibujo(s, "EstrellaIzquierda", t, "emoji:🌟", {-3.75f, 0.55f}, {1.25f, 1.18f}, Orden::Cinta + 4);
    Dibujo(s, "EstrellaDerecha", t, "emoji:🌟", {3.75f, -0.5f}, {1.05f, 1.0f}, Orden::Cinta + 4);
    auto* animator = cinta->AddComponent<Animator>();
    animator->controller = ControladorCinta();
    auto* banner = cinta->AddComponent<FeedbackTexto>();
    // The first entry repeats the text the ribbon is built with.
    banner->Textos = {"¡Bonus!", "¡Genial!", "¡Muy bien!", "¡Fantástico!", "¡Increíble!"};
    out.TextoBonus = banner;
}

} // namespace

// The result only refers to objects created in the scene, so do not use it after that scene is
// gone.
RunHud BuildRunHud(Scene& s)
{
    RunHud out;
    // Wired while switched off: scripts wake when it is switched on, with every field set.
    auto* hud = s.CreateObject("HUD");
    hud->SetActive(false);
    auto* root = hud->transform();

    // At a height of 10, a 16:9 view is 17.78 wide, so 17.8 just covers it.
    auto* filtro = Dibujo(s, "FiltroBonus", root, "shape:square", {0, 0}, {17.8f, 10}, Orden::Filtro,
                          Color::Hex(0xffe98a, 0.26f));
    filtro->gradient = true;
    filtro->color2 = Color::Hex(0xff8fd0, 0.22f);
    // Shown by the run when the bonus starts (it switches the object on).
    filtro->gameObject()->SetActive(false);
    out.FiltroBonus = filtro;

    // The builders write different fields of out and none reads another's, so a widget can be
    // added or changed on its own.
    VidaBar(s, root, out);
    LetraObjetivo(s, root, out);
    Bonus(s, root, out);
    Estrellas(s, root, out);
    Progreso(s, root, out);
    Cinta(s, root, out);

    // Keep this after the last builder. A component added under an active root could wake before
    // the assignments that follow its AddComponent call. The filter was switched off on its own,
    // so it stays hidden when the root comes on.
    hud->SetActive(true);
    return out;
}

} // namespace scenes
