// Abracadino — the saved game data: every value that survives a restart, with its integrity companion.
#pragma once

#include <string>
#include <string_view>

// The texts of the saved keys. Saved files from earlier versions hold exactly these, so they never change.
namespace Claves {
inline constexpr std::string_view Juego = "Juego";
inline constexpr std::string_view SufijoCompanero = "CK";

inline constexpr std::string_view Idioma = "Idioma";
inline constexpr std::string_view LetraLigada = "LetraLigada";
inline constexpr std::string_view ManoIzquierda = "ManoIzquierda";
inline constexpr std::string_view Sonido = "Sonido";
inline constexpr std::string_view Voz = "Voz";
inline constexpr std::string_view Cinematica = "Cinematica";
inline constexpr std::string_view BrujaSeleccionada = "BrujaSeleccionada";
inline constexpr std::string_view Personaje = "Personaje";
inline constexpr std::string_view LetraGameplay = "LetraGameplay";
inline constexpr std::string_view Estrellas = "Estrellas";
inline constexpr std::string_view TipoPuzle = "TipoPuzle";
inline constexpr std::string_view FinalDoorIsOpen = "FinalDoorIsOpen";
inline constexpr std::string_view NivelSemejanzas = "NivelSemejanzas";
inline constexpr std::string_view TutoSemejanzas = "TutoSemejanzas";
inline constexpr std::string_view ModoFacilInicialesActivado = "ModoFacilInicialesActivado";
inline constexpr std::string_view ModoFacilOrdenarActivado = "ModoFacilOrdenarActivado";
inline constexpr std::string_view OfrecerValorar = "OfrecerValorar";
inline constexpr std::string_view NumeroOportunidadValorar = "NumeroOportunidadValorar";
inline constexpr std::string_view MomentoDeOfrecerValorar = "MomentoDeOfrecerValorar";

// Followed by a number (witch 1 to 6, character 0 to 4) or a picture-word, with no separator.
inline constexpr std::string_view BloqueoBruja = "BloqueoBruja";
inline constexpr std::string_view EstadoBruja = "EstadoBruja";
inline constexpr std::string_view PuntosBruja = "PuntosBruja";
inline constexpr std::string_view Minijuego = "Minijuego";
inline constexpr std::string_view BloqueoPersonaje = "BloqueoPersonaje";
inline constexpr std::string_view TutorialSeleccionMostrado = "TutorialSeleccionMostrado";
inline constexpr std::string_view TutorialMostrado = "TutorialMostrado";
inline constexpr std::string_view PalabraVecesUsada = "PalabraVecesUsada_";
} // namespace Claves

// Names of the remote settings read here.
namespace AjustesRemotos {
inline constexpr std::string_view MomentoDeOfrecerValorar = "MomentoDeOfrecerValorar";
} // namespace AjustesRemotos

// Reads and writes go straight to engine::Services::store() every time, salt included: nothing is
// cached, so a value edited, half-written or removed outside the game is caught on its next read and
// replaced by the caller's fallback, which is written back at once. Main thread only.
class DatosJuego {
public:
    DatosJuego() = delete;

    // The install salt under "Juego", created on the first call of an installation.
    static std::string Inicializar();

    // Writes the value and its companion under nombrePP + "CK". Booleans are kept as 1 and 0.
    static void Guardar(std::string_view nombrePP, int valor);
    static void Guardar(std::string_view nombrePP, bool valor);
    static void Guardar(std::string_view nombrePP, std::string_view valor);
    // So that a string literal never lands on the boolean form.
    static void Guardar(std::string_view nombrePP, const char* valor) { Guardar(nombrePP, std::string_view(valor)); }
    static void Guardar(std::string_view nombrePP, const std::string& valor) { Guardar(nombrePP, std::string_view(valor)); }

    // Verified read: a missing value, a missing companion or one that disagrees gives fallbackValue,
    // written back. The boolean form is true only when the stored integer is exactly 1.
    static int Leer(std::string_view nombrePP, int fallbackValue);
    static bool Leer(std::string_view nombrePP, bool fallbackValue);
    static std::string Leer(std::string_view nombrePP, std::string_view fallbackValue);
    static std::string Leer(std::string_view nombrePP, const char* fallbackValue) { return Leer(nombrePP, std::string_view(fallbackValue)); }
    static std::string Leer(std::string_view nombrePP, const std::string& fallbackValue) { return Leer(nombrePP, std::string_view(fallbackValue)); }

