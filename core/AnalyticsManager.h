// Abracadino — analytics events named by screen and action, sent to the local analytics sink.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/platform/Analytics.h"

// The screens; their value names are part of the event names, spelled exactly so.
enum class AnalyticScenes {
    home = 0,
    general = 1,
    historia = 2,
    casaBruja = 3,
    zonaPuzzle = 4,
    zonaPadres = 5,
    masJuegos = 6,
    settings = 7,
    controlparental = 9,
    valorar = 10,
    parejas = 11,
    trazo = 12,
    eligeLetra = 13,
    formaPalabras = 14,
    gameplay = 15,
};

// What the parental gate was opened for. "unkown" is the gate's own close button, spelled so in
// the events already recorded.
enum class AnalyticParentalControl {
    review = 0,
    moregames = 2,
    unkown = 4,
};

// Every action and event name the game sends, by screen, and the events sent outside the scheme.
namespace Analitica {
// Parameter of the story-run events: the level name.
inline constexpr std::string_view Nivel = "Nivel";

namespace Gameplay {
inline constexpr std::string_view Salir = "Salir";
inline constexpr std::string_view Completado = "Completado";
} // namespace Gameplay

// The four exercise games (parejas, trazo, eligeLetra, formaPalabras).
namespace Minijuego {
inline constexpr std::string_view Completado = "completado";
inline constexpr std::string_view Back = "back";
} // namespace Minijuego

namespace Home {
inline constexpr std::string_view Play = "play";
inline constexpr std::string_view Cinematica = "cinematica";
inline constexpr std::string_view Ajustes = "ajustes";
inline constexpr std::string_view CambiarIdioma = "cambiarIdioma";
inline constexpr std::string_view Valorar = "valorar";
inline constexpr std::string_view CambiarNivel = "cambiarNivel";
} // namespace Home

namespace General {
inline constexpr std::string_view Atras = "atras";
inline constexpr std::string_view PestanaZonaHistoria = "pestanaZonaHistoria";
inline constexpr std::string_view PestanaZonaDidactica = "pestanaZonaDidactica";
inline constexpr std::string_view PestanaZonaPadres = "pestanaZonaPadres";
inline constexpr std::string_view PestanaMasJuegos = "pestanaMasJuegos";
} // namespace General

namespace ZonaPuzzle {
inline constexpr std::string_view PlayTrazo = "PlayTrazo";
inline constexpr std::string_view PlayEligeLetras = "PlayEligeLetras";
inline constexpr std::string_view PlayParejas = "PlayParejas";
inline constexpr std::string_view PlayFormaPalabras = "PlayFormaPalabras";
} // namespace ZonaPuzzle

// "audio" and "voz" are followed by the switch's new state (AnalyticsManager::SwitchActionName).
namespace Settings {
inline constexpr std::string_view Audio = "audio";
inline constexpr std::string_view Voz = "voz";
inline constexpr std::string_view Creditos = "creditos";
} // namespace Settings

namespace Valorar {
inline constexpr std::string_view Si = "Si";
inline constexpr std::string_view QuizasMasTarde = "QuizasMasTarde";
inline constexpr std::string_view NoVolverAPreguntar = "NoVolverAPreguntar";
} // namespace Valorar

// Followed by the witch number (AnalyticsManager::WitchActionName).
namespace Historia {
inline constexpr std::string_view Ogro = "ogro_";
} // namespace Historia

namespace CasaBruja {
inline constexpr std::string_view Atras = "Atras";
inline constexpr std::string_view Play = "Play";
inline constexpr std::string_view DinoProta = "dinoProta";
inline constexpr std::string_view DinoPeque = "dinoPeque";
inline constexpr std::string_view DinoMadre = "dinoMadre";
inline constexpr std::string_view DinoPadre = "dinoPadre";
// Characters 0 to 3, by number.
inline constexpr std::array<std::string_view, 4> Dinos = {DinoProta, DinoPeque, DinoMadre, DinoPadre};
inline constexpr std::string_view MayMin = "MayMin";
} // namespace CasaBruja

namespace ZonaPadres {
inline constexpr std::string_view LetraCursiva = "letraCursiva";
inline constexpr std::string_view LetraImprenta = "letraImprenta";
// The child's writing hand (the tracing page is mirrored for the left hand).
inline constexpr std::string_view ManoIzquierda = "manoIzquierda";
inline constexpr std::string_view ManoDerecha = "manoDerecha";
} // namespace ZonaPadres

namespace MasJuegos {
inline constexpr std::string_view PlayCifrania = "PlayCifrania";
inline constexpr std::string_view PlayOrbelin = "PlayOrbelin";
inline constexpr std::string_view PlayGorvak = "PlayGorvak";
} // namespace MasJuegos

// Sent with their own names (AnalyticsManager::SendCustomEvent).
// An exercise game starts: "nivel" is its analytics name in the didactic zone, else the level name.
inline constexpr std::string_view NivelIniciado = "NivelIniciado";
inline constexpr std::string_view ParametroNivel = "nivel";
inline constexpr std::string_view ParametroLetra = "letra";
// The answer to the rate-the-game invitation, named after the occasion count
// (AnalyticsManager::RatingEventName).
inline constexpr std::string_view PantallaValorar = "PantallaValorar";
inline constexpr std::string_view Resultado = "resultado";
inline constexpr std::string_view ResultadoOk = "ok";
inline constexpr std::string_view ResultadoNo = "no";
inline constexpr std::string_view ResultadoNunca = "nunca";
// A promoted game's link: event and parameter share the name.
inline constexpr std::string_view Enlace = "Enlace";
inline constexpr std::string_view EnlaceGorvak = "Gorvak";
inline constexpr std::string_view EnlaceOrbelin = "Orbelin";
inline constexpr std::string_view EnlaceCifrania = "Cifrania";
} // namespace Analitica

