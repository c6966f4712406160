// Abracadino — the "Gameplay" scene: the witch's world, the dinosaurs, the strip of letters, the
// heads-up display, the pause screen, the tutorial hand, the good witch and the ending.
#include "scenes/GameplayScene.h"

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "ui/Fundido.h"
#include "run/player/InputController.h"
#include "run/loop/LevelManager.h"
#include "scenes/Avatars.h"
#include "scenes/LevelElements.h"
#include "scenes/RunHud.h"
#include "scenes/RunScenery.h"
#include "scenes/SceneKit.h"

namespace scenes {

using namespace engine;

namespace {

// Assembles the run and hands its parts to LevelManager. BuildGameplay calls the builders for
// scenery, avatars, elements and display, adds the pause screen, the opening letter and the good
// witch, and copies the resulting references into the manager while its object is inactive.
// Activating that object is the last step, so it wakes with its fields filled. Touch buttons share
// one physics layer, whose number also makes the input controller's mask.
constexpr int LayerBotones = 5;

// The target letter, large in the middle while the run starts, then gone.
class ModeloInicioScript : public Component {
public:
    float showSeconds = 2.2f;
    static constexpr float FadeSeconds = 0.6f;
    void Start() override { StartRoutine(Show()); }
    const char* TypeName() const override { return "ModeloInicio"; }

private:
    // Runs once, for 2.2 + 0.6 = 2.8 seconds with the default values. Size and alpha are both
    // worked out from the elapsed time, so a slow frame skips ahead without drifting.
    Routine Show()
    {
        // Held as a reference because the routine lives across many frames and the text could go
        // before it ends; the lambda checks it again each time.
        Ref<TextRenderer> t = gameObject()->GetComponent<TextRenderer>();
        const float total = showSeconds + FadeSeconds;
        // Pops in, rests, and fades away as the dinosaur arrives.
        co_await Over(total, [this, t, total](float p) {
            const float elapsed = p * total;
            // Reaches 1 after 0.35 seconds and is held there, so the pop ends while the letter
            // rests.
            float grow = std::min(1.0f, elapsed / 0.35f);
            // From 0.6 up to 1, plus a gentle swing of 0.06 either way that goes on to the end. At
            // 0.35 seconds it is 1 + 0.06 * sin(1.75), about 1.06.
            float s = 0.6f + 0.4f * SmoothStep01(grow) + 0.06f * std::sin(elapsed * 5);
            transform()->SetLocalScale({s, s, 1});
            // The colour is left alone until the rest is over, then just its alpha changes: at 2.5
            // seconds it is 1 - 0.3 / 0.6 = 0.5. A colour set meanwhile by other code is kept.
            if (auto* text = t.Get(); text && elapsed > showSeconds)
                text->color = text->color.WithAlpha(1 - (elapsed - showSeconds) / FadeSeconds);
        });
        // Switched off and not destroyed, since LevelManager is given a reference to this text.
        gameObject()->SetActive(false);
    }
};

// Makes a round button and returns its disc, which carries the collider and the button layer. The
// glyph is a child with neither, so it moves and hides with the disc but takes no touches itself.
// Both are drawn in screen space; if one were not, they would part when the camera moves.
GameObject* Button(Scene& s, const std::string& name, const std::string& icon, Vec2 at, float size, Color color,
                   Transform* parent, const std::string& layer, int order)
{
    auto* bg = Sprite(s, name, "shape:circle", at, {size, size}, parent, order, layer);
    bg->color = color;
    bg->space = DrawSpace::Screen;
    bg->gameObject()->SetLayer(LayerBotones);
    // Matches the drawn disc. As a trigger it can be found by touch without pushing against the
    // bodies of the run.
    bg->gameObject()->AddComponent<CircleCollider2D>(size * 0.5f)->isTrigger = true;
    auto* glyph = Sprite(s, name + "Icono", icon, {0, 0}, {size * 0.55f, size * 0.55f}, bg->transform(), order + 1, layer);
    glyph->space = DrawSpace::Screen;
    return bg->gameObject();
}

// Builds the screen complete but hidden, for LevelManager to receive as PantallaPausa. The object
// names don't follow the pictures: "BotonHome" shows the play sign and "BotonAtras" the house, so
// go by the name when looking for a button in code.
GameObject* PauseScreen(Scene& s)
{
    auto* root = s.CreateObject("PantallaPausa");
    auto* veil = Sprite(s, "Velo", "shape:square", {0, 0}, {17.8f, 10}, root->transform(), 0, "Popup");
    veil->color = Color::Hex(0x2b2350, 0.55f);
    veil->space = DrawSpace::Screen;
    auto* panel = Sprite(s, "Panel", "shape:rounded", {0, 0.2f}, {9.2f, 5.2f}, root->transform(), 1, "Popup");
    panel->sliceBorderPx = 48;
    panel->sliceUnits = 0.8f;
    panel->color = Color::Hex(0xfff6e0);
    panel->space = DrawSpace::Screen;
    auto* title = Text(s, "TituloPausa", "⏸", {0, 1.7f}, 1.0f, Color::Hex(0x5b2a86), root->transform(), 2, "Popup");
    title->space = DrawSpace::Screen;
    // Continue (the big one in the middle), start again, and back to the menu.
    Button(s, "BotonHome", "emoji:▶️", {0, -0.4f}, 2.2f, Color::Hex(0x46c26b), root->transform(), "Popup", 3);
    Button(s, "BotonRepetir", "emoji:🔄", {2.8f, -0.4f}, 1.6f, Color::Hex(0xffb347), root->transform(), "Popup", 3);
    Button(s, "BotonAtras", "emoji:🏠", {-2.8f, -0.4f}, 1.6f, Color::Hex(0x7aa7ff), root->transform(), "Popup", 3);
    // Done at the root, which puts the three buttons out of reach of touches along with the
    // picture.
    root->SetActive(false);
    return root;
}

GameObject* GoodWitch(Scene& s)
{
    // She flies in from the top right, waves her wand over the life bar, and flies away.
    auto* bruja = s.CreateObject("BrujaBuena");
    // Off to the right: the view ends at 8.9, and even her wand, which reaches 1.35 to her left,
    // stays outside at 9.15.
    bruja->transform()->SetLocalPosition({10.5f, 3.2f, 0});
    auto* body = Sprite(s, "Cuerpo", "emoji:🧙‍♀️", {0, 0}, {1.8f, 1.8f}, bruja->transform(), 20, "HUD");
    body->space = DrawSpace::Screen;
    auto* wand = Sprite(s, "Varita", "emoji:🪄", {-0.9f, -0.2f}, {0.9f, 0.9f}, bruja->transform(), 21, "HUD");
    wand->space = DrawSpace::Screen;
    auto* sparkles = s.CreateObject("Chispas", bruja->transform());
    sparkles->transform()->SetLocalPosition({-1.2f, -0.4f, 0});
    auto* fx = sparkles->AddComponent<ParticleSystem>(ParticlePresets::Sparkles());
    fx->sortingLayerName = "HUD";
    fx->sortingOrder = 22;

    auto controller = std::make_shared<AnimatorController>();
    controller->parameters["ReponerVida"] = AnimParamType::Trigger;
    AnimState fuera{"Fuera", {}, 1};
    fuera.clip.name = "Fuera";
    // A single key that holds her at the right. Her flight ends at -10.5 on the left, so this
    // takes her back for the next one, a jump between two places out of view.
    fuera.clip.tracks.push_back({"", AnimProperty::PosX, {{0, 10.5f}}});
    AnimState repone{"ReponerVida", {}, 1};
    repone.clip.name = "ReponerVida";
    repone.clip.length = 2.4f;
    // In by 0.5, hovering at -5.6 until 1.9, and out on the left by 2.4, the clip's length. The
    // wand's keys run from 0.5 to 1.7, so it waves just while she hovers.
    repone.clip.tracks.push_back({"", AnimProperty::PosX, {{0, 10.5f}, {0.5f, -5.6f}, {1.9f, -5.6f}, {2.4f, -10.5f}}});
    repone.clip.tracks.push_back({"", AnimProperty::PosY, {{0, 3.2f}, {0.5f, 2.6f}, {1.2f, 2.8f}, {1.9f, 2.6f}, {2.4f, 3.4f}}});
    repone.clip.tracks.push_back({"Varita", AnimProperty::RotZ, {{0.5f, 0}, {0.8f, 25}, {1.1f, -15}, {1.4f, 25}, {1.7f, 0}}});
    AnimEvent chispas;
    chispas.time = 0.6f;
    // Must be the same text that the Chispas component registers below, or the event finds nothing
    // to call. At 0.6 she has been in place for a tenth of a second.
    chispas.method = "Chispas";
    repone.clip.events.push_back(chispas);
    controller->states = {fuera, repone};
    controller->defaultState = "Fuera";
    // The empty source means any state, so the trigger is heard wherever the controller is.
    controller->transitions.push_back({"", "ReponerVida", {{"ReponerVida", ConditionMode::If, 0}}});
    controller->transitions.push_back({"ReponerVida", "Fuera", {}, true, 1});
    bruja->AddComponent<Animator>()->controller = controller;

    class Chispas : public Component {
    public:
        // Looks for the particles when the event arrives, so it doesn't depend on the order in
        // which the children were made.
        Chispas() { RegisterCall("Chispas", [this] {
            if (auto* fx = gameObject()->GetComponentInChildren<ParticleSystem>())
                fx->Play();
        }); }
    };
    bruja->AddComponent<Chispas>();
    return bruja;
}

void BuildGameplay(Scene& s)
{
    // Elements only ever meet the dinosaur and the bird, never one another.
    Physics2D::IgnoreLayerCollision(LayerElementos, LayerElementos);
    auto* cam = MainCamera(s, Color::Hex(0x9fd8ff));
    SceneryRefs scenery = BuildRunScenery(s);

    auto* rig = s.CreateObject("Rig");
    rig->transform()->SetLocalPosition({-4.2f, 0, 0});
    AvatarSet avatars = BuildAvatars(s, rig->transform());
    // Separate from building the scenery because it needs the rig and the avatars, which come
    // after it.
    ConnectRunScenery(scenery, rig->transform(), avatars.avatares, avatars.caras);

    LevelElementsRig elements = BuildLevelElements(s);
    (void)elements;
    TutorialHand hand = BuildTutorialHand(s);
    RunHud hud = BuildRunHud(s);

    // Pause: the button on the HUD, and the screen it opens.
    Button(s, "BotonPausa", "emoji:⏸️", {8.05f, -4.15f}, 1.2f, Color::Hex(0xffffff, 0.9f), nullptr, "HUD", 30);
    GameObject* pausa = PauseScreen(s);

    auto* inicio = Text(s, "ModeloInicio", "A", {0, 0.6f}, 4.2f, Color::Hex(0x2f6fde), nullptr, 40, "HUD");
    inicio->space = DrawSpace::Screen;
    // Made from the text's own font name, so the outline keeps matching if the default font
    // changes.
    inicio->SetMaterial(inicio->font() + " Outline");
    inicio->gameObject()->AddComponent<ModeloInicioScript>();

    GameObject* bruja = GoodWitch(s);

    auto* input = s.CreateObject("InputController")->AddComponent<InputController>();
    // The mask has one bit for each layer: 1 << 5 is 32. Using the constant keeps it in step with
    // the layer that Button sets.
    input->MascaraBotones = 1 << LayerBotones;

    auto* managerObject = s.CreateObject("LevelManager");
    managerObject->SetActive(false); // wakes once every field is set
    auto* run = managerObject->AddComponent<LevelManager>();
    run->NormalLevelSpeed = 3;
    run->FundidoCamara = cam->GetComponent<Fundido>();
    // Starts the scene covered; nothing in this builder lifts it.
    run->FundidoCamara->Alpha = 1;
    // With no joined font for the language, the Spanish one is used. The material name below is
    // built from the same string, so a font returned here needs an " Outline" material of its own.
    std::string ligada = LocalizationManager::ObtenerFuenteLigada().value_or("Joined-es");
    run->FuenteImprenta = "Andika-Bold";
    run->MaterialFuenteImprenta = "Andika-Bold Outline";
    run->FuenteLigada = ligada;
    run->MaterialFuenteLigada = ligada + " Outline";
    run->FuenteImprentaRusa = "Andika-Bold";
    run->MaterialFuenteImprentaRusa = "Andika-Bold Outline";
    run->FuenteLigadaRusa = "Andika-Italic";
    run->MaterialFuenteLigadaRusa = "Andika-Italic Outline";
    run->ModeloInicio = inicio;
    run->ModeloHUD = hud.ModeloHUD;
    run->PantallaPausa = pausa;
    run->Avatares = avatars.avatares;
    run->AvataresVida = avatars.caras;
    run->ColoresAvataresVida = avatars.coloresCara;
    run->FiltroBonus = hud.FiltroBonus;
    run->TextoBonus = hud.TextoBonus;
    run->ControlAbajo = hand.abajo;
    run->ControlArriba = hand.arriba;
    run->ManoTutorial = hand.mano;
    run->BrujaBuena = bruja;
    // Each witch's letters in a colour of her own, strong against the cream badge they sit on
    // (at least 4.5 : 1), and none of them the red of a wrong letter.
    run->ColoresLetraBruja = {Color::Hex(0x2f6fde), Color::Hex(0xc2255c), Color::Hex(0x7b2cbf),
                              Color::Hex(0x0b7a5a), Color::Hex(0xc2410c), Color::Hex(0x1f3b99)};
    // Fills the manager's scenery fields, so it too has to come before the object is activated.
    scenery.ApplyTo(*run);
    managerObject->SetActive(true);
}

} // namespace

void RegisterGameplayScene() { SceneManager::Register(std::string(Escenas::Gameplay), BuildGameplay); }

} // namespace scenes
