// Abracadino — the menu played through the real binary from a fresh data folder, by taps and drags
// only: title, witch, house, character, letter, the exercise, the run flown by the autopilot, the
// delivery, the transformation, and the same in Russian chosen from the flags.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "core/DatosJuego.h"
#include "engine/app/Services.h"
#include "engine/json/Json.h"
#include "engine/store/Store.h"
#include "support/RunProgram.h"
#include "support/Playthrough.h"
#include "support/SavedData.h"

namespace {

std::vector<engine::JsonNode> Dumps(const std::string& out)
{
    std::vector<engine::JsonNode> dumps;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] == '{')
            if (auto node = engine::Json::Parse(l))
                dumps.push_back(std::move(*node));
    return dumps;
}

// "objects.MenuManager._estado" and the like; empty when absent.
std::string Campo(const engine::JsonNode& dump, std::initializer_list<std::string_view> camino)
{
    const engine::JsonNode* n = &dump;
    for (auto parte : camino) {
        n = n->Member(parte);
        if (!n)
            return {};
    }
    return n->kind == engine::JsonNode::Kind::Bool ? (n->boolean ? "true" : "false") : n->text;
}

std::string Estado(const engine::JsonNode& d) { return Campo(d, {"objects", "MenuManager", "_estado"}); }

// Taps through the title to witch 1's house; picks the protagonist.
const char* HastaLaCasa = "tap-object ContenedorBotonPlay\n"
                          "wait 1.5\n"
                          "tap-object BotonPlay1\n"
                          "wait 1.5\n"
                          "tap-object BotonPersonaje0\n"
                          "wait 0.5\n";

// The store page a build would set, so that the game asks to be rated.
inline constexpr const char* TiendaDePrueba = "https://abracadino.example/valorar";
std::string Binario(const std::string& data, const std::string& idioma)
{
    std::ofstream(data + "/settings.json") << "{\"EnlaceValorar\": \"" << TiendaDePrueba << "\"}";
    return std::string(ABRA_BINARY) + " --headless --autopilot --seed 3 --system-language " + idioma + " --data-dir " + data;
}

// The house's play button, the exercise won as a child wins it, the run flown by the autopilot.
// `antes` is the script up to here: what the exercise asks is read by playing it from a fresh data
// folder.
// Plays a script from a fresh data folder of its own, to read what a scene shows at some point.
std::function<test::ProgramResult(const std::string&)> Pasadas(const std::string& sesion)
{
    auto pasada = std::make_shared<int>(0);
    return [sesion, pasada](const std::string& guion) {
        std::string nombre = sesion + "-pasada-" + std::to_string((*pasada)++);
        return test::RunProgram(Binario(test::FreshDataDir(nombre), "es") + " --script " +
                                test::WriteScript(nombre + ".txt", guion));
    };
}

// The house's play button, the exercise won as a child wins it, the run flown by the autopilot.
// `antes` is the script up to here: what the exercise asks is read by playing it from a fresh data
// folder.
std::string Jugar(const std::string& antes, const std::string& ejercicio, const std::string& sesion)
{
    std::string entrar = "tap-object BotonJugarCasa\n"
                         "expect-scene " + ejercicio + " 5\n";
    std::string ganar = test::WinExercise(Pasadas(sesion), antes + entrar, ejercicio);
    return entrar + ganar +
           "expect-scene Gameplay 10\n"
           "expect-scene Menu 250\n";
}

} // namespace

