// Abracadino — the picture card: its word and highlight, its slides and its read-aloud button.
#include "support/EngineFixture.h"

#include "core/VoiceManager.h"
#include "didactic/card/BotonLeer.h"
#include "didactic/card/TarjetaIniciales.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"

using namespace engine;

namespace {

// Checks a picture card built by hand from its component, a picture and a text, without loading a
// game scene. SetUp rests the card at (3, 1) and runs one frame, after which it waits out of view
// to the left. Mostrar brings it in, Ocultar sends it out to the right, and the tests move time
// forward to look at it on the way. The camera is there so that world taps can be turned into
// touches.
class CardTest : public test::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        scene().CreateObject("Main Camera")->AddComponent<Camera>();
        auto* go = scene().CreateObject("Tarjeta");
        // This is the resting place the slides are measured from; it is set before the card's
        // first frame moves it away.
        go->transform()->SetLocalPosition({3, 1, 0});
        tarjeta = go->AddComponent<TarjetaIniciales>();
        tarjeta->Muestra = scene().CreateObject("Muestra", go->transform())->AddComponent<SpriteRenderer>("emoji:🍅");
        tarjeta->NombreMuestra = scene().CreateObject("Nombre", go->transform())->AddComponent<TextRenderer>("");
        Step();
    }
    TarjetaIniciales* tarjeta = nullptr;
};

} // namespace

TEST_F(CardTest, TheHighlightColoursExactlyOneCharacter)
{
    const Color rojo{1, 0, 0, 1};
    // With contiene only the first match is coloured, so "casa" with "A" marks one of its two.
    // Without it the first letter is coloured whatever letra says, unless letra is empty. Ñ, Ú and
    // Ж count as one character although they take two bytes.
    struct Case {
        const char* palabra;
        bool mayusculas;
        const char* letra;
        bool contiene;
        const char* shown;
    } cases[] = {
        {"casa", true, "A", true, "C<color=#FF0000>A</color>SA"},
        {"casa", false, "m", false, "<color=#FF0000>c</color>asa"},
        {"casa", false, "", false, "casa"},
        {"casa", false, "z", true, "casa"},
        {"ñandú", true, "Ú", true, "ÑAND<color=#FF0000>Ú</color>"},
        {"ёжик", true, "Ж", true, "Ё<color=#FF0000>Ж</color>ИК"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.palabra);
        tarjeta->MostrarConLetraHighlight("emoji:🏠", c.palabra, c.mayusculas, c.letra, rojo, c.contiene);
        EXPECT_EQ(tarjeta->NombreMuestra->text(), c.shown);
        // The original keeps its own case even when the card shows "CASA"; the read button relies
        // on that.
        EXPECT_EQ(tarjeta->NombreOriginal, c.palabra);
        EXPECT_FALSE(tarjeta->NombreVisible());
    }
    // Each channel is scaled to 255 and written as two hex digits: 0.9216 gives 235, EB, and
    // 0.0157 gives 4, padded to 04. Alpha is left out.
    EXPECT_EQ(TarjetaIniciales::EtiquetaColor({1, 0.92156863f, 0.015686275f, 1}), "<color=#FFEB04>");
}

TEST_F(CardTest, TheCardSlidesInFromTheLeftAndOutToTheRightAndCanBeReshownMidway)
{
    EXPECT_NEAR(tarjeta->transform()->position().x, 3 - 20, 1e-4) << "waits out of view";
    tarjeta->Mostrar("emoji:🍅", "tomate", false);
    Step();
    EXPECT_LT(tarjeta->transform()->position().x, 3);
    EXPECT_LT(tarjeta->transform()->localEulerAngles().z, 0) << "tilted on the way in";
    Advance(0.8);
    EXPECT_NEAR(tarjeta->transform()->position().x, 3, 1e-4);
    EXPECT_NEAR(tarjeta->transform()->localEulerAngles().z, 0, 1e-4);
    tarjeta->SetNombreVisible(true);
    tarjeta->Ocultar();
    // Short enough to catch the card on its way out, already right of 3 and with its word hidden.
    Advance(0.3);
    EXPECT_GT(tarjeta->transform()->position().x, 3);
    EXPECT_FALSE(tarjeta->NombreVisible());
    tarjeta->Mostrar("emoji:🍅", "tomate", false);
    Step();
    // The card was right of 3 a frame ago, so being left of -7 means it jumped back to the start
    // of the slide.
    EXPECT_LT(tarjeta->transform()->position().x, 3 - 10) << "a new show starts again from the left";
}

TEST_F(CardTest, TheReadButtonSpeaksTheWordOnceInThreeSeconds)
{
    scene().CreateObject("VoiceManager")->AddComponent<VoiceManager>();
    // A child with no offset of its own, so it travels with the card and can be tapped at (3, 1)
    // only once the card has arrived.
    auto* boton = scene().CreateObject("BotonLeer", tarjeta->transform());
    boton->AddComponent<CircleCollider2D>(0.5f);
    boton->AddComponent<BotonLeer>();
    Step();
    tarjeta->Mostrar("emoji:🍅", "tomate", true);
    Advance(1);
    // Drops what was logged while the card came in, so that the counts cover the taps alone.
    log.Clear();
    TapWorld({3, 1});
    TapWorld({3, 1});
    EXPECT_EQ(log.Count("Diría: tomate"), 1) << "the word as given, not upper-cased";
    // Just past the three seconds during which a second tap is ignored.
    Advance(3.1);
    TapWorld({3, 1});
    EXPECT_EQ(log.Count("Diría: tomate"), 2);
}
