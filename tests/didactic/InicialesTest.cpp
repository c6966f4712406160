// Abracadino — the initials game played through the real "Iniciales" scene with scripted taps:
// four right answers win, a mistake costs a round and yellows the next mark, digits count apples,
// letters words rarely begin with are asked as "contains", and easy mode shows the word.
#include "core/ProgresoLetras.h"
#include "didactic/DidacticGameFixture.h"

#include "core/LetterManager.h"
#include "didactic/card/TarjetaIniciales.h"
#include "didactic/initials/BotonFacilIniciales.h"
#include "didactic/initials/InicialesManager.h"
#include "didactic/initials/OpcionIniciales.h"
#include "didactic/initials/OpcionesIniciales.h"
#include "engine/core/Unicode.h"

using namespace engine;

namespace {

// Plays the initials game by touching its two buttons and reading the manager's state. Play opens
// the scene and takes the new manager, WaitForRound moves time on until a round can be answered,
// and Answer touches the right or the wrong button. The words differ from round to round, so tests
// look at respuestaCorrecta before choosing and never count on a given word. Each Play loads the
// scene again, and a manager taken before it must not be used afterwards.
class InicialesTest : public test::DidacticGameFixture {
protected:
    void Play(const std::string& letra, const char* idioma = "es", bool zona = false)
    {
        Open(Escenas::Iniciales, letra, idioma, zona);
        manager = InicialesManager::Instance();
        ASSERT_NE(manager, nullptr);
        Step(2); // the game's first frame
    }
    // Until the buttons of the next round have risen and wait for an answer.
    void WaitForRound()
    {
        ASSERT_TRUE(StepUntil(
            [&] {
                auto* panel = manager->opcionesLetra.Get();
                // A round adds its entry to rondasCoinciden when its word is chosen, while ronda
                // counts the answered ones: one entry with ronda 0 means that the first round is
                // open. The panel is up when its height reaches 0.
                return int(manager->rondasCoinciden.size()) == manager->ronda + 1 && !manager->Respondida() && panel &&
                       panel->transform()->position().y > -0.01f;
            },
            12))
            << "no round to answer";
    }
    // Index 0 is the left button, for a word that matches the letter; index 1 is the right one.
    OpcionIniciales* Button(bool izquierdo) { return manager->opcionesLetra->opciones[izquierdo ? 0 : 1].Get(); }
    // Taps the button of the right (or the wrong) answer.
    void Answer(bool bien)
    {
        WaitForRound();
        // With a word of another letter respuestaCorrecta is false: a right answer compares false
        // with true and takes the right button, a wrong one compares false with false and takes
        // the left.
        Tap(Button(manager->respuestaCorrecta == bien)->gameObject());
        ASSERT_TRUE(manager->Respondida());
        ASSERT_EQ(manager->rondaAcertada, bien);
    }

