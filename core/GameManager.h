// Abracadino — what the scenes share: the chosen witch and her level, the run's letter, the
// hand-over of a finished run to the menu, the didactic-zone flag and the puzzle kind.
#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Component.h"

// Scene names the game loads, in one place.
namespace Escenas {
inline constexpr std::string_view Loader = "loader";
inline constexpr std::string_view Company = "company";
inline constexpr std::string_view Cinematica = "Cinematica";
inline constexpr std::string_view Menu = "Menu";
inline constexpr std::string_view Gameplay = "Gameplay";
inline constexpr std::string_view Caligrafia = "Caligrafia";
inline constexpr std::string_view Iniciales = "Iniciales";
inline constexpr std::string_view Semejanza = "Semejanza";
inline constexpr std::string_view Ordenar = "Ordenar";
inline constexpr std::string_view EleccionNivel = "EleccionNivel";
inline constexpr std::string_view Creditos = "creditos";
} // namespace Escenas

class GameManager : public engine::Component {
public:
    // ---- Shared state: static, so it survives every scene load.
    static inline std::string Nivel = "1-1";
    static inline int ObjetivoNivel = 100;
    static inline int BrujaSeleccionada = 1;
    static inline bool ZonaDidactica = false;

    static GameManager* Instance() { return s_gameManager; }
    static std::string LevelPath() { return "Levels/" + Nivel; }

    static const std::string& LetraCorrectaGameplay() { return letraCorrectaGameplay; }
    // Also saved, so the next launch starts on the same letter.
    static void SetLetraCorrectaGameplay(std::string_view letra);
    static const std::string& LetraEntregada() { return _letraEntregada; }
    static void SetLetraEntregada(std::string_view letra) { _letraEntregada = std::string(letra); }
    static int TipoPuzle() { return tipoPuzle; }
    static void SetTipoPuzle(int tipo) { tipoPuzle = tipo; }

    // ---- Instance state.
    int EstadoBruja = 1;
    int _personaje = 0;
    int _puzzleDesdeZona = 1;
    int _piezasDesdeZona = 0;

    GameManager();
    ~GameManager() override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "GameManager"; }

    void SeleccionarBruja(int seleccion, bool minijuego);
    void LeerNivel(bool repetirForma);
    void AvanzarTipoPuzle();
    void SetZonaDidactica(bool enDidactica, int puzzle, int piezas);
    void GuardarPuntuacion(int puntuacion) { _puntuacion = puntuacion; }
    void GuardarEstrellas(int estrellas) { _estrellas = estrellas; }
    int LeerPuntuacion();
    int LeerEstrellas();
    // Changes the interface language and saves it; the voice follows.
    void SeleccionarIdioma(std::string_view idioma);
    static bool IsRussian();
    static bool IsANumber(std::string_view letter);
    void ComprobarBloqueos();
    void cargarMenu();

    // The shared state for the automation mode's dump (also without an instance).
    static void DumpShared(engine::JsonWriter& out);
    // Back to the values of a new process (tests).
    static void ResetShared();

    // Names of the calls scheduled by name.
    static constexpr const char* CallCargarMenu = "cargarMenu";

private:
    static inline std::string letraCorrectaGameplay = "A";
    static inline int _puntuacion = -1;
    static inline int _estrellas = 0;
    static inline std::string _letraEntregada;
    static inline int tipoPuzle = -1;
    static inline GameManager* s_gameManager = nullptr;
};
