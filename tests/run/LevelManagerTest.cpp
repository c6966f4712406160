// Abracadino — the story run on the real "Gameplay" scene: scoring, bonus, life, stun, pause,
// the tutorial and the spoken instruction.
#include "RunFixture.h"

#include <set>

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/LetterManager.h"
#include "core/LocalizationManager.h"
#include "core/VoiceManager.h"
#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "run/loop/BonusCounter.h"
#include "run/loop/LevelManager.h"
#include "run/player/Autopilot.h"
#include "run/scenery/PajaroFollower.h"
#include "run/player/PlayerController.h"
#include "run/elements/GameplayLetter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "run/elements/LevelEnd.h"
#include "run/level/LevelLoader.h"
#include "scenes/GameplayScene.h"
#include "scenes/LevelElements.h"

using namespace engine;

namespace {

// Plays the real "Gameplay" scene step by step and checks the rules of a run through LevelManager.
// Each test calls Run, which sets the saved points, letter and witch, loads the scene and hands
// back its manager. The test then acts directly, with calls such as SumarPuntos or Penalizar, or
// turns on Autopilot and steps until a phase is reached. Waiting loops have a step limit, so a run
// that gets stuck fails at the next check instead of hanging.
class LevelManagerTest : public test::RunFixture {
protected:
    // Points, letter and witch are set before the scene loads because the run starts from them.
    // Two steps let the scene get going. Calling Run again loads the scene anew, so take the
    // pointer it returns and drop the earlier one.
    LevelManager* Run(int pointsBefore = 0, std::string letra = "A", int witch = 1)
    {
        DatosJuego::SetPuntosBruja(witch, pointsBefore);
        GameManager::SetLetraCorrectaGameplay(letra);
        GameManager::Instance()->SeleccionarBruja(witch, false);
        Load("Gameplay");
        Step(2);
        return LevelManager::Instance();
    }
    // Also false when there is no avatar or animator, so a negative check means something only
    // next to a positive one in the same test.
    bool Stunned()
    {
        auto* avatar = LevelManager::Instance()->GetAvatar();
        auto* anim = avatar ? avatar->GetComponent<Animator>() : nullptr;
        return anim && anim->GetBool("Paralizado");
    }
};

} // namespace

TEST_F(LevelManagerTest, TheTargetIsReachedExactlyAndThePointAfterStartsTheBonus)
{
    // Level 1-1 asks for 20 points; the witch already has 18.
    auto* run = Run(18);
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->puntuacionObjetivo(), 20);
    // 18 saved points plus these two make exactly 20. The third point would be the 21st: it goes
    // to the bonus counter, and the run's own score stays at 2.
    run->SumarPuntos(1);
    run->SumarPuntos(1);
    EXPECT_EQ(run->puntuacion(), 2);
    EXPECT_FALSE(run->modoBonus()) << "exactly the target is not yet bonus";
    run->SumarPuntos(1);
    EXPECT_TRUE(run->modoBonus());
    EXPECT_EQ(run->puntuacion(), 2) << "the run's score never passes the target";
    auto* bonus = SceneManager::Find("ContadorBonus")->GetComponent<BonusCounter>();
    EXPECT_EQ(bonus->rellenos(), 1) << "the point that starts the bonus fills its first shape";
    // One shape is already filled, so four more points complete the five that make a star.
    for (int i = 0; i < 4; ++i)
        run->SumarPuntos(1);
    EXPECT_EQ(run->estrellas(), 1) << "five bonus shapes make a star";
}

TEST_F(LevelManagerTest, ABonusReachedInFlightTintsTheScreen)
{
    // The witch is at her target: the first letter the dinosaur catches starts the bonus.
    auto* run = Run(20);
    Autopilot::Enable(true);
    EXPECT_FALSE(run->FiltroBonus->isActiveAndEnabled());
    // At most 1800 steps, ending as soon as the bonus starts; the assertion after the loop catches
    // the case where it never does.
    for (int i = 0; i < 60 * 30 && !run->modoBonus(); ++i)
        Step();
    ASSERT_TRUE(run->modoBonus());
    EXPECT_TRUE(run->FiltroBonus->isActiveAndEnabled()) << "the tint is drawn";
}

