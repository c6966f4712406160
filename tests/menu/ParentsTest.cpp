// Abracadino — the parents' tab played by taps: the letter style and the writing hand saved and
// followed by the game, the Russian print-only offer, the logo per language, the halo at rest and
// the credits' way home.
#include "menu/ParentsMenuFixture.h"

#include "didactic/tracing/CaligrafiaManager.h"
#include "engine/render/TextRenderer.h"
#include "menu/settings/BotonMano.h"
#include "menu/settings/BotonTipoLetra.h"
#include "menu/settings/Decoraciones.h"
#include "menu/wheel/LetraRotativo.h"

using namespace engine;

namespace {

class ParentsTest : public test::ParentsMenuFixture {
protected:
    template <class B>
    B* Boton(std::string_view nombre)
    {
        // Null both when the object is not found and when it lacks the component. Callers here use
        // the result unchecked, so they ask only for buttons the tab is showing.
        auto* go = SceneManager::Find(nombre);
        return go ? go->GetComponent<B>() : nullptr;
    }
    float EscalaFondo(std::string_view nombre)
    {
        // Nothing is checked on the way: the button and its "Fondo" child must exist, or the test
        // crashes.
        return SceneManager::Find(nombre)->transform()->Find("Fondo")->localScale().x;
    }
    bool Marcado(std::string_view nombre)
    {
        // Reads the mark's own switch, which says whether the button is chosen even if a parent is
        // hidden.
        return SceneManager::Find(nombre)->transform()->Find("Fondo/Marca")->gameObject()->activeSelf();
    }
    // The font of the wheel's letters in the house, as the child sees them.
    std::string FuenteRueda()
    {
        // Without a wheel in the scene the font comes back empty, which equals no real font name.
        auto* l = SceneManager::FindObjectOfType<LetraRotativo>();
        return l ? l->gameObject()->GetComponent<TextRenderer>()->font() : "";
    }
};

} // namespace

TEST_F(ParentsTest, TheLetterStyleIsSavedShownAndFollowedByTheWheel)
{
    // SetUp cleared the settings and set Spanish, so this is the default and not a choice left by
    // another test.
    ASSERT_TRUE(DatosJuego::LetraLigada()) << "Spanish starts joined-up";
    auto* m = Arrancar();
    Pestana(m, Comandos::ZonaPadres);
    EXPECT_FLOAT_EQ(EscalaFondo("BotonLigada"), 1.25f);
    EXPECT_TRUE(Marcado("BotonLigada"));
    EXPECT_FLOAT_EQ(EscalaFondo("BotonImprenta"), 1);
    EXPECT_FALSE(Marcado("BotonImprenta"));

    Tocar("BotonImprenta");
    EXPECT_FALSE(DatosJuego::LetraLigada());
    EXPECT_TRUE(Enviado("zonaPadres_letraImprenta"));
    EXPECT_FLOAT_EQ(EscalaFondo("BotonImprenta"), 1.25f);
    EXPECT_TRUE(Marcado("BotonImprenta"));
    EXPECT_FLOAT_EQ(EscalaFondo("BotonLigada"), 1);
    EXPECT_FALSE(Marcado("BotonLigada"));
    // Again: nothing grows further.
    Tocar("BotonImprenta");
    // Growing from the present size instead of the resting one would give 1.25 × 1.25 = 1.5625
    // here.
    EXPECT_FLOAT_EQ(EscalaFondo("BotonImprenta"), 1.25f);
    // Shown again (story tab, then back): the chosen one is not grown twice.
    m->EntradaMenu(Comandos::ZonaHistoria);
    m->EntradaMenu(Comandos::ZonaPadres);
    EXPECT_FLOAT_EQ(EscalaFondo("BotonImprenta"), 1.25f);

    // The house's wheel now draws print letters; joined-up again after the other button.
    m->EntradaMenu(Comandos::ZonaHistoria);
    // The wheel is looked up only after the house has been entered and given two seconds to
    // settle.
    m->EntradaSeleccion(1);
    Advance(2);
    EXPECT_EQ(FuenteRueda(), "Andika-Bold");
    m->EntradaMenu(Comandos::SeleccionCasa);
    // The title is no longer showing, so Pestana skips the play command and just taps the tab.
    Pestana(m, Comandos::ZonaPadres);
    Tocar("BotonLigada");
    EXPECT_TRUE(DatosJuego::LetraLigada());
    EXPECT_TRUE(Enviado("zonaPadres_letraCursiva"));
    m->EntradaMenu(Comandos::ZonaHistoria);
    m->EntradaSeleccion(1);
    Advance(2);
    EXPECT_NE(FuenteRueda(), "Andika-Bold");
    // The check above would also pass with no wheel at all (an empty font). This one would not:
    // the expected name is the joined-up font, or "?" when the language has none.
    EXPECT_EQ(FuenteRueda(), LocalizationManager::ObtenerFuenteLigada().value_or("?"));

    // A later visit shows the saved choice.
    DatosJuego::SetLetraLigada(false);
    // The last tap chose joined-up and the line above stored print directly, so a lit print button
    // proves that the reloaded menu reads the stored value.
    m = Volver();
    Pestana(m, Comandos::ZonaPadres);
    EXPECT_TRUE(Boton<BotonTipoLetra>("BotonImprenta")->encendido());
    EXPECT_FALSE(Boton<BotonTipoLetra>("BotonLigada")->encendido());
}

