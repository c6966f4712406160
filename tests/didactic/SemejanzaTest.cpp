// Abracadino — the repeated-letter game played through the real "Semejanza" scene with scripted
// taps: four solved rounds win, mistakes yellow a mark or fail the round, the saved level rises
// and falls within its bounds and sets the letters per card, and the pointer shows only at first.
#include "didactic/DidacticGameFixture.h"

#include <algorithm>
#include <set>

#include "core/LetterManager.h"
#include "didactic/repeated/LetraSemejanzas.h"
#include "didactic/repeated/SemejanzaManager.h"
#include "didactic/repeated/TarjetaSemejanzas.h"

using namespace engine;

namespace {

// Plays rounds in which two cards share a single letter, telling right from wrong by the flag each
// letter carries. Play opens the scene, WaitForRound holds until the next round can be touched,
// and Right, Wrong and Touch then act on its cards; Round runs that whole cycle. The played
// counter has to keep step with the manager's, so a test that opens the scene again sets it to 0
// first. The dealing and the letters per level are also checked by direct calls, with no scene.
class SemejanzaTest : public test::DidacticGameFixture {
protected:
    void Play(const std::string& letra, const char* idioma = "es", bool zona = false)
    {
        Open(Escenas::Semejanza, letra, idioma, zona);
        manager = SemejanzaManager::Instance();
        ASSERT_NE(manager, nullptr);
        Step(2);
    }
    TarjetaSemejanzas* Card(int i) { return manager->tarjetas[size_t(i)].Get(); }
    // Leaves out empty and inactive places, so the size of the result is the number of letters in
    // play on that card: 3 at the lowest levels, 9 at the highest.
    std::vector<LetraSemejanzas*> Letters(int card)
    {
        std::vector<LetraSemejanzas*> out;
        for (auto& l : Card(card)->letrasSemejanzas)
            if (l && l->Activo())
                out.push_back(l.Get());
        return out;
    }
    // Until the cards of the next round are in place and their letters can be touched.
    void WaitForRound()
    {
        // The first wait looks for round 1, the next for round 2, and so on. Failed rounds count
        // here as well, because the manager's rondasJugadas includes them.
        const int jugadas = played + 1;
        ASSERT_TRUE(StepUntil(
            [&] {
                // The round number alone is not enough: the solved flag and the round's mistakes
                // must be cleared too. A second call within a round therefore waits for the
                // following one.
                if (manager->rondasJugadas != jugadas || manager->rondaAcertada || manager->fallosRonda > 0)
                    return false;
                for (int i = 0; i < 2; ++i)
                    if (std::abs(Card(i)->transform()->position().y - Card(i)->posicionVisible.y) > 0.001f)
                        return false;
                // The first letter of the first card stands for all of them.
                return !Letters(0).empty() && Letters(0)[0]->Tocable();
            },
            12))
            << "no round to play";
        // Reached after a successful wait, since the assertion above leaves the function when it
        // fails.
        played = jugadas;
    }
    LetraSemejanzas* Right(int card = 0)
    {
        for (auto* l : Letters(card))
            if (l->Correcto)
                return l;
        return nullptr;
    }
    // Passes over letters that cannot be touched at the moment, and returns null when no wrong one
    // is left.
    LetraSemejanzas* Wrong(int card = 0)
    {
        for (auto* l : Letters(card))
            if (!l->Correcto && l->Tocable())
                return l;
        return nullptr;
    }
    void Touch(LetraSemejanzas* l)
    {
        // Turns a failed search by Right or Wrong into a test failure instead of a null
        // dereference.
        ASSERT_NE(l, nullptr);
        Tap(l->gameObject());
    }
    // One round: this many wrong touches, then the repeated letter unless the round already failed.
    void Round(int errores)
    {
        WaitForRound();
        // The mistakes alternate between the cards, starting with the first.
        for (int i = 0; i < errores; ++i)
            Touch(Wrong(i % 2));
        // With the maximum of mistakes the round is already lost, so there is no answer left to
        // give.
        if (errores < manager->MaximoFallosRonda)
            Touch(Right(1));
        Advance(1.05); // the game sees the answer (the first round ever waits a second for its pointer)
    }

