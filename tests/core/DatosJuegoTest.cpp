// Abracadino — tests of the saved game data and its integrity companions.
#include "core/DatosJuego.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/app/Services.h"
#include "engine/core/Digest.h"
#include "engine/core/Random.h"
#include "engine/store/Settings.h"
#include "engine/store/Store.h"

namespace {

// SHA-1/Base64 of "12345", and companions of values under it, computed with the openssl tool.
constexpr const char* SalFija = "jLIjfQZ5yojbZGTqxg2pY0VROWQ=";

// Gives each test a store in memory and cleared settings, and offers helpers that look into the
// store directly. Tests can then compare what DatosJuego wrote with what its getters report,
// instead of trusting one accessor to check another.
class DatosJuegoTest : public ::testing::Test {
protected:
    void SetUp() override { NuevaInstalacion(); }
    void TearDown() override
    {
        // Settings are emptied here as well, so that a remote value set by one test cannot reach
        // tests of another fixture in the same process.
        engine::Services::settings().Clear();
        engine::Services::Reset();
    }

    // A fresh install: empty store, no remote settings, a Spanish device.
    void NuevaInstalacion(const std::string& idiomaSistema = "es")
    {
        engine::Services::Reset();
        engine::Services::UseStore(engine::Store::OpenInMemory());
        // Cleared explicitly because tests also call this halfway through: the -3 set in one round
        // of the rate-moment loop must be gone in the next.
        engine::Services::settings().Clear();
        engine::Services::SetSystemLanguage(idiomaSistema);
    }

    static engine::Store& store() { return engine::Services::store(); }
    // Gives an empty string while no salt is stored, so a caller that needs a real salt must first
    // run some DatosJuego operation.
    static std::string Sal() { return store().GetString("Juego").value_or(""); }