    // True when the key and its companion key are both present (not checked against each other);
    // otherwise writes valorPorDefecto and returns false.
    static bool Existe(std::string_view nombrePP, int valorPorDefecto);
    static bool Existe(std::string_view nombrePP, bool valorPorDefecto);
    static bool Existe(std::string_view nombrePP, std::string_view valorPorDefecto);
    static bool Existe(std::string_view nombrePP, const char* valorPorDefecto) { return Existe(nombrePP, std::string_view(valorPorDefecto)); }
    static bool Existe(std::string_view nombrePP, const std::string& valorPorDefecto) { return Existe(nombrePP, std::string_view(valorPorDefecto)); }

    // The occasion count at which the rate-the-game invitation is shown next; on the first read it
    // comes from the remote setting, or a random 2 to 5 without one.
    static int MomentoDeOfrecerValorar();
    static void SetMomentoDeOfrecerValorar(int valor);
    static bool OfrecerValorar();
    static void SetOfrecerValorar(bool valor);
    static int NumeroOportunidadValorar();
    static void SetNumeroOportunidadValorar(int valor);

    static int NivelSemejanzas();
    static void SetNivelSemejanzas(int valor);
    static bool TutoSemejanzas();
    static void SetTutoSemejanzas(bool valor);
    static bool ModoFacilInicialesActivado();
    static void SetModoFacilInicialesActivado(bool valor);
    static bool ModoFacilOrdenarActivado();
    static void SetModoFacilOrdenarActivado(bool valor);

    static std::string LetraGameplay();
    static void SetLetraGameplay(std::string_view valor);
    // Joined-up letters; on a fresh installation off for English, German and Russian.
    static bool LetraLigada();
    static void SetLetraLigada(bool valor);
    // The child writes with the left hand: the tracing game mirrors its page. Right-handed unless set.
    static bool ManoIzquierda();
    static void SetManoIzquierda(bool valor);
    // On the first run taken from the device language ("en" when it is not one we know); "en" when
    // the saved one no longer matches its companion.
    static std::string Idioma();
    static void SetIdioma(std::string_view valor);

    static bool Sonido();
    static void SetSonido(bool valor);
    // Follows the sound switch until it is first saved on its own.
    static bool Voz();
    static void SetVoz(bool valor);

    static bool Cinematica();
    static void SetCinematica(bool valor);
    static bool FinalDoorIsOpen();
    static void SetFinalDoorIsOpen(bool valor);
    static int Estrellas();
    static void SetEstrellas(int valor);

    static int BrujaSeleccionada();
    static void SetBrujaSeleccionada(int brujaSeleccionada);
    static int GetBrujaSeleccionada() { return BrujaSeleccionada(); }
    static int Personaje();
    static void SetPersonaje(int valor);

    // The kind of exercise before the next story run, cycling 1, 2, 3, 4.
    static int TipoPuzle();
    static void AvanzarTipoPuzle();

    static void SetBloqueoBruja(int numeroBruja, bool bloqueada);
    static bool GetBloqueoBruja(int numeroBruja);
    static void SetEstadoBruja(int numeroBruja, int estadoBruja);
    static int GetEstadoBruja(int numeroBruja);
    static void SetPuntosBruja(int numeroBruja, int puntosBruja);
    static int GetPuntosBruja(int numeroBruja);

    static int GetNumeroDeVecesQueSeHaUsadoPalabra(std::string_view palabra);
    static void IncrementarNumeroDeVecesQueSeHaUsadoPalabra(std::string_view palabra);

    // Set once the witch has reached her last transformation state.
    static void SetMinijuegoCompletado(int numeroBruja, bool minijuego);
    static bool GetMinijuegoCompletado(int numeroBruja);
    // The companion bird flies in the story run once witch 3 is free.
    static bool GetIsPajaroUnlocked();

    static void SetBloqueoPersonaje(int numeroPersonaje, bool bloqueado);
    static bool GetBloqueoPersonaje(int numeroPersonaje);
    static void SetTutorialSeleccion(int personaje, bool mostrado);
    static bool GetTutorialSeleccion(int personaje);
    static void SetTutorial(int personaje, bool mostrado);
    static bool GetTutorial(int personaje);

    // The interface language a device language gives on the first run: "es", "es-MX" and "es_ES"
    // give "es"; languages without a voice of ours give "en".
    static std::string IdiomaDelSistema(std::string_view idiomaSistema);
};
