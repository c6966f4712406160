// Abracadino — the credits scene and its small scripts.
#include "scenes/CreditosScene.h"

#include "menu/settings/Decoraciones.h"

#include "core/GameManager.h"
#include "core/Localizator.h"
#include "core/MusicManager.h"
#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "scenes/SceneKit.h"
#include "scenes/TransformacionFiguras.h"

using namespace engine;

// Lays out the credits and runs them through the camera's Animator. BuildCreditos places the
// figures, the pills, the confetti sources and the return button, then gives the camera a
// controller and a white veil. Clip events and the delayed Invoke reach the scripts by name,
// through the functions their constructors register. The opening clip clears the veil and fires
// the confetti, a looping clip repeats the shower, and a tap on the button sets the trigger that
// whitens the screen before the menu loads. The scripts and the clips find their objects by name,
// so a rename in the builder has to be matched there.
BotonVolverCreditos::BotonVolverCreditos() { RegisterCall(CallCargarMenu, [this] { _cargarMenu(); }); }

void BotonVolverCreditos::Start()
{
    // If the camera is missing the reference stays empty, and the button still leads to the menu,
    // just without the white fade.
    if (auto* cam = SceneManager::Find("Main Camera"))
        _animCamera = cam->GetComponent<Animator>();
}

void BotonVolverCreditos::OnTouchDown() { transform()->SetLocalScale({1.1f, 1.1f, 1}); }

void BotonVolverCreditos::OnTouchUp(bool over)
{
    // The size comes back before the early return, so a finger that slides off doesn't leave the
    // button swollen.
    transform()->SetLocalScale({1, 1, 1});
    if (!over || _saliendo)
        return;
    // Stays set until the scene goes. A second tap during the wait would otherwise play the sound
    // again and ask for a second load.
    _saliendo = true;
    MusicManager::PlayEffect(Sonidos::Letra);
    if (auto* a = _animCamera.Get())
        a->SetTrigger("Salir");
    // One second is the length of the "Salir" clip, whose veil is fully white at 0.9, so the
    // change of scene happens behind it. Change the two together.
    Invoke(CallCargarMenu, 1);
}

void BotonVolverCreditos::_cargarMenu() { SceneManager::LoadScene(Escenas::Menu); }

Animation_Confetti::Animation_Confetti() { RegisterCall(CallActivarConfetti, [this] { ActivarConfetti(); }); }

void Animation_Confetti::Start()
{
    // The names count from 1, as BuildCreditos writes them; one that is missing is passed over and
    // the rest still play.
    for (int i = 1; i <= 3; ++i)
        if (auto* go = SceneManager::Find("Confetti" + std::to_string(i)))
            if (auto* fx = go->GetComponent<ParticleSystem>()) {
                fx->sortingLayerName = "FX";
                _animationConfetti.push_back(fx);
            }
}

void Animation_Confetti::ActivarConfetti()
{
    // The references are checked at each burst, because an effect may have gone since Start
    // gathered it.
    for (auto& fx : _animationConfetti)
        if (auto* f = fx.Get())
            f->Play();
}


