// Abracadino — the transformation scene: six witch worlds side by side, each with her jail, her
// tray of pieces for every step, the drop area on her and the effects; the camera goes to the
// chosen witch.
#include "scenes/TransformacionScene.h"

#include <cmath>

#include "core/GameManager.h"
#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "menu/transformation/CarcelBruja.h"
#include "menu/transformation/EdicionInput.h"
#include "menu/transformation/EdicionManager.h"
#include "menu/transformation/GuiaDedo.h"
#include "menu/transformation/VistaBrujaTransformada.h"
#include "scenes/SceneKit.h"
#include "scenes/TransformacionFiguras.h"

namespace scenes {

using namespace engine;

namespace {

// Where each witch's world lies, far enough apart that one screen never shows two.
constexpr float Separacion = 40;
constexpr float AltoBruja = 4.8f;
const Vec2 LugarBruja{2.3f, -0.35f};
const Vec2 LugarBandeja{-5.7f, -0.2f};
constexpr float TamPieza = 1.75f; // 126 px at 720p

std::shared_ptr<AnimatorController> ControladorBruja()
{
    auto c = std::make_shared<AnimatorController>();
    AnimationClip reposo{"Reposo", 3, true, {}, {}};
    // Both tracks end on the value they start with, so the 3-second loop has no jump.
    reposo.tracks.push_back({"Cuerpo", AnimProperty::PosY, {{0, 0}, {1.5f, 0.09f}, {3, 0}}});
    reposo.tracks.push_back({"Cuerpo", AnimProperty::RotZ, {{0, -1.5f}, {1.5f, 1.5f}, {3, -1.5f}}});
    AnimationClip inicio{"Inicio", 0.8f, false, {}, {}};
    inicio.tracks.push_back({"Cuerpo", AnimProperty::ScaleX, {{0, 0.92f}, {0.5f, 1.05f}, {0.8f, 1}}});
    inicio.tracks.push_back({"Cuerpo", AnimProperty::ScaleY, {{0, 0.92f}, {0.5f, 1.05f}, {0.8f, 1}}});
    // The step: a happy hop and a wiggle while the piece goes on.
    AnimationClip paso{"Paso", 0.9f, false, {}, {}};
    // Every track of this clip ends at its rest value, 0 or 1. That matters most for the scales:
    // Reposo has no scale track, so a size left over from the hop would have nothing there to
    // bring it back.
    paso.tracks.push_back({"Cuerpo", AnimProperty::PosY, {{0, 0}, {0.3f, 0.55f}, {0.6f, 0}, {0.75f, 0.1f}, {0.9f, 0}}});
    paso.tracks.push_back({"Cuerpo", AnimProperty::RotZ, {{0, 0}, {0.2f, 7}, {0.45f, -7}, {0.7f, 3}, {0.9f, 0}}});
    paso.tracks.push_back({"Cuerpo", AnimProperty::ScaleX, {{0, 1}, {0.3f, 1.08f}, {0.9f, 1}}});
    paso.tracks.push_back({"Cuerpo", AnimProperty::ScaleY, {{0, 1}, {0.3f, 1.08f}, {0.9f, 1}}});
    paso.tracks.push_back({"Aura", AnimProperty::ScaleX, {{0, 1}, {0.3f, 1.25f}, {0.9f, 1}}});
    paso.tracks.push_back({"Aura", AnimProperty::ScaleY, {{0, 1}, {0.3f, 1.25f}, {0.9f, 1}}});
    // Fires at 0.05 s, well before the hop peaks at 0.3 s, so the view is told to show the piece
    // as she jumps. Past 0.9 s it would lie outside the clip.
    paso.events.push_back({0.05f, VistaBrujaTransformada::CallMostrarPaso, "", 0, 0});
    c->states = {AnimState{"Reposo", reposo}, AnimState{"Inicio", inicio}, AnimState{"Paso", paso}};
    c->defaultState = "Reposo";
    c->parameters = {{"Estado", AnimParamType::Int},
                     {"IniciarTransformacion", AnimParamType::Trigger},
                     {"EstablecerEstado", AnimParamType::Trigger},
                     {"Paso", AnimParamType::Trigger}};
    c->transitions.push_back({"", "Inicio", {{"IniciarTransformacion", ConditionMode::If, 0}}});
    c->transitions.push_back({"", "Paso", {{"Paso", ConditionMode::If, 0}}});
    // No condition, just the exit time: 1 means the whole clip plays before she goes back to
    // Reposo.
    c->transitions.push_back({"Inicio", "Reposo", {}, true, 1});
    c->transitions.push_back({"Paso", "Reposo", {}, true, 1});
    return c;
}

std::shared_ptr<AnimatorController> ControladorCarcel()
{
    auto c = std::make_shared<AnimatorController>();
    AnimationClip quieta{"Quieta", 1, false, {}, {}};
    AnimationClip fiesta{"Celebrar", 1.2f, false, {}, {}};
    fiesta.tracks.push_back({"", AnimProperty::RotZ, {{0, 0}, {0.15f, -4}, {0.3f, 4}, {0.45f, -3}, {0.6f, 2}, {0.8f, 0}}});
    fiesta.tracks.push_back({"", AnimProperty::ScaleY, {{0, 1}, {0.2f, 0.94f}, {0.4f, 1.04f}, {0.7f, 1}}});
    fiesta.events.push_back({0.4f, CarcelBruja::CallQuitarBarrote, "", 0, 0});
    c->states = {AnimState{"Quieta", quieta}, AnimState{"Celebrar", fiesta}};
    c->parameters = {{"Celebrar", AnimParamType::Trigger}};
    c->transitions.push_back({"", "Celebrar", {{"Celebrar", ConditionMode::If, 0}}});
    c->transitions.push_back({"Celebrar", "Quieta", {}, true, 1});
    return c;
}

// The flow: pieces until "End", then the confetti, the fanfare's length, a white veil, the menu.
std::shared_ptr<AnimatorController> ControladorFlujo()
{
    auto c = std::make_shared<AnimatorController>();
    // The scene comes out of the white the menu left for it.
    AnimationClip jugando{"Jugando", 0.7f, false, {}, {}};
    // The veil has to stay active for the whole fade; it is switched off at 0.7 s, when its alpha
    // has reached 0.
    jugando.tracks.push_back({"Velo", AnimProperty::Active, {{0, 1}, {0.7f, 0}}, true});
    jugando.tracks.push_back({"Velo", AnimProperty::Alpha, {{0, 1}, {0.7f, 0}}});
    // Confetti comes at 0.6 s, the veil from 4.3 s, full white and the menu call at 5.0 s. The
    // length must stay above 5.0, or the event that loads the menu would fall outside the clip.
    AnimationClip fin{"End", 5.3f, false, {}, {}};
    fin.tracks.push_back({"Velo", AnimProperty::Active, {{0, 0}, {4.3f, 1}}, true});
    fin.tracks.push_back({"Velo", AnimProperty::Alpha, {{4.3f, 0}, {5.0f, 1}}});
    fin.events.push_back({0.6f, EdicionManager::CallSoltarConfetti, "", 0, 0});
    fin.events.push_back({5.0f, EdicionManager::CallCargarMenu, "", 0, 0});
    c->states = {AnimState{"Jugando", jugando}, AnimState{"End", fin}};
    c->parameters = {{"End", AnimParamType::Trigger}};
    // End has no transition out, so the flow goes through it once per visit.
    c->transitions.push_back({"Jugando", "End", {{"End", ConditionMode::If, 0}}});
    return c;
}

std::shared_ptr<AnimatorController> ControladorDedo()
{
    auto c = std::make_shared<AnimatorController>();
    c->states = {AnimState{"Oculto", {"Oculto", 1, false, {}, {}}}, AnimState{"Visible", {"Visible", 1, false, {}, {}}}};
    c->parameters = {{"Mostrar", AnimParamType::Bool}};
    c->transitions.push_back({"Oculto", "Visible", {{"Mostrar", ConditionMode::If, 0}}});
    c->transitions.push_back({"Visible", "Oculto", {{"Mostrar", ConditionMode::IfNot, 0}}});
    return c;
}

// The pieces on the tray breathe a little, asking to be taken.
class Respirar : public Component {
public:
    // Counted in whole cycles, not seconds: 0.3 starts a piece 0.48 s further into its 1.6 s
    // breath.
    float Fase = 0;
    void Update() override
    {
        _t += Time::deltaTime();
        float k = 1 + 0.05f * std::sin(2 * Pi * (_t / 1.6f + Fase));
        transform()->SetLocalScale({k, k, 1});
    }
    const char* TypeName() const override { return "Respirar"; }

private:
    float _t = 0;
};

// The empty tray fades away once the step's pieces are all on the witch.
class BandejaVacia : public Component {
public:
    Ref<EdicionManager> Manager;
    void Update() override
    {
        auto* m = Manager.Get();
        auto* r = gameObject()->GetComponent<SpriteRenderer>();
        if (!m || !r || !m->terminado())
            return;
        float a = MoveTowards(r->color.a, 0, Time::deltaTime() * 1.5f);
        r->color = r->color.WithAlpha(a);
        // The lower colour is held to at most the upper one's alpha, so neither end of the
        // gradient is still visible when the tray is switched off.
        r->color2 = r->color2.WithAlpha(std::min(r->color2.a, a));
        if (a <= 0)
            gameObject()->SetActive(false);
    }
    const char* TypeName() const override { return "BandejaVacia"; }
};

// The little world behind a witch: her sky, a hill, the things of her land.
void Mundo(Scene& s, Transform* raiz, int n)
{
    const auto& a = Historia(n);
    auto* cielo = Sprite(s, "Cielo", "Pictures/Cielos/Cielo" + std::to_string(n) + ".png", {0, 0}, {19.2f, 11}, raiz,
                         -100, "Sky");
    (void)cielo;
    auto* sol = Sprite(s, "Resplandor", "shape:softdot", {LugarBruja.x, 0.6f}, {11, 11}, raiz, -60);
    sol->color = Color::White().WithAlpha(0.55f);
    auto* lejos = Sprite(s, "Colina", "shape:circle", {-3, -6.2f}, {22, 7}, raiz, -50);
    lejos->color = Color::Lerp(a.suelo, Color::White(), 0.35f);
    // This hill reaches from x = -10 to 16 and the one behind it from -14 to 8. The next world's
    // shapes begin at 40 - 14 = 26, so neighbours do not overlap.
    auto* cerca = Sprite(s, "Suelo", "shape:circle", {3, -7.0f}, {26, 7}, raiz, -45);
    cerca->color = a.suelo;
    cerca->gradient = true;
    cerca->color2 = Color::Lerp(a.suelo, Color::Black(), 0.15f);
    const Vec2 sitios[] = {{-8.0f, -2.9f}, {7.8f, -3.4f}, {-2.6f, -3.9f}, {8.1f, 3.6f}, {-8.2f, 3.7f}};
    const float tams[] = {1.3f, 1.0f, 0.8f, 0.9f, 0.8f};
    for (int i = 0; i < 5; ++i) {
        // The three things repeat over the five places as 0, 1, 2, 0, 1. The list must not be
        // empty, because of the modulo.
        auto* d = Sprite(s, "Adorno" + std::to_string(i + 1), a.adornos[size_t(i) % a.adornos.size()], sitios[i],
                         {tams[i], tams[i]}, raiz, -40);
        d->color = Color::White().WithAlpha(i >= 3 ? 0.55f : 0.95f);
    }
}

void BuildTransformacion(Scene& s)
{
    auto* cam = MainCamera(s, Color::Hex(0xfff6e0));
    // The manager is made before the worlds because each pass of the loop adds to its lists and
    // hands it to the tray.
    auto* managerGo = s.CreateObject("EdicionManager");
    auto* em = managerGo->AddComponent<EdicionManager>();
    constexpr int CapaParte = 8, CapaBruja = 9;

    // Each witch adds one entry to ColocacionesCamara, AnimadoresBrujas and AnimadoresCarcel, so
    // witch n sits at index n - 1 in all three. Leaving out an entry would shift the ones after
    // it.
    for (int n = 1; n <= EdicionManager::NUMERO_DE_BRUJAS; ++n) {
        const auto& a = Historia(n);
        int ultimo = UltimoEstadoBruja(n);
        auto* raiz = s.CreateObject("Mundo" + std::to_string(n));
        raiz->transform()->SetLocalPosition({Separacion * float(n - 1), 0, 0});
        auto* lugar = s.CreateObject("Camara" + std::to_string(n), raiz->transform());
        em->ColocacionesCamara.push_back(lugar);
        Mundo(s, raiz->transform(), n);

        // The witch, with every piece of every step on her (the view shows the right ones).
        auto fig = DibujarBruja(s, "Bruja" + std::to_string(n), raiz->transform(), n, LugarBruja, AltoBruja, 10, 1);
        auto* anim = fig.raiz->AddComponent<Animator>();
        anim->controller = ControladorBruja();
        auto* vista = fig.raiz->AddComponent<VistaBrujaTransformada>();
        vista->UltimoEstado = ultimo;
        vista->Cuerpo = fig.cuerpo;
        vista->Aura = fig.aura;
        // These are the colours DibujarBruja reaches when all her colour is back. Change both
        // places together, or the view would aim at other colours than a witch drawn finished.
        vista->ColorAura = a.color.WithAlpha(0.75f);
        vista->Capa = fig.capa;
        vista->ColorCapa = a.color;
        vista->ColorCapaAbajo = a.colorOscuro;
        // Her steps as a row of stars over the jail.
        for (int k = 0; k < ultimo - 1; ++k) {
            // One star per step, centred over the witch. A last state of 5 gives four stars at x
            // 0.725, 1.775, 2.825 and 3.875; 6 gives five, from 0.2 to 4.4.
            float x = LugarBruja.x + (float(k) - float(ultimo - 2) * 0.5f) * 1.05f;
            auto* e = Sprite(s, "Estrella" + std::to_string(k + 1), "shape:star", {x, 4.25f}, {0.9f, 0.9f},
                             raiz->transform(), 25);
            vista->Estrellas.push_back(e);
        }
        for (auto& paso : fig.vestido) {
            vista->Vestido.emplace_back();
            for (auto* pieza : paso)
                vista->Vestido.back().push_back(pieza);
        }
        // A child of the root and not of the body, so the hop in Paso does not carry the drop area
        // away. The radius comes to 2.02 units.
        auto* zona = s.CreateObject("ZonaBruja", fig.raiz->transform());
        zona->SetLayer(CapaBruja);
        zona->AddComponent<CircleCollider2D>(AltoBruja * 0.42f);
        em->AnimadoresBrujas.push_back(anim);

        // Her jail, one bar for each step still to take, and its guardian.
        auto carcel = DibujarCarcel(s, "Carcel" + std::to_string(n), raiz->transform(), {LugarBruja.x, -0.35f},
                                    {5.2f, 6.2f}, ultimo - 1, a.colorOscuro, 20);
        auto* guardian = Sprite(s, "Guardian", a.guardian, {LugarBruja.x + 4.6f, -2.75f}, {1.7f, 1.7f}, raiz->transform(), 22);
        auto* jaula = carcel.raiz->AddComponent<CarcelBruja>();
        jaula->UltimoEstado = ultimo;
        // Must equal the width passed to DibujarCarcel above.
        jaula->Ancho = 5.2f;
        jaula->Bruja = anim;
        for (auto* b : carcel.barrotes)
            jaula->Barrotes.push_back(b);
        for (auto* m : carcel.marco)
            jaula->Marco.push_back(m);
        jaula->Guardian = guardian->gameObject();
        auto* animCarcel = carcel.raiz->AddComponent<Animator>();
        animCarcel->controller = ControladorCarcel();
        em->AnimadoresCarcel.push_back(animCarcel);

        // The tray of pieces: every step's pieces wait there, hidden until their step is played.
        auto* bandeja = PanelSuave(s, "Bandeja", raiz->transform(), LugarBandeja, {3.6f, 8.4f}, 5,
                                   Color::Hex(0xffffff, 0.9f), Color::Lerp(a.color, Color::White(), 0.55f).WithAlpha(0.9f));
        bandeja->gameObject()->AddComponent<BandejaVacia>()->Manager = em;
        // Steps go into Transformaciones witch after witch: witch 1 takes entries 0 to 3, witch 3
        // takes 8 to 12 and witch 4 starts at 13. The number of steps varies, so each entry
        // carries its witch and state.
        for (size_t i = 0; i < a.pasos.size(); ++i) {
            Transformacion t;
            t.NumeroBruja = n;
            // The state in which the step is played, not the one it leads to: step index 0 belongs
            // to state 1, and DibujarBruja counts its pieces as worn from state 2.
            t.EstadoBruja = int(i) + 1;
            int cuantas = int(a.pasos[i].size());
            for (int k = 0; k < cuantas; ++k) {
                const auto& p = a.pasos[i][size_t(k)];
                // Centres the column on the tray: one piece at 0, two at ±1.275, three at 2.55, 0
                // and -2.55. Discs are 2.01 across, so three fill 7.1 of the tray's 8.4; a fourth
                // would stick out.
                float y = (float(cuantas - 1) * 0.5f - float(k)) * 2.55f;
                // Parented to the world and not to the tray, so the tray can fade and switch off
                // without taking the pieces with it.
                auto* parte = s.CreateObject("Parte" + std::to_string(i + 1) + "_" + std::to_string(k + 1), raiz->transform());
                parte->transform()->SetLocalPosition({LugarBandeja.x, LugarBandeja.y + y, 0});
                parte->SetLayer(CapaParte);
                // Orders 30 and 31 put a tray piece above the witch (10 to 16), the jail (20 to
                // 22) and the stars (25), so it stays in view when carried across them.
                auto* disco = Sprite(s, "Disco", "shape:circle", {0, 0}, {TamPieza * 1.15f, TamPieza * 1.15f},
                                     parte->transform(), 30);
                disco->color = Color::Lerp(a.color, Color::White(), 0.45f);
                disco->gradient = true;
                disco->color2 = a.color;
                auto* dibujo = Sprite(s, "Dibujo", p.emoji, {0, 0}, {TamPieza * 0.8f, TamPieza * 0.8f}, parte->transform(), 31);
                dibujo->gameObject()->transform()->SetLocalEulerAngles({0, 0, p.giro});
                // The breathing goes on the picture, which leaves the disc and the collider at a
                // steady size. Shifts of 0.3 cycle keep neighbours out of step.
                dibujo->gameObject()->AddComponent<Respirar>()->Fase = float(k) * 0.3f;
                parte->AddComponent<CircleCollider2D>(TamPieza * 0.6f);
                parte->SetActive(false);
                // Ties the tray piece to its twin on the witch. This relies on DibujarBruja
                // filling vestido in the order of pasos, hidden pieces included.
                t.Partes.push_back({parte, fig.vestido[i][size_t(k)]});
            }
            em->Transformaciones.push_back(std::move(t));
        }
    }

    // Effects: found by name by the manager, which puts them beside the chosen witch.
    auto colocada = ParticlePresets::Sparkles();
    colocada.burstCount = 26;
    colocada.speedMax = 5;
    auto* fx = s.CreateObject("FxParteColocada")->AddComponent<ParticleSystem>(colocada);
    fx->sortingOrder = 40;
    auto estrellas = ParticlePresets::Sparkles();
    estrellas.burstCount = 36;
    estrellas.startSize = 0.7f;
    estrellas.speedMax = 5.5f;
    estrellas.lifetimeMax = 1.4f;
    for (const char* nombre : {"FX_Grupo1", "FX_Grupo2"}) {
        auto* grupo = s.CreateObject(nombre)->AddComponent<ParticleSystem>(estrellas);
        grupo->sortingOrder = 41;
    }
    // The confetti rides with the camera, so it falls over whichever witch is shown.
    auto confeti = ParticlePresets::Confetti();
    confeti.burstCount = 160;
    confeti.shapeRadius = 8;
    confeti.direction = -90;
    confeti.spread = 40;
    confeti.speedMin = 0.5f;
    confeti.speedMax = 2.5f;
    confeti.lifetimeMin = 3;
    confeti.lifetimeMax = 4.5f;
    confeti.maxParticles = 200;
    auto* conf = s.CreateObject("ConfettiBruja", cam->transform());
    // At 72 pixels per unit (126 px for 1.75) a 720p screen is 10 units high, so 5.6 starts the
    // confetti just above the top edge.
    conf->transform()->SetLocalPosition({0, 5.6f, 0});
    conf->AddComponent<ParticleSystem>(confeti)->sortingOrder = 45;

    // The white veil the flow raises before the menu comes back.
    auto* velo = Sprite(s, "Velo", "shape:square", {0, 0}, {17.8f, 10}, managerGo->transform(), 90);
    // 17.8 × 10 covers one 16:9 screen, and order 90 is the highest given here. The object has to
    // stay named Velo under the manager's, where the flow's tracks look for it.
    velo->color = Color::White();
    // It follows the camera: the manager's object stays at the origin, the camera moves.
    struct SeguirCamara : Component {
        // LateUpdate runs after the frame's Updates, so the veil takes the camera's newest
        // position and does not trail behind. It writes the world position, and stays put if no
        // camera is found.
        void LateUpdate() override
        {
            if (auto* c = SceneManager::Find("Main Camera"))
                transform()->SetPosition(c->transform()->position().xy());
        }
    };
    velo->gameObject()->AddComponent<SeguirCamara>();
    auto* flujo = managerGo->AddComponent<Animator>();
    flujo->controller = ControladorFlujo();

    auto* input = s.CreateObject("EdicionInput")->AddComponent<EdicionInput>();
    // Layer numbers become one-bit masks: 8 gives 256 and 9 gives 512, so a search for pieces does
    // not pick up the witch's area.
    input->MascaraParte = 1 << CapaParte;
    input->MascaraBruja = 1 << CapaBruja;

    // The finger hint.
    auto* contenedor = s.CreateObject("ContenedorDedo");
    auto* dedo = s.CreateObject("dedo", contenedor->transform());
    dedo->AddComponent<Animator>()->controller = ControladorDedo();
    auto* mano = Sprite(s, "Mano", "emoji:👆", {0, 0}, {1.5f, 1.5f}, dedo->transform(), 50);
    // The picture is hidden, not its parent: dedo stays active so its Animator and GuiaDedo keep
    // running.
    mano->gameObject()->SetActive(false);
    dedo->AddComponent<GuiaDedo>()->Mano = mano->gameObject();
}

} // namespace

void RegisterTransformacionScene()
{
    SceneManager::Register(std::string(EscenasTransformacion::Transformacion), BuildTransformacion);
}

} // namespace scenes
