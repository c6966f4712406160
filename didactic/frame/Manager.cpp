// Abracadino — the common frame of the four exercise games.
#include "didactic/frame/Manager.h"

#include "core/AnalyticsManager.h"
#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/MusicManager.h"
#include "core/OldAnalyticsManager.h"
#include "core/ProgresoLetras.h"
#include "engine/core/Log.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/SceneManager.h"

using engine::Log;

namespace {

// The hand-over of a finished exercise: nothing to deliver, and the menu reopens the didactic zone.
constexpr int CodigoVueltaEjercicio = -2;
// Added to the saved total at each win in the didactic zone: 5 stars become 7.
constexpr int EstrellasVictoria = 2;

// Without a game manager only the warning remains: the callers go on and load their scene all the
// same.
void GuardarEntrega(int puntuacion, int estrellas)
{
    auto* gm = GameManager::Instance();
    if (!gm) {
        Log::Warning("No hay GameManager: la vuelta del ejercicio no se entrega al menú");
        return;
    }
    gm->GuardarPuntuacion(puntuacion);
    gm->GuardarEstrellas(estrellas);
}

} // namespace

Manager::Manager()
{
    // The animations reach these methods by name, so each name must stay equal to the one written
    // in the animation. Registering in the constructor makes both calls known before Start runs.
    RegisterCall(LlamadasManager::CargarMenu, [this] { _cargarMenu(); });
    RegisterCall(LlamadasManager::CargarGameplay, [this] { _cargarGameplay(); });
}

const std::string& Manager::FuenteActual() const
{
    // Russian is tested first, so the joined-up setting has no effect there. MaterialFuenteActual
    // repeats the same choices in the same order; change both together, or a font is paired with
    // the material of another.
    if (GameManager::IsRussian())
        return FuenteImprentaRusa;
    return DatosJuego::LetraLigada() ? FuenteLigada : FuenteImprenta;
}

const std::string& Manager::MaterialFuenteActual() const
{
    if (GameManager::IsRussian())
        return MaterialFuenteImprentaRusa;
    return DatosJuego::LetraLigada() ? MaterialFuenteLigada : MaterialFuenteImprenta;
}

void Manager::ChangeFontAndMaterial(engine::TextRenderer* tmp) const
{
    ChangeFontAndMaterial(tmp, FuenteActual(), MaterialFuenteActual());
}

void Manager::ChangeFontAndMaterial(engine::TextRenderer* tmp, const std::string& font_, const std::string& material_)
{
    if (!tmp)
        return;
    tmp->SetFont(font_);
    tmp->SetMaterial(material_);
}

void Manager::Start()
{
    if (auto* music = MusicManager::Instance())
        music->PlayMusic(Sonidos::Puzzle, 0);
    // In the didactic zone the event carries the exercise's own name, elsewhere the current level.
    OldAnalyticsManager::EnviarNivelHistoria(GameManager::ZonaDidactica ? NombreAnalitica : GameManager::Nivel,
                                             GameManager::LetraCorrectaGameplay());
}

void Manager::SendBackAnalytics()
{
    // The order matters only for a scene name holding two of them; none does.
    const std::string escena = engine::SceneManager::ActiveSceneName();
    const std::pair<std::string_view, AnalyticScenes> escenas[] = {{Escenas::Semejanza, AnalyticScenes::parejas},
                                                                   {Escenas::Caligrafia, AnalyticScenes::trazo},
                                                                   {Escenas::Iniciales, AnalyticScenes::eligeLetra},
                                                                   {Escenas::Ordenar, AnalyticScenes::formaPalabras}};
    // The constant only has to be a part of the scene's name. The first match ends the search, and
    // a scene that matches none sends nothing.
    for (auto& [nombre, analitica] : escenas)
        if (escena.find(nombre) != std::string::npos) {
            AnalyticsManager::SendAction(analitica, Analitica::Minijuego::Back);
            return;
        }
}

// A game is counted once: as won at its victory, or, left before, only for its mistakes.
void Manager::AnotarProgreso(bool ganado)
{
    if (ganado || fallos > 0)
        ProgresoLetras::AnotarEjercicio(ProgresoLetras::JuegoDeEscena(engine::SceneManager::ActiveSceneName()),
                                        GameManager::LetraCorrectaGameplay(), ganado, fallos);
    // Without this, leaving with the back key during the victory would record the same mistakes
    // again, this time as a game not won.
    fallos = 0;
}

void Manager::_cargarMenu()
{
    // This and AnotarProgreso read the active scene's name, so both come before the menu is
    // loaded.
    SendBackAnalytics();
    AnotarProgreso(false);
    GuardarEntrega(0, 0);
    CancelInvoke();
    // Follows the 0, 0 delivery with the code that reopens the didactic zone; outside that zone
    // the zeros are the last word.
    if (GameManager::ZonaDidactica)
        GuardarEntrega(CodigoVueltaEjercicio, 0);
    engine::SceneManager::LoadScene(Escenas::Menu);
}

// Called at the win itself, before the animation that ends in _cargarGameplay, so the stars are
// already given if the child leaves early.
void Manager::VictoriaPuzzle()
{
    AnotarProgreso(true);
    if (GameManager::ZonaDidactica)
        DatosJuego::SetEstrellas(DatosJuego::Estrellas() + EstrellasVictoria);
    if (auto* music = MusicManager::Instance())
        music->PlayMusic(Sonidos::FanfarriaCorta, 0);
}

void Manager::_cargarGameplay()
{
    CancelInvoke();
    if (!GameManager::ZonaDidactica) {
        engine::SceneManager::LoadScene(Escenas::Gameplay);
        return;
    }
    // Zero stars, because VictoriaPuzzle has already added them to the saved total.
    GuardarEntrega(CodigoVueltaEjercicio, 0);
    engine::SceneManager::LoadScene(Escenas::Menu);
}