    InicialesManager* manager = nullptr;
};

TEST_F(InicialesTest, FourRightAnswersWinWithFourGreenMarksAndGoOnToTheRun)
{
    Play("M");
    for (int i = 0; i < 4; ++i)
        Answer(true);
    Advance(3.2); // the last explanation
    EXPECT_EQ(manager->ronda, 4);
    EXPECT_EQ(Marks(), "GGGG");
    ASSERT_EQ(manager->rondasCoinciden.size(), 4u);
    int coinciden = 0;
    for (bool c : manager->rondasCoinciden)
        coinciden += c;
    EXPECT_GE(coinciden, 2) << "two rounds are fixed to a matching word";
    EXPECT_LE(coinciden, 3) << "one round is fixed to a word of another letter";
    // Waits for any other scene, so that a wrong destination is named by the check that follows.
    ASSERT_TRUE(StepUntil([] { return SceneManager::ActiveSceneName() != Escenas::Iniciales; }, 10));
    EXPECT_EQ(SceneManager::ActiveSceneName(), Escenas::Gameplay);
    EXPECT_TRUE(Sent("scene_eligeLetra"));
    EXPECT_TRUE(Sent("event_eligeLetra_completado"));
}

TEST_F(InicialesTest, AMistakeCostsARoundAndYellowsTheNextMarkOnly)
{
    DatosJuego::SetEstrellas(5);
    Play("p", "es", true);
    // The answers run wrong, right, right, wrong, wrong, right, right. Each right answer takes a
    // mark, yellow if a mistake came since the last one, so two mistakes in a row still cost one
    // yellow: YGYG.
    Answer(false);
    EXPECT_EQ(Marks(), "WWWW") << "a wrong answer gives no mark";
    EXPECT_EQ(manager->rondasAcertadas, 0);
    Answer(true);
    EXPECT_EQ(Marks(), "YWWW");
    Answer(true);
    Answer(false);
    Answer(false);
    Answer(true);
    Answer(true);
    Advance(3.2);
    EXPECT_EQ(Marks(), "YGYG");
    // Three wrong and four right answers; wrong ones are counted as rounds too.
    EXPECT_EQ(manager->ronda, 7);
    auto progreso = ProgresoLetras::Leer();
    ASSERT_EQ(progreso.size(), 1u);
    EXPECT_EQ(progreso[0].ejercicios, 1);
    EXPECT_EQ(progreso[0].fallos, 3) << "the parents' page counts every wrong answer";
    ASSERT_TRUE(StepUntil([] { return SceneManager::ActiveSceneName() == Escenas::Menu; }, 10));
    EXPECT_EQ(DatosJuego::Estrellas(), 7) << "a win in the didactic zone earns two stars";
}

TEST_F(InicialesTest, WhicheverButtonIsTouchedOnlyTheWrongAnswerFalls)
{
    Play("s");
    for (bool tocarIzquierdo : {true, false}) {
        WaitForRound();
        const bool coincide = manager->respuestaCorrecta;
        Tap(Button(tocarIzquierdo)->gameObject());
        // Time for the thrown button to be clearly away from its place.
        Advance(0.6);
        const float izquierdo = Button(true)->transform()->localPosition().y;
        const float derecho = Button(false)->transform()->localPosition().y;
        // The button of the right answer stays; the other one is thrown.
        EXPECT_NE(izquierdo == -3.25f, !coincide) << "round " << manager->ronda;
        // The buttons rest at exactly -3.25. EXPECT_NE between two bools asks for opposites: with
        // a matching word the right button must have left that height, with any other word it must
        // still be there.
        EXPECT_NE(derecho == -3.25f, coincide) << "round " << manager->ronda;
    }
}

TEST_F(InicialesTest, AWordOfAnotherLetterPutsItsOwnFirstLetterOnTheRightWithoutAccentInTheGamesCase)
{
    // Played until a round shows a word of another letter.
    for (const char* letra : {"m", "M"}) {
        SCOPED_TRACE(letra);
        Play(letra);
        // One of the first four rounds is fixed to a word of another letter, so the limit of eight
        // is ample.
        for (int i = 0; i < 8; ++i) {
            WaitForRound();
            if (!manager->respuestaCorrecta)
                break;
            // The word matches here, so the left button is the right answer and the game goes on.
            Tap(Button(true)->gameObject());
        }
        ASSERT_FALSE(manager->respuestaCorrecta);
        // Accents are taken off first, so a word starting with "á" is expected to offer a plain
        // "a".
        std::string palabra = LocalizationManager::RemoveDiacritics(manager->nombreLocalizado);
        std::string primera = Unicode::CodePoints(palabra)[0];
        // The offered letter follows the case of the letter being played and not that of the word.
        std::string esperada = std::string(letra) == "M" ? Unicode::ToUpper(primera) : Unicode::ToLower(primera);
        EXPECT_EQ(Button(false)->Letra(), esperada) << manager->nombreLocalizado;
        EXPECT_EQ(Button(true)->Letra(), letra);
        Tap(Button(false)->gameObject());
        EXPECT_TRUE(manager->rondaAcertada);
        // The explanation is looked for one frame after the touch.
        Step();
        EXPECT_NE(VoiceManager::lastSpoken().find(LetterManager::GetLetterPronunciation(primera)), std::string::npos)
            << VoiceManager::lastSpoken();
    }
}

TEST_F(InicialesTest, ADigitAsksForApplesTwiceShowsAnotherNumberAndHasNoEasyMode)
{
    Play("3");
    EXPECT_EQ(manager->TextoTitulo->text(), "¿Cuántas manzanas hay?");
    for (int i = 0; i < 4; ++i) {
        WaitForRound();
        // For digits letraCorrecta holds the number of apples in the picture, which need not be
        // the digit asked for.
        EXPECT_EQ(TarjetaIniciales::Instance()->Muestra->sprite(), "apples:" + manager->letraCorrecta);
        // Only a round with another number ties the right button to the count: it must then show
        // how many apples there are.
        EXPECT_EQ(Button(false)->Letra(), manager->respuestaCorrecta ? Button(false)->Letra() : manager->letraCorrecta);
        EXPECT_NE(Button(false)->Letra(), "3");
        Tap(Button(manager->respuestaCorrecta)->gameObject());
    }
    int otras = 0;
    for (bool c : manager->rondasCoinciden)
        otras += !c;
    // Words have one or two such rounds in four; digits have exactly two.
    EXPECT_EQ(otras, 2);
    EXPECT_FALSE(manager->botonFacilIniciales->gameObject()->activeSelf());
    EXPECT_EQ(scene().Find("BotonLeer"), nullptr) << "the card would say the number to count";
    EXPECT_EQ(Marks(), "GGGG");
}

TEST_F(InicialesTest, RussianLettersAreAskedInCyrillic)
{
    Play("м", "ru");
    EXPECT_EQ(manager->TextoTitulo->text(), "Первая буква слова...");
    for (int i = 0; i < 4; ++i) {
        WaitForRound();
        const std::string& palabra = manager->nombreLocalizado;
        ASSERT_FALSE(palabra.empty());
        // Compared by code point, since a Cyrillic letter takes two bytes in UTF-8 and the first
        // byte alone would not tell.
        EXPECT_EQ(Unicode::CodePoints(palabra)[0] == "м", manager->respuestaCorrecta) << palabra;
        Tap(Button(manager->respuestaCorrecta)->gameObject());
    }
    EXPECT_EQ(Marks(), "GGGG");
}

TEST_F(InicialesTest, ALetterWordsRarelyBeginWithIsAskedAsContained)
{
    // Language and images are set before Play because the letter to play is taken from the list of
    // rare initials; Play then sets them again.
    LocalizationManager::SetLanguage("es");
    ImagesManager::Initialize(true);
    ASSERT_FALSE(ImagesManager::RareInitials().empty()) << "Spanish has rare initials";
    const std::string rara = ImagesManager::RareInitials().front();
    Play(rara);
    EXPECT_TRUE(manager->jugandoContiene);
    EXPECT_EQ(manager->TextoTitulo->text(), "¿Contiene la letra " + rara + "?");
    bool vistaOtra = false, vistaPropia = false;
    // Goes on until both a word with the letter and one without it have been seen, as their order
    // is not fixed.
    for (int i = 0; i < 8 && !(vistaOtra && vistaPropia); ++i) {
        WaitForRound();
        // Without accents and in lower case, so that a plain search finds the letter anywhere in
        // the word.
        std::string palabra = Unicode::ToLower(LocalizationManager::RemoveDiacritics(manager->nombreLocalizado));
        const bool coincide = manager->respuestaCorrecta;
        EXPECT_EQ(palabra.find(rara) != std::string::npos, coincide) << palabra;
        if (coincide) {
            EXPECT_EQ(palabra.find(Button(false)->Letra()), std::string::npos) << "the other letter is not in " << palabra;
        }
        Tap(Button(coincide)->gameObject());
        Step();
        const std::string dicho = VoiceManager::lastSpoken();
        EXPECT_NE(dicho.find(coincide ? "contiene la letra" : "no contiene la letra"), std::string::npos) << dicho;
        if (coincide) {
            // "no contiene la letra" also holds "contiene la letra", so the search above cannot
            // tell the two apart when the word matches.
            EXPECT_EQ(dicho.find("no contiene"), std::string::npos) << dicho;
        }
        (coincide ? vistaPropia : vistaOtra) = true;
    }
    EXPECT_TRUE(vistaOtra && vistaPropia);
}

TEST_F(InicialesTest, TouchingTheCardReadsItsWord)
{
    Play("t");
    WaitForRound();
    // Makes something else the last thing spoken, so the word found later can only come from
    // touching the card.
    Tap(scene().Find("BotonLeerInstrucciones"));
    ASSERT_NE(VoiceManager::lastSpoken(), manager->nombreLocalizado);
    Tap(TarjetaIniciales::Instance()->gameObject());
    EXPECT_EQ(VoiceManager::lastSpoken(), manager->nombreLocalizado);
    // Reading the word is not an answer, and the round stays open.
    EXPECT_FALSE(manager->Respondida());
}

TEST_F(InicialesTest, EasyModeShowsTheWordFromTheStartAndIsRemembered)
{
    // The mode is saved between games, so it is switched off before the scene reads it.
    DatosJuego::SetModoFacilInicialesActivado(false);
    Play("l");
    WaitForRound();
    auto* tarjeta = TarjetaIniciales::Instance();
    EXPECT_FALSE(tarjeta->NombreVisible());
    auto* boton = manager->botonFacilIniciales.Get();
    // The easy-mode button slides into place after the round opens; a touch has to wait until it
    // is there.
    ASSERT_TRUE(StepUntil([&] { return boton->transform()->localPosition().y < -2.7f; }, 2));
    Tap(boton->gameObject());
    EXPECT_TRUE(DatosJuego::ModoFacilInicialesActivado());
    EXPECT_TRUE(tarjeta->NombreVisible());
    EXPECT_TRUE(boton->CheckVisible());
    Tap(Button(manager->respuestaCorrecta)->gameObject());
    // A second touch would normally act on the mode again, but the round has just been answered.
    Tap(boton->gameObject());
    EXPECT_TRUE(DatosJuego::ModoFacilInicialesActivado()) << "ignored once the round is answered";
    WaitForRound();
    EXPECT_TRUE(TarjetaIniciales::Instance()->NombreVisible()) << "the next card shows its word at once";
}

// The same game with drawing switched on, which the pictures need; the flag has to be set before
// the inherited SetUp.
class InicialesPageTest : public InicialesTest {
protected:
    void SetUp() override
    {
        withRenderer = true;
        InicialesTest::SetUp();
    }
};

// Screens for a person to look at: a round waiting for its answer, and one answered.
TEST_F(InicialesPageTest, Pages)
{
    struct Case {
        const char* letra;
        const char* idioma;
    } cases[] = {{"M", "es"}, {"b", "de"}, {"м", "ru"}, {"4", "es"}, {"y", "es"}};
    for (auto& c : cases) {
        Play(c.letra, c.idioma);
        WaitForRound();
        // The name holds the language and the kind of question but not the letter, so two rows
        // alike in both would write over each other's pictures.
        const std::string nombre = std::string("iniciales-") + c.idioma + "-" + (GameManager::IsANumber(c.letra) ? "digito" : manager->jugandoContiene ? "contiene" : "pregunta");
        Shot(nombre);
        Tap(Button(manager->respuestaCorrecta)->gameObject());
        // Leaves time for the answer to be shown before the second picture.
        Advance(1.2);
        Shot(nombre + "-respuesta");
    }
}

} // namespace
