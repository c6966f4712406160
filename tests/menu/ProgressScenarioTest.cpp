// Abracadino — the progress page after real play, through the binary from a fresh data folder by
// taps and drags only: a tracing game won and a run flown by the autopilot, a second run, a tracing
// game from the exercises tab, then the parents' tab, the gate passed and the page read, in Spanish
// and in Russian.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/json/Json.h"
#include "support/RunProgram.h"
#include "support/Playthrough.h"

namespace {

std::vector<engine::JsonNode> Dumps(const std::string& out)
{
    std::vector<engine::JsonNode> dumps;
    for (const std::string& l : test::DumpLines(out))
        if (auto node = engine::Json::Parse(l))
            dumps.push_back(std::move(*node));
    return dumps;
}

const engine::JsonNode* Nodo(const engine::JsonNode& dump, std::initializer_list<std::string_view> camino)
{
    const engine::JsonNode* n = &dump;
    for (auto parte : camino)
        if (!(n = n->Member(parte)))
            return nullptr;
    return n;
}

std::string Texto(const engine::JsonNode& dump, std::initializer_list<std::string_view> camino)
{
    auto* n = Nodo(dump, camino);
    return !n ? "" : n->kind == engine::JsonNode::Kind::Bool ? (n->boolean ? "true" : "false") : n->text;
}

// The store page a build would set, so that the game asks to be rated.
inline constexpr const char* TiendaDePrueba = "https://abracadino.example/valorar";
std::string Binario(const std::string& data)
{
    std::ofstream(data + "/settings.json") << "{\"EnlaceValorar\": \"" << TiendaDePrueba << "\"}";
    return std::string(ABRA_BINARY) + " --headless --autopilot --seed 5 --system-language es --data-dir " + data;
}

// From the title to the parents' page, through the house, the tracing game and two runs. In
// Russian the flag is chosen on the title first.
std::string HastaLaPuerta(const std::string& idioma, const std::string& nombre)
{
    std::string guion = "expect-scene Menu 45\nwait 1.5\n";
    if (idioma == "ru")
        guion += "tap-object BotonIdioma\nwait 0.6\ntap-object Bandera_ru\nwait 0.6\n";
    guion += "tap-object ContenedorBotonPlay\nwait 1.5\ntap-object BotonPlay1\nwait 1.5\n"
             "tap-object BotonPersonaje0\nwait 0.5\n"
             "tap-object BotonJugarCasa\nexpect-scene Caligrafia 5\n";
    int pasada = 0;
    auto jugar = [&](const std::string& s) {
        std::string n = nombre + "-trazo-" + std::to_string(pasada++);
        return test::RunProgram(Binario(test::FreshDataDir(n)) + " --script " + test::WriteScript(n + ".txt", s));
    };
    guion += test::WinTracing(jugar, guion);
    guion += "expect-scene Gameplay 10\nexpect-scene Menu 250\nexpect-scene Transformacion 15\n";
    guion += test::WinTransformation(jugar, guion);
    guion += "expect-scene Menu 15\nwait 1\n"
             // The second run, after the next exercise.
             "tap-object BotonPlay1\nwait 1.5\n"
             "tap-object BotonJugarCasa\nexpect-scene Semejanza 5\n";
    guion += test::WinRepeated(jugar, guion);
    guion += "expect-scene Gameplay 10\nexpect-scene Menu 250\nexpect-scene Transformacion 15\n";
    guion += test::WinTransformation(jugar, guion);
    // Once, at a moment drawn at random (the same for the same seed and path), the game asks
    // whether the family likes it: "later". In Russian that comes now, in Spanish after the exercise.
    const std::string despues = "wait 3\ntap-object BotonValorarNo\nwait 0.6\n";
    guion += "expect-scene Menu 15\nwait 1\n" + (idioma == "ru" ? despues : std::string()) +
             // A tracing game from the exercises tab, on the letter the runs have reached.
             "tap-object PestanaEjercicios\nwait 0.6\ntap-object BotonTrazar\nexpect-scene Caligrafia 5\n";
    guion += test::WinTracing(jugar, guion);
    guion += "expect-scene Menu 15\nwait 1.5\n" + (idioma == "ru" ? std::string() : despues) +
             "tap-object PestanaPadres\nwait 0.6\n"
             "screenshot " + std::string(ABRA_TEST_OUT) + "/" + nombre + "-padres.png\n"
             "tap-object BotonProgreso\nwait 0.6\ndump\n";
    return guion;
}

} // namespace

