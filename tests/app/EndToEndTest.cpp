// Abracadino — the whole story from a fresh data folder to the first freed witch, by taps and drags
// only, through the real binary: the intro, the menu, every exercise on the way to a run, the runs
// (flown by the autopilot), the deliveries and the transformations, in Spanish and in Russian.
// After each delivery the saved data is read as the game reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/DatosJuego.h"
#include "engine/app/Services.h"
#include "engine/json/Json.h"
#include "engine/store/Store.h"
#include "support/Playthrough.h"
#include "support/SavedData.h"

namespace {

std::string Binario(const std::string& data)
{
    return std::string(ABRA_BINARY) + " --headless --autopilot --seed 7 --system-language es --data-dir " + data;
}

// Plays a script from a fresh data folder of its own, to read what the game shows at its end.
std::function<test::ProgramResult(const std::string&)> Pasadas(const std::string& sesion)
{
    auto pasada = std::make_shared<int>(0);
    return [sesion, pasada](const std::string& guion) {
        std::string nombre = sesion + "-" + std::to_string((*pasada)++);
        return test::RunProgram(Binario(test::FreshDataDir(nombre)) + " --script " + test::WriteScript(nombre + ".txt", guion));
    };
}

std::string Campo(const std::string& dump, std::initializer_list<std::string_view> camino)
{
    auto node = engine::Json::Parse(dump);
    if (!node)
        return {};
    const engine::JsonNode* n = &*node;
    for (auto parte : camino) {
        n = n->Member(parte);
        if (!n)
            return {};
    }
    return n->text;
}

void JugarHastaLaPrimeraBrujaLibre(const std::string& idioma)
{
    const std::string sesion = "e2e-" + idioma;
    auto pasar = Pasadas(sesion + "-pasada");
    // The intro plays to its end; the title; the language from the flags; witch 1's house.
    std::string guion = "expect-scene Cinematica 10\nexpect-scene Menu 90\nwait 1.5\n";
    if (idioma == "ru")
        guion += "tap-object BotonIdioma\nwait 0.6\ntap-object Bandera_ru\nwait 0.6\n";
    guion += "tap-object ContenedorBotonPlay\nwait 1.5\ntap-object BotonPlay1\nwait 1.5\n"
             "tap-object BotonPersonaje0\nwait 0.5\n";
    int transformaciones = 0;
    for (int vuelta = 0; vuelta < 12 && transformaciones < 4; ++vuelta) {
        SCOPED_TRACE("run " + std::to_string(vuelta + 1));
        // Which exercise the house leads to is the game's to choose: look, then play it.
        std::string entrar = "tap-object BotonJugarCasa\nwait 4\n";
        std::string ejercicio = Campo(test::LastDump(pasar(guion + entrar + "dump\n").out), {"scene"});
        ASSERT_TRUE(ejercicio == "Caligrafia" || ejercicio == "Iniciales" || ejercicio == "Semejanza" ||
                    ejercicio == "Ordenar")
            << ejercicio;
        guion += entrar;
        guion += test::WinExercise(pasar, guion, ejercicio);
        guion += "expect-scene Gameplay 10\nexpect-scene Menu 250\nwait 12\n";
        std::string tras = test::LastDump(pasar(guion + "dump\n").out);
        if (Campo(tras, {"scene"}) != "Transformacion")
            continue; // short of her target: the house opens again for another run
        ++transformaciones;
        guion += test::WinTransformation(pasar, guion) + "expect-scene Menu 15\nwait 1.5\n";
        if (transformaciones < 4)
            guion += "tap-object BotonPlay1\nwait 1.5\n";
    }
    ASSERT_EQ(transformaciones, 4) << "witch 1 goes from her first state to her fifth, the last";
    guion += "dump\n";
    const std::string data = test::FreshDataDir(sesion);
    auto r = test::RunProgram(Binario(data) + " --script " + test::WriteScript(sesion + ".txt", guion));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string fin = test::LastDump(r.out);
    EXPECT_EQ(Campo(fin, {"scene"}), "Menu");
    EXPECT_EQ(Campo(fin, {"language"}), idioma);
    EXPECT_EQ(Campo(fin, {"objects", "MenuManager", "_brujaFoco"}), "2") << "the next witch comes forward";
    test::SavedData guardado(data);
    EXPECT_TRUE(DatosJuego::GetMinijuegoCompletado(1)) << "her extra level is open: she is free";
    EXPECT_EQ(DatosJuego::GetEstadoBruja(1), 5);
    EXPECT_FALSE(DatosJuego::GetBloqueoPersonaje(1)) << "and she frees the small dinosaur";
    EXPECT_GT(DatosJuego::Estrellas(), 0);
    EXPECT_EQ(DatosJuego::Idioma(), idioma);
}

} // namespace

TEST(EndToEnd, FromAFreshFolderToTheFirstFreedWitchInSpanish) { JugarHastaLaPrimeraBrujaLibre("es"); }

TEST(EndToEnd, FromAFreshFolderToTheFirstFreedWitchInRussian) { JugarHastaLaPrimeraBrujaLibre("ru"); }