    SemejanzaManager* manager = nullptr;
    int played = 0;
};

TEST_F(SemejanzaTest, FourSolvedRoundsWinGreenAndRaiseTheLevelByOneEach)
{
    ASSERT_EQ(DatosJuego::NivelSemejanzas(), 8) << "a fresh installation starts at level 8";
    Play("M");
    for (int i = 0; i < 4; ++i) {
        Round(0);
        // One level up per clean round: 9, 10, 11 and 12.
        EXPECT_EQ(DatosJuego::NivelSemejanzas(), 9 + i);
    }
    EXPECT_EQ(Marks(), "GGGG");
    EXPECT_EQ(manager->rondasJugadas, 4);
    ASSERT_TRUE(StepUntil([] { return SceneManager::ActiveSceneName() != Escenas::Semejanza; }, 10));
    EXPECT_EQ(SceneManager::ActiveSceneName(), Escenas::Gameplay);
    EXPECT_TRUE(Sent("scene_parejas"));
    EXPECT_TRUE(Sent("event_parejas_completado"));
}

TEST_F(SemejanzaTest, OneMistakeYellowsTheMarkTwoFailTheRoundAndLowerTheLevel)
{
    // Starts high enough for the whole drop to show, clear of the lower bound.
    DatosJuego::SetNivelSemejanzas(12);
    DatosJuego::SetEstrellas(1);
    Play("p", "es", true);
    Round(1);
    EXPECT_EQ(Marks(), "YWWW");
    EXPECT_EQ(DatosJuego::NivelSemejanzas(), 12) << "a round solved after a mistake leaves the level";
    WaitForRound();
    // The repeated letter and its piece are noted before the round is lost, to be compared with
    // what the game says and shows afterwards.
    const std::string repetida = manager->repetida;
    auto* respuesta = Right(0);
    Touch(Wrong(0));
    Touch(Wrong(1));
    EXPECT_EQ(manager->rondas, 1) << "a failed round is not counted";
    // One mistake from the first round and two from this one.
    EXPECT_EQ(manager->fallos, 3) << "the parents' page counts every wrong letter";
    Step();
    // A failed round costs five levels, from 12 to 7, while a clean one earns a single level.
    EXPECT_EQ(DatosJuego::NivelSemejanzas(), 7);
    EXPECT_EQ(Marks(), "YWWW");
    // The pronunciation is searched for inside the spoken text, which may hold other words around
    // it.
    EXPECT_NE(VoiceManager::lastSpoken().find(LetterManager::GetLetterPronunciation(repetida)), std::string::npos)
        << VoiceManager::lastSpoken();
    Advance(1.2);
    EXPECT_GT(respuesta->transform()->localScale().x, 3.0f) << "the answer grows";
    EXPECT_LT(Wrong(0) ? 0 : 1, 2);
    for (auto* l : Letters(0))
        if (!l->Correcto)
        {
            EXPECT_LT(l->transform()->localPosition().y, -4.9f) << "the others fall off";
        }
    Round(0);
    Round(0);
    Round(0);
    // The failed round left no mark of its own: one yellow from the first round, then three
    // greens.
    EXPECT_EQ(Marks(), "YGGG");
    // One round with a mistake, one failed and three clean; four of the five count towards the
    // win.
    EXPECT_EQ(manager->rondasJugadas, 5);
    ASSERT_TRUE(StepUntil([] { return SceneManager::ActiveSceneName() == Escenas::Menu; }, 10));
    // The win adds two stars to the one set at the start.
    EXPECT_EQ(DatosJuego::Estrellas(), 3);
}

TEST_F(SemejanzaTest, TheLevelStaysWithinItsBoundsAndSetsTheLettersPerCard)
{
    struct Case {
        // The rows fit 3 + level / 5 in whole numbers, held between 3 and 9: level 29 gives 3 + 5
        // = 8, level 30 gives 9, and level 60 stays at 9.
        int nivel, letras;
    } tabla[] = {{-7, 3}, {0, 3}, {4, 3}, {5, 4}, {8, 4}, {9, 4}, {10, 5}, {29, 8}, {30, 9}, {34, 9}, {60, 9}};
    for (auto& c : tabla)
        EXPECT_EQ(SemejanzaManager::LetrasPorNivel(c.nivel), c.letras) << c.nivel;

    // A drop of five from level 3 would give -2, so the first failed round must stop at the bound;
    // the second starts from the bound and must stay there.
    DatosJuego::SetNivelSemejanzas(3);
    Play("B");
    Round(2);
    EXPECT_EQ(DatosJuego::NivelSemejanzas(), SemejanzaManager::NivelMinimo) << "never below the bottom";
    Round(2);
    EXPECT_EQ(DatosJuego::NivelSemejanzas(), SemejanzaManager::NivelMinimo);
    WaitForRound();
    EXPECT_EQ(Letters(0).size(), 3u);

    DatosJuego::SetNivelSemejanzas(SemejanzaManager::NivelMaximo);
    played = 0;
    Play("B");
    WaitForRound();
    // Two cards of nine with one letter in common need 9 + 9 - 1 = 17 different letters.
    EXPECT_EQ(Letters(0).size(), 9u) << "the 26 capitals give the full card";
    EXPECT_EQ(Letters(1).size(), 9u);
    Touch(Right(0));
    EXPECT_EQ(DatosJuego::NivelSemejanzas(), SemejanzaManager::NivelMaximo) << "never above the top";
}

TEST_F(SemejanzaTest, CardsShareOnlyTheRepeatedLetterAndThePractisedOneIsADistractorInFalseRounds)
{
    const std::vector<std::string> pool = LetterManager::GetActiveLetters("B", true);
    bool anterior = false;
    int verdaderas = 0;
    // Deals 300 times with sizes running from 3 to 9, and with the last argument true on every
    // fourth deal. Each result is passed on as the previous round, so the rule against two true
    // rounds in a row is tested along a real sequence.
    for (int i = 0; i < 300; ++i) {
        auto r = SemejanzaManager::Repartir(pool, "B", 3 + i % 7, anterior, i % 4 == 0);
        SCOPED_TRACE(i);
        EXPECT_FALSE(anterior && r.verdadera) << "two true rounds never follow each other";
        ASSERT_EQ(r.tarjeta1.size(), size_t(3 + i % 7));
        ASSERT_EQ(r.tarjeta2.size(), r.tarjeta1.size());
        // The sets expose a letter dealt twice and give the sorted order that set_intersection
        // needs.
        std::set<std::string> a(r.tarjeta1.begin(), r.tarjeta1.end()), b(r.tarjeta2.begin(), r.tarjeta2.end());
        EXPECT_EQ(a.size(), r.tarjeta1.size()) << "no letter twice on one card";
        std::vector<std::string> comunes;
        std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(comunes));
        EXPECT_EQ(comunes, std::vector<std::string>{r.repetida});
        EXPECT_EQ(r.tarjeta1[0], r.repetida);
        if (r.verdadera) {
            EXPECT_EQ(r.repetida, "B");
        } else {
            EXPECT_NE(r.repetida, "B");
            EXPECT_EQ(a.count("B") + b.count("B"), 1u) << "the practised letter stands on exactly one card";
        }
        verdaderas += r.verdadera;
        anterior = r.verdadera;
    }
    // As no two true rounds are adjacent, 300 deals can hold 150 at most; more than 50 shows that
    // they are not rare.
    EXPECT_GT(verdaderas, 50);