TEST(ProgressScenario, ThePageAfterRealPlayInSpanishAndRussianShowsTheLettersPlayed)
{
    const std::string out = ABRA_TEST_OUT;
    for (std::string idioma : {"es", "ru"}) {
        SCOPED_TRACE(idioma);
        std::string nombre = "progreso-" + idioma;
        std::string antes = HastaLaPuerta(idioma, nombre);
        // The gate's digits are read on a first pass; the same seed asks for them again.
        auto r = test::RunProgram(Binario(test::FreshDataDir(nombre + "-puerta")) + " --script " +
                                  test::WriteScript(nombre + "-puerta.txt", antes));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        auto d = Dumps(r.out);
        ASSERT_FALSE(d.empty());
        EXPECT_EQ(Texto(d.back(), {"objects", "ParentalControl", "abierto"}), "true");
        EXPECT_EQ(Texto(d.back(), {"objects", "PaginaProgreso", "abierta"}), "false") << "not before the gate";
        std::string digitos = Texto(d.back(), {"objects", "ParentalControl", "digitos"});
        ASSERT_EQ(digitos.size(), 3u);

        std::string guion = antes + "screenshot " + out + "/" + nombre + "-puerta.png\n";
        for (char c : digitos)
            guion += std::string("tap-object BotonNumero") + c + "\nwait 0.2\n";
        guion += "wait 0.5\ndump\nscreenshot " + out + "/" + nombre + ".png\n"
                 "tap-object BotonCerrarProgreso\nwait 0.3\ndump\n";
        r = test::RunProgram(Binario(test::FreshDataDir(nombre)) + " --script " + test::WriteScript(nombre + ".txt", guion));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        d = Dumps(r.out);
        ASSERT_EQ(d.size(), 3u) << r.out;
        EXPECT_EQ(Texto(d[0], {"objects", "ParentalControl", "digitos"}), digitos) << "the same seed, the same digits";
        const engine::JsonNode& pagina = *Nodo(d[1], {"objects", "PaginaProgreso"});
        EXPECT_EQ(Texto(pagina, {"abierta"}), "true");
        auto* letras = pagina.Member("letras");
        ASSERT_TRUE(letras && letras->items.size() == 3) << r.out;
        // The first run's letter was traced and run; the next letter in the order was run once.
        const auto& primera = letras->items[0];
        const auto& segunda = letras->items[1];
        EXPECT_EQ(Texto(primera, {"letra"}), idioma == "ru" ? "А" : "A");
        EXPECT_EQ(Texto(primera, {"carreras"}), "1");
        EXPECT_EQ(Texto(primera, {"trazos"}), "1");
        EXPECT_EQ(Texto(segunda, {"letra"}), idioma == "ru" ? "Э" : "E");
        EXPECT_EQ(Texto(segunda, {"carreras"}), "1");
        EXPECT_EQ(Texto(segunda, {"trazos"}), "0");
        const auto& tercera = letras->items[2];
        EXPECT_EQ(Texto(tercera, {"letra"}), idioma == "ru" ? "Ы" : "I");
        EXPECT_EQ(Texto(tercera, {"carreras"}), "0");
        EXPECT_EQ(Texto(tercera, {"trazos"}), "1");
        EXPECT_EQ(Texto(d[2], {"objects", "PaginaProgreso", "abierta"}), "false");
    }
}
