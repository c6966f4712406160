// Abracadino — the word-building game played through the real "Ordenar" scene with scripted
// drags: every tile on its slot wins, a wrong slot shakes the tile back, a drop elsewhere flies it
// back, repeated and accented letters find their slots, digits build their number words.
#include "didactic/DidacticGameFixture.h"

#include <cmath>

#include "didactic/card/TarjetaIniciales.h"
#include "didactic/wordbuild/BotonFacilOrdenar.h"
#include "didactic/wordbuild/HuecoLetra.h"
#include "didactic/wordbuild/LetraMovil.h"
#include "didactic/wordbuild/OrdenarManager.h"
#include "engine/core/Unicode.h"

using namespace engine;

namespace {

// Plays the word game by touch and reads the outcome from the manager, its tiles and its slots.
// Play comes first, since it sets the manager pointer that the other helpers read; Lay may then
// replace the drawn word with a known one. Drag moves one tile, OpenSlotFor finds a free slot by
// letter, and BuildWord combines them to finish a word from whatever state it is in. Tile k and
// slot k hold the same letter of the word, but the row of tiles need not rest in that order.
class OrdenarTest : public test::DidacticGameFixture {
protected:
    void Play(const std::string& letra, const char* idioma = "es", bool zona = false)
    {
        // The manager is fetched again after each Open, because Pages plays several scenes in one
        // test.
        Open(Escenas::Ordenar, letra, idioma, zona);
        manager = OrdenarManager::Instance();
        ASSERT_NE(manager, nullptr);
        WaitForTiles();
    }
    void WaitForTiles()
    {
        ASSERT_TRUE(StepUntil(
            [&] {
                // With no letters yet the loop below would have nothing to reject and would report
                // a ready board.
                if (manager->numeroLetras == 0)
                    return false;
                // A tile counts as ready when it can be dragged or already sits on its slot.
                for (int k = 0; k < manager->numeroLetras; ++k)
                    if (!Tile(k)->active && !Tile(k)->placed())
                        return false;
                return true;
            },
            8))
            << "no tiles to drag";
    }
    LetraMovil* Tile(int k) { return manager->letrasMoviles[size_t(k)].Get(); }
    HuecoLetra* Slot(int k) { return manager->huecosLetra[size_t(k)].Get(); }
    // Finger down on the tile, along to the point, up; then the flight.
    void Drag(LetraMovil* tile, Vec2 to, bool wait = true)
    {
        // The start is read once, before the touch, because the tile's own centre changes as it
        // follows the finger.
        Vec2 from = Centre(tile->gameObject());
        TouchBegin(Screen(from));
        Step();
        // Eight equal moves, each with its own step; from x 0 to x 4 the finger advances 0.5 at a
        // time and reaches the target before it lifts.
        for (int i = 1; i <= 8; ++i) {
            TouchMove(Screen(from + (to - from) * (float(i) / 8)));
            Step();
        }
        TouchEnd(Screen(to));
        Step();
        // Passing false leaves the flight running, so a test can look at it midway or start the
        // next drag at once.
        if (wait)
            Advance(1.0);
    }
    // Returns the first unsolved slot, by index, whose letter matches exactly, or null when there
    // is none. In "casa", once slot 1 is solved, "a" gives slot 3; "o" does not match "ó".
    HuecoLetra* OpenSlotFor(const std::string& letra)
    {
        for (int k = 0; k < manager->numeroLetras; ++k)
            if (!Slot(k)->solved && Slot(k)->Letter() == letra)
                return Slot(k);
        return nullptr;
    }
    // Skips placed tiles, so it can also finish a half-built word. The slot is looked up anew for
    // each tile and the drags do not wait, so a slot has to be marked solved by the step after the
    // release, or a repeated letter would be sent to the same slot twice.
    void BuildWord()
    {
        for (int k = 0; k < manager->numeroLetras; ++k) {
            if (Tile(k)->placed())
                continue;
            auto* slot = OpenSlotFor(Tile(k)->Letter());
            ASSERT_NE(slot, nullptr) << Tile(k)->Letter();
            Drag(Tile(k), Centre(slot->gameObject()), false);
        }
        Advance(1.0);
    }
    // Lays out a given word on the scene's pieces, as the game does with the word it draws.
    void Lay(const std::string& palabra)
    {
        manager->CrearPiezas(palabra);
        manager->letrasColocadas = 0;
        WaitForTiles();
    }
    // Joins the letters of the slots, not of the tiles, so it gives the target word even before
    // anything is placed.
    std::string Word() const
    {
        std::string w;
        for (int k = 0; k < manager->numeroLetras; ++k)
            w += manager->huecosLetra[size_t(k)]->Letter();
        return w;
    }