// Builds the event names "scene_" + screen, "action_" + screen + "_" + name and "event_" + screen +
// "_" + name and sends them to engine::Services::analytics(). Nothing is read back and nothing waits.
// Static members only; main thread only.
class AnalyticsManager {
public:
    AnalyticsManager() = delete;

    // Parameters in the order given.
    using Parameters = engine::Analytics::Params;

    static constexpr std::string_view underscore = "_";
    static constexpr std::string_view sceneString = "scene_";
    static constexpr std::string_view actionString = "action_";
    static constexpr std::string_view eventString = "event_";
    static constexpr std::string_view controlparental = "controlparental";
    static constexpr std::string_view cerrar = "cerrar";
    static constexpr std::string_view ok = "ok";

    static void SendEnterScene(AnalyticScenes sceneName);
    static void SendEnterSceneWithParameter(AnalyticScenes sceneName, const Parameters& parameters);
    static void SendAction(AnalyticScenes sceneName, std::string_view eventName);
    static void SendActionWithParameters(AnalyticScenes sceneName, std::string_view eventName, const Parameters& parameters);
    static void SendEvent(AnalyticScenes sceneName, std::string_view eventName);
    static void SendEventWithParameters(AnalyticScenes sceneName, std::string_view eventName, const Parameters& parameters);
    // "action_controlparental_ok_" + objective.
    static void SendActionControlParentalOk(AnalyticParentalControl pantalla);
    // "action_controlparental_cerrar" + objective: no "_" before the objective, as recorded so far.
    static void SendActionControlParentalCerrar(AnalyticParentalControl pantalla);
    // An event outside the scheme, under its own name.
    static void SendCustomEvent(std::string_view name, const Parameters& parameters = {});

    // The value names, as they appear in the events; an unnamed value gives its number.
    static std::string SceneName(AnalyticScenes scene);
    static std::string ObjectiveName(AnalyticParentalControl objective);

    // "audio" + "True"/"False" and the like.
    static std::string SwitchActionName(std::string_view action, bool on);
    // "ogro_" + the witch number.
    static std::string WitchActionName(int bruja);
    // "PantallaValorar" + the occasion count.
    static std::string RatingEventName(int momentoDeOfrecerValorar);
};