TEST_F(ParentsTest, TheWritingHandIsSavedAndKeptAcrossVisits)
{
    // The right hand is the default, so the tap on the left one below is a real change.
    ASSERT_FALSE(DatosJuego::ManoIzquierda());
    auto* m = Arrancar();
    Pestana(m, Comandos::ZonaPadres);
    EXPECT_TRUE(Boton<BotonMano>("BotonManoDerecha")->encendido());
    Tocar("BotonManoIzquierda");
    EXPECT_TRUE(DatosJuego::ManoIzquierda());
    EXPECT_TRUE(Enviado("zonaPadres_manoIzquierda"));
    EXPECT_TRUE(Marcado("BotonManoIzquierda"));
    EXPECT_FALSE(Marcado("BotonManoDerecha"));

    // The tracing game takes the left hand from here.
    m->EntradaMenu(Comandos::ZonaDidactica);
    m->EntradaMenu(Comandos::DidacticoCaligrafia);
    // Two seconds are at most 120 steps; RunUntil fails the test if the scene has not come by
    // then.
    RunUntil("Caligrafia", 2);
    Step(2);
    auto* trazo = SceneManager::FindObjectOfType<CaligrafiaManager>();
    ASSERT_NE(trazo, nullptr);
    EXPECT_TRUE(trazo->ManoIzquierda);

    // The tracing scene took the menu's place, so the manager is taken afresh from Volver and the
    // old pointer is not used again.
    m = Volver();
    Pestana(m, Comandos::ZonaPadres);
    EXPECT_TRUE(Boton<BotonMano>("BotonManoIzquierda")->encendido());
    Tocar("BotonManoDerecha");
    EXPECT_FALSE(DatosJuego::ManoIzquierda());
}

TEST_F(ParentsTest, NothingChangesUnderAnOpenGate)
{
    auto* m = Arrancar();
    Pestana(m, Comandos::ZonaPadres);
    // This button exists because the fixture stored a rating address before the menu loaded;
    // tapping it raises the gate.
    Tocar("BotonValorar");
    Step(2);
    // The permission is negative while the gate waits for an answer. Without this check the
    // refusals below could pass for another reason.
    ASSERT_LT(m->ParentPermission, 0);
    // The gate's veil is over the tab; a touch that reaches a button is refused as well.
    Boton<BotonTipoLetra>("BotonImprenta")->OnTouchUp(true);
    // The handlers are called directly, past the hit test that the veil would win, so the refusal
    // has to come from the buttons themselves. Both values checked next are the defaults.
    Boton<BotonMano>("BotonManoIzquierda")->OnTouchUp(true);
    EXPECT_TRUE(DatosJuego::LetraLigada());
    EXPECT_FALSE(DatosJuego::ManoIzquierda());
    CerrarControl();
    // The fixture's open handler records each address, so an empty list means that closing the
    // gate did not open the store page.
    EXPECT_TRUE(abiertas.empty());
}

