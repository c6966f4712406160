// Abracadino — music by name with cross-fades and mixes, effects on a pool, loops, the switch.
#include "support/EngineFixture.h"

#include "core/DatosJuego.h"
#include "core/MusicManager.h"
#include "engine/mixer/AudioClip.h"
#include "engine/mixer/MixerChannel.h"
#include "engine/scene/GameObject.h"
#include "engine/audio/AudioSource.h"

using namespace engine;

namespace {

class MusicManagerTest : public test::EngineFixture {
protected:
    void SetUp() override
    {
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
    MusicManager* Finish(GameObject* root, const std::vector<std::string>& pieces)
    {
        auto* mm = root->GetComponent<MusicManager>();
        for (auto& name : pieces) {
            auto* go = scene().CreateObject("M" + name, root->transform());
            go->AddComponent<AudioSource>(name)->SetLoop(name != "Fanfarria");
            go->AddComponent<AudioSourceRegister>(name);
        }
        auto* loop = scene().CreateObject("Lcaldero", root->transform());
        loop->AddComponent<AudioSource>("caldero")->SetLoop(true);
        loop->AddComponent<AudioLoopRegister>("caldero");
        return mm;
    }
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
    EXPECT_GE(Source("MMenu")->time(), t);
}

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

TEST_F(MusicManagerTest, AMixPlaysOnceThenReturnsWhereThePreviousPieceWas)
{
    auto* mm = Build();
    mm->PlayMusic("Menu", 12.5f);
    float length = Source("MFanfarria")->ClipLength();
    ASSERT_GT(length, 1.0f) << "the fanfare's length comes from its file";
    mm->MixMusic("Fanfarria");
    EXPECT_TRUE(log.Contains("Now mixing: Fanfarria"));
    EXPECT_EQ(mm->current(), Source("MFanfarria"));
    Advance(length + 0.1);
    EXPECT_TRUE(log.Contains("Back from mix"));
    EXPECT_EQ(mm->current(), Source("MMenu"));
    EXPECT_NEAR(Source("MMenu")->time(), 12.5f + 0.1f, 0.1f);
}

TEST_F(MusicManagerTest, EffectsTurnRoundThePoolAndPickAmongTheirClips)
{
    auto* mm = WithPool(*this, scene(), 4);
    (void)mm;
    MusicManager::RegisterClips("acierto", {"acierto", "letra", "estrella"});
    std::vector<int> used;
    for (int i = 0; i < 5; ++i) {
        used.push_back(MusicManager::nextEffectSource());
        MusicManager::PlayEffect("acierto");
    }
    EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 3, 0}));
    MusicManager::PlayEffect("nada");
    EXPECT_TRUE(log.Contains("No se reconoce el efecto con el nombre: nada"));
}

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
    MusicManager::RegisterMusic("Menu", second);
    mm->PlayMusic("Menu", 0);
    EXPECT_EQ(mm->current(), Source("MMenu"));
}