    OrdenarManager* manager = nullptr;
};

TEST_F(OrdenarTest, EveryTileOnItsSlotReadsTheWordShowsItAndGoesOnToTheRun)
{
    Play("M");
    const std::string palabra = Word();
    EXPECT_EQ(palabra, Unicode::ToUpper(manager->nombreOriginal)) << "a capital builds the word in capitals";
    EXPECT_EQ(Unicode::CodePoints(palabra)[0], "M");
    // Counted in code points, since an accented letter takes more than one byte in UTF-8.
    const size_t n = Unicode::CodePoints(palabra).size();
    EXPECT_GE(n, 3u);
    EXPECT_LE(n, 6u);
    EXPECT_FALSE(TarjetaIniciales::Instance()->NombreVisible());
    BuildWord();
    EXPECT_EQ(manager->letrasColocadas, int(n));
    // One finished word turns the first of the four marks and no other.
    EXPECT_EQ(Marks(), "GWWW");
    EXPECT_TRUE(TarjetaIniciales::Instance()->NombreVisible());
    EXPECT_EQ(VoiceManager::lastSpoken(), manager->nombreOriginal);
    // Waits for any change of scene, so a wrong destination shows up as a mismatch below rather
    // than as a timeout.
    ASSERT_TRUE(StepUntil([] { return SceneManager::ActiveSceneName() != Escenas::Ordenar; }, 10));
    EXPECT_EQ(SceneManager::ActiveSceneName(), Escenas::Gameplay);
    EXPECT_TRUE(Sent("scene_formaPalabras"));
    EXPECT_TRUE(Sent("event_formaPalabras_completado"));
}

TEST_F(OrdenarTest, AWrongSlotShakesTheTileBackAndADropElsewhereFliesItBackSilently)
{
    Play("p", "es", true);
    Lay("pato");
    auto* tile = Tile(0); // "p"
    // Taken once the tiles are ready, as the place each refused drop must return to.
    const Vec3 reposo = tile->transform()->position();
    // On the slot of "t": refused, shaken, back at rest and active again.
    Drag(tile, Centre(Slot(2)->gameObject()), false);
    EXPECT_FALSE(tile->active);
    // Samples the tile in the middle of the shake; the absolute value accepts a tilt to either
    // side.
    Advance(0.06);
    EXPECT_GT(std::abs(tile->transform()->localEulerAngles().z), 1.0f) << "it shakes";
    // While it shakes and flies back it cannot be picked up.
    TapWorld(Centre(tile->gameObject()));
    EXPECT_FALSE(tile->dragging);
    Advance(1.0);
    EXPECT_TRUE(tile->active);
    EXPECT_LT(Vec3::Distance(tile->transform()->position(), reposo), 0.01f);
    EXPECT_EQ(manager->letrasColocadas, 0);
    EXPECT_EQ(manager->fallos, 1) << "the parents' page counts a wrong slot";
    // On the empty sky: straight back.
    Drag(tile, {-6.5f, 1.5f});
    EXPECT_TRUE(tile->active);
    EXPECT_LT(Vec3::Distance(tile->transform()->position(), reposo), 0.01f);
    // On its own slot, then another tile on that filled slot: it flies back.
    Drag(tile, Centre(Slot(0)->gameObject()));
    EXPECT_TRUE(tile->placed());
    EXPECT_EQ(manager->letrasColocadas, 1);
    Drag(Tile(1), Centre(Slot(0)->gameObject()));
    EXPECT_FALSE(Tile(1)->placed());
    EXPECT_TRUE(Tile(1)->active);
    // The "p" is already placed, so this drags the remaining "a", "t" and "o". The game was opened
    // with zona set, and so it ends in the menu.
    BuildWord();
    ASSERT_TRUE(StepUntil([] { return SceneManager::ActiveSceneName() == Escenas::Menu; }, 10));
}

// In "casa" the letter "a" stands at 1 and 3. Crossing the two tiles shows that a slot is matched
// by letter and not by the tile's index.
TEST_F(OrdenarTest, EitherCopyOfARepeatedLetterFitsEitherOfItsSlots)
{
    Play("c");
    Lay("casa");
    // The second "a" tile onto the first "a" slot, then the first tile onto the second slot.
    Drag(Tile(3), Centre(Slot(1)->gameObject()));
    EXPECT_TRUE(Tile(3)->placed());
    EXPECT_TRUE(Slot(1)->solved);
    Drag(Tile(1), Centre(Slot(3)->gameObject()));
    EXPECT_TRUE(Tile(1)->placed());
    EXPECT_EQ(manager->letrasColocadas, 2);
}

TEST_F(OrdenarTest, AnAccentedTileOnItsPlainLetterGoesToItsOwnSlot)
{
    // In "corazón" the plain "o" is letter 1 and "ó" is letter 5. The drop on slot 1 is accepted,
    // but slot 5 is the one filled, which leaves slot 1 free for the plain tile.
    Play("c");
    Lay("corazón");
    ASSERT_EQ(Tile(5)->Letter(), "ó");
    Drag(Tile(5), Centre(Slot(1)->gameObject()));
    EXPECT_TRUE(Tile(5)->placed());
    EXPECT_TRUE(Slot(5)->solved) << "its own accented slot";
    EXPECT_FALSE(Slot(1)->solved);
    EXPECT_LT(Vec3::Distance(Tile(5)->transform()->position(), Slot(5)->transform()->position()), 0.01f);
    Drag(Tile(1), Centre(Slot(1)->gameObject()));
    EXPECT_TRUE(Slot(1)->solved);
}

TEST_F(OrdenarTest, RowsAreCentredAndSpacedByTheWordsLengthAndAccentedCapitalsAreSmaller)
{
    Play("P");
    Lay("PERRO");
    for (int k = 0; k < 5; ++k) {
        // Five slots centred on zero: -2.87, -1.435, 0, 1.435 and 2.87.
        EXPECT_NEAR(Slot(k)->RestPosition().x, (k - 2) * 1.435f, 1e-4f);
        EXPECT_NEAR(Slot(k)->transform()->localScale().x, 0.315f, 1e-4f);
    }
    std::vector<float> xs;
    for (int k = 0; k < 5; ++k)
        xs.push_back(Tile(k)->RestPosition().x);
    // The tiles do not rest in the order of the word, so their places are sorted before being
    // compared with -4.2, -2.1, 0, 2.1 and 4.2.
    std::sort(xs.begin(), xs.end());
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(xs[size_t(k)], (k - 2) * 2.1f, 1e-4f);
    Lay("ÁRBOL");
    auto size = [](LetraMovil* t) { return t->gameObject()->GetComponentInChildren<TextRenderer>()->fontSize; };
    EXPECT_NEAR(size(Tile(0)), 0.7f * size(Tile(1)), 1e-4f);
}

TEST_F(OrdenarTest, ADigitBuildsItsNumberWordEvenSevenLettersLong)
{
    Play("4", "it");
    EXPECT_EQ(manager->nombreOriginal, "quattro");
    EXPECT_EQ(manager->numeroLetras, 7);
    EXPECT_EQ(TarjetaIniciales::Instance()->Muestra->sprite(), "apples:4");
    // Seven letters is one more than the longest word the first test allows, so the width of the
    // row is checked too.
    for (int k = 0; k < 7; ++k)
        EXPECT_LT(std::abs(Tile(k)->transform()->position().x), 8.2f) << "every tile in view";
    BuildWord();
    EXPECT_EQ(Marks(), "GWWW");
    EXPECT_EQ(OrdenarManager::ConvertDigitToLetters("0"), "");
}

TEST_F(OrdenarTest, RussianWordsAreBuiltInCyrillic)
{
    Play("м", "ru");
    const auto letras = Unicode::CodePoints(Word());
    EXPECT_EQ(letras[0], "м");
    BuildWord();
    EXPECT_EQ(Marks(), "GWWW");
}

TEST_F(OrdenarTest, EasyModeShowsEverySlotsLetterAtOnceAndIsRemembered)
{
    // The setting is saved, so it is switched off before the scene opens to start with the letters
    // hidden.
    DatosJuego::SetModoFacilOrdenarActivado(false);
    Play("s");
    for (int k = 0; k < manager->numeroLetras; ++k)
        EXPECT_FALSE(Slot(k)->EasyModeLetterVisible());
    auto* boton = manager->botonFacilOrdenar.Get();
    // The button has to come down below -2.85 before it is tapped.
    ASSERT_TRUE(StepUntil([&] { return boton->transform()->localPosition().y < -2.85f; }, 2));
    Tap(boton->gameObject());
    EXPECT_TRUE(DatosJuego::ModoFacilOrdenarActivado());
    EXPECT_TRUE(boton->CheckVisible());
    for (int k = 0; k < manager->numeroLetras; ++k)
        EXPECT_TRUE(Slot(k)->EasyModeLetterVisible());
}

class OrdenarPageTest : public OrdenarTest {
protected:
    void SetUp() override
    {
        withRenderer = true;
        OrdenarTest::SetUp();
    }
};

// Takes two shots per case, one with a tile held and one with the word complete; apart from the
// helpers' own checks it asserts nothing about the result.
TEST_F(OrdenarPageTest, Pages)
{
    struct Case {
        const char* letra;
        const char* idioma;
        bool ligada;
    } cases[] = {{"m", "es", false}, {"B", "de", false}, {"Л", "ru", false}, {"7", "es", false}, {"r", "es", true}};
    for (auto& c : cases) {
        DatosJuego::SetLetraLigada(c.ligada);
        Play(c.letra, c.idioma);
        // The suffixes keep the three Spanish cases apart: "ordenar-es", "ordenar-es-digito" and
        // "ordenar-es-ligada".
        const std::string nombre = std::string("ordenar-") + c.idioma + (GameManager::IsANumber(c.letra) ? "-digito" : "") +
                                   (c.ligada ? "-ligada" : "");
        // One tile in place, one held half way to its slot.
        Drag(Tile(0), Centre(OpenSlotFor(Tile(0)->Letter())->gameObject()));
        auto* slot = OpenSlotFor(Tile(1)->Letter());
        Vec2 from = Centre(Tile(1)->gameObject()), to = Centre(slot->gameObject());
        TouchBegin(Screen(from));
        Step();
        // Stops after five of the eight moves with the finger still down, so the shot shows the
        // tile at 5/8 of its way.
        for (int i = 1; i <= 5; ++i) {
            TouchMove(Screen(from + (to - from) * (float(i) / 8)));
            Step();
        }
        Shot(nombre);
        TouchEnd(Screen(to));
        Step();
        BuildWord();
        Advance(1.0);
        Shot(nombre + "-hecha");
    }
}

} // namespace