    // Five lower-case vowels: at most three letters a card, whatever the level.
    auto vocales = LetterManager::GetActiveLetters("a", true);
    // Cards of n letters sharing one need 2n - 1 different letters. Five vowels allow n = 3, so
    // the request for nine below is cut to three.
    EXPECT_EQ(vocales.size(), 5u);
    EXPECT_EQ(SemejanzaManager::Repartir(vocales, "a", 9, false, false).tarjeta1.size(), 3u);
}

TEST_F(SemejanzaTest, ThreeLettersStandOnACircleAndMoreHaveOneInTheCentre)
{
    // These levels give 3, 4 and 9 letters per card.
    for (auto [nivel, centro] : {std::pair{0, false}, std::pair{8, true}, std::pair{34, true}}) {
        DatosJuego::SetNivelSemejanzas(nivel);
        played = 0;
        Play("T");
        WaitForRound();
        int enCentro = 0;
        for (auto* l : Letters(0)) {
            Vec3 p = l->transform()->localPosition();
            float r = std::sqrt(p.x * p.x + p.y * p.y);
            // Measured from the middle of the card: a letter is either there or on the circle,
            // with nothing in between.
            EXPECT_TRUE(r < 0.01f || std::abs(r - TarjetaSemejanzas::RadioLetras) < 0.01f) << r;
            enCentro += r < 0.01f;
        }
        EXPECT_EQ(enCentro, centro ? 1 : 0) << nivel;
    }
}

