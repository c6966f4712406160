// Abracadino — the parents' choices made by taps in the real program, and found again by the next
// launch from the same data folder.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/json/Json.h"
#include "support/RunProgram.h"

namespace {

// Both launches are built from this one command, so the data folder and the script are all that
// can differ between them; the caller appends the script.
std::string Binario(const std::string& data)
{
    return std::string(ABRA_BINARY) + " --headless --seed 3 --system-language es --data-dir " + data;
}

// The last dump's field of an object, "true"/"false" for booleans; empty when absent.
std::string Campo(const std::string& out, std::string_view objeto, std::string_view campo)
{
    // A script may dump several times; taking the last line reads the state after all the taps.
    auto lineas = test::DumpLines(out);
    if (lineas.empty())
        return {};
    auto dump = engine::Json::Parse(lineas.back());
    const engine::JsonNode* n = dump ? dump->Member("objects") : nullptr;
    // A missing object or field passes null down the chain and ends as an empty string. That
    // matches neither "true" nor "false", so a renamed button fails its check instead of crashing
    // the test.
    n = n ? n->Member(objeto) : nullptr;
    n = n ? n->Member(campo) : nullptr;
    if (!n)
        return {};
    // A boolean node holds its value in its own member, not in the text, so it is spelled out
    // here.
    return n->kind == engine::JsonNode::Kind::Bool ? (n->boolean ? "true" : "false") : n->text;
}

// Each caller appends its own commands straight after this text, so the last line must keep its
// newline.
const char* HastaPadres = "expect-scene Menu 45\n"
                          "wait 1\n"
                          "tap-object ContenedorBotonPlay\n"
                          "wait 2\n"
                          "tap-object PestanaPadres\n"
                          "wait 1.5\n";

} // namespace

TEST(ParentsScenario, PrintLettersAndTheLeftHandAreChosenByTapsAndKeptForTheNextLaunch)
{
    std::string datos = test::FreshDataDir("padres");
    // A plain http address of a sister game is dropped with a warning.
    std::ofstream(datos + "/settings.json") << R"({"EnlaceOrbelin": "http://vellumi.example/Orbelin"})";
    // The temporary stream above is closed at the end of its statement, so the settings are on
    // disk before the program starts.
    auto primera = test::RunProgram(Binario(datos) + " --script " +
                                    test::WriteScript("padres-1.txt", std::string(HastaPadres) +
                                                                          "tap-object BotonImprenta\n"
                                                                          "tap-object BotonManoIzquierda\n"
                                                                          "wait 0.5\n"
                                                                          "dump\n"));
    ASSERT_EQ(primera.exitCode, 0) << primera.err;
    EXPECT_EQ(Campo(primera.out, "BotonImprenta", "elegido"), "true");
    EXPECT_EQ(Campo(primera.out, "BotonLigada", "elegido"), "false");
    EXPECT_EQ(Campo(primera.out, "BotonManoIzquierda", "elegido"), "true");
    EXPECT_NE(primera.err.find("EnlaceOrbelin descartado"), std::string::npos) << primera.err;

    // No choice is tapped this time: the values dumped can only come from the folder the first
    // launch left behind.
    auto segunda = test::RunProgram(Binario(datos) + " --script " +
                                    test::WriteScript("padres-2.txt", std::string(HastaPadres) + "dump\n"));
    ASSERT_EQ(segunda.exitCode, 0) << segunda.err;
    EXPECT_EQ(Campo(segunda.out, "BotonImprenta", "elegido"), "true");
    EXPECT_EQ(Campo(segunda.out, "BotonManoDerecha", "elegido"), "false");
    EXPECT_EQ(Campo(segunda.out, "BotonManoIzquierda", "elegido"), "true");
}
