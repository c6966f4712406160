// Abracadino — music by name with cross-fades and mixes, effects on a pool, loops, the switch.
#include "support/EngineFixture.h"

#include "core/DatosJuego.h"
#include "core/MusicManager.h"
#include "engine/mixer/AudioClip.h"
#include "engine/mixer/MixerChannel.h"
#include "engine/scene/GameObject.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "scenes/StartupScenes.h"

#include <cmath>
#include <set>

using namespace engine;

namespace {

// The registries of music, loops and effect clips are shared by all managers, so they are emptied
// before each test. Otherwise a piece left from the previous test would hold its name, since the
// first registration wins.
class MusicManagerTest : public test::EngineFixture {
protected:
    void SetUp() override
    {
        // Has to be set before the base SetUp runs, as that is where the engine is started.
        withAudio = true;
        EngineFixture::SetUp();
        MusicManager::ResetShared();
    }

    // A manager with a pool of four sources, the named pieces and one loop.
    MusicManager* Build(std::vector<std::string> pieces = {"Menu", "Gameplay", "Fanfarria"})
    {
        auto* root = scene().CreateObject("MusicManager");
        auto* mm = root->AddComponent<MusicManager>();
        (void)mm;
        return Finish(root, pieces);
    }
    // Pieces become objects named "M" plus the piece, and the loop is "Lcaldero"; tests look them
    // up by these names. The fanfare alone does not loop, because a mix ends when its piece does.
    MusicManager* Finish(GameObject* root, const std::vector<std::string>& pieces)
    {
        auto* mm = root->GetComponent<MusicManager>();
        for (auto& name : pieces) {
            auto* go = scene().CreateObject("M" + name, root->transform());
            go->AddComponent<AudioSource>(name)->SetLoop(name != "Fanfarria");
            // The register component is given just the name, so the source is put on the object
            // before it.
            go->AddComponent<AudioSourceRegister>(name);
        }
        auto* loop = scene().CreateObject("Lcaldero", root->transform());
        loop->AddComponent<AudioSource>("caldero")->SetLoop(true);
        loop->AddComponent<AudioLoopRegister>("caldero");
        return mm;
    }
    // Takes the name of the object, not of the piece: "MMenu" for "Menu". An unknown name gives a
    // null pointer.
    AudioSource* Source(const std::string& name)
    {
        auto* go = SceneManager::Find(name);
        return go ? go->GetComponent<AudioSource>() : nullptr;
    }
};

// The manager reads its pool on creation: pool objects come first in these tests.
MusicManager* WithPool(test::EngineFixture&, Scene& s, int poolSize)
{
    auto* root = s.CreateObject("MusicManager");
    std::vector<Ref<AudioSource>> pool;
    for (int i = 0; i < poolSize; ++i)
        pool.push_back(s.CreateObject("Pool" + std::to_string(i), root->transform())->AddComponent<AudioSource>());
    // On an inactive object the component's start-up is held back. This leaves time to hand over
    // the pool, which the manager then reads when the object is activated; assigning it afterwards
    // would be too late.
    root->SetActive(false);
    auto* mm = root->AddComponent<MusicManager>();
    mm->effectsSources = pool;
    root->SetActive(true);
    return mm;
}

} // namespace

TEST_F(MusicManagerTest, TheSamePieceIsNotRestarted)
{
    auto* mm = Build();
    mm->PlayMusic("Menu", 0);
    Advance(1);
    float t = Source("MMenu")->time();
    mm->PlayMusic("Menu", 0);
    EXPECT_TRUE(log.Contains("Same music, not restarting: Menu"));
    // No time passes between the two requests, so the position may be equal. A restart would have
    // put it back from about one second to zero.
    EXPECT_GE(Source("MMenu")->time(), t);
}

// Halfway, at 0.25 s, the new volume is expected near 0.5, with a margin for frame steps. At 0.6 s
// the fade is over, and the old piece must be stopped and not merely silent, or it would go on
// using a source.
TEST_F(MusicManagerTest, ANewPieceCrossFadesInAboutHalfASecond)
{
    auto* mm = Build();
    mm->PlayMusic("Menu", 0);
    Advance(1);
    mm->PlayMusic("Gameplay", 0);
    auto* menu = Source("MMenu");
    auto* gameplay = Source("MGameplay");
    EXPECT_FLOAT_EQ(gameplay->volume(), 0);
    Advance(0.25);
    EXPECT_GT(gameplay->volume(), 0.3f);
    EXPECT_LT(gameplay->volume(), 0.7f);
    EXPECT_TRUE(menu->isPlaying()) << "both pieces sound during the cross-fade";
    Advance(0.35);
    EXPECT_FLOAT_EQ(gameplay->volume(), 1);
    EXPECT_FLOAT_EQ(menu->volume(), 0);
    EXPECT_FALSE(menu->isPlaying());
    EXPECT_EQ(mm->current(), gameplay);
}

