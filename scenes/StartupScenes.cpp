// Abracadino — the start-up scenes: the loader, the "company" logo scene with the game's shared
// objects, and the stand-in of the menu (the cinematic has its own file).
#include "scenes/StartupScenes.h"

#include "core/CinematicaManager.h"
#include "core/GameManager.h"
#include "core/ImagesManager.h"
#include "core/LetterImageList.h"
#include "core/VoiceManager.h"
#include "core/LoadCompany.h"
#include "core/LogoScript.h"
#include "core/MusicManager.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneManager.h"
#include "engine/mixer/SoundLibrary.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"

#include <set>
#include "ui/Fundido.h"
#include "scenes/Avatars.h"
#include "scenes/SceneKit.h"
#include "scenes/CinematicaScene.h"

namespace scenes {

using namespace engine;

namespace {

const Color Cream = Color::Hex(0xfff6e0);
const Color Plum = Color::Hex(0x5b2a86);

void BuildLoader(Scene& s)
{
    MainCamera(s, Cream);
    auto* loading = s.CreateObject("Loading");
    loading->transform()->SetLocalPosition({0, -0.4f, 0});
    // Eight dots on a ring, fading round the circle: it reads as turning.
    for (int i = 0; i < 8; ++i) {
        // Dots sit 45 degrees apart on a radius of 0.9: dot 2 is at 90 degrees, straight above the
        // centre.
        float a = float(i) * 45 * Deg2Rad;
        auto* dot = Sprite(s, "Punto" + std::to_string(i), "shape:circle", {std::cos(a) * 0.9f, std::sin(a) * 0.9f},
                           {0.32f, 0.32f}, loading->transform(), 1);
        // Opacity climbs from 0.25 at dot 0 to 1 at dot 7. The divisor is the last index, not the
        // count, so a different number of dots needs both the 45 degrees and the 7 changed.
        dot->color = Color::Hex(0x8e5cd9, 0.25f + 0.75f * float(i) / 7.0f);
    }
    // The mascot shares the ring's centre but is no child of it, so moving, turning or hiding the
    // ring object leaves the mascot alone.
    BuildMascota(s, "Dino", {0, -0.4f}, 1.0f, nullptr, 2);
    auto* loader = s.CreateObject("LoadCompany")->AddComponent<LoadCompany>();
    loader->_loading = loading;
}

// The sound set-up every scene shares: music pieces, effect loops, effect clips and the pool.
void BuildAudio(Scene& s)
{
    auto* root = s.CreateObject("MusicManager");
    auto* manager = root->AddComponent<MusicManager>();
    // These sources are created without a clip and handed to the manager, unlike the music and
    // loop sources below, which are each tied to one sound.
    for (int i = 0; i < 6; ++i) {
        auto* fx = s.CreateObject("Efecto" + std::to_string(i), root->transform());
        manager->effectsSources.push_back(fx->AddComponent<AudioSource>());
    }
    for (auto name : {Sonidos::Cinematica, Sonidos::MenuStart, Sonidos::Menu, Sonidos::Gameplay, Sonidos::FanfarriaCorta,
                      Sonidos::Fanfarria, Sonidos::SoloPercusion, Sonidos::Puzzle}) {
        // Each piece gets an object with a source and a register under the same sound name; the
        // two names have to match for the register to stand for that source.
        auto* go = s.CreateObject("Musica" + std::string(name), root->transform());
        auto* src = go->AddComponent<AudioSource>(std::string(name));
        // Fanfares play once; every other piece loops.
        src->SetLoop(name != Sonidos::FanfarriaCorta && name != Sonidos::Fanfarria);
        go->AddComponent<AudioSourceRegister>(std::string(name));
    }
    for (auto name : {Sonidos::Caldero, Sonidos::Correr, Sonidos::Superman, Sonidos::Skate}) {
        auto* go = s.CreateObject("Bucle" + std::string(name), root->transform());
        go->AddComponent<AudioSource>(std::string(name))->SetLoop(true);
        go->AddComponent<AudioLoopRegister>(std::string(name));
    }
    auto* clips = s.CreateObject("Efectos", root->transform());
    clips->AddComponent<AudioSource>();
    // Every other sound of the list is a one-shot effect: the run's, and those the menus' animations ask for.
    std::set<std::string> playedOtherwise = {"Cinematica", "MenuStart", "Menu", "Gameplay", "FanfarriaCorta",
                                             "Fanfarria", "SoloPercusion", "Puzzle", "caldero", "correr",
                                             "superman", "skate"};
    // A set, because the names come from two places: an effect in both EffectNames and the library
    // is registered once. Names from EffectNames go in unconditionally, even if the library does
    // not list them.
    std::set<std::string> effects;
    for (auto name : EffectNames())
        effects.insert(std::string(name));
    for (auto& name : Audio::library().Names())
        if (!playedOtherwise.count(name))
            effects.insert(name);
    // An effect with alternatives registers each of them, so every play draws one.
    for (auto& name : effects)
        clips->AddComponent<AudioClipRegister>(name, Audio::library().VariantNames(name));
}

void BuildCompany(Scene& s)
{
    MainCamera(s, Cream);
    Sky(s, Color::Hex(0xffe9f3), Color::Hex(0xfff6e0));
    auto* badge = Sprite(s, "Insignia", "shape:rounded", {0, 0.2f}, {11.5f, 5.6f}, nullptr, 0);
    // The border is cut at 40 px and drawn 0.9 units wide, so the corners keep their shape while
    // the middle stretches to the badge's 11.5 by 5.6.
    badge->sliceBorderPx = 40;
    badge->sliceUnits = 0.9f;
    badge->color = Color::Hex(0xffffff, 0.92f);
    BuildMascota(s, "Dino", {-4.2f, 0.9f}, 2.4f, nullptr, 2);
    auto* wand = Sprite(s, "Varita", "emoji:🪄", {-2.8f, 1.9f}, {1.1f, 1.1f}, nullptr, 3);
    wand->gameObject()->transform()->SetLocalEulerAngles({0, 0, -20});
    Sprite(s, "Destello", "emoji:✨", {-2.2f, 2.5f}, {0.8f, 0.8f}, nullptr, 3);
    Sprite(s, "Estrella", "emoji:⭐", {4.7f, 2.2f}, {0.9f, 0.9f}, nullptr, 3);
    auto* title = Text(s, "Titulo", RainbowTitle(), {0.9f, 0.5f}, 1.25f, Plum, nullptr, 3);
    title->SetFont("Andika-Bold");
    title->SetMaterial("Andika-Bold Outline");
    Text(s, "Lema", "a b c", {0.9f, -1.3f}, 0.8f, Color::Hex(0x8e5cd9), nullptr, 3);

    BuildAudio(s);

    auto* logo = s.CreateObject("Logo");
    logo->AddComponent<AudioSource>(std::string(Sonidos::MenuStart));
    auto* voz = s.CreateObject("VozEntrada", logo->transform());
    voz->AddComponent<AudioSource>("voice:es:¡Abracadino!");
    // Added last, when the logo's own source and the child with the spoken title are already in
    // place.
    logo->AddComponent<LogoScript>();

    s.CreateObject("GameManager")->AddComponent<GameManager>();

    // The voice speaks in every scene from now on.
    auto* voice = s.CreateObject("VoiceManager");
    voice->AddComponent<AudioSource>();
    voice->AddComponent<VoiceManager>();
    // Keeps the object through scene changes, and with it the audio source it carries.
    DontDestroyOnLoad(voice);

    auto* images = s.CreateObject("ImagesManager")->AddComponent<ImagesManager>();
    images->imageList = LetterImageListSO::Packaged();
}

// Until the menu proper exists: its name, and a big button that starts a story run.
class BotonJugar : public Component {
public:
    void OnTouchDown() override { transform()->SetLocalScale({1.12f, 1.12f, 1}); }
    void OnTouchUp(bool over) override
    {
        // The size is restored before the check, so a finger that slides off cancels the press
        // without leaving the button enlarged.
        transform()->SetLocalScale({1, 1, 1});
        if (!over)
            return;
        MusicManager::PlayEffect(Sonidos::Letra);
        // Selects again the witch already chosen, and does so before the load so that the choice
        // is set when the run's scene comes up. Without a game manager the selection is skipped
        // and the scene still loads.
        if (auto* gm = GameManager::Instance())
            gm->SeleccionarBruja(GameManager::BrujaSeleccionada, false);
        SceneManager::LoadScene(Escenas::Gameplay);
    }
    const char* TypeName() const override { return "BotonJugar"; }
};

// Starts the menu music from Start, once the scene is running, rather than while it is being
// built. With no music manager the menu simply stays silent.
class MusicaMenu : public Component {
public:
    void Start() override
    {
        if (auto* music = MusicManager::Instance())
            music->PlayMusic(Sonidos::Menu, 0);
    }
};

void BuildMenuStandIn(Scene& s)
{
    MainCamera(s, Cream);
    s.CreateObject("Musica")->AddComponent<MusicaMenu>();
    Sky(s, Color::Hex(0xa8e0ff), Color::Hex(0xfff6e0));
    Text(s, "Nombre", "Menu", {0, 2.6f}, 1.2f, Plum, nullptr, 2);
    auto* jugar = Sprite(s, "BotonJugar", "shape:circle", {0, -0.6f}, {3.2f, 3.2f}, nullptr, 2);
    jugar->color = Color::Hex(0x46c26b);
    // The radius is half the 3.2 sprite, so the touch area matches the visible circle.
    jugar->gameObject()->AddComponent<CircleCollider2D>(1.6f);
    jugar->gameObject()->AddComponent<BotonJugar>();
    // Mascot and arrow are children of the button: they grow with it on a press, and their
    // positions count from its centre, so (0, 0) here is (0, -0.6) in the scene. Orders 2, 3 and 4
    // stack button, mascot and arrow.
    BuildMascota(s, "Dino", {0, 0}, 1.9f, jugar->transform(), 3);
    Sprite(s, "Flecha", "emoji:▶️", {1.05f, -1.05f}, {0.9f, 0.9f}, jugar->transform(), 4);
}

} // namespace

// The effects named in code, which BuildAudio registers together with the library's remaining
// sounds.
std::vector<std::string_view> EffectNames()
{
    return {Sonidos::Acierto, Sonidos::Error, Sonidos::Letra, Sonidos::Estrella, Sonidos::Globo,
            Sonidos::Golpe,   Sonidos::Derrape, Sonidos::Acelerar};
}

void RegisterStartupScenes()
{
    SceneManager::Register(std::string(Escenas::Loader), BuildLoader);
    SceneManager::Register(std::string(Escenas::Company), BuildCompany);
    RegisterCinematicaScene();
    SceneManager::Register(std::string(Escenas::Menu), BuildMenuStandIn);
}

} // namespace scenes