namespace scenes {

namespace {

// The menu's tune goes on, with a fanfare for the end of the story.
class MusicaCreditos : public Component {
public:
    void Start() override
    {
        if (auto* music = MusicManager::Instance()) {
            music->PlayMusic(Sonidos::Menu, 0);
            music->MixMusic(Sonidos::Fanfarria);
        }
    }
    const char* TypeName() const override { return "MusicaCreditos"; }
};

// Three states: "Entrada" uncovers the scene and passes to "Creditos" when it ends, "Creditos"
// loops, and "Salir" waits for its trigger. The tracks name "Velo", which has to be a child of the
// object holding the Animator.
std::shared_ptr<AnimatorController> ControladorCamara()
{
    auto c = std::make_shared<AnimatorController>();
    AnimationClip entrada{"Entrada", 1.2f, false, {}, {}};
    entrada.tracks.push_back({"Velo", AnimProperty::Alpha, {{0, 1}, {1.0f, 0}}});
    // The veil is switched off at 1.0, the moment its alpha reaches 0.
    entrada.tracks.push_back({"Velo", AnimProperty::Active, {{0, 1}, {1.0f, 0}}, true});
    // Fires while the veil is still thinning, so the paper is already falling when the view
    // clears.
    entrada.events.push_back({0.7f, Animation_Confetti::CallActivarConfetti, "", 0, 0});
    // While the credits stay, a new shower now and then.
    AnimationClip fiesta{"Creditos", 7, true, {}, {}};
    // The opening lasts 1.2 seconds, so this first comes at about 1.2 + 6.5 = 7.7, seven seconds
    // after the burst at 0.7, and then once a lap.
    fiesta.events.push_back({6.5f, Animation_Confetti::CallActivarConfetti, "", 0, 0});
    AnimationClip salir{"Salir", 1, false, {}, {}};
    // "Entrada" left the veil inactive, so it has to be switched on or the fade below would not
    // show.
    salir.tracks.push_back({"Velo", AnimProperty::Active, {{0, 1}}, true});
    salir.tracks.push_back({"Velo", AnimProperty::Alpha, {{0, 0}, {0.9f, 1}}});
    c->states = {AnimState{"Entrada", entrada}, AnimState{"Creditos", fiesta}, AnimState{"Salir", salir}};
    c->defaultState = "Entrada";
    c->parameters = {{"Salir", AnimParamType::Trigger}};
    c->transitions.push_back({"Entrada", "Creditos", {}, true, 1});
    // The empty source name stands for any state, so a tap during the opening works as well as one
    // during the loop.
    c->transitions.push_back({"", "Salir", {{"Salir", ConditionMode::If, 0}}});
    return c;
}

// A pill with a picture and the names of what the game is made with (names are not translated).
void Hecho(Scene& s, Transform* parent, const std::string& name, const char* icono, const std::string& nombres,
           Vec2 at, float ancho)
{
    // The position given is the middle of the pill. The icon is set from the left end, so it
    // follows the width: at 3.3 wide it sits at -1.65 + 0.55 = -1.1. The names move 0.3 to the
    // right to leave it room.
    auto* go = s.CreateObject(name, parent);
    go->transform()->SetLocalPosition(at);
    PanelSuave(s, "Fondo", go->transform(), {0, 0}, {ancho, 0.92f}, 20, Color::Hex(0xffffff, 0.9f),
               Color::Hex(0xf1e7ff, 0.9f));
    Sprite(s, "Icono", std::string("emoji:") + icono, {-ancho * 0.5f + 0.55f, 0}, {0.62f, 0.62f}, go->transform(), 21);
    auto* t = Text(s, "Nombres", nombres, {0.3f, 0.02f}, 0.34f, Color::Hex(0x4a2a7a), go->transform(), 21);
    t->SetFont("Andika-Bold");
    t->SetMaterial("Andika-Bold");
}

void BuildCreditos(Scene& s)
{
    auto* cam = MainCamera(s, Color::Hex(0x2b2350));
    Sky(s, Color::Hex(0x5b3a9a), Color::Hex(0xffb8d9));

    // The halo: soft rays turning slowly behind everyone.
    auto* halo = s.CreateObject("Halo");
    halo->transform()->SetLocalPosition({0, -0.2f, 0});
    for (int i = 0; i < 12; ++i) {
        auto* brazo = s.CreateObject("Rayo" + std::to_string(i + 1), halo->transform());
        // Twelve rays 30 degrees apart close the circle. The light hangs 4.6 up inside its turned
        // parent, so the turn swings it round the centre; being 8 long, it reaches from 0.6 to 8.6
        // out.
        brazo->transform()->SetLocalEulerAngles({0, 0, float(i) * 30});
        auto* r = Sprite(s, "Luz", "shape:rounded", {0, 4.6f}, {1.5f, 8.0f}, brazo->transform(), -60);
        r->color = Color::Hex(0xfff3b0, 0.22f);
        r->sliceBorderPx = 40;
        r->sliceUnits = 0.6f;
    }
    auto* brillo = Sprite(s, "Brillo", "shape:softdot", {0, 0}, {9, 9}, halo->transform(), -59);
    brillo->color = Color::Hex(0xfff6d0, 0.8f);
    halo->AddComponent<animation_halo>()->speedRotate = 9;

    auto* titulo = Text(s, "Titulo", RainbowTitle(), {0, 3.7f}, 1.35f, Color::White(), nullptr, 10);
    titulo->SetFont("Andika-Bold");
    titulo->SetMaterial("Andika-Bold Outline");
    auto* gracias = Text(s, "Gracias", "¡Gracias por jugar!", {0, 2.55f}, 0.72f, Color::White(), nullptr, 10);
    gracias->SetFont("Andika-Bold");
    gracias->SetMaterial("Andika-Bold Outline");
    gracias->gameObject()->AddComponent<Localizator>();

    // The six freed witches and the dinosaur between them.
    const float xs[] = {-7.0f, -5.0f, -3.0f, 3.0f, 5.0f, 7.0f};
    // Odd witches stand at -0.10 and even ones at -0.35, for an uneven row. The gap in xs between
    // -3 and 3 is the dinosaur's place.
    for (int n = 1; n <= 6; ++n)
        DibujarBruja(s, "Bruja" + std::to_string(n), nullptr, n, {xs[n - 1], -0.35f + (n % 2) * 0.25f}, 2.3f, 2, 99);
    DibujarDino(s, "Dino", nullptr, {0, -0.3f}, 3.2f, 4);
    Sprite(s, "Corona", "emoji:👑", {0.35f, 1.45f}, {0.9f, 0.9f}, nullptr, 6);

    // What the game is made with.
    auto* hecho = s.CreateObject("HechoCon");
    auto* cab = Text(s, "Titulo", "Créditos", {-0.8f, -2.35f}, 0.5f, Color::White(), hecho->transform(), 20);
    cab->SetFont("Andika-Bold");
    cab->SetMaterial("Andika-Bold Outline");
    cab->gameObject()->AddComponent<Localizator>();
    // The width is given by hand, since the text isn't measured here; a longer list of names needs
    // a larger ancho.
    struct Linea {
        const char* nombre;
        const char* icono;
        const char* nombres;
        float ancho;
    };
    const std::vector<std::vector<Linea>> filas = {
        {{"Voz", "🗣️", "eSpeak NG", 3.3f}, {"Musica", "🎵", "FluidSynth · TimGM6mb", 5.3f},
         {"Dibujos", "🎨", "Noto Color Emoji", 4.5f}},
        {{"Letras", "🔤", "Andika · Playwrite", 4.6f}, {"Motor", "⚙️", "SDL · Box2D · SQLite", 5.0f}}};
    for (size_t f = 0; f < filas.size(); ++f) {
        // Starts at minus one gap to cancel the one added after the last pill. The first row gives
        // 3.3 + 5.3 + 4.5 + two gaps of 0.3 = 13.7.
        float total = -0.3f;
        for (auto& l : filas[f])
            total += l.ancho + 0.3f;
        // x is the left edge of the next pill. The first row runs from -7.65 to 6.05, centred on
        // -0.8 rather than 0 to stay clear of the return button, which begins at 6.65.
        float x = -0.8f - total * 0.5f;
        for (auto& l : filas[f]) {
            Hecho(s, hecho->transform(), l.nombre, l.icono, l.nombres, {x + l.ancho * 0.5f, -3.25f - 1.05f * float(f)},
                  l.ancho);
            x += l.ancho + 0.3f;
        }
    }

    // The way home, big and round in the corner.
    auto* volver = s.CreateObject("BotonVolverCreditos");
    volver->transform()->SetLocalPosition({7.55f, -3.85f, 0});
    Sprite(s, "Borde", "shape:circle", {0, 0}, {1.8f, 1.8f}, volver->transform(), 30);
    auto* disco = Sprite(s, "Disco", "shape:circle", {0, 0}, {1.6f, 1.6f}, volver->transform(), 31);
    disco->color = Color::Hex(0x46c26b);
    disco->gradient = true;
    disco->color2 = Color::Hex(0x2f9a50);
    Sprite(s, "Icono", "emoji:🏠", {0, 0}, {0.95f, 0.95f}, volver->transform(), 32);
    // Half the 1.8 of the white border, so the rim answers to touch too.
    volver->AddComponent<CircleCollider2D>(0.9f);
    volver->AddComponent<BotonVolverCreditos>();

    // Confetti from three places along the top.
    auto confeti = ParticlePresets::Confetti();
    confeti.burstCount = 70;
    confeti.direction = -90;
    confeti.spread = 50;
    confeti.speedMin = 0.5f;
    confeti.speedMax = 2.5f;
    confeti.shapeRadius = 2.5f;
    confeti.lifetimeMin = 3;
    // Shorter than the seven seconds between bursts, so one shower is gone before the next begins.
    confeti.lifetimeMax = 4.5f;
    const float cx[] = {-5.5f, 0, 5.5f};
    for (int i = 0; i < 3; ++i) {
        auto* c = s.CreateObject("Confetti" + std::to_string(i + 1));
        // Above the top edge, which lies at 5, so the pieces fall into view instead of appearing
        // in it.
        c->transform()->SetLocalPosition({cx[i], 5.4f, 0});
        c->AddComponent<ParticleSystem>(confeti)->sortingOrder = 40;
    }

    // A child of the camera, where the clips look for it. It starts opaque, like the first key of
    // "Entrada", so the scene isn't seen before the fade.
    auto* velo = Sprite(s, "Velo", "shape:square", {0, 0}, {17.8f, 10}, cam->transform(), 90);
    velo->color = Color::White();
    cam->AddComponent<Animator>()->controller = ControladorCamara();
    // Goes on the same object as the Animator whose events call it.
    cam->AddComponent<Animation_Confetti>();
    s.CreateObject("Musica")->AddComponent<MusicaCreditos>();
}

} // namespace

void RegisterCreditosScene() { SceneManager::Register(std::string(Escenas::Creditos), BuildCreditos); }

} // namespace scenes