TEST(MenuScenario, AWitchIsPlayedFromTheTitleByTouchAloneUntilSheAdvances)
{
    std::string data = test::FreshDataDir("menu-es");
    std::string out = std::string(ABRA_TEST_OUT);
    std::string guion =
        "expect-scene Menu 45\n"
        "wait 1.5\n"
        "screenshot " + out + "/menu-titulo.png\n" +
        std::string(HastaLaCasa) +
        // The wheel from A to M: twelve letters in two drags.
        "drag 900 644 317 644 0.6\n"
        "wait 1\n"
        "drag 900 644 317 644 0.6\n"
        "wait 1.5\n"
        "dump\n"
        "screenshot " + out + "/menu-casa.png\n";
    guion += Jugar(guion, "Caligrafia", "menu-es") +
        "wait 2.8\n"
        "dump\n"
        "screenshot " + out + "/menu-entrega.png\n"
        "expect-scene Transformacion 15\n"
        "wait 0.2\n"
        "dump\n";
    guion += test::WinTransformation(Pasadas("menu-es-t"), guion) +
        "expect-scene Menu 45\n"
        "wait 1\n"
        "dump\n"
        // Again with the same witch, now in her second state; stop while the letters fly.
        "tap-object BotonPlay1\n"
        "wait 1.5\n"
        // The run moved the letter on to the next of the teaching order; one letter along is M again.
        "drag 700 644 603 644 0.4\n"
        "wait 1.5\n"
        "dump\n";
    guion += Jugar(guion, "Semejanza", "menu-es") +
        "wait 1.6\n"
        "dump\n";
    std::string script = test::WriteScript("menu-es.txt", guion);
    auto r = test::RunProgram(Binario(data, "es") + " --script " + script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto d = Dumps(r.out);
    ASSERT_EQ(d.size(), 6u) << r.out;

    // In the house, the letter chosen on the wheel is the run's letter.
    EXPECT_EQ(Estado(d[0]), "5");
    EXPECT_EQ(Campo(d[0], {"objects", "GloboLetras", "letra"}), "M");
    EXPECT_EQ(Campo(d[0], {"gm", "LetraCorrectaGameplay"}), "M");

    // Back from the run: the delivery, letters flying into the cauldron.
    EXPECT_EQ(Campo(d[1], {"scene"}), "Menu");
    EXPECT_EQ(Estado(d[1]), "7");
    EXPECT_EQ(Campo(d[1], {"gm", "LetraEntregada"}), "M");
    EXPECT_EQ(Campo(d[1], {"objects", "FormaEntregada0", "volando"}) == "true" ||
                  Campo(d[1], {"objects", "FormaEntregada1", "volando"}) == "true" ||
                  Campo(d[1], {"objects", "FormaEntregada2", "volando"}) == "true",
              true)
        << "letters fly";

    // A full run reaches the target of her first level: she advances and is transformed.
    EXPECT_EQ(Campo(d[2], {"scene"}), "Transformacion");
    EXPECT_EQ(Campo(d[2], {"gm", "puntuacion"}), "-2");
    EXPECT_EQ(Estado(d[3]), "4");
    EXPECT_EQ(Campo(d[3], {"gm", "Nivel"}), "1-2");
    EXPECT_EQ(Campo(d[3], {"gm", "LetraCorrectaGameplay"}), "L");

    // The second run's letter again from the wheel; its points saved during the delivery.
    EXPECT_EQ(Campo(d[4], {"objects", "GloboLetras", "letra"}), "M");
    EXPECT_EQ(Estado(d[5]), "7");
    test::SavedData guardado(data);
    EXPECT_EQ(DatosJuego::GetEstadoBruja(1), 2);
    int puntos = engine::Services::store().GetInt("PuntosBruja1").value_or(-1);
    EXPECT_GT(puntos, 0);
    EXPECT_EQ(DatosJuego::GetPuntosBruja(1), puntos) << "saved with a valid companion";
    EXPECT_GT(DatosJuego::Estrellas(), 0);
}

TEST(MenuScenario, TheSameInRussianChosenFromTheFlags)
{
    std::string data = test::FreshDataDir("menu-ru");
    std::string out = std::string(ABRA_TEST_OUT);
    std::string guion =
        "expect-scene Menu 45\n"
        "wait 1\n"
        "tap-object BotonIdioma\n"
        "wait 0.6\n"
        "screenshot " + out + "/menu-idiomas.png\n"
        "tap-object Bandera_ru\n"
        "wait 0.6\n"
        "dump\n"
        // The parents' tab and the rating behind the gate, closed again.
        "tap-object ContenedorBotonPlay\n"
        "wait 1.5\n"
        "tap-object PestanaPadres\n"
        "wait 0.5\n"
        "tap-object BotonValorar\n"
        "wait 0.6\n"
        "dump\n"
        "screenshot " + out + "/menu-control-parental.png\n"
        "tap-object BotonCerrarControl\n"
        "wait 0.5\n"
        "tap-object PestanaHistoria\n"
        "wait 0.5\n"
        "tap-object BotonPlay1\n"
        "wait 1.5\n"
        "drag 900 644 317 644 0.6\n"
        "wait 1.5\n"
        "dump\n";
    guion += Jugar(guion, "Caligrafia", "menu-ru") +
        "wait 1.6\n"
        "dump\n";
    std::string script = test::WriteScript("menu-ru.txt", guion);
    auto r = test::RunProgram(Binario(data, "es") + " --script " + script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto d = Dumps(r.out);
    ASSERT_EQ(d.size(), 4u) << r.out;
    EXPECT_EQ(Campo(d[0], {"language"}), "ru");
    EXPECT_EQ(Estado(d[0]), "1") << "the flag closes the selector";
    EXPECT_EQ(Campo(d[1], {"objects", "ParentalControl", "abierto"}), "true");
    EXPECT_EQ(Campo(d[1], {"objects", "MenuManager", "ParentPermission"}), "-1");
    // Six Cyrillic letters along from а: е.
    EXPECT_EQ(Campo(d[2], {"objects", "GloboLetras", "letra"}), "Е");
    EXPECT_EQ(Campo(d[2], {"objects", "MenuManager", "ParentPermission"}), "0");
    EXPECT_EQ(Estado(d[3]), "7");
    EXPECT_EQ(Campo(d[3], {"gm", "LetraEntregada"}), "Е");
    EXPECT_EQ(Campo(d[3], {"objects", "VoiceManager", "voice"}).substr(0, 2), "ru");
}

TEST(MenuScenario, TheCarouselShowsEachWitchInHerState)
{
    std::string data = test::FreshDataDir("menu-brujas");
    {
        test::SavedData guardado(data);
        DatosJuego::Inicializar();
        DatosJuego::SetCinematica(true);
        DatosJuego::SetEstadoBruja(1, 5);
        DatosJuego::SetMinijuegoCompletado(1, true);
        DatosJuego::SetEstadoBruja(2, 3);
        DatosJuego::SetEstadoBruja(3, 2);
        DatosJuego::SetBrujaSeleccionada(2);
    }
    std::string out = std::string(ABRA_TEST_OUT);
    std::string script = test::WriteScript("menu-brujas.txt",
        "expect-scene Menu 45\n"
        "wait 1\n"
        "tap-object ContenedorBotonPlay\n"
        "wait 1.5\n"
        "drag 900 400 1200 400 0.5\n"
        "wait 0.5\n"
        "screenshot " + out + "/menu-carrusel.png\n"
        // Witch 1 is free: her special level is offered, and asked to be confirmed.
        "tap-object BotonMinijuego1\n"
        "wait 0.5\n"
        "dump\n"
        "tap-object BotonNo\n"
        "wait 0.5\n"
        "dump\n");
    auto r = test::RunProgram(Binario(data, "es") + " --script " + script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto d = Dumps(r.out);
    ASSERT_EQ(d.size(), 2u) << r.out;
    EXPECT_EQ(Estado(d[0]), "10");
    EXPECT_EQ(Campo(d[0], {"objects", "MenuManager", "_brujaFoco"}), "1");
    EXPECT_EQ(Estado(d[1]), "4");
}