TEST_F(SemejanzaTest, ThePointerShowsTheAnswerUntilTheFirstSolvedRoundEver)
{
    Play("e");
    WaitForRound();
    auto* tutorial = manager->Tutorial.Get();
    ASSERT_TRUE(StepUntil([&] { return tutorial->activeSelf(); }, 2));
    Vec3 mano = tutorial->transform()->position(), letra = Right(0)->transform()->position();
    // Compared in x and y, leaving depth out.
    EXPECT_LT(Vec2::Distance({mano.x, mano.y}, {letra.x, letra.y}), 0.01f);
    Touch(Wrong(0));
    EXPECT_TRUE(tutorial->activeSelf()) << "a mistake leaves it";
    Touch(Right(0));
    Step();
    EXPECT_FALSE(tutorial->activeSelf());
    EXPECT_TRUE(DatosJuego::TutoSemejanzas());
    WaitForRound();
    // Longer than the second the pointer waited in the first round, so a late appearance would be
    // caught.
    Advance(1.5);
    EXPECT_FALSE(tutorial->activeSelf()) << "never again";
}

TEST_F(SemejanzaTest, RussianLettersAndDigitsPlayTheSameWay)
{
    for (auto [letra, idioma] : {std::pair{"Ж", "ru"}, std::pair{"7", "es"}}) {
        SCOPED_TRACE(letra);
        played = 0;
        Play(letra, idioma);
        // The call takes no language, so it comes after Play has opened the game in the right one.
        const auto pool = LetterManager::GetActiveLetters(letra, true);
        for (int i = 0; i < 4; ++i) {
            WaitForRound();
            for (int c = 0; c < 2; ++c)
                for (auto* l : Letters(c))
                    EXPECT_NE(std::find(pool.begin(), pool.end(), l->Texto()), pool.end()) << l->Texto();
            // Answers on each card in turn, as the shared letter counts on either.
            Touch(Right(i % 2));
        }
        EXPECT_EQ(Marks(), "GGGG");
    }
    // Depends on the digit being the last case, because this reads the last thing spoken.
    EXPECT_NE(VoiceManager::lastSpoken().find("número"), std::string::npos) << VoiceManager::lastSpoken();
}

class SemejanzaPageTest : public SemejanzaTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp, so the fixture is prepared with the renderer on.
        withRenderer = true;
        SemejanzaTest::SetUp();
    }
};

TEST_F(SemejanzaPageTest, Pages)
{
    struct Case {
        const char* letra;
        const char* idioma;
        int nivel;
    } cases[] = {{"M", "es", 8}, {"d", "de", 30}, {"Д", "ru", 14}, {"5", "es", 8}};
    for (auto& c : cases) {
        DatosJuego::SetNivelSemejanzas(c.nivel);
        // The first solved round sets this saved flag, so it is cleared for every case to let the
        // pointer appear in the first shot.
        DatosJuego::SetTutoSemejanzas(false);
        played = 0;
        Play(c.letra, c.idioma);
        WaitForRound();
        Advance(1.2);
        const std::string nombre = std::string("semejanza-") + c.idioma + (GameManager::IsANumber(c.letra) ? "-digito" : "");
        Shot(nombre);
        // One mistake and then the answer, so the second shot shows a round solved after an error.
        Touch(Wrong(0));
        Step(6);
        Touch(Right(1));
        Advance(0.3);
        Shot(nombre + "-acierto");
    }
}

} // namespace
