// Abracadino — the intro cinematic from the first launch: its story told picture by picture in
// the interface language, its music after the logo's, its fades, and the menu after it.
#include "support/EngineFixture.h"

#include "core/CinematicaManager.h"
#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/MusicManager.h"
#include "core/VoiceManager.h"
#include "engine/render/TextRenderer.h"
#include "scenes/StartupScenes.h"
#include "ui/Fundido.h"

using namespace engine;

namespace {

// Runs the start-up scenes with audio from the loader into the cinematic, then steps frames and
// observes the scene through its named objects and the shared managers. The fixture clears those
// managers for each test, and each test begins with PrimerArranque, which picks the language and
// waits for the scene. From there the tests follow the story to the menu, the start of the music,
// and a fade interrupted by another.
class CinematicaTest : public test::EngineFixture {
protected:
    void SetUp() override
    {
        // Set ahead of the base set-up, so that the engine is started with it.
        withAudio = true;
        EngineFixture::SetUp();
        // These managers are shared across the process, so state from an earlier test would
        // otherwise reach this one.
        GameManager::ResetShared();
        MusicManager::ResetShared();
        VoiceManager::ResetShared();
        LocalizationManager::Reset();
        scenes::RegisterStartupScenes();
    }
    // The first launch, up to the cinematic's first frame.
    void PrimerArranque(const char* idioma)
    {
        // Chosen before the loader runs, so the scenes come up in this language.
        DatosJuego::SetIdioma(idioma);
        Load("loader");
        // The limit of 400 steps turns a start-up that never arrives into a failure instead of a
        // hang.
        for (int i = 0; i < 400 && SceneManager::ActiveSceneName() != "Cinematica"; ++i)
            Step();
        ASSERT_EQ(SceneManager::ActiveSceneName(), "Cinematica");
        Step();
    }
    CinematicaManager* manager() const
    {
        // Looked up on each call and not kept, because the object goes away with its scene; null
        // then means there is no cinematic.
        auto* go = SceneManager::Find("CinematicaManager");
        return go ? go->GetComponent<CinematicaManager>() : nullptr;
    }
    NarradorCinematica* narrador() const
    {
        auto* go = SceneManager::Find("CinematicaManager");
        return go ? go->GetComponent<NarradorCinematica>() : nullptr;
    }
};

} // namespace

TEST_F(CinematicaTest, TellsItsSixSentencesInTheInterfaceLanguageThenGoesToTheMenu)
{
    PrimerArranque("ru");
    auto* n = narrador();
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->Frases.size(), 6u);
    std::vector<std::string> mostradas, dichas;
    // Starts below the first picture, 0, so that one counts as a change too.
    int visto = -1;
    for (int i = 0; i < 60 * 60 && SceneManager::ActiveSceneName() == "Cinematica"; ++i) {
        Step();
        // Asked for again after the step, which may have left the scene.
        if (narrador() && narrador()->cuadro() != visto) {
            visto = narrador()->cuadro();
            // One more frame lets the sentence and the voice catch up with the new picture before
            // both are sampled.
            Step();
            mostradas.push_back(SceneManager::Find("Frase")->GetComponent<TextRenderer>()->text());
            dichas.push_back(VoiceManager::lastSpoken());
        }
    }
    ASSERT_EQ(mostradas.size(), 6u);
    // Russian on screen and in the voice, in the story's order.
    EXPECT_EQ(mostradas[0], "Жили-были шесть добрых колдуний, которые колдовали с буквами.");
    EXPECT_EQ(mostradas[5], "С каждой буквой их волшебство возвращается. Давай их освободим!");
    // The voice must say the very text on screen, sentence by sentence.
    EXPECT_EQ(dichas, mostradas);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Menu");
    EXPECT_TRUE(DatosJuego::Cinematica());
}

TEST_F(CinematicaTest, ItsMusicWaitsForTheLogosJingleAndVoice)
{
    PrimerArranque("es");
    ASSERT_TRUE(CinematicaManager::LogoSonando()) << "the jingle is still on when the cinematic opens";
    EXPECT_FALSE(manager()->musicaEmpezada());
    for (int i = 0; i < 6 * 60 && !manager()->musicaEmpezada(); ++i) {
        Step();
        // Checked again because the step just taken may be the one that started the music.
        if (!manager()->musicaEmpezada()) {
            EXPECT_NE(MusicManager::Instance()->lastMusicName(), "Cinematica");
        }
    }
    ASSERT_TRUE(manager()->musicaEmpezada());
    EXPECT_FALSE(CinematicaManager::LogoSonando());
    EXPECT_EQ(MusicManager::Instance()->lastMusicName(), "Cinematica");
}

TEST_F(CinematicaTest, ASecondFadeTakesOverFromWhereTheFirstIsAndOnlyAFadeOutLeaves)
{
    PrimerArranque("es");
    auto* fundido = SceneManager::Find("Main Camera")->GetComponent<Fundido>();
    // Lets the opening fade finish, so the next one starts from a clear picture.
    Advance(1.5);
    EXPECT_LT(fundido->Alpha, 0.01f) << "the picture faded in";
    manager()->Fundido(1);
    // Stops the fade to 1 midway; the wide bounds leave room for its curve and for frame rounding.
    Advance(0.5);
    float mitad = fundido->Alpha;
    EXPECT_GT(mitad, 0.3f);
    EXPECT_LT(mitad, 0.7f);
    manager()->Fundido(0);
    Step(2);
    // With the alpha at about 0.5, a fade restarting from 1 would still be above it two steps
    // later.
    EXPECT_LE(fundido->Alpha, mitad) << "from the current alpha, not from an end";
    Advance(1.5);
    EXPECT_LT(fundido->Alpha, 0.01f);
    // The interrupted fade to 1 must not change the scene or mark the cinematic as seen, even
    // after the time it needed has passed.
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Cinematica");
    EXPECT_FALSE(DatosJuego::Cinematica());
}