// A request made while the switch is off is remembered and played when it comes on. The mix asked
// for afterwards does not take its place, so Gameplay returns and not the fanfare.
TEST_F(MusicManagerTest, SwitchingOffAndOnRestartsTheLastRequestedPiece)
{
    auto* mm = Build();
    mm->SetMusic(false);
    EXPECT_FALSE(DatosJuego::Sonido());
    mm->PlayMusic("Gameplay", 0);
    EXPECT_TRUE(log.Contains("Music is off, not playing: Gameplay"));
    mm->MixMusic("Fanfarria");
    EXPECT_TRUE(log.Contains("Music is off, not playing mix: Fanfarria"));
    mm->SetPausa(true);
    EXPECT_FALSE(mm->Pausa()) << "pausing is ignored while the switch is off";
    mm->SetMusic(true);
    EXPECT_TRUE(DatosJuego::Sonido());
    EXPECT_EQ(mm->current(), Source("MGameplay"));
    Advance(0.1);
    EXPECT_TRUE(Source("MGameplay")->isPlaying());
}

// The manager tracks whether a loop is wanted separately from whether it sounds. Play and stop
// requests update the wish even while the switch is off, and switching on starts just the loops
// still wanted.
TEST_F(MusicManagerTest, TheSwitchSilencesPlayingLoopsAndBringsBackThoseTheSceneStillWants)
{
    auto* mm = Build();
    auto* bubbling = Source("Lcaldero");
    MusicManager::PlayEffectLoop("caldero");
    ASSERT_TRUE(bubbling->isPlaying());
    mm->SetMusic(false);
    EXPECT_FALSE(bubbling->isPlaying()) << "no cauldron bubbling on after the switch";
    mm->SetMusic(true);
    EXPECT_TRUE(bubbling->isPlaying()) << "the scene still wants it";

    // Asked for or stopped while the switch is off: the switch brings back what is wanted at the end.
    mm->SetMusic(false);
    MusicManager::StopEffectLoop("caldero");
    mm->SetMusic(true);
    EXPECT_FALSE(bubbling->isPlaying());
    mm->SetMusic(false);
    MusicManager::PlayEffectLoop("caldero");
    EXPECT_FALSE(bubbling->isPlaying());
    mm->SetMusic(true);
    EXPECT_TRUE(bubbling->isPlaying());
}

TEST_F(MusicManagerTest, TheGamesPauseHoldsMusicAndLoopsAndGoesOnWhereTheyWere)
{
    auto* mm = Build();
    mm->PlayMusic("Gameplay", 0);
    MusicManager::PlayEffectLoop("caldero");
    Advance(1);
    auto* music = Source("MGameplay");
    auto* bubbling = Source("Lcaldero");
    Audio::PauseGame();
    // Advance still moves real time on at scale zero, so the unchanged positions below come from
    // the pause.
    Time::setTimeScale(0);   // as the run's pause does
    const float musicAt = music->time(), loopAt = bubbling->time();
    Advance(1);
    EXPECT_FLOAT_EQ(music->time(), musicAt);
    EXPECT_FLOAT_EQ(bubbling->time(), loopAt);
    MusicManager::PlayEffectLoop("caldero");   // the run asking again under the pause screen
    // The held state has to count as playing; a check for sound alone would start the loop from
    // its beginning under the pause screen.
    EXPECT_TRUE(bubbling->heldForPause()) << "a held loop is not started over";
    Audio::ResumeGame();
    Time::setTimeScale(1);
    Advance(0.5);
    EXPECT_NEAR(music->time(), musicAt + 0.5f, 0.02f);
    // The loop may have passed its end in that half second, so the expected position is wrapped
    // round its length.
    EXPECT_NEAR(bubbling->time(), std::fmod(loopAt + 0.5f, bubbling->ClipLength()), 0.02f);

    // A loop stopped under the pause stays stopped when the game goes on.
    Audio::PauseGame();
    MusicManager::StopEffectLoop("caldero");
    Audio::ResumeGame();
    EXPECT_FALSE(bubbling->isPlaying());

    // Left from the pause screen: game time runs again without a resume, and the run started
    // again asks for its piece, which goes on at once; anything else held follows shortly.
    MusicManager::PlayEffectLoop("caldero");
    Audio::PauseGame();
    Time::setTimeScale(0);
    Advance(1);
    Time::setTimeScale(1);
    // Gameplay is already the current piece, so the request does not restart it but must release
    // it from the pause.
    mm->PlayMusic("Gameplay", 0);
    EXPECT_FALSE(music->heldForPause());
    Advance(0.6);
    // Nobody called ResumeGame here: game time running again is enough to end the pause within the
    // 0.6 s.
    EXPECT_FALSE(Audio::GamePaused());
    EXPECT_FALSE(bubbling->heldForPause());
}

