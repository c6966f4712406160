// Abracadino — the story run (first pieces; the run loop follows).
#include "run/LevelManager.h"

#include "engine/automation/JsonWriter.h"
#include "engine/scene/GameObject.h"

// Holds the run's score, stars, life, pause and finished flags, which other components change
// through small methods and Inspect reports. Awake registers the object in s_levelManager, and
// both OnDestroy and the destructor take it out, so the pointer does not outlive the manager.
LevelManager::LevelManager() {}
LevelManager::~LevelManager()
{
    if (s_levelManager == this)
        s_levelManager = nullptr;
}
void LevelManager::Awake() { s_levelManager = this; }
void LevelManager::Start() {}
void LevelManager::OnDestroy()
{
    // Only the registered manager clears the pointer; an old one destroyed after a new one has
    // woken leaves the new one in place.
    if (s_levelManager == this)
        s_levelManager = nullptr;
}
void LevelManager::Inspect(engine::JsonWriter& out) const
{
    out.Field("puntuacion", _puntuacion).Field("estrellas", _estrellas).Field("vida", BarraVida);
    out.Field("bonus", _modoBonus).Field("finalizado", _juegoFinalizado).Field("fase", _phase);
}
const std::string& LevelManager::FuenteActual() const { return FuenteImprenta; }
const std::string& LevelManager::MaterialFuenteActual() const { return MaterialFuenteImprenta; }
engine::GameObject* LevelManager::GetAvatar() const { return nullptr; }
PlayerController* LevelManager::playerController() const { return nullptr; }
void LevelManager::SumarPuntos(int cantidad) { _puntuacion += cantidad; }
void LevelManager::SumarEstrella(bool) { ++_estrellas; }
// A formaMala penalty is the lighter one: a full life of 1 lasts for about 20 of these, or for 8
// of the others.
void LevelManager::Penalizar(bool formaMala) { BarraVida -= formaMala ? 0.05f : 0.125f; }
void LevelManager::AplicarPowerUP(int) {}
void LevelManager::ReponeVida() { BarraVida = 1; }
void LevelManager::_finPenalizacion() {}
void LevelManager::EndLevel() { _juegoFinalizado = true; }
void LevelManager::Pausar(bool pausado) { JuegoEnPausa = pausado; }
void LevelManager::_pausarFin() {}
void LevelManager::AbortLevel() {}
void LevelManager::RepetirGameplay() {}
void LevelManager::PararSonidos() {}
void LevelManager::goToMenu() {}
engine::Routine LevelManager::GameLoop() { co_return; }
engine::Routine LevelManager::MostrarTutorial() { co_return; }
void LevelManager::DressScenery() {}
