// Abracadino — analytics event names and sending.
#include "core/AnalyticsManager.h"

#include "engine/app/Services.h"

namespace {

// Turns a screen, an action and optional parameters into one flat event name and hands it to the
// engine's analytics service. The senders without parameters forward to their parameterised twins
// with an empty set, and every sender ends in SendCustomEvent, the one place that touches the
// service. The class keeps no state, so calls need no set-up and no order among themselves. The
// name builders at the end only compose the action or event part; the caller passes the result on
// to a sender.
std::string Join(std::string_view prefix, AnalyticScenes scene, std::string_view name)
{
    std::string out(prefix);
    out += AnalyticsManager::SceneName(scene);
    out += AnalyticsManager::underscore;
    out += name;
    return out;
}

} // namespace

std::string AnalyticsManager::SceneName(AnalyticScenes scene)
{
    switch (scene) {
    case AnalyticScenes::home: return "home";
    case AnalyticScenes::general: return "general";
    case AnalyticScenes::historia: return "historia";
    case AnalyticScenes::casaBruja: return "casaBruja";
    case AnalyticScenes::zonaPuzzle: return "zonaPuzzle";
    case AnalyticScenes::zonaPadres: return "zonaPadres";
    case AnalyticScenes::masJuegos: return "masJuegos";
    case AnalyticScenes::settings: return "settings";
    case AnalyticScenes::controlparental: return "controlparental";
    case AnalyticScenes::valorar: return "valorar";
    case AnalyticScenes::parejas: return "parejas";
    case AnalyticScenes::trazo: return "trazo";
    case AnalyticScenes::eligeLetra: return "eligeLetra";
    case AnalyticScenes::formaPalabras: return "formaPalabras";
    case AnalyticScenes::gameplay: return "gameplay";
    }
    // Reached only by a value without an enumerator, since the switch has no default: 8 is unused
    // in the enum, so AnalyticScenes(8) would be sent as "8". Without a default, a compiler can
    // also warn when a new screen has no name here.
    return std::to_string(int(scene));
}

std::string AnalyticsManager::ObjectiveName(AnalyticParentalControl objective)
{
    switch (objective) {
    case AnalyticParentalControl::review: return "review";
    case AnalyticParentalControl::moregames: return "moregames";
    case AnalyticParentalControl::unkown: return "unkown";
    }
    // The objectives are numbered 0, 2 and 4, so a cast 1 or 3 ends here and gives "1" or "3".
    return std::to_string(int(objective));
}

void AnalyticsManager::SendEnterScene(AnalyticScenes sceneName) { SendEnterSceneWithParameter(sceneName, {}); }

void AnalyticsManager::SendEnterSceneWithParameter(AnalyticScenes sceneName, const Parameters& parameters)
{
    SendCustomEvent(std::string(sceneString) + SceneName(sceneName), parameters);
}

void AnalyticsManager::SendAction(AnalyticScenes sceneName, std::string_view eventName)
{
    SendActionWithParameters(sceneName, eventName, {});
}

void AnalyticsManager::SendActionWithParameters(AnalyticScenes sceneName, std::string_view eventName, const Parameters& parameters)
{
    // With historia and "ogro_2" the name becomes "action_historia_ogro_2".
    SendCustomEvent(Join(actionString, sceneName, eventName), parameters);
}

void AnalyticsManager::SendEvent(AnalyticScenes sceneName, std::string_view eventName) { SendEventWithParameters(sceneName, eventName, {}); }

void AnalyticsManager::SendEventWithParameters(AnalyticScenes sceneName, std::string_view eventName, const Parameters& parameters)
{
    SendCustomEvent(Join(eventString, sceneName, eventName), parameters);
}

void AnalyticsManager::SendActionControlParentalOk(AnalyticParentalControl pantalla)
{
    std::string name(actionString);
    name += controlparental;
    name += underscore;
    name += ok;
    name += underscore;
    name += ObjectiveName(pantalla);
    // For review the finished name is "action_controlparental_ok_review".
    SendCustomEvent(name);
}

void AnalyticsManager::SendActionControlParentalCerrar(AnalyticParentalControl pantalla)
{
    std::string name(actionString);
    name += controlparental;
    name += underscore;
    name += cerrar;
    // The objective follows "cerrar" directly, so unkown gives
    // "action_controlparental_cerrarunkown"; adding a separator would split the recorded series in
    // two.
    name += ObjectiveName(pantalla);
    SendCustomEvent(name);
}

void AnalyticsManager::SendCustomEvent(std::string_view name, const Parameters& parameters)
{
    engine::Services::analytics().Event(name, parameters);
}

std::string AnalyticsManager::SwitchActionName(std::string_view action, bool on)
{
    return std::string(action) + (on ? "True" : "False");
}

std::string AnalyticsManager::WitchActionName(int bruja) { return std::string(Analitica::Historia::Ogro) + std::to_string(bruja); }

// The number is appended as it stands: 3 gives "PantallaValorar3".
std::string AnalyticsManager::RatingEventName(int momentoDeOfrecerValorar)
{
    return std::string(Analitica::PantallaValorar) + std::to_string(momentoDeOfrecerValorar);
}
