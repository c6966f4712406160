// Abracadino — drawing helpers, figures and small scripts of the menu's scenes.
#include "scenes/MenuKit.h"

#include <cmath>

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/Localizator.h"
#include "core/MusicManager.h"
#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/json/JsonWriter.h"
#include "engine/physics/Collider2D.h"
#include "engine/time/Time.h"
#include "menu/state/MenuManager.h"
#include "ui/Fundido.h"

namespace scenes::menu {

using namespace engine;

// Draws the menu's pieces, makes its animator controllers in code and runs its per-frame scripts.
// The factories build on one another: Nodo places an object, Dibujo and Letrero add a renderer to
// it, and panels, buttons and figures combine those. The scripts poll instead of listening:
// CamaraMenu and VistaCasa read MenuManager, while VistaEstadoBruja and VistaPersonaje read an
// integer from the Animator on their own object and redraw when it changes. CamaraMenu also
// decides which screens are active, when the picture fades and when drawing may slow down.
const int UltimosEstados[6] = {5, 5, 6, 5, 5, 5};

// Witches count from 1. The table is built on the first call and lives until the program ends, so
// callers may keep the reference.
const AspectoBruja& Aspecto(int bruja)
{
    static const AspectoBruja aspectos[6] = {
        {Color::Hex(0x7ed957), Color::Hex(0x3f9a2a), "emoji:🍄", "emoji:🧌"},
        {Color::Hex(0x6ec6ff), Color::Hex(0x2b7bd0), "emoji:🌙", "emoji:👹"},
        {Color::Hex(0xff9ed2), Color::Hex(0xd04a96), "emoji:🌸", "emoji:🧌"},
        {Color::Hex(0xffb347), Color::Hex(0xd9751a), "emoji:🥚", "emoji:👹"},
        {Color::Hex(0xc39bff), Color::Hex(0x7b4bd0), "emoji:🔮", "emoji:🧌"},
        {Color::Hex(0x5fe0c8), Color::Hex(0x1f9c8a), "emoji:🦋", "emoji:👹"},
    };
    // Out-of-range numbers take the nearest witch: 0 gives the first entry and 9 the sixth, so the
    // index stays between 0 and 5.
    return aspectos[std::clamp(bruja, 1, 6) - 1];
}

// The position is local, so it is relative to the parent when there is one.
GameObject* Nodo(Scene& s, const std::string& name, Transform* parent, Vec2 at)
{
    auto* go = s.CreateObject(name, parent);
    go->transform()->SetLocalPosition(at);
    return go;
}

SpriteRenderer* Dibujo(Scene& s, const std::string& name, Transform* parent, const std::string& key, Vec2 at,
                       Vec2 size, int order, Color color, const std::string& layer)
{
    auto* go = Nodo(s, name, parent, at);
    auto* r = go->AddComponent<SpriteRenderer>(key, size);
    r->sortingOrder = order;
    r->sortingLayerName = layer;
    r->color = color;
    return r;
}

SpriteRenderer* Panel(Scene& s, const std::string& name, Transform* parent, Vec2 at, Vec2 size, int order, Color top,
                      Color bottom, const std::string& layer)
{
    auto* r = Dibujo(s, name, parent, "shape:rounded", at, size, order, top, layer);
    r->gradient = true;
    r->color2 = bottom;
    r->sliceBorderPx = 40;
    // The corners shrink with the panel. A 5 by 1 panel gets 0.3 and a 3 by 3 one stops at 0.6, so
    // two corners take at most 60% of the short side and cannot meet.
    r->sliceUnits = std::min(0.6f, std::min(size.x, size.y) * 0.3f);
    return r;
}

TextRenderer* Letrero(Scene& s, const std::string& name, Transform* parent, const std::string& texto, Vec2 at,
                      float size, Color color, int order, const std::string& layer, bool localizar)
{
    auto* go = Nodo(s, name, parent, at);
    auto* t = go->AddComponent<TextRenderer>(texto, size);
    t->color = color;
    t->sortingOrder = order;
    t->sortingLayerName = layer;
    t->SetFont("Andika-Bold");
    t->SetMaterial("Andika-Bold");
    // Added after the text is set up. Text that must stay as given, such as a witch's number,
    // passes false.
    if (localizar)
        go->AddComponent<Localizator>();
    return t;
}

// Uses the orders from order to order + 3, so the caller has to leave those four free. The root
// itself draws nothing and carries the collider.
GameObject* BotonRedondo(Scene& s, const std::string& name, Transform* parent, Vec2 at, float radio, Color color,
                         const std::string& icono, int order, const std::string& layer)
{
    auto* go = Nodo(s, name, parent, at);
    Dibujo(s, "Sombra", go->transform(), "shape:circle", {0.06f, -0.1f}, {radio * 2, radio * 2}, order,
           Color::Hex(0x2a1650, 0.25f), layer);
    Dibujo(s, "Borde", go->transform(), "shape:circle", {0, 0}, {radio * 2, radio * 2}, order + 1, Color::White(), layer);
    // At 1.8 times the radius against the border's 2, it leaves a white rim a tenth of the radius
    // wide.
    auto* disco = Dibujo(s, "Disco", go->transform(), "shape:circle", {0, 0}, {radio * 1.8f, radio * 1.8f}, order + 2,
                         color, layer);
    disco->gradient = true;
    disco->color2 = Color::Lerp(color, Color::Black(), 0.18f);
    // An empty key makes a plain disc, which the caller can decorate itself.
    if (!icono.empty())
        Dibujo(s, "Icono", go->transform(), icono, {0, 0}, {radio * 1.15f, radio * 1.15f}, order + 3, Color::White(), layer);
    go->AddComponent<CircleCollider2D>(radio);
    return go;
}

GameObject* BotonTexto(Scene& s, const std::string& name, Transform* parent, Vec2 at, Vec2 size, Color color,
                       const std::string& texto, int order, const std::string& layer)
{
    auto* go = Nodo(s, name, parent, at);
    Panel(s, "Borde", go->transform(), {0, 0}, size, order, Color::White(), Color::White(), layer);
    Panel(s, "Fondo", go->transform(), {0, 0}, {size.x - 0.16f, size.y - 0.16f}, order + 1, color,
          Color::Lerp(color, Color::Black(), 0.18f), layer);
    // Text is 45% of the button's height up to 0.62: a button 1 high gets 0.45, one 2 high gets
    // 0.62.
    auto* t = Letrero(s, "Texto", go->transform(), texto, {0, 0.02f}, std::min(0.62f, size.y * 0.45f), Color::White(),
                      order + 2, layer);
    t->SetMaterial("Andika-Bold Outline");
    t->maxWidth = size.x - 0.4f;
    // Keeps the text 0.2 from the sides and 0.1 from top and bottom, so a button must be wider
    // than 0.4 and higher than 0.2.
    t->fitBox = {size.x - 0.4f, size.y - 0.2f};
    go->AddComponent<BoxCollider2D>(size);
    return go;
}

// Every offset and size is a fraction of alto, so one figure serves all scales. It takes the
// orders from order to order + 4. The child name "Cuerpo" matters: ControladorReposo animates the
// path of that name.
GameObject* FiguraBruja(Scene& s, const std::string& name, Transform* parent, int bruja, Vec2 at, float alto, int order)
{
    const auto& a = Aspecto(bruja);
    auto* go = Nodo(s, name, parent, at);
    auto* t = go->transform();
    auto* aura = Dibujo(s, "Aura", t, "shape:circle", {0, -0.02f * alto}, {alto * 1.05f, alto * 1.05f}, order,
                        a.color.WithAlpha(0.55f));
    aura->gradient = true;
    aura->color2 = a.colorOscuro.WithAlpha(0.35f);
    Dibujo(s, "Suelo", t, "shape:circle", {0, -0.5f * alto}, {alto * 0.8f, alto * 0.16f}, order + 1,
           Color::Hex(0x2a1650, 0.22f));
    Dibujo(s, "Cuerpo", t, "emoji:🧙‍♀️", {0, 0}, {alto * 0.9f, alto * 0.9f}, order + 2);
    Dibujo(s, "Objeto", t, a.objeto, {0.34f * alto, -0.22f * alto}, {alto * 0.32f, alto * 0.32f}, order + 3);
    auto* chapa = Dibujo(s, "Chapa", t, "shape:circle", {-0.36f * alto, 0.34f * alto}, {alto * 0.24f, alto * 0.24f},
                         order + 3, a.colorOscuro);
    // A child of the badge, so its position is relative to the badge's centre.
    auto* numero = Letrero(s, "Numero", chapa->transform(), std::to_string(bruja), {0, 0.01f}, alto * 0.17f,
                           Color::White(), order + 4, "Default", false);
    (void)numero;
    return go;
}

GameObject* FiguraPersonaje(Scene& s, const std::string& name, Transform* parent, int personaje, Vec2 at, float alto,
                            int order)
{
    auto* go = Nodo(s, name, parent, at);
    auto* t = go->transform();
    // Takes positions and sizes as fractions of alto. flipX mirrors each picture but not its
    // offset, so the x values here are already those of the mirrored figure; changing the flip
    // means changing their signs too.
    auto pieza = [&](const char* nombre, const char* key, float x, float y, float w, float h, int delante,
                     Color color = Color::White()) {
        auto* r = Dibujo(s, nombre, t, key, {x * alto, y * alto}, {w * alto, h * alto}, order + delante, color);
        r->flipX = true;
        return r;
    };
    switch (personaje) {
    case 0:
        pieza("Cuerpo", "emoji:🦖", 0, 0, 1, 1, 0);
        pieza("Bufanda", "emoji:🧣", 0.17f, 0.07f, 0.3f, 0.3f, 1);
        break;
    case 1:
        pieza("Cuerpo", "emoji:🦕", 0.05f, 0.1f, 0.8f, 0.8f, 0);
        pieza("Cascara", "emoji:🐣", 0.05f, -0.28f, 0.7f, 0.4f, 1);
        pieza("Flor", "emoji:🌼", 0.3f, 0.44f, 0.2f, 0.2f, 1);
        break;
    case 2:
        pieza("Cuerpo", "emoji:🦕", 0, 0, 1, 1, 0);
        pieza("Lazo", "emoji:🎀", 0.27f, 0.44f, 0.3f, 0.3f, 1);
        break;
    case 3:
        // The same picture as character 0, told apart by its blue tint and accessories.
        pieza("Cuerpo", "emoji:🦖", 0, 0.05f, 1, 1, 0, Color{0.45f, 0.9f, 1, 1});
        pieza("Gorra", "emoji:🧢", 0.29f, 0.37f, 0.3f, 0.3f, 1);
        pieza("Gafas", "emoji:🕶️", 0.3f, 0.29f, 0.19f, 0.19f, 2);
        break;
    // Any other number, 4 or a negative one alike, gives the bird, so the figure is never empty.
    default:
        pieza("Cuerpo", "emoji:🐦", 0, 0, 0.8f, 0.8f, 0);
        break;
    }
    return go;
}

// Makes a show-and-hide controller with the states Oculto, Visible and Cerrando. One object, path,
// is switched on and off while pathEscala is scaled; left empty, it means the same object. The
// scaled part can thus be a panel inside a larger group that is switched as a whole.
std::shared_ptr<AnimatorController> ControladorEscala(const std::string& parametro, AnimParamType tipo,
                                                      const std::string& path, float duracion, std::string pathEscala)
{
    if (pathEscala.empty())
        pathEscala = path;
    auto c = std::make_shared<AnimatorController>();
    auto clip = [&](const char* nombre, std::vector<AnimKey> escala, std::vector<AnimKey> activo) {
        AnimationClip k{nombre, duracion, false, {}, {}};
        k.tracks.push_back({pathEscala, AnimProperty::ScaleX, escala});
        k.tracks.push_back({pathEscala, AnimProperty::ScaleY, escala});
        k.tracks.push_back({path, AnimProperty::Active, std::move(activo), true});
        return k;
    };
    // With duracion 0.3, opening goes from 0.6 to 1.06 at 0.21 s and settles at 1. While closing,
    // Active stays 1 until the last key, so the shrinking is seen before the object goes off.
    c->states = {AnimState{"Oculto", clip("Oculto", {{0, 0}}, {{0, 0}})},
                 AnimState{"Visible", clip("Visible", {{0, 0.6f}, {duracion * 0.7f, 1.06f}, {duracion, 1}}, {{0, 1}})},
                 AnimState{"Cerrando", clip("Cerrando", {{0, 1}, {duracion, 0}}, {{0, 1}, {duracion, 0}})}};
    c->defaultState = "Oculto";
    c->parameters = {{parametro, tipo}};
    AnimCondition abrir{parametro, ConditionMode::If, 0};
    // A trigger works as a toggle, the same one opening and closing. Any other type opens while
    // the parameter is true and closes once it is false.
    AnimCondition cerrar{parametro, tipo == AnimParamType::Trigger ? ConditionMode::If : ConditionMode::IfNot, 0};
    c->transitions.push_back({"Oculto", "Visible", {abrir}});
    // Lets a panel reopen in the middle of closing, without passing through Oculto first.
    c->transitions.push_back({"Cerrando", "Visible", {abrir}});
    c->transitions.push_back({"Visible", "Cerrando", {cerrar}});
    // Has no condition, only an exit time of 1, so it waits for the closing clip to play to its
    // end.
    c->transitions.push_back({"Cerrando", "Oculto", {}, true, 1});
    return c;
}

std::shared_ptr<AnimatorController> ControladorReposo(float amplitud, float periodo, std::vector<std::string> parametros)
{
    auto c = std::make_shared<AnimatorController>();
    AnimationClip k{"Reposo", periodo, true, {}, {}};
    // A gentle bob sampled 10 times a second: the picture changes a sixth as often as at 60 Hz,
    // which keeps the cost of redrawing the screen low while the title breathes.
    AnimTrack y{"Cuerpo", AnimProperty::PosY, {}, true};
    AnimTrack giro{"Cuerpo", AnimProperty::RotZ, {}, true};
    // A period of 2.4 s gives 24 steps. The minimum of 2 keeps a key at the middle of the swing
    // even for a very short period.
    const int pasos = std::max(2, int(std::lround(periodo * 10)));
    // Runs up to and including pasos, so the last key equals the first and the loop closes without
    // a jump.
    for (int i = 0; i <= pasos; ++i) {
        float t = periodo * float(i) / float(pasos);
        // Goes 0, 1, 0 over the period, easing at both ends. The height follows it from 0 to
        // amplitud and back, the tilt from -2 to 2 degrees and back.
        float fase = 0.5f - 0.5f * std::cos(2 * Pi * float(i) / float(pasos));
        y.keys.push_back({t, amplitud * fase});
        giro.keys.push_back({t, -2 + 4 * fase});
    }
    k.tracks = {y, giro};
    c->states = {AnimState{"Reposo", k}};
    // There is one state and no transition, so these parameters change no animation here. They
    // exist to be set from outside and read back by the view scripts, which need "Estado" and
    // "Personaje" as integers.
    for (auto& p : parametros) {
        AnimParamType tipo = AnimParamType::Trigger;
        if (p == "Estado" || p == "Personaje")
            tipo = AnimParamType::Int;
        c->parameters[p] = tipo;
    }
    return c;
}

void VistaEstadoBruja::Update()
{
    auto* anim = gameObject()->GetComponent<Animator>();
    // Without an Animator the witch shows as in state 1, her first.
    int e = anim ? anim->GetInteger("Estado") : 1;
    if (e == _mostrado)
        return;
    _mostrado = e;
    // Enchanted at first, she gets her colours back one step at a time.
    float f = UltimoEstado > 1 ? float(std::clamp(e, 1, UltimoEstado) - 1) / float(UltimoEstado - 1) : 1;
    // With UltimoEstado 5 and state 3, f is 2/4, so the tint is halfway from greyish blue to
    // white. White leaves the picture in its own colours.
    if (auto* c = Cuerpo.Get())
        c->color = Color::Lerp(Color{0.55f, 0.55f, 0.7f, 1}, Color::White(), f);
    if (auto* a = Aura.Get())
        a->color = Color::Lerp(Color{0.6f, 0.6f, 0.68f, 0.45f}, ColorAura, f);
    for (int i = 0; i < int(Pasos.size()); ++i)
        if (auto* p = Pasos[size_t(i)].Get()) {
            // State e means e - 1 steps are done, and the last state completes them all. With
            // UltimoEstado 5, state 3 lights stars 0 and 1, and state 5 lights 0 to 4.
            bool hecho = i < e - 1 || (e >= UltimoEstado && i < UltimoEstado);
            p->SetSprite(hecho ? "emoji:⭐" : "shape:star");
            p->color = hecho ? Color::White() : Color::Hex(0xffffff, 0.45f);
        }
}

void VistaPersonaje::Update()
{
    auto* anim = gameObject()->GetComponent<Animator>();
    int p = anim ? anim->GetInteger("Personaje") : 0;
    if (p == _mostrado)
        return;
    _mostrado = p;
    // Only the figure whose index equals the parameter stays on; a number past the end of the list
    // switches them all off.
    for (int i = 0; i < int(Figuras.size()); ++i)
        if (auto* f = Figuras[size_t(i)].Get())
            f->SetActive(i == p);
}

Routine VistaCasa::Celebrar()
{
    if (auto* c = Confeti.Get())
        c->Play();
    // A local copy for the lambda to hold by value. It runs over many frames, so it asks the Ref
    // each time whether the object is still there.
    Ref<GameObject> hechizo = Hechizo;
    co_await Over(0.6f, [hechizo](float p) {
        if (auto* h = hechizo.Get()) {
            // Grows from 0 to 1.25 over the first 70% of the time, then settles: p 0.35 gives
            // 0.625, p 0.85 gives 1.125 and p 1 gives 1.
            float s = p < 0.7f ? 1.25f * p / 0.7f : 1.25f - 0.25f * (p - 0.7f) / 0.3f;
            h->transform()->SetLocalScale({s, s, 1});
            h->transform()->SetLocalEulerAngles({0, 0, 20 * (1 - p)});
        }
    });
}

void VistaCasa::Update()
{
    auto* menu = MenuManager::Instance();
    // Stands before the early return below, so the celebration starts even when the witch in focus
    // has not changed. _celebrado keeps it from starting again on each later frame of the same
    // state.
    if (menu && menu->estado() == MenuManager::Transformacion && !_celebrado) {
        _celebrado = true;
        StartRoutine(Celebrar());
    }
    int b = menu ? menu->brujaFoco() : 1;
    if (b == _mostrada)
        return;
    _mostrada = b;
    const auto& a = Aspecto(b);
    if (auto* p = Pared.Get()) {
        // Both wall shades come from the witch's colour, 55% towards white for the first and 20%
        // for the second.
        p->color = Color::Lerp(a.color, Color::White(), 0.55f);
        p->color2 = Color::Lerp(a.color, Color::White(), 0.2f);
    }
    if (auto* p = ParedAbajo.Get()) {
        p->color = a.colorOscuro;
        p->color2 = Color::Lerp(a.colorOscuro, Color::Black(), 0.25f);
    }
    for (int i = 0; i < int(Brujas.size()); ++i)
        if (auto* g = Brujas[size_t(i)].Get())
            g->SetActive(i == b - 1);
}

// The menu's screens lie side by side, 24 units apart. Dialogs return the point of the screen they
// open over, so the camera stays still for them; states not listed belong to the third screen.
Vec2 CamaraMenu::Pantalla(int estado)
{
    switch (estado) {
    case MenuManager::Titulo:
    case MenuManager::Ajustes:
    case MenuManager::SelectorIdioma:
    case MenuManager::Creditos:
        return {0, 0};
    case MenuManager::Seleccion:
    case MenuManager::ConfirmarReinicio:
    case MenuManager::ConfirmarMinijuego:
    case MenuManager::PantallaValorarAbierta:
        return {24, 0};
    default:
        return {48, 0};
    }
}

void CamaraMenu::Update()
{
    auto* menu = MenuManager::Instance();
    if (!menu)
        return;
    int estado = menu->estado();
    Vec3 actual = transform()->position();
    Vec2 objetivo = Pantalla(estado);
    // The first frame jumps straight to the screen, so entering the menu in a later state does not
    // glide across the others.
    if (!_colocada) {
        _colocada = true;
        transform()->SetPosition({objetivo.x, objetivo.y, actual.z});
    } else {
        // Exponential smoothing, independent of the frame rate: two frames of 1/60 s cover the
        // same share of the distance as one of 1/30 s.
        float k = 1 - std::exp(-Time::deltaTime() * Suavidad);
        Vec2 p{Lerp(actual.x, objetivo.x, k), Lerp(actual.y, objetivo.y, k)};
        // The glide slows down for ever: a fraction of a pixel from the end the camera is there,
        // and the screen stops being drawn again whole for motion nobody could see.
        if (Vec2::Distance(p, objetivo) < Llegada)
            p = objetivo;
        transform()->SetPosition({p.x, p.y, actual.z});
    }
    Vec3 aqui = transform()->position();
    for (auto& ref : Pantallas)
        if (auto* p = ref.Get()) {
            Vec3 d = p->transform()->position() - aqui;
            // The limits reach past the resting view, so a screen wakes before it slides in. One
            // at x 24 goes on when the camera passes 5.5, and at rest on 0 it is off.
            bool visible = std::fabs(d.x) < 18.5f && std::fabs(d.y) < 10.5f;
            if (p->activeSelf() != visible)
                p->SetActive(visible);
        }
    // Leaving for another scene: the picture fades to white.
    _tiempoEnEstado = estado == _estadoVisto ? _tiempoEnEstado + Time::deltaTime() : 0;
    // Stored after the comparison above, so the timer reads 0 on the frame a state begins and
    // grows from the next one.
    _estadoVisto = estado;
    // The witch's celebration is seen before the picture fades towards her transformation.
    bool saliendo = estado == MenuManager::SalidaCasa || estado == MenuManager::Creditos ||
                    (estado == MenuManager::Transformacion && _tiempoEnEstado > 1.6f);
    // Alpha per second: about 1.1 s to full white after the celebration, about 0.8 s otherwise.
    // The same speed brings the picture back when the state is not a leaving one.
    float velocidad = estado == MenuManager::Transformacion ? 0.9f : 1.2f;
    _fundido = MoveTowards(_fundido, saliendo ? 1.0f : 0.0f, Time::deltaTime() * velocidad);
    if (auto* f = gameObject()->GetComponent<Fundido>()) {
        f->FadeColor = Color::White();
        f->Alpha = _fundido;
    }
    // After 30 s without a touch the ambient animations rest, so nothing on screen changes.
    _sinTocar = Input::AnyActivity() ? 0 : _sinTocar + Time::deltaTime();
    bool reposo = _sinTocar > 30;
    // On the title and the witches, settled and untouched for 2 s, only the slow ambient motion
    // is left: drawn 30 times a second, which saves a tablet half the drawing. A touch brings 60
    // at once.
    if (auto* engine = Engine::Instance()) {
        const bool settled = std::fabs(aqui.x - objetivo.x) < 0.01f && std::fabs(aqui.y - objetivo.y) < 0.01f;
        // Set anew each frame, so the calm mode ends on the first frame that any condition fails,
        // be it a touch, a glide or a fade.
        engine->SetCalm((estado == MenuManager::Titulo || estado == MenuManager::Seleccion) && settled &&
                        _sinTocar > 2 && _fundido <= 0);
    }
    // Speeds are written only when the rest begins or ends. Speed 0 freezes each animation in its
    // current pose, and 1 lets it go on from there.
    if (reposo != _reposo) {
        _reposo = reposo;
        for (auto& a : Ambientales)
            if (auto* anim = a.Get())
                anim->speed = reposo ? 0 : 1;
    }
}

void CamaraMenu::Inspect(JsonWriter& out) const { out.Field("reposo", _reposo); }

// Asks for the track as the scene starts, so Nombre has to be set before then. Without a
// MusicManager the scene simply adds no music.
void MusicaEscena::Start()
{
    if (auto* music = MusicManager::Instance())
        music->PlayMusic(Nombre, 0);
}

} // namespace scenes::menu
