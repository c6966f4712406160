// Abracadino — the five avatars of the story run.
#include "scenes/Avatars.h"

#include <algorithm>

#include "core/MusicManager.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "run/player/PlayerController.h"

namespace scenes {

using namespace engine;

namespace {

// One piece of a figure, in fractions of the figure's height, facing right.
struct Pieza {
    const char* nombre;
    const char* sprite;
    float x, y;      // centre
    float w, h;      // size
    float giro = 0;  // degrees
    int orden = 1;   // in front of the body when positive
    bool voltear = true; // emoji look left: turn them to face the way the run goes
    Rect uv{0, 0, 1, 1};
    Color color = Color::White();
};

struct Estela {
    const char* sprite;
    Color inicio, fin;
    float tamInicio, tamFin;
};

struct Diseno {
    const char* nombre;
    const char* cara;
    EstiloVuelo estilo;
    float alto;            // figure height, world units
    std::vector<Pieza> piezas;
    Estela estela;
    const char* loopPasos;
    float gravedad, aceleracion, frenado, velocidad, giro;
};

// Designer values of the five characters. The protagonist follows the finger's height; the small
// one floats up by itself and the finger pulls it down; the mother follows the finger anywhere;
// the father shoots up while the finger is down; the bird follows the finger lightly.
const std::vector<Diseno>& Disenos()
{
    static const std::vector<Diseno> disenos = {
        {"Avatar0", "emoji:🦖", EstiloVuelo::Normal, 2.0f,
         {{"Cuerpo", "emoji:🦖", 0, 0, 1, 1, 0, 0},
          {"Bufanda", "emoji:🧣", 0.17f, 0.07f, 0.3f, 0.3f, 20, 1}},
         {"shape:star", Color::Hex(0xffe066), Color::Hex(0xffb3d9, 0), 0.26f, 0.06f},
         "correr", 20, 25, 50, 3.5f, 30},
        {"Avatar1", "emoji:🦕", EstiloVuelo::Invertido, 1.35f,
         {{"Cuerpo", "emoji:🦕", 0.06f, 0.14f, 0.85f, 0.85f, 0, 0},
          // The bottom of a hatching shell: the little one still wears it.
          {"Cascara", "emoji:🐣", 0.05f, -0.2f, 0.88f, 0.32f, 0, 2, false, Rect{0, 0.66f, 1, 0.34f}},
          {"Flor", "emoji:🌼", 0.33f, 0.5f, 0.2f, 0.2f, 15, 1}},
         {"shape:softdot", Color::Hex(0xfff3a0), Color::Hex(0xffffff, 0), 0.22f, 0.05f},
         "correr", 9, 14, 30, 2.6f, 30},
        {"Avatar2", "emoji:🦕", EstiloVuelo::Libre, 2.1f,
         {{"Cuerpo", "emoji:🦕", 0, 0, 1, 1, 0, 0},
          {"Lazo", "emoji:🎀", 0.27f, 0.44f, 0.3f, 0.3f, 12, 1},
          {"Collar", "emoji:🌸", 0.2f, 0.08f, 0.16f, 0.16f, 0, 1}},
         {"shape:heart", Color::Hex(0xff8fc8), Color::Hex(0xffd6ec, 0), 0.24f, 0.07f},
         "correr", 20, 14, 40, 3.2f, 30},
        {"Avatar3", "emoji:🦖", EstiloVuelo::SubeAlPulsar, 2.2f,
         {{"Cuerpo", "emoji:🦖", 0, 0.06f, 1, 1, 0, 0, true, Rect{0, 0, 1, 1}, Color{0.45f, 0.9f, 1, 1}},
          {"Gorra", "emoji:🧢", 0.29f, 0.37f, 0.3f, 0.3f, -10, 1},
          {"Gafas", "emoji:🕶️", 0.3f, 0.29f, 0.19f, 0.19f, -14, 2},
          {"Monopatin", "emoji:🛹", -0.02f, -0.42f, 0.7f, 0.28f, 0, 2}},
         {"shape:softdot", Color::Hex(0x8fd3ff), Color::Hex(0xdaf1ff, 0), 0.26f, 0.06f},
         "skate", 12, 16, 35, 3, 30},
        {"Avatar4", "emoji:🐦", EstiloVuelo::Normal, 1.45f,
         {{"Cuerpo", "emoji:🐦", 0, 0, 1, 1, 0, 0}},
         {"shape:cloud", Color::Hex(0xffffff, 0.9f), Color::Hex(0xffffff, 0), 0.3f, 0.1f},
         "correr", 12, 30, 50, 4, 45},
    };
    return disenos;
}

AnimTrack Pista(std::string path, AnimProperty property, std::vector<AnimKey> keys, bool step = false)
{
    return AnimTrack{std::move(path), property, std::move(keys), step};
}

// Every clip writes the same tracks, so no state leaves a pose behind for the next one.
AnimationClip Clip(std::string nombre, float largo, std::vector<AnimKey> y, std::vector<AnimKey> giro,
                   std::vector<AnimKey> escalaY, bool mareo, AnimEvent evento)
{
    AnimationClip c;
    c.name = std::move(nombre);
    c.length = largo;
    c.loop = true;
    c.tracks.push_back(Pista("Cuerpo", AnimProperty::PosY, std::move(y)));
    c.tracks.push_back(Pista("Cuerpo", AnimProperty::RotZ, std::move(giro)));
    c.tracks.push_back(Pista("Cuerpo", AnimProperty::ScaleY, std::move(escalaY)));
    c.tracks.push_back(Pista("Cuerpo", AnimProperty::ScaleX, {{0, 1}}));
    c.tracks.push_back(Pista("Cuerpo/Mareo", AnimProperty::Active, {{0, mareo ? 1.0f : 0.0f}}, true));
    if (mareo)
        c.tracks.push_back(Pista("Cuerpo/Mareo", AnimProperty::RotZ, {{0, 0}, {largo, -360}}));
    c.events.push_back(std::move(evento));
    return c;
}

// Events at the start of the clip fire on the state's first frame.
AnimEvent Evento(const char* method, int entero = 0)
{
    AnimEvent e;
    e.time = 0;
    e.method = method;
    e.intParameter = entero;
    return e;
}

AnimEvent SetLoop(int loop) { return Evento(PlayerController::CallSetLoop, loop); }

SpriteRenderer* AddPiece(Scene& s, const Pieza& p, float alto, Transform* parent)
{
    auto* go = s.CreateObject(p.nombre, parent);
    go->transform()->SetLocalPosition({p.x * alto, p.y * alto, 0});
    go->transform()->SetLocalEulerAngles({0, 0, p.giro});
    auto* r = go->AddComponent<SpriteRenderer>(p.sprite, Vec2{p.w * alto, p.h * alto});
    r->flipX = p.voltear;
    r->uv = p.uv;
    r->color = p.color;
    r->sortingLayerName = "Player";
    r->sortingOrder = p.orden;
    return r;
}

ParticleSettings TrailSettings(const Estela& e, float alto)
{
    ParticleSettings t = ParticlePresets::Trail();
    t.sprite = e.sprite;
    t.startColor = e.inicio;
    t.endColor = e.fin;
    t.startSize = e.tamInicio * alto;
    t.endSize = e.tamFin * alto;
    // Streams backwards, as fast as the world scrolls, so the trail reads as speed.
    t.direction = 180;
    t.spread = 28;
    t.speedMin = 2.2f;
    t.speedMax = 3.4f;
    t.lifetimeMin = 0.35f;
    t.lifetimeMax = 0.7f;
    t.shapeRadius = 0.12f * alto;
    t.emissionRate = 28;
    t.angularSpeedMin = -120;
    t.angularSpeedMax = 120;
    t.palette.clear();
    t.burstCount = 0;
    t.loop = true;
    t.worldSpace = true;
    t.playOnAwake = false;
    return t;
}

ParticleSettings DustSettings()
{
    ParticleSettings d = ParticlePresets::Dust();
    // Little puffs kicked back by running feet.
    d.sprite = "shape:cloud";
    d.startColor = Color::Hex(0xe8d3b0, 0.85f);
    d.endColor = Color::Hex(0xf6ead8, 0);
    d.startSize = 0.22f;
    d.endSize = 0.5f;
    d.direction = 160;
    d.spread = 40;
    d.speedMin = 1.8f;
    d.speedMax = 3;
    d.lifetimeMin = 0.3f;
    d.lifetimeMax = 0.6f;
    d.gravity = {0, 1.2f};
    d.drag = 1.2f;
    d.shapeRadius = 0.12f;
    d.emissionRate = 14;
    d.burstCount = 0;
    d.loop = true;
    d.worldSpace = true;
    d.playOnAwake = false;
    return d;
}

} // namespace

std::shared_ptr<const AnimatorController> AvatarAnimator(int personaje, float alto)
{
    auto c = std::make_shared<AnimatorController>();
    for (const char* p : {PlayerController::ParamSubiendo, PlayerController::ParamPosado,
                          PlayerController::ParamParalizado, PlayerController::ParamFinNivel})
        c->parameters[p] = AnimParamType::Bool;

    const float a = alto;
    const bool pajaro = personaje == 4, papa = personaje == 3;
    // On the ground: a waddling trot; the father rolls on his skateboard with a slight rumble.
    if (papa)
        c->states.push_back({"Correr", Clip("Correr", 0.2f, {{0, 0}, {0.1f, 0.012f * a}, {0.2f, 0}}, {{0, 0}},
                                            {{0, 1}}, false, SetLoop(1))});
    else
        c->states.push_back({"Correr", Clip("Correr", 0.36f, {{0, 0}, {0.09f, 0.07f * a}, {0.18f, 0}, {0.27f, 0.07f * a}, {0.36f, 0}},
                                            {{0, -4}, {0.18f, 4}, {0.36f, -4}},
                                            {{0, 1}, {0.09f, 0.96f}, {0.18f, 1.02f}, {0.27f, 0.96f}, {0.36f, 1}}, false,
                                            SetLoop(1))});
    // Rising: the bird beats its wings, the others bob as they push up.
    if (pajaro)
        c->states.push_back({"Volar", Clip("Volar", 0.24f, {{0, 0}, {0.12f, 0.05f * a}, {0.24f, 0}}, {{0, 0}},
                                           {{0, 1}, {0.12f, 0.78f}, {0.24f, 1}}, false, SetLoop(2))});
    else
        c->states.push_back({"Volar", Clip("Volar", 0.5f, {{0, 0}, {0.25f, 0.05f * a}, {0.5f, 0}}, {{0, 0}},
                                           {{0, 1}, {0.25f, 1.04f}, {0.5f, 1}}, false, SetLoop(2))});
    // Gliding or falling: a slow sway.
    c->states.push_back({"Planear", Clip("Planear", 1.2f, {{0, 0}, {0.6f, 0.03f * a}, {1.2f, 0}},
                                         {{0, -3}, {0.6f, 3}, {1.2f, -3}}, {{0, 1}, {0.6f, 0.98f}, {1.2f, 1}}, false,
                                         SetLoop(2))});
    // Stunned: dizzy wobble with stars turning over the head.
    c->states.push_back({"Paralizado", Clip("Paralizado", 0.6f, {{0, 0}}, {{0, -12}, {0.3f, 12}, {0.6f, -12}},
                                            {{0, 1}, {0.3f, 0.92f}, {0.6f, 1}}, true, SetLoop(0))});
    // The level is over: happy hops, and the dust and trail stop for good.
    c->states.push_back({"Fin", Clip("Fin", 0.5f, {{0, 0}, {0.25f, 0.14f * a}, {0.5f, 0}}, {{0, 0}, {0.25f, 6}, {0.5f, 0}},
                                     {{0, 1}}, false, Evento(PlayerController::CallStopFX))});
    c->defaultState = "Correr";

    auto cond = [](const char* p, bool v) { return AnimCondition{p, v ? ConditionMode::If : ConditionMode::IfNot}; };
    const char* sub = PlayerController::ParamSubiendo;
    const char* pos = PlayerController::ParamPosado;
    const char* par = PlayerController::ParamParalizado;
    const char* fin = PlayerController::ParamFinNivel;
    // The end wins over everything, then the stun; the flight states follow the flags.
    for (const char* from : {"Correr", "Volar", "Planear", "Paralizado"})
        c->transitions.push_back({from, "Fin", {cond(fin, true)}});
    for (const char* from : {"Correr", "Volar", "Planear"})
        c->transitions.push_back({from, "Paralizado", {cond(par, true)}});
    c->transitions.push_back({"Paralizado", "Volar", {cond(par, false), cond(sub, true)}});
    c->transitions.push_back({"Paralizado", "Correr", {cond(par, false), cond(pos, true)}});
    c->transitions.push_back({"Paralizado", "Planear", {cond(par, false), cond(pos, false)}});
    c->transitions.push_back({"Correr", "Volar", {cond(sub, true)}});
    c->transitions.push_back({"Correr", "Planear", {cond(pos, false)}});
    c->transitions.push_back({"Volar", "Correr", {cond(sub, false), cond(pos, true)}});
    c->transitions.push_back({"Volar", "Planear", {cond(sub, false)}});
    c->transitions.push_back({"Planear", "Volar", {cond(sub, true)}});
    c->transitions.push_back({"Planear", "Correr", {cond(pos, true)}});
    return c;
}

AvatarSet BuildAvatars(Scene& s, Transform* rig, const AvatarOptions& options)
{
    AvatarSet set;
    const float rigY = rig ? rig->position().y : 0;
    const float suelo = options.sueloY - rigY;

    // The one shadow and the one dust cloud the chosen avatar takes over. The shadow image is dark
    // itself: the flight only fades it with the alpha of a white tint.
    auto* sombra = s.CreateObject(PlayerController::NombreSombra, rig);
    sombra->transform()->SetLocalPosition({0, suelo - 0.02f, 0});
    auto* sombraSprite = sombra->AddComponent<SpriteRenderer>("Pictures/Gameplay/sombraJugador.png", Vec2{1.7f, 0.5f});
    sombraSprite->sortingLayerName = "Default";
    sombraSprite->sortingOrder = 50;
    set.sombra = sombra;

    auto* polvo = s.CreateObject(PlayerController::NombrePolvo, rig);
    polvo->transform()->SetLocalPosition({-0.55f, suelo + 0.12f, 0});
    auto* polvoFx = polvo->AddComponent<ParticleSystem>(DustSettings());
    polvoFx->sortingLayerName = "Player";
    polvoFx->sortingOrder = -10;
    set.polvo = polvo;

    int personaje = 0;
    for (const Diseno& d : Disenos()) {
        const float a = d.alto;
        auto* go = s.CreateObject(d.nombre, rig);
        go->SetLayer(options.capaJugador);
        go->SetTag("Player");
        // The figure's centre sits a little less than half its height above the ground: emoji
        // pictures leave a margin under the feet.
        go->transform()->SetLocalPosition({0, suelo + 0.45f * a, 0});

        auto* cuerpo = s.CreateObject("Cuerpo", go->transform());
        auto* figura = cuerpo->AddComponent<SpriteRenderer>(d.piezas[0].sprite, Vec2{d.piezas[0].w * a, d.piezas[0].h * a});
        figura->flipX = d.piezas[0].voltear;
        figura->color = d.piezas[0].color;
        figura->sortingLayerName = "Player";
        cuerpo->transform()->SetLocalPosition({d.piezas[0].x * a, d.piezas[0].y * a, 0});
        for (size_t i = 1; i < d.piezas.size(); ++i) {
            Pieza p = d.piezas[i];
            // Pieces are placed against the figure, not against the body's own offset.
            p.x -= d.piezas[0].x;
            p.y -= d.piezas[0].y;
            AddPiece(s, p, a, cuerpo->transform());
        }
        const float estrellas = std::max(0.36f, 0.55f / a); // readable on the small one too
        Pieza mareo{"Mareo", "emoji:💫", 0.05f - d.piezas[0].x, 0.56f - d.piezas[0].y, estrellas, estrellas, 0, 5, false};
        AddPiece(s, mareo, a, cuerpo->transform())->gameObject()->SetActive(false);

        auto* estela = s.CreateObject("Estela", go->transform());
        estela->transform()->SetLocalPosition({-0.32f * a, -0.05f * a, 0});
        auto* estelaFx = estela->AddComponent<ParticleSystem>(TrailSettings(d.estela, a));
        estelaFx->sortingLayerName = "Player";
        estelaFx->sortingOrder = -5;

        // Touch contacts need a body that never sleeps, moved by its transform.
        auto* body = go->AddComponent<Rigidbody2D>();
        body->bodyType = BodyType::Dynamic;
        body->gravityScale = 0;
        body->neverSleep = true;
        auto* area = go->AddComponent<CircleCollider2D>(0.36f * a);
        area->isTrigger = true;

        auto* anim = go->AddComponent<Animator>();
        anim->controller = AvatarAnimator(personaje, a);

        const float escalaGigante = (d.estilo == EstiloVuelo::Invertido || d.estilo == EstiloVuelo::Libre) ? 1.5f : 2.0f;
        auto* pc = go->AddComponent<PlayerController>();
        pc->Personaje = int(d.estilo);
        pc->Gravity = d.gravedad;
        pc->Aceleracion = d.aceleracion;
        pc->Frenado = d.frenado;
        pc->VelocidadMaxima = d.velocidad;
        pc->VelocidadAngular = d.giro;
        pc->OffsetControl = 0.5f;
        // The top of the figure stays clear of the bars along the top of the screen.
        pc->MaxHeight = 3.9f - 0.5f * a;
        // Bigger or smaller, the feet stay on the ground and the head under the ceiling.
        pc->DiferenciaPosicionVerticalGigante = (escalaGigante - 1) * 0.45f * a;
        pc->DiferenciaPosicionVerticalDiminuto = (0.5f - 1) * 0.45f * a;
        pc->MascaraIman = options.mascaraIman;
        pc->LoopPasos = d.loopPasos;
        pc->LoopVolar = std::string(Sonidos::Superman);

        if (!options.activos)
            go->SetActive(false);
        set.avatares.push_back(go);
        set.controladores.push_back(pc);
        set.caras.push_back(d.cara);
        set.coloresCara.push_back(d.piezas[0].color);
        ++personaje;
    }
    return set;
}

GameObject* BuildMascota(Scene& s, const std::string& name, Vec2 at, float alto, Transform* parent, int order,
                         const std::string& layer)
{
    const Diseno& d = Disenos()[0];
    auto* go = s.CreateObject(name, parent);
    go->transform()->SetLocalPosition({at.x, at.y, 0});
    for (const Pieza& p : d.piezas) {
        SpriteRenderer* r = AddPiece(s, p, alto, go->transform());
        r->sortingLayerName = layer;
        r->sortingOrder = order + p.orden;
    }
    return go;
}

} // namespace scenes
