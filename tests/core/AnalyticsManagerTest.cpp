// Abracadino — tests of the analytics event names and their arrival in the sink.
#include "core/AnalyticsManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/OldAnalyticsManager.h"
#include "engine/app/Services.h"
#include "engine/core/Log.h"

namespace {

using Params = AnalyticsManager::Parameters;
using S = AnalyticScenes;
using P = AnalyticParentalControl;
namespace A = Analitica;

// These tests send events through the analytics managers and read back what reached the engine's
// sink, either from its in-memory list of recent events or from the file it writes. The first test
// walks a table of sends and compares the newest recorded event after each one, so a send and its
// check must stay paired. The second pins enumeration numbers without sending anything. The third
// opens the sink on a file, sends two events, closes it and reads the lines back. The sink comes
// from the shared services, so events of an earlier test may still be in its list.
const engine::Analytics::Recorded* Last()
{
    // Bound by reference because the address of an element is returned: a local copy would be gone
    // when the function ends.
    const auto& recent = engine::Services::analytics().Recent();
    // The newest event is at the back. Null stands for an empty list, and the caller must test for
    // it before reading the event.
    return recent.empty() ? nullptr : &recent.back();
}

// Every event the game sends, as its sender builds it, with the name that must arrive.
TEST(AnalyticsManagerTest, EveryEventOfTheGameArrivesWithItsExactNameAndParameters)
{
    // Shared by the gameplay cases, both as an argument and as the expected parameters. Two of the
    // lambdas hold it by reference, so it must outlive the loop that calls them.
    const Params nivel = {{"Nivel", "3-2"}};
    struct Case {
        // Held as a callable, not run while the table is built: only the newest event is
        // inspected, so each send has to happen right before its own check.
        std::function<void()> send;
        const char* name;
        // Compared in full. An empty set therefore demands that the event arrived with no
        // parameters, not merely that none were looked at.
        Params params;
    };
    // Expected names are written out as literals, so changing a constant or the way names are
    // joined shows up here. Scenes give "scene_" plus the scene, while actions and events add the
    // scene and their own name: home with Play must arrive as "action_home_play". Case matters, as
    // in "Completado" for gameplay and "completado" for the minigames. The gate joins "cerrar"
    // directly to its reason but puts an underscore after "ok", and custom events carry no prefix.
    // Keep the names different from one another, since the loop relies on it.
    const Case cases[] = {
        {[&] { AnalyticsManager::SendEnterSceneWithParameter(S::gameplay, {{std::string(A::Nivel), "3-2"}}); }, "scene_gameplay", nivel},
        {[&] { AnalyticsManager::SendActionWithParameters(S::gameplay, A::Gameplay::Salir, nivel); }, "action_gameplay_Salir", nivel},
        {[&] { AnalyticsManager::SendEventWithParameters(S::gameplay, A::Gameplay::Completado, nivel); }, "event_gameplay_Completado", nivel},
        {[] { AnalyticsManager::SendEnterScene(S::parejas); }, "scene_parejas", {}},
        {[] { AnalyticsManager::SendEnterScene(S::trazo); }, "scene_trazo", {}},
        {[] { AnalyticsManager::SendEnterScene(S::eligeLetra); }, "scene_eligeLetra", {}},
        {[] { AnalyticsManager::SendEnterScene(S::formaPalabras); }, "scene_formaPalabras", {}},
        {[] { AnalyticsManager::SendEvent(S::trazo, A::Minijuego::Completado); }, "event_trazo_completado", {}},
        {[] { AnalyticsManager::SendEvent(S::formaPalabras, A::Minijuego::Completado); }, "event_formaPalabras_completado", {}},
        {[] { AnalyticsManager::SendAction(S::parejas, A::Minijuego::Back); }, "action_parejas_back", {}},
        {[] { AnalyticsManager::SendAction(S::eligeLetra, A::Minijuego::Back); }, "action_eligeLetra_back", {}},
        {[] { AnalyticsManager::SendAction(S::home, A::Home::Play); }, "action_home_play", {}},
        {[] { AnalyticsManager::SendAction(S::home, A::Home::Cinematica); }, "action_home_cinematica", {}},
        {[] { AnalyticsManager::SendAction(S::home, A::Home::Ajustes); }, "action_home_ajustes", {}},
        {[] { AnalyticsManager::SendAction(S::home, A::Home::CambiarIdioma); }, "action_home_cambiarIdioma", {}},
        {[] { AnalyticsManager::SendAction(S::home, A::Home::Valorar); }, "action_home_valorar", {}},
        {[] { AnalyticsManager::SendAction(S::home, A::Home::CambiarNivel); }, "action_home_cambiarNivel", {}},
        {[] { AnalyticsManager::SendAction(S::general, A::General::Atras); }, "action_general_atras", {}},
        {[] { AnalyticsManager::SendAction(S::general, A::General::PestanaZonaHistoria); }, "action_general_pestanaZonaHistoria", {}},
        {[] { AnalyticsManager::SendAction(S::general, A::General::PestanaZonaDidactica); }, "action_general_pestanaZonaDidactica", {}},
        {[] { AnalyticsManager::SendAction(S::general, A::General::PestanaZonaPadres); }, "action_general_pestanaZonaPadres", {}},
        {[] { AnalyticsManager::SendAction(S::general, A::General::PestanaMasJuegos); }, "action_general_pestanaMasJuegos", {}},
        {[] { AnalyticsManager::SendAction(S::zonaPuzzle, A::ZonaPuzzle::PlayTrazo); }, "action_zonaPuzzle_PlayTrazo", {}},
        {[] { AnalyticsManager::SendAction(S::zonaPuzzle, A::ZonaPuzzle::PlayEligeLetras); }, "action_zonaPuzzle_PlayEligeLetras", {}},
        {[] { AnalyticsManager::SendAction(S::zonaPuzzle, A::ZonaPuzzle::PlayParejas); }, "action_zonaPuzzle_PlayParejas", {}},
        {[] { AnalyticsManager::SendAction(S::zonaPuzzle, A::ZonaPuzzle::PlayFormaPalabras); }, "action_zonaPuzzle_PlayFormaPalabras", {}},
        {[] { AnalyticsManager::SendAction(S::settings, AnalyticsManager::SwitchActionName(A::Settings::Audio, false)); }, "action_settings_audioFalse", {}},
        {[] { AnalyticsManager::SendAction(S::settings, AnalyticsManager::SwitchActionName(A::Settings::Audio, true)); }, "action_settings_audioTrue", {}},
        {[] { AnalyticsManager::SendAction(S::settings, AnalyticsManager::SwitchActionName(A::Settings::Voz, false)); }, "action_settings_vozFalse", {}},
        {[] { AnalyticsManager::SendAction(S::settings, A::Settings::Creditos); }, "action_settings_creditos", {}},
        {[] { AnalyticsManager::SendEnterScene(S::valorar); }, "scene_valorar", {}},
        {[] { AnalyticsManager::SendAction(S::valorar, A::Valorar::Si); }, "action_valorar_Si", {}},
        {[] { AnalyticsManager::SendAction(S::valorar, A::Valorar::QuizasMasTarde); }, "action_valorar_QuizasMasTarde", {}},
        {[] { AnalyticsManager::SendAction(S::valorar, A::Valorar::NoVolverAPreguntar); }, "action_valorar_NoVolverAPreguntar", {}},
        {[] { AnalyticsManager::SendAction(S::historia, AnalyticsManager::WitchActionName(4)); }, "action_historia_ogro_4", {}},
        {[] { AnalyticsManager::SendAction(S::casaBruja, A::CasaBruja::Atras); }, "action_casaBruja_Atras", {}},
        {[] { AnalyticsManager::SendAction(S::casaBruja, A::CasaBruja::Play); }, "action_casaBruja_Play", {}},
        {[] { AnalyticsManager::SendAction(S::casaBruja, A::CasaBruja::Dinos[0]); }, "action_casaBruja_dinoProta", {}},
        {[] { AnalyticsManager::SendAction(S::casaBruja, A::CasaBruja::Dinos[1]); }, "action_casaBruja_dinoPeque", {}},
        {[] { AnalyticsManager::SendAction(S::casaBruja, A::CasaBruja::Dinos[2]); }, "action_casaBruja_dinoMadre", {}},
        {[] { AnalyticsManager::SendAction(S::casaBruja, A::CasaBruja::Dinos[3]); }, "action_casaBruja_dinoPadre", {}},
        {[] { AnalyticsManager::SendAction(S::casaBruja, A::CasaBruja::MayMin); }, "action_casaBruja_MayMin", {}},
        {[] { AnalyticsManager::SendAction(S::zonaPadres, A::ZonaPadres::LetraCursiva); }, "action_zonaPadres_letraCursiva", {}},
        {[] { AnalyticsManager::SendAction(S::zonaPadres, A::ZonaPadres::LetraImprenta); }, "action_zonaPadres_letraImprenta", {}},
        {[] { AnalyticsManager::SendAction(S::masJuegos, A::MasJuegos::PlayCifrania); }, "action_masJuegos_PlayCifrania", {}},
        {[] { AnalyticsManager::SendAction(S::masJuegos, A::MasJuegos::PlayOrbelin); }, "action_masJuegos_PlayOrbelin", {}},
        {[] { AnalyticsManager::SendAction(S::masJuegos, A::MasJuegos::PlayGorvak); }, "action_masJuegos_PlayGorvak", {}},
        {[] { AnalyticsManager::SendEnterScene(S::controlparental); }, "scene_controlparental", {}},
        {[] { AnalyticsManager::SendActionControlParentalOk(P::review); }, "action_controlparental_ok_review", {}},
        {[] { AnalyticsManager::SendActionControlParentalOk(P::moregames); }, "action_controlparental_ok_moregames", {}},
        {[] { AnalyticsManager::SendActionControlParentalCerrar(P::review); }, "action_controlparental_cerrarreview", {}},
        {[] { AnalyticsManager::SendActionControlParentalCerrar(P::moregames); }, "action_controlparental_cerrarmoregames", {}},
        {[] { AnalyticsManager::SendActionControlParentalCerrar(P::unkown); }, "action_controlparental_cerrarunkown", {}},
        {[] { OldAnalyticsManager::EnviarNivelHistoria("Trazo", "b"); }, "NivelIniciado", {{"nivel", "Trazo"}, {"letra", "b"}}},
        {[] { AnalyticsManager::SendCustomEvent(AnalyticsManager::RatingEventName(5), {{std::string(A::Resultado), std::string(A::ResultadoNo)}}); },
         "PantallaValorar5", {{"resultado", "no"}}},
        {[] { AnalyticsManager::SendCustomEvent(A::Enlace, {{std::string(A::Enlace), std::string(A::EnlaceCifrania)}}); },
         "Enlace", {{"Enlace", "Cifrania"}}},
    };
    for (const Case& c : cases) {
        // If a send recorded nothing, the newest event would still be the previous case's. As no
        // two neighbouring cases expect the same name, the name check then fails instead of
        // passing on a stale event.
        c.send();
        const auto* event = Last();
        // Stops the test here, because the checks below read through the pointer.
        ASSERT_NE(event, nullptr);
        // A wrong name does not end the loop, so one run lists all the cases that differ.
        EXPECT_EQ(event->name, c.name);
        // The name is added to the message because two differing parameter sets alone would not
        // tell which case they belong to.
        EXPECT_EQ(event->params, c.params) << c.name;
    }
}

TEST(AnalyticsManagerTest, EnumerationValuesKeepTheirNumbers)
{
    // The numbers are part of what was recorded so far: 8 is unused, 1 and 3 of the gate too.
    EXPECT_EQ(int(S::controlparental), 9);
    // An enumerator inserted or removed ahead of this one without explicit numbers would shift it
    // and fail here.
    EXPECT_EQ(int(S::gameplay), 15);
    EXPECT_EQ(int(P::moregames), 2);
    EXPECT_EQ(int(P::unkown), 4);
    // A number without an enumerator comes out as its decimal text, so 8 gives "8" and not an
    // empty name.
    EXPECT_EQ(AnalyticsManager::SceneName(AnalyticScenes(8)), "8");
}

TEST(AnalyticsManagerTest, EventsLandInTheAnalyticsFileAsJsonLines)
{
    namespace fs = std::filesystem;
    // ABRA_TEST_OUT is a path supplied by the build, which keeps the output out of the working
    // directory.
    fs::path file = fs::path(ABRA_TEST_OUT) / "analytics" / "events.jsonl";
    // Lines from an earlier run would upset the count below. Removing a file that does not exist
    // is no error, so a first run passes here too.
    fs::remove(file);
    auto& sink = engine::Services::analytics();
    // Just the two sends between this call and the close belong in the file, so no other event may
    // be sent in between.
    sink.Open(file.string());
    AnalyticsManager::SendEnterSceneWithParameter(S::gameplay, {{"Nivel", "2-mj"}});
    AnalyticsManager::SendAction(S::casaBruja, A::CasaBruja::Play);
    // Closed before reading, so the check does not depend on lines still waiting in a buffer.
    sink.Close();

    std::ifstream in(file);
    std::string first, second, extra;
    // The lines are read in sending order. A missing one ends the test before its text is
    // examined.
    ASSERT_TRUE(std::getline(in, first));
    ASSERT_TRUE(std::getline(in, second));
    // A newline ending the second line is accepted, but a third line, even an empty one, makes
    // this read succeed and the test fail.
    EXPECT_FALSE(std::getline(in, extra));
    // Searched as a fragment, so the line may carry other fields around it. Within the fragment
    // the order and spacing are fixed, and the closing brace right after "2-mj" rules out a second
    // parameter behind it.
    EXPECT_NE(first.find(R"("event":"scene_gameplay","params":{"Nivel":"2-mj"})"), std::string::npos) << first;
    // An event without parameters still writes the field, as an empty object.
    EXPECT_NE(second.find(R"("event":"action_casaBruja_Play","params":{})"), std::string::npos) << second;
}

} // namespace