// Loads the real start-up scene, because that is where the variants are registered. Comparing clip
// objects as well as names catches two names that lead to the same sound.
TEST_F(MusicManagerTest, TheGameRegistersEveryVariantOfAnEffect)
{
    Services::SetSystemLanguage("es");
    scenes::RegisterStartupScenes();
    Load("company");
    const auto& clips = MusicManager::EffectClips("acierto");
    ASSERT_EQ(clips.size(), 3u);
    std::set<const AudioClip*> distinct;
    for (const auto& name : clips)
        distinct.insert(Audio::Clip(name).get());
    EXPECT_EQ(distinct.size(), 3u) << "three different right-answer sounds";
    // An effect with a single sound, such as "golpe" below, is its own one variant.
    EXPECT_EQ(MusicManager::EffectClips("globo").size(), 3u);
    EXPECT_EQ(MusicManager::EffectClips("golpe"), (std::vector<std::string>{"golpe"}));
}

TEST_F(MusicManagerTest, AMixPlaysOnceThenReturnsWhereThePreviousPieceWas)
{
    auto* mm = Build();
    // The second argument is the position to start from, in seconds. It gives the previous piece a
    // place that is clearly not its beginning.
    mm->PlayMusic("Menu", 12.5f);
    float length = Source("MFanfarria")->ClipLength();
    // Guards the timing below, which would prove little with a clip of almost no length.
    ASSERT_GT(length, 1.0f) << "the fanfare's length comes from its file";
    mm->MixMusic("Fanfarria");
    EXPECT_TRUE(log.Contains("Now mixing: Fanfarria"));
    EXPECT_EQ(mm->current(), Source("MFanfarria"));
    Advance(length + 0.1);
    EXPECT_TRUE(log.Contains("Back from mix"));
    EXPECT_EQ(mm->current(), Source("MMenu"));
    // The piece stood still during the fanfare: 0.1 s after its end it is near 12.6, not 12.5 plus
    // the whole length.
    EXPECT_NEAR(Source("MMenu")->time(), 12.5f + 0.1f, 0.1f);
}

TEST_F(MusicManagerTest, EffectsTurnRoundThePoolAndPickAmongTheirClips)
{
    auto* mm = WithPool(*this, scene(), 4);
    (void)mm;
    // Registers three clips under one effect name, so PlayEffect has a choice to make.
    MusicManager::RegisterClips("acierto", {"acierto", "letra", "estrella"});
    std::vector<int> used;
    for (int i = 0; i < 5; ++i) {
        // Read before playing, as the call moves the index on. Five plays over four sources give
        // 0, 1, 2, 3 and then 0 again, so a fifth effect reuses the oldest source.
        used.push_back(MusicManager::nextEffectSource());
        MusicManager::PlayEffect("acierto");
    }
    EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 3, 0}));
    MusicManager::PlayEffect("nada");
    EXPECT_TRUE(log.Contains("No se reconoce el efecto con el nombre: nada"));
}

// A scene may ask for its loop repeatedly, so a second request has to leave the position alone. An
// unknown name is logged and otherwise ignored.
TEST_F(MusicManagerTest, LoopsAreNotRestartedAndUnknownOnesAreLogged)
{
    Build();
    MusicManager::PlayEffectLoop("caldero");
    Advance(0.5);
    float t = Source("Lcaldero")->time();
    MusicManager::PlayEffectLoop("caldero");
    Step();
    EXPECT_GE(Source("Lcaldero")->time(), t) << "playing it again does not start it over";
    MusicManager::StopEffectLoop("caldero");
    EXPECT_FALSE(Source("Lcaldero")->isPlaying());
    MusicManager::PlayEffectLoop("cazo");
    EXPECT_TRUE(log.Contains("No se reconoce el efecto con el nombre: cazo"));
}

TEST_F(MusicManagerTest, UnknownPiecesAreLoggedAndTheFirstRegistrationHolds)
{
    auto* mm = Build();
    mm->PlayMusic("Opera", 0);
    EXPECT_TRUE(log.Contains("Music unknown: Opera"));
    mm->MixMusic("Opera");
    EXPECT_TRUE(log.Contains("Music unknown for mix: Opera"));
    auto* second = scene().CreateObject("Otra")->AddComponent<AudioSource>("Gameplay");
    // The name is already taken by the piece from Build, so this registration is ignored and the
    // original source plays.
    MusicManager::RegisterMusic("Menu", second);
    mm->PlayMusic("Menu", 0);
    EXPECT_EQ(mm->current(), Source("MMenu"));
}