TEST_F(ParentsTest, InRussianOnlyPrintIsOfferedEachTimeTheTabIsShown)
{
    auto* m = Arrancar();
    Pestana(m, Comandos::ZonaPadres);
    auto* imprenta = SceneManager::Find("BotonImprenta");
    // Kept as the print button's place beside its partner, to compare with its place alone and
    // again when the pair returns.
    float xPar = imprenta->transform()->localPosition().x;
    ASSERT_TRUE(SceneManager::Find("BotonLigada"));

    // The language is changed from the title, so the selection screen is left first.
    m->EntradaMenu(Comandos::AtrasSeleccion);
    m->EntradaMenu(Comandos::Idioma);
    m->CambiarIdioma("ru");
    // Changing the language alone moves the saved style to print, before the tab is shown.
    EXPECT_FALSE(DatosJuego::LetraLigada());
    Pestana(m, Comandos::ZonaPadres);
    EXPECT_EQ(SceneManager::Find("BotonLigada"), nullptr);
    // Print is the right-hand one of the pair, so moving to the middle lowers its x.
    EXPECT_LT(imprenta->transform()->localPosition().x, xPar) << "the print button stands in the pair's middle";
    EXPECT_TRUE(imprenta->GetComponent<BotonTipoLetra>()->encendido());
    // Shown again: still hidden; back to Spanish, the pair returns.
    m->EntradaMenu(Comandos::ZonaHistoria);
    m->EntradaMenu(Comandos::ZonaPadres);
    EXPECT_EQ(SceneManager::Find("BotonLigada"), nullptr);
    m->EntradaMenu(Comandos::AtrasSeleccion);
    m->EntradaMenu(Comandos::Idioma);
    m->CambiarIdioma("es");
    Pestana(m, Comandos::ZonaPadres);
    EXPECT_NE(SceneManager::Find("BotonLigada"), nullptr);
    // Exact return matters: a shift applied on each showing and never undone would leave the
    // button off its place.
    EXPECT_FLOAT_EQ(imprenta->transform()->localPosition().x, xPar);
}

TEST_F(ParentsTest, TheLogoFollowsTheLanguageAndTheHaloRestsWhenLeftAlone)
{
    auto* m = Arrancar();
    auto* logo = SceneManager::Find("PantallaTitulo")->transform()->Find("Titulo")->gameObject()->GetComponent<TextRenderer>();
    // The letter is looked for between the end of one markup tag and the start of the next, so an
    // A inside a tag does not count.
    EXPECT_NE(logo->text().find(">A<"), std::string::npos);
    m->EntradaMenu(Comandos::Idioma);
    m->CambiarIdioma("ru");
    // The two letters look alike but are different characters: Latin A is U+0041 and Cyrillic А is
    // U+0410, so the search tells them apart.
    EXPECT_NE(logo->text().find(">А<"), std::string::npos) << "Cyrillic A: " << logo->text();
    m->CambiarIdioma("fr");
    EXPECT_NE(logo->text().find(">A<"), std::string::npos);

    auto* halo = SceneManager::Find("HaloPlay");
    ASSERT_NE(halo, nullptr);
    float antes = halo->transform()->localEulerAngles().z;
    Advance(1);
    float despues = halo->transform()->localEulerAngles().z;
    EXPECT_LT(despues, antes) << "it turns clockwise";
    // With the second already spent above this makes 32 s without a touch, past the 30 s limit;
    // the angle is then read twice, one second apart.
    Advance(31);
    float quieto = halo->transform()->localEulerAngles().z;
    Advance(1);
    EXPECT_FLOAT_EQ(halo->transform()->localEulerAngles().z, quieto) << "at rest after 30 s without a touch";
}


TEST_F(ParentsTest, WithoutAStorePageOfItsOwnTheGameNeverAsksToBeRated)
{
    // Replaces the address the fixture stored, and must come before Arrancar so that the menu
    // starts without one.
    engine::Services::settings().SetString("EnlaceValorar", "");
    auto* m = Arrancar();
    Pestana(m, Comandos::ZonaPadres);
    EXPECT_EQ(SceneManager::Find("BotonValorar"), nullptr) << "no rating button in the parents' tab";
    EXPECT_TRUE(m->DireccionValorar.empty()) << "and no invitation: the menu offers it only with an address";
}
