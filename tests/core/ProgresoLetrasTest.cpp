// Abracadino — the per-letter progress record: what it counts, where it keeps it, and a saved
// record that was edited or broken reading as empty.
#include "core/ProgresoLetras.h"

#include <gtest/gtest.h>

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "engine/app/Services.h"
#include "engine/core/Log.h"
#include "engine/store/Settings.h"
#include "engine/store/Store.h"

namespace {

class ProgresoLetrasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Log::SetQuiet(true);
        engine::Services::Reset();
        engine::Services::UseStore(engine::Store::OpenInMemory());
        engine::Services::SetSystemLanguage("es");
        DatosJuego::SetIdioma("es");
        LocalizationManager::Reset();
        LocalizationManager::SetLanguage("es");
    }
    void TearDown() override
    {
        LocalizationManager::Reset();
        engine::Services::Reset();
        engine::Log::SetQuiet(false);
    }
    static engine::Store& store() { return engine::Services::store(); }
};

} // namespace

TEST_F(ProgresoLetrasTest, RunsTracingGamesAndMistakesAddUpPerLetterInTeachingOrder)
{
    ProgresoLetras::AnotarCarrera("m", 2);
    ProgresoLetras::AnotarCarrera("M", 1);
    ProgresoLetras::AnotarEjercicio(JuegoEjercicio::Trazo, "M", true, 0);
    ProgresoLetras::AnotarEjercicio(JuegoEjercicio::Semejanza, "e", true, 3);
    // Left before the end: only its mistakes count.
    ProgresoLetras::AnotarEjercicio(JuegoEjercicio::Iniciales, "e", false, 1);
    ProgresoLetras::AnotarEjercicio(JuegoEjercicio::Ordenar, "3", true, 0);

    const std::vector<ProgresoLetra> esperado = {{"E", 0, 0, 1, 4}, {"3", 0, 0, 1, 0}, {"M", 2, 1, 0, 3}};
    EXPECT_EQ(ProgresoLetras::Leer(), esperado) << "vowels, then digits, then consonants";
    // Saved with its companion, through the saved game data.
    std::string guardado = DatosJuego::Leer(Claves::ProgresoLetrasLatinas, "");
    EXPECT_FALSE(guardado.empty());
    EXPECT_TRUE(store().HasKey(std::string(Claves::ProgresoLetrasLatinas) + "CK"));
    EXPECT_EQ(ProgresoLetras::Interpretar(guardado).size(), 3u);
}

TEST_F(ProgresoLetrasTest, CyrillicLettersKeepTheirOwnRecordAndTheInterfacePicksWhichIsShown)
{
    ProgresoLetras::AnotarCarrera("а", 1);
    ProgresoLetras::AnotarCarrera("A", 0);
    EXPECT_EQ(ProgresoLetras::Clave("Б"), Claves::ProgresoLetrasCirilicas);
    EXPECT_EQ(ProgresoLetras::Leer(false), (std::vector<ProgresoLetra>{{"A", 1, 0, 0, 0}}));
    LocalizationManager::SetLanguage("ru");
    ProgresoLetras::AnotarEjercicio(JuegoEjercicio::Trazo, "1", true, 0);
    EXPECT_EQ(ProgresoLetras::Leer(), (std::vector<ProgresoLetra>{{"А", 1, 0, 0, 1}, {"1", 0, 1, 0, 0}}))
        << "a digit played in Russian joins the Cyrillic record";
}

TEST_F(ProgresoLetrasTest, AnEditedOrBrokenRecordReadsAsEmptyAndIsStartedAgain)
{
    // Edited by hand: the companion no longer agrees.
    ProgresoLetras::AnotarCarrera("A", 1);
    store().SetString(Claves::ProgresoLetrasLatinas, "A=50,50,50,0");
    EXPECT_TRUE(ProgresoLetras::Leer(false).empty());
    ProgresoLetras::AnotarCarrera("O", 0);
    EXPECT_EQ(ProgresoLetras::Leer(false), (std::vector<ProgresoLetra>{{"O", 1, 0, 0, 0}}));

    // Saved with a good companion but not a record (an older or broken writer): empty, never a crash.
    const char* rotos[] = {"A=1,2,3",        "A=x,1,1,1",         "AB=1,1,1,1", "A=1,1,1,1;A=2,2,2,2",
                           "=1,1,1,1",       "A=9999999,1,1,1",   "A=1,1,1,-1", "A=1,1,1,1;",
                           "\xff=1,1,1,1",   "A:1,1,1,1",         ";;",         "A=1,,1,1"};
    for (const char* roto : rotos) {
        DatosJuego::Guardar(Claves::ProgresoLetrasLatinas, roto);
        EXPECT_TRUE(ProgresoLetras::Leer(false).empty()) << roto;
        ProgresoLetras::AnotarCarrera("U", 2);
        EXPECT_EQ(ProgresoLetras::Leer(false), (std::vector<ProgresoLetra>{{"U", 1, 0, 0, 2}})) << roto;
    }
    // The salt gone: every companion fails, the record with them.
    store().DeleteKey(Claves::Juego);
    EXPECT_TRUE(ProgresoLetras::Leer(false).empty());
}