TEST_F(LevelManagerTest, EveryWitchsLettersStandOutOnTheirBadges)
{
    // The usual relative luminance of an sRGB color: each channel is made linear, then weighted,
    // with green counting most.
    auto luminance = [](Color c) {
        auto f = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * f(c.r) + 0.7152f * f(c.g) + 0.0722f * f(c.b);
    };
    for (int witch = 1; witch <= 6; ++witch) {
        Run(0, "A", witch);
        Step(2);
        GameplayLetter* target = nullptr;
        // Takes the first active target letter found; one per witch is enough to compare the
        // colors.
        scene().ForEachActive([&](GameObject* go) {
            if (auto* l = go->GetComponent<GameplayLetter>(); l && l->IsTarget() && !target)
                target = l;
        });
        ASSERT_NE(target, nullptr) << witch;
        auto* text = target->gameObject()->GetComponentInChildren<TextRenderer>(true);
        // The badge is looked up as a child of the text object, not of the letter itself.
        Transform* badgeAt = text->transform()->Find("Insignia");
        GameObject* badge = badgeAt ? badgeAt->gameObject() : nullptr;
        ASSERT_NE(badge, nullptr);
        float a = luminance(text->color), b = luminance(badge->GetComponent<SpriteRenderer>()->color);
        // The lighter color goes on top, so the ratio is at least 1 whichever of the two is
        // lighter. Black on white gives 1.05 / 0.05 = 21, and 4.5 is the common accessibility
        // minimum for normal text.
        float contrast = (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
        EXPECT_GE(contrast, 4.5f) << "witch " << witch;
    }
}

TEST_F(LevelManagerTest, TheTutorialColumnComesAfterTheOpeningLetterAndStandsClearOfTheDinosaur)
{
    // Marks the tutorial as not yet seen, so that this run shows it. It has to come before Run,
    // which starts the level.
    DatosJuego::SetTutorial(0, false);
    auto* run = Run();
    GameObject* opening = SceneManager::Find("ModeloInicio");
    // Gathers active, uncollected letters whose parent is not the loader, which leaves the
    // tutorial's. Letters in a level's own group would also get through, so the count of four
    // relies on the level having none active.
    auto column = [&] {
        std::vector<GameplayLetter*> letters;
        scene().ForEachActive([&](GameObject* go) {
            auto* l = go->GetComponent<GameplayLetter>();
            if (l && !l->collected && go->transform()->parent() && !go->transform()->parent()->gameObject()->GetComponent<LevelLoader>())
                letters.push_back(l);
        });
        return letters;
    };
    ASSERT_EQ(column().size(), 4u);
    // The view is 17.8 units wide around x 0; a badge is 1.5 across.
    for (int i = 0; i < 60 * 12 && opening && opening->activeSelf(); ++i) {
        // Half the view is 8.9 and half a badge 0.75, so a center beyond 9.65 keeps the whole
        // badge out of sight while the opening letter is up.
        for (auto* l : column())
            ASSERT_GT(l->transform()->position().x, 8.9f + 0.75f) << "a tutorial letter under the opening letter";
        Step();
    }
    // Waits for both conditions, since the phase begins before the strip has come to a stop and
    // the letters are still moving until then.
    for (int i = 0; i < 60 * 12 && !(run->phase() == "tutorial" && run->CurrentLevelSpeed == 0); ++i)
        Step();
    ASSERT_EQ(run->phase(), "tutorial");
    // The head is the highest top edge among the avatar's sprites. Those without height are left
    // out because they draw nothing to measure.
    float head = -1e9f;
    for (auto* r : run->GetAvatar()->GetComponentsInChildren<SpriteRenderer>())
        if (r->Bounds().h > 0)
            head = std::max(head, r->Bounds().y + r->Bounds().h);
    // Subtracting half a badge compares the lower edge of the letter, not its center, with the
    // head.
    for (auto* l : column())
        EXPECT_GT(l->transform()->position().y - 0.75f, head) << "a letter's badge over the dinosaur";
    // Flown by hand, straight up and down, the four letters end the tutorial.
    Autopilot::Enable(true);
    for (int i = 0; i < 60 * 10 && run->phase() == "tutorial"; ++i)
        Step();
    EXPECT_EQ(run->phase(), "play");
}

TEST_F(LevelManagerTest, EachCharacterLooksTheSameOnTheStripAndInTheLifeBarAndNoneIsTheCompanion)
{
    // A multiset keeps repeated sprites, one for each active part. Inactive children are visited
    // too and then filtered by their own active flag.
    auto looks = [](GameObject* figure) {
        std::multiset<std::string> keys;
        for (auto* r : figure->GetComponentsInChildren<SpriteRenderer>(true))
            if (r->gameObject()->activeSelf())
                keys.insert(r->sprite());
        return keys;
    };
    for (int character = 0; character < 5; ++character) {
        // Chosen before Run so that the scene is built with this character; each pass loads the
        // scene afresh.
        DatosJuego::SetPersonaje(character);
        auto* run = Run();
        GameObject* avatar = run->GetAvatar();
        Transform* cuerpo = avatar->transform()->Find("Cuerpo");
        GameObject* cara = SceneManager::Find("PersonajeVida");
        auto* follower = scene().FindObjectOfType<PajaroFollower>(true);
        ASSERT_TRUE(cuerpo && cara && follower);
        auto* body = cuerpo->gameObject()->GetComponent<SpriteRenderer>();
        auto* face = cara->GetComponent<SpriteRenderer>();
        EXPECT_EQ(face->sprite(), body->sprite()) << "character " << character;
        EXPECT_EQ(face->color, body->color) << "character " << character;
        auto* companion = follower->gameObject()->GetComponentInChildren<SpriteRenderer>(true);
        // The companion's sprite may not appear in any active part of the avatar, not just in its
        // body.
        EXPECT_FALSE(looks(avatar).count(companion->sprite())) << "character " << character << " is the companion";
    }
}

TEST_F(LevelManagerTest, AtTheEndTheDinosaurGoesIntoTheVortex)
{
    auto* run = Run();
    Autopilot::Enable(true);
    // Flies the whole level, so the limit is far longer than in the other tests: 9000 steps.
    for (int i = 0; i < 60 * 150 && run->phase() != "spin"; ++i)
        Step();
    ASSERT_EQ(run->phase(), "spin");
    auto* end = scene().FindObjectOfType<LevelEnd>();
    ASSERT_TRUE(end && end->Vortex);
    GameObject* avatar = run->GetAvatar();
    const Vec3 vortex = end->Vortex->transform()->position();
    EXPECT_LT(Vec2::Distance(avatar->transform()->position().xy(), vortex.xy()), 0.2f) << "inside the swirl, not on the grass";
    // Size is noted before stepping on, to show that the avatar shrinks first and is switched off
    // afterwards, within 60 more steps.
    const float size = avatar->transform()->localScale().x;
    Step(10);
    EXPECT_LT(avatar->transform()->localScale().x, size) << "the swirl swallows it";
    for (int i = 0; i < 60 && avatar->activeSelf(); ++i)
        Step();
    EXPECT_FALSE(avatar->activeSelf());
}

TEST_F(LevelManagerTest, PenaltiesCostLifeAndTheGoodWitchRefillsIt)
{
    auto* run = Run();
    // A penalty with false costs 0.125 of the life bar and one with true costs 0.05, so the bar
    // goes from 1 to 0.875 and then to 0.825.
    run->Penalizar(false);
    EXPECT_FLOAT_EQ(run->BarraVida, 0.875f);
    run->Penalizar(true);
    EXPECT_FLOAT_EQ(run->BarraVida, 0.825f);
    run->BarraVida = 1;
    // Eight times 0.125 uses up the full bar exactly.
    for (int i = 0; i < 8; ++i)
        run->Penalizar(false);
    EXPECT_LE(run->BarraVida, 0.0f);
    // The two waits end at 1.4 and 1.6 seconds, one on each side of the 1.5 second refill.
    Advance(1.4);
    EXPECT_LE(run->BarraVida, 0.0f);
    Advance(0.2);
    EXPECT_FLOAT_EQ(run->BarraVida, 1.0f) << "an empty life is full again 1.5 s later";
}

TEST_F(LevelManagerTest, EachPenaltyRestartsTheOneSecondStunAndAGiantFeelsNothing)
{
    auto* run = Run();
    run->Penalizar(true);
    EXPECT_TRUE(Stunned());
    Advance(0.5);
    run->Penalizar(true);
    // Had the second penalty not restarted the stun, it would have ended 1 second after the first.
    // The further 0.2 seconds bring it to 1.1 after the second, past its end.
    Advance(0.9);
    EXPECT_TRUE(Stunned()) << "1.4 s after the first, 0.9 s after the second";
    Advance(0.2);
    EXPECT_FALSE(Stunned());

    // Set once the stun has worn off, so the last check shows that a giant is not stunned anew.
    // The same penalty would otherwise cost 0.125 of life.
    run->playerController()->Gigante = true;
    float life = run->BarraVida;
    run->Penalizar(false);
    EXPECT_FLOAT_EQ(run->BarraVida, life);
    EXPECT_FALSE(Stunned());
}

TEST_F(LevelManagerTest, ASecondPauseWithinItsFifthOfASecondIsIgnored)
{
    auto* run = Run();
    run->Pausar(true);
    EXPECT_TRUE(run->JuegoEnPausa);
    EXPECT_TRUE(SceneManager::Find("PantallaPausa") != nullptr);
    // The first request to resume comes after 0.1 seconds and is dropped, not queued: the game is
    // still paused at 0.25 seconds, when the second request works.
    Advance(0.1);
    run->Pausar(false);
    EXPECT_TRUE(run->JuegoEnPausa) << "still entering the pause: ignored";
    Advance(0.15);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    run->Pausar(false);
    EXPECT_FALSE(run->JuegoEnPausa);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(LevelManagerTest, LeavingHandsOverNothingAndRestartingRunsWithTimeGoing)
{
    auto* run = Run();
    // Gives the run something to lose, so the zeros read after leaving show that neither points
    // nor the star were handed over.
    run->SumarPuntos(3);
    run->SumarEstrella(false);
    run->AbortLevel();
    EXPECT_EQ(GameManager::Instance()->LeerPuntuacion(), 0);
    EXPECT_EQ(GameManager::Instance()->LeerEstrellas(), 0);

    run = Run();
    run->Pausar(true);
    Advance(0.3);
    ASSERT_FLOAT_EQ(Time::timeScale(), 0);
    // Restarts from inside a pause. The time scale is global and outlives the scene, so the new
    // run would stand still if it stayed at 0.
    run->RepetirGameplay();
    Step();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Gameplay");
}

TEST_F(LevelManagerTest, TheTutorialStopsTheStripUntilFourPointsAndIsNeverShownAgain)
{
    DatosJuego::SetTutorial(0, false);
    auto* run = Run();
    for (int i = 0; i < 60 * 12 && run->phase() != "tutorial"; ++i)
        Step();
    ASSERT_EQ(run->phase(), "tutorial");
    // A second wait, because the strip still has speed when the tutorial phase begins.
    for (int i = 0; i < 60 * 5 && run->CurrentLevelSpeed > 0; ++i)
        Step();
    EXPECT_FLOAT_EQ(run->CurrentLevelSpeed, 0) << "the strip stands still while the hand shows the way";
    // Four points given in one call count the same as four letters caught one by one.
    run->SumarPuntos(4);
    Step(2);
    EXPECT_FLOAT_EQ(run->CurrentLevelSpeed, run->NormalLevelSpeed);
    // The seen flag is stored by the run itself, which keeps the tutorial from coming back.
    EXPECT_TRUE(DatosJuego::GetTutorial(0));
}

TEST_F(LevelManagerTest, TheInstructionNamesTheLetterOrTheNumber)
{
    // The language has to be set before Run, because the instruction is spoken as the level
    // starts.
    LocalizationManager::SetLanguage("en");
    Run(0, "m");
    EXPECT_EQ(VoiceManager::lastSpoken(),
              LocalizationManager::Localize("Recoge la letra") + " " + LetterManager::GetLetterPronunciation("m") + ".");
    // The expected sentence above also goes through Localize, so it would match even if the text
    // came back untranslated. Looking for the English word "letter" rules that out.
    EXPECT_NE(VoiceManager::lastSpoken().find("letter"), std::string::npos) << VoiceManager::lastSpoken();
    // A digit takes the other sentence: it is spoken as written, without a pronunciation lookup
    // and without the closing period.
    Run(0, "3");
    EXPECT_EQ(VoiceManager::lastSpoken(), LocalizationManager::Localize("Recoge el número") + " 3");
}