    // The companion under key + "CK" agrees with the stored text under the current salt.
    static bool CompaneroValido(const std::string& clave, const std::string& texto)
    {
        // An absent companion counts as a failure. With "Estrellas" at 42, the text stored under
        // "EstrellasCK" must be the digest of "42" followed directly by the salt.
        auto guardado = store().GetString(clave + "CK");
        return guardado && *guardado == engine::Sha1Base64(texto + Sal());
    }
    static bool EnteroGuardado(const std::string& clave, int valor)
    {
        // Integers are digested as decimal text, sign included. Booleans are checked through here
        // too, as 1 or 0.
        return store().GetInt(clave) == valor && CompaneroValido(clave, std::to_string(valor));
    }
    static bool TextoGuardado(const std::string& clave, const std::string& valor)
    {
        // A missing key gives an empty optional, which is unequal to every string, so expecting ""
        // does not pass by accident.
        return store().GetString(clave) == valor && CompaneroValido(clave, valor);
    }
};

TEST_F(DatosJuegoTest, CompanionsMatchAnIndependentDigestOfValueAndSalt)
{
    // The salt is planted before the first DatosJuego call. Without it that call would create a
    // new salt and the fixed digests below could not match.
    store().SetString("Juego", SalFija);
    DatosJuego::SetEstrellas(42);
    DatosJuego::Guardar("Negativo", -7);
    DatosJuego::SetIdioma("es");
    DatosJuego::Guardar("Palabra", "Ñu");

    struct Caso {
        const char* clave;
        const char* companero;
    };
    // Compared with literals and not through CompaneroValido, because that helper uses the
    // engine's own Sha1Base64 and would agree with a digest that is wrong on both sides.
    for (const Caso& c : {Caso{"Estrellas", "WAvIjjYYEm4t3P4+BxvSPrALgaI="}, Caso{"Negativo", "Y9pFaqYl44awDUGKL74mqBt+3MI="},
                          Caso{"Idioma", "ucw81Cw5v6V4BvwJsX6jzG4EM7g="}, Caso{"Palabra", "A+V+VyXoI5dtFyLs/huGzXBV5AQ="}})
        EXPECT_EQ(store().GetString(std::string(c.clave) + "CK"), c.companero) << c.clave;

    EXPECT_EQ(store().GetInt("Estrellas"), 42);
    EXPECT_EQ(store().GetInt("Negativo"), -7);
    EXPECT_EQ(store().GetString("Palabra"), "Ñu");
    EXPECT_EQ(DatosJuego::Estrellas(), 42);
    EXPECT_EQ(DatosJuego::Leer("Palabra", "x"), "Ñu");
    // Inicializar returns the salt in use, which here is the planted one, left unreplaced.
    EXPECT_EQ(DatosJuego::Inicializar(), SalFija);
}

TEST_F(DatosJuegoTest, SaltIsCreatedByTheFirstOperationAndKeptWhileItsKeyExists)
{
    EXPECT_FALSE(store().HasKey("Juego"));
    // The result is ignored: a plain read is enough to bring the salt into being.
    DatosJuego::Estrellas();
    std::string sal = Sal();
    // A SHA-1 digest has 20 bytes. Base64 turns 18 of them into 24 characters and the last 2 into
    // 4 more, ending in one '=', hence 28.
    ASSERT_EQ(sal.size(), 28u);
    EXPECT_EQ(sal.back(), '=');
    // The salt is the one value here that is kept without a companion.
    EXPECT_FALSE(store().HasKey("JuegoCK"));

    DatosJuego::SetEstrellas(3);
    DatosJuego::AvanzarTipoPuzle();
    EXPECT_EQ(DatosJuego::Inicializar(), sal);
    EXPECT_EQ(Sal(), sal);
}

TEST_F(DatosJuegoTest, FirstRunLanguageComesFromTheDevice)
{
    struct Caso {
        const char* sistema;
        const char* idioma;
    };
    // Letter case, region and encoding suffixes are ignored, "nb" becomes "no", and an empty or
    // unlisted code gives "en". "ru" also gives "en" here, although SetIdioma accepts it in the
    // joined-up letters test.
    for (const Caso& c : {Caso{"es", "es"}, Caso{"sv", "sv"}, Caso{"en", "en"}, Caso{"ru", "en"}, Caso{"ja", "en"},
                          Caso{"es-MX", "es"}, Caso{"es_ES", "es"}, Caso{"pt_BR.UTF-8", "pt"}, Caso{"FR", "fr"},
                          Caso{"da", "da"}, Caso{"fi", "fi"}, Caso{"nb", "no"}, Caso{"de-AT", "de"}, Caso{"", "en"}}) {
        // Each case needs its own install, because the language saved by the previous case would
        // win over the device.
        NuevaInstalacion(c.sistema);
        EXPECT_EQ(DatosJuego::Idioma(), c.idioma) << c.sistema;
        EXPECT_TRUE(TextoGuardado("Idioma", c.idioma)) << c.sistema;
        // Once saved, the device no longer matters.
        engine::Services::SetSystemLanguage("it");
        EXPECT_EQ(DatosJuego::Idioma(), c.idioma) << c.sistema;
    }
}

TEST_F(DatosJuegoTest, TamperedLanguageReadsEnglishWhateverTheDevice)
{
    // This read saves "es" from the device along with its companion. Deleting only the companion
    // then leaves a half pair, which is handled as tampering and not as a first run.
    DatosJuego::Idioma();
    store().DeleteKey("IdiomaCK");
    EXPECT_EQ(DatosJuego::Idioma(), "en");
    EXPECT_TRUE(TextoGuardado("Idioma", "en"));

    DatosJuego::SetIdioma("fr");
    // The companion still belongs to "fr", so the read returns neither the edited "de" nor the
    // earlier "fr".
    store().SetString("Idioma", "de");
    EXPECT_EQ(DatosJuego::Idioma(), "en");
}

TEST_F(DatosJuegoTest, JoinedUpLettersDefaultByLanguage)
{
    struct Caso {
        const char* idioma;
        bool ligada;
    };
    for (const Caso& c : {Caso{"en", false}, Caso{"de", false}, Caso{"ru", false}, Caso{"es", true}, Caso{"fr", true},
                          Caso{"pt", true}, Caso{"it", true}, Caso{"sv", true}}) {
        // The first read stores the default it worked out, so a language set later in the same
        // store would not show its own default.
        NuevaInstalacion();
        DatosJuego::SetIdioma(c.idioma);
        EXPECT_EQ(DatosJuego::LetraLigada(), c.ligada) << c.idioma;
        EXPECT_TRUE(EnteroGuardado("LetraLigada", c.ligada ? 1 : 0)) << c.idioma;
    }
    // With nothing saved, the language comes from the device first.
    NuevaInstalacion("ru");
    // A Russian device saves "en" as the language. Joined-up letters are off for both, so the
    // answer is false either way.
    EXPECT_FALSE(DatosJuego::LetraLigada());
    NuevaInstalacion("sv");
    EXPECT_TRUE(DatosJuego::LetraLigada());
}

TEST_F(DatosJuegoTest, BooleanCountsOnlyOneAsTrueAndKeepsOtherAgreeingIntegers)
{
    struct Caso {
        const char* clave;
        std::function<bool()> leer;
    };
    // The two keys have opposite fallbacks, false for "Cinematica" and true for "OfrecerValorar".
    // Reading false from both shows that 2 is judged as a value and does not trigger the fallback.
    for (const Caso& c : {Caso{"Cinematica", DatosJuego::Cinematica}, Caso{"OfrecerValorar", DatosJuego::OfrecerValorar}}) {
        DatosJuego::Guardar(c.clave, 2);
        // Taken before the read and compared after it, to show that reading does not tidy the 2
        // into a 0 or sign it again.
        auto companero = store().GetString(std::string(c.clave) + "CK");
        EXPECT_FALSE(c.leer()) << c.clave;
        EXPECT_EQ(store().GetInt(c.clave), 2) << c.clave;
        EXPECT_EQ(store().GetString(std::string(c.clave) + "CK"), companero) << c.clave;
    }
}

TEST_F(DatosJuegoTest, EditedOrHalfWrittenValueFallsBackAndIsStored)
{
    struct Caso {
        const char* nombre;
        std::function<void()> estropear;
    };
    // Each case damages a good pair of 37 and its companion in one way. In the text case the
    // characters are still "37" and their digest would still agree, so it is the stored type that
    // makes the read reject it.
    for (const Caso& c : {Caso{"other number", [] { store().SetInt("Estrellas", 38); }},
                          Caso{"companion missing", [] { store().DeleteKey("EstrellasCK"); }},
                          Caso{"value missing", [] { store().DeleteKey("Estrellas"); }},
                          Caso{"value turned into text", [] { store().SetString("Estrellas", "37"); }},
                          Caso{"companion edited", [] { store().SetString("EstrellasCK", "x"); }}}) {
        NuevaInstalacion();
        DatosJuego::SetEstrellas(37);
        c.estropear();
        EXPECT_EQ(DatosJuego::Estrellas(), 0) << c.nombre;
        // The read repairs the store too: the pair now holds 0 with a companion that agrees, so
        // the next read finds nothing wrong.
        EXPECT_TRUE(EnteroGuardado("Estrellas", 0)) << c.nombre;
    }

    DatosJuego::SetLetraGameplay("M");
    // Text values follow the same rule: "B" beside the companion of "M" yields the fallback "A".
    store().SetString("LetraGameplay", "B");
    EXPECT_EQ(DatosJuego::LetraGameplay(), "A");
    EXPECT_TRUE(TextoGuardado("LetraGameplay", "A"));
}

TEST_F(DatosJuegoTest, VoiceFollowsSoundUntilItIsSaved)
{
    DatosJuego::SetSonido(false);
    // "Voz" does not exist yet, so this read takes the false of the sound switch and saves it as
    // the voice's own value.
    EXPECT_FALSE(DatosJuego::Voz());
    EXPECT_TRUE(EnteroGuardado("Voz", 0));
    // From now on the two switches are independent.
    DatosJuego::SetSonido(true);
    EXPECT_FALSE(DatosJuego::Voz());

    NuevaInstalacion();
    EXPECT_TRUE(DatosJuego::Voz());
    // Only the voice was read, yet both pairs exist now, because working out its default reads the
    // sound switch, and that read stores its own default.
    EXPECT_TRUE(EnteroGuardado("Sonido", 1));
    EXPECT_TRUE(EnteroGuardado("Voz", 1));

    // A present "Voz" with a broken companion falls back to true, not to the sound switch.
    NuevaInstalacion();
    DatosJuego::SetSonido(false);
    DatosJuego::SetVoz(false);
    // Sound is off and the stored voice is 0, so the true expected below can come from neither of
    // them.
    store().DeleteKey("VozCK");
    EXPECT_TRUE(DatosJuego::Voz());
}

TEST_F(DatosJuegoTest, PuzzleKindCyclesOneToFour)
{
    EXPECT_EQ(DatosJuego::TipoPuzle(), 1);
    // Starts from the 1 read above and goes one step past the wrap, so both the return from 4 to 1
    // and the step after it are covered.
    for (int esperado : {2, 3, 4, 1, 2}) {
        DatosJuego::AvanzarTipoPuzle();
        EXPECT_TRUE(EnteroGuardado("TipoPuzle", esperado)) << esperado;
        EXPECT_EQ(DatosJuego::TipoPuzle(), esperado);
    }
    // Guardar signs the 7 properly, so it is a valid pair with a value outside the cycle.
    // Advancing must restart at 1; plain remainder arithmetic, 7 % 4 + 1, would give 4.
    DatosJuego::Guardar("TipoPuzle", 7);
    DatosJuego::AvanzarTipoPuzle();
    EXPECT_EQ(DatosJuego::TipoPuzle(), 1);
}

TEST_F(DatosJuegoTest, ExisteWritesTheDefaultOnlyWhenKeyOrCompanionIsMissing)
{
    // The result describes the state before the call: it is false although the pair exists by the
    // time the call returns.
    EXPECT_FALSE(DatosJuego::Existe("Prueba", 7));
    EXPECT_TRUE(EnteroGuardado("Prueba", 7));
    EXPECT_TRUE(DatosJuego::Existe("Prueba", 9));
    EXPECT_EQ(store().GetInt("Prueba"), 7);

    // Presence only: a disagreeing companion still counts.
    store().SetInt("Prueba", 8);
    // The 8 sits beside the companion of 7, which a getter would reject, but Existe does not
    // compare the two.
    EXPECT_TRUE(DatosJuego::Existe("Prueba", 9));
    store().DeleteKey("PruebaCK");
    // With the companion gone, the 8 that is still present is overwritten by the default 9.
    EXPECT_FALSE(DatosJuego::Existe("Prueba", 9));
    EXPECT_TRUE(EnteroGuardado("Prueba", 9));

    EXPECT_FALSE(DatosJuego::Existe("PruebaTexto", "hola"));
    EXPECT_TRUE(TextoGuardado("PruebaTexto", "hola"));
    EXPECT_FALSE(DatosJuego::Existe("PruebaBool", true));
    EXPECT_TRUE(EnteroGuardado("PruebaBool", 1));
}

TEST_F(DatosJuegoTest, WordUseCountsPerWord)
{
    DatosJuego::IncrementarNumeroDeVecesQueSeHaUsadoPalabra("Ñu");
    // The key is a fixed prefix plus the word exactly as given, and the count is a signed integer
    // like the others.
    EXPECT_TRUE(EnteroGuardado("PalabraVecesUsada_Ñu", 1));
    DatosJuego::IncrementarNumeroDeVecesQueSeHaUsadoPalabra("Ñu");
    EXPECT_EQ(DatosJuego::GetNumeroDeVecesQueSeHaUsadoPalabra("Ñu"), 2);
    EXPECT_EQ(DatosJuego::GetNumeroDeVecesQueSeHaUsadoPalabra("Oso"), 0);
}

TEST_F(DatosJuegoTest, RemovingTheSaltResetsEveryValueOnItsNextRead)
{
    // The values set here differ from the ones expected after the reset, so a value that survived
    // the salt change would show.
    DatosJuego::SetIdioma("fr");
    DatosJuego::SetEstrellas(5);
    DatosJuego::SetLetraGameplay("M");
    DatosJuego::SetSonido(false);
    DatosJuego::SetEstadoBruja(3, 4);
    DatosJuego::SetBloqueoBruja(2, false);
    DatosJuego::SetMomentoDeOfrecerValorar(4);
    std::string salVieja = Sal();

    store().DeleteKey("Juego");
    // This read creates the new salt, and from then on the old companions disagree. The result is
    // "en" and not the device's "es", since a disagreeing pair is not a first run.
    EXPECT_EQ(DatosJuego::Idioma(), "en");
    EXPECT_NE(Sal(), salVieja);
    EXPECT_EQ(DatosJuego::Estrellas(), 0);
    EXPECT_EQ(DatosJuego::LetraGameplay(), "A");
    EXPECT_TRUE(DatosJuego::Sonido());
    EXPECT_EQ(DatosJuego::GetEstadoBruja(3), 1);
    EXPECT_TRUE(DatosJuego::GetBloqueoBruja(2));
    // Its key and companion are still there, so no new draw: the read gives the fallback -1.
    EXPECT_EQ(DatosJuego::MomentoDeOfrecerValorar(), -1);
    // The earlier read of the stars has signed its fallback again, now under the new salt.
    EXPECT_TRUE(EnteroGuardado("Estrellas", 0));
}

TEST_F(DatosJuegoTest, RateMomentComesFromTheRemoteSettingOnce)
{
    // Must be set before the first read, because that read saves the moment and later changes such
    // as the 9 below are ignored.
    engine::Services::settings().SetInt("MomentoDeOfrecerValorar", 7);
    EXPECT_EQ(DatosJuego::MomentoDeOfrecerValorar(), 7);
    EXPECT_TRUE(EnteroGuardado("MomentoDeOfrecerValorar", 7));
    engine::Services::settings().SetInt("MomentoDeOfrecerValorar", 9);
    EXPECT_EQ(DatosJuego::MomentoDeOfrecerValorar(), 7);

    // Without the setting (or with a negative one) every draw lies in 2..5 and all four occur.
    std::set<int> vistos;
    // No seed is set, so this relies on numbers: if the four values are equally likely, the chance
    // that one is missing after 60 draws is about 4 × 0.75^60, roughly one in eight million.
    for (int i = 0; i < 60; ++i) {
        NuevaInstalacion();
        // Odd rounds hold a negative setting and even rounds hold none; both must lead to a draw.
        if (i % 2)
            engine::Services::settings().SetInt("MomentoDeOfrecerValorar", -3);
        int momento = DatosJuego::MomentoDeOfrecerValorar();
        vistos.insert(momento);
        EXPECT_EQ(DatosJuego::MomentoDeOfrecerValorar(), momento);
        EXPECT_TRUE(EnteroGuardado("MomentoDeOfrecerValorar", momento));
    }
    EXPECT_EQ(vistos, (std::set<int>{2, 3, 4, 5}));

    // A tampered moment is not drawn again: it falls back to -1.
    store().SetInt("MomentoDeOfrecerValorar", 11);
    EXPECT_EQ(DatosJuego::MomentoDeOfrecerValorar(), -1);
}

TEST_F(DatosJuegoTest, EachAccessorUsesItsKeyAndFallback)
{
    using D = DatosJuego;
    // Getters and setters are wrapped to work on int so that one loop can serve booleans and
    // numbers. The field otro must differ from fallback, otherwise the write would prove nothing.
    struct Caso {
        const char* clave;
        std::function<int()> leer;
        std::function<void(int)> escribir;
        int fallback;
        int otro;
    };
    // The getters in the table hold this lambda by reference, so it has to outlive them.
    auto b = [](bool v) { return v ? 1 : 0; };
    // Saved data is found by these exact names, and they do not always follow the method:
    // SetMinijuegoCompletado(4, …) writes "Minijuego4". Indexed keys are a prefix and the number
    // with no separator.
    const std::vector<Caso> casos = {
        {"Sonido", [&] { return b(D::Sonido()); }, [](int v) { D::SetSonido(v); }, 1, 0},
        {"Cinematica", [&] { return b(D::Cinematica()); }, [](int v) { D::SetCinematica(v); }, 0, 1},
        {"FinalDoorIsOpen", [&] { return b(D::FinalDoorIsOpen()); }, [](int v) { D::SetFinalDoorIsOpen(v); }, 0, 1},
        {"BrujaSeleccionada", D::GetBrujaSeleccionada, D::SetBrujaSeleccionada, 1, 4},
        {"Personaje", D::Personaje, D::SetPersonaje, 0, 3},
        {"Estrellas", D::Estrellas, D::SetEstrellas, 0, 120},
        {"NivelSemejanzas", D::NivelSemejanzas, D::SetNivelSemejanzas, 8, 10},
        {"TutoSemejanzas", [&] { return b(D::TutoSemejanzas()); }, [](int v) { D::SetTutoSemejanzas(v); }, 0, 1},
        {"ModoFacilInicialesActivado", [&] { return b(D::ModoFacilInicialesActivado()); }, [](int v) { D::SetModoFacilInicialesActivado(v); }, 1, 0},
        {"ModoFacilOrdenarActivado", [&] { return b(D::ModoFacilOrdenarActivado()); }, [](int v) { D::SetModoFacilOrdenarActivado(v); }, 1, 0},
        {"OfrecerValorar", [&] { return b(D::OfrecerValorar()); }, [](int v) { D::SetOfrecerValorar(v); }, 1, 0},
        {"NumeroOportunidadValorar", D::NumeroOportunidadValorar, D::SetNumeroOportunidadValorar, 0, 2},
        {"BloqueoBruja3", [&] { return b(D::GetBloqueoBruja(3)); }, [](int v) { D::SetBloqueoBruja(3, v); }, 1, 0},
        {"EstadoBruja2", [] { return D::GetEstadoBruja(2); }, [](int v) { D::SetEstadoBruja(2, v); }, 1, 5},
        {"PuntosBruja6", [] { return D::GetPuntosBruja(6); }, [](int v) { D::SetPuntosBruja(6, v); }, 0, 900},
        {"Minijuego4", [&] { return b(D::GetMinijuegoCompletado(4)); }, [](int v) { D::SetMinijuegoCompletado(4, v); }, 0, 1},
        {"BloqueoPersonaje0", [&] { return b(D::GetBloqueoPersonaje(0)); }, [](int v) { D::SetBloqueoPersonaje(0, v); }, 1, 0},
        {"TutorialSeleccionMostrado2", [&] { return b(D::GetTutorialSeleccion(2)); }, [](int v) { D::SetTutorialSeleccion(2, v); }, 0, 1},
        {"TutorialMostrado1", [&] { return b(D::GetTutorial(1)); }, [](int v) { D::SetTutorial(1, v); }, 0, 1},
    };
    // The rows share one store, so if two accessors used the same key, the later row would read
    // the earlier row's value instead of its fallback.
    for (const Caso& c : casos) {
        EXPECT_EQ(c.leer(), c.fallback) << c.clave;
        EXPECT_TRUE(EnteroGuardado(c.clave, c.fallback)) << c.clave;
        c.escribir(c.otro);
        EXPECT_TRUE(EnteroGuardado(c.clave, c.otro)) << c.clave;
        EXPECT_EQ(c.leer(), c.otro) << c.clave;
    }
    EXPECT_EQ(D::LetraGameplay(), "A");
    EXPECT_TRUE(TextoGuardado("LetraGameplay", "A"));
}

TEST_F(DatosJuegoTest, BirdUnlocksWithTheThirdWitchOnly)
{
    // The other five witches are completed first, so an unlock that went by number of games, or by
    // another witch, would fail the first check.
    for (int bruja : {1, 2, 4, 5, 6})
        DatosJuego::SetMinijuegoCompletado(bruja, true);
    EXPECT_FALSE(DatosJuego::GetIsPajaroUnlocked());
    DatosJuego::SetMinijuegoCompletado(3, true);
    EXPECT_TRUE(DatosJuego::GetIsPajaroUnlocked());
}

} // namespace
