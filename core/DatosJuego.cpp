// Abracadino — the saved game data over the engine's store, each value checked against its companion.
#include "core/DatosJuego.h"

#include <cctype>
#include <cstdint>
#include <limits>

#include "engine/app/Services.h"
#include "engine/core/Digest.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/store/Settings.h"
#include "engine/store/Store.h"

namespace {

// Keeps each saved value as a pair: the value under its key, and under a companion key a digest of
// its text plus a salt created once per installation. Guardar writes both, and Leer accepts a
// value only if its companion matches, otherwise storing and returning the fallback, so even a
// getter may write. The named accessors below add just a key, a default and sometimes a number or
// word appended to the key. Nothing is cached here; each call goes to the store.
engine::Store& Almacen() { return engine::Services::store(); }

std::string ClaveCompanero(std::string_view nombrePP)
{
    std::string clave(nombrePP);
    clave += Claves::SufijoCompanero;
    return clave;
}

std::string ClaveConNumero(std::string_view prefijo, int numero)
{
    std::string clave(prefijo);
    clave += std::to_string(numero);
    return clave;
}

// Digests the value's text followed by the salt. Integers enter as decimal text, so writing and
// reading must both use std::to_string: any other spelling of the same number would fail the
// comparison.
std::string Companero(std::string_view textoValor, std::string_view sal)
{
    std::string bytes(textoValor);
    bytes += sal;
    return engine::Sha1Base64(bytes);
}

// A valid companion is never empty, so a digest failure cannot pass for a missing companion.
bool CoincideCompanero(std::string_view nombrePP, std::string_view textoValor)
{
    std::string esperado = Companero(textoValor, DatosJuego::Inicializar());
    std::string guardado = Almacen().GetString(ClaveCompanero(nombrePP)).value_or(std::string());
    return !esperado.empty() && esperado == guardado;
}

} // namespace

std::string DatosJuego::Inicializar()
{
    engine::Store& almacen = Almacen();
    // A stored salt is returned unchanged. Replacing it would make every existing companion
    // disagree, and each value would drop to its fallback at its next read.
    if (auto sal = almacen.GetString(Claves::Juego))
        return *sal;
    if (almacen.HasKey(Claves::Juego))
        engine::Log::Warning("La sal guardada en \"Juego\" no es un texto; se crea una nueva y los datos vuelven a sus valores iniciales");
    // The salt's number is drawn from [0, 2147483646]: any non-negative 32-bit value the source gives.
    int numero = engine::Random::Range(0, std::numeric_limits<int>::max());
    std::string sal = engine::Sha1Base64(std::to_string(numero));
    almacen.SetString(Claves::Juego, sal);
    return sal;
}

// The value and its companion go in one transaction: a kill between them would leave a pair that
// disagrees, and the next read would put the value back to its fallback.
void DatosJuego::Guardar(std::string_view nombrePP, int valor)
{
    // Worked out before the pair is written, because Inicializar may itself have to create and
    // store the salt first.
    std::string companero = Companero(std::to_string(valor), Inicializar());
    Almacen().Set({{nombrePP, std::int32_t(valor)}, {ClaveCompanero(nombrePP), companero}});
}

void DatosJuego::Guardar(std::string_view nombrePP, bool valor) { Guardar(nombrePP, valor ? 1 : 0); }

void DatosJuego::Guardar(std::string_view nombrePP, std::string_view valor)
{
    std::string companero = Companero(valor, Inicializar());
    Almacen().Set({{nombrePP, valor}, {ClaveCompanero(nombrePP), companero}});
}

int DatosJuego::Leer(std::string_view nombrePP, int fallbackValue)
{
    // A missing value takes the fallback here and is then checked like a stored one. On a first
    // read there is no companion either, so the check fails and the default is written as a full
    // pair.
    int valor = Almacen().GetInt(nombrePP).value_or(fallbackValue);
    if (CoincideCompanero(nombrePP, std::to_string(valor)))
        return valor;
    Guardar(nombrePP, fallbackValue);
    return fallbackValue;
}

// Only 1 reads as true; any other stored number, such as 2, gives false.
bool DatosJuego::Leer(std::string_view nombrePP, bool fallbackValue) { return Leer(nombrePP, fallbackValue ? 1 : 0) == 1; }

std::string DatosJuego::Leer(std::string_view nombrePP, std::string_view fallbackValue)
{
    std::string valor = Almacen().GetString(nombrePP).value_or(std::string(fallbackValue));
    if (CoincideCompanero(nombrePP, valor))
        return valor;
    Guardar(nombrePP, fallbackValue);
    return std::string(fallbackValue);
}

namespace {
bool ClaveYCompaneroPresentes(std::string_view nombrePP)
{
    // Tests presence only. A pair whose companion disagrees still counts as present and is dealt
    // with by the next Leer.
    return Almacen().HasKey(nombrePP) && Almacen().HasKey(ClaveCompanero(nombrePP));
}
} // namespace

// Answers whether the pair was there before the call. When it returns false the default has
// already been stored, so a second call returns true.
bool DatosJuego::Existe(std::string_view nombrePP, int valorPorDefecto)
{
    if (ClaveYCompaneroPresentes(nombrePP))
        return true;
    Guardar(nombrePP, valorPorDefecto);
    return false;
}

bool DatosJuego::Existe(std::string_view nombrePP, bool valorPorDefecto) { return Existe(nombrePP, valorPorDefecto ? 1 : 0); }

bool DatosJuego::Existe(std::string_view nombrePP, std::string_view valorPorDefecto)
{
    if (ClaveYCompaneroPresentes(nombrePP))
        return true;
    Guardar(nombrePP, valorPorDefecto);
    return false;
}

int DatosJuego::MomentoDeOfrecerValorar()
{
    int fallback = -1;
    // The occasion is chosen once. The first call finds no pair, and Existe stores -1 as a
    // placeholder that is replaced below; later calls skip the block and just read.
    if (!Existe(Claves::MomentoDeOfrecerValorar, -1)) {
        fallback = engine::Services::settings().GetInt(AjustesRemotos::MomentoDeOfrecerValorar, -1);
        // A remote value of 0 or more is taken as it is; a negative or absent one gives way to a
        // random occasion from 2 to 5, since Range leaves out its upper bound.
        if (fallback < 0)
            fallback = engine::Random::Range(2, 6);
        Guardar(Claves::MomentoDeOfrecerValorar, fallback);
    }
    // On later calls the fallback is still -1, so a pair that disagrees ends as a stored -1 and no
    // new occasion is drawn.
    return Leer(Claves::MomentoDeOfrecerValorar, fallback);
}

void DatosJuego::SetMomentoDeOfrecerValorar(int valor) { Guardar(Claves::MomentoDeOfrecerValorar, valor); }
bool DatosJuego::OfrecerValorar() { return Leer(Claves::OfrecerValorar, true); }
void DatosJuego::SetOfrecerValorar(bool valor) { Guardar(Claves::OfrecerValorar, valor); }
int DatosJuego::NumeroOportunidadValorar() { return Leer(Claves::NumeroOportunidadValorar, 0); }
void DatosJuego::SetNumeroOportunidadValorar(int valor) { Guardar(Claves::NumeroOportunidadValorar, valor); }

int DatosJuego::NivelSemejanzas() { return Leer(Claves::NivelSemejanzas, 8); }
void DatosJuego::SetNivelSemejanzas(int valor) { Guardar(Claves::NivelSemejanzas, valor); }
bool DatosJuego::TutoSemejanzas() { return Leer(Claves::TutoSemejanzas, false); }
void DatosJuego::SetTutoSemejanzas(bool valor) { Guardar(Claves::TutoSemejanzas, valor); }
bool DatosJuego::ModoFacilInicialesActivado() { return Leer(Claves::ModoFacilInicialesActivado, true); }
void DatosJuego::SetModoFacilInicialesActivado(bool valor) { Guardar(Claves::ModoFacilInicialesActivado, valor); }
bool DatosJuego::ModoFacilOrdenarActivado() { return Leer(Claves::ModoFacilOrdenarActivado, true); }
void DatosJuego::SetModoFacilOrdenarActivado(bool valor) { Guardar(Claves::ModoFacilOrdenarActivado, valor); }

std::string DatosJuego::LetraGameplay() { return Leer(Claves::LetraGameplay, "A"); }
void DatosJuego::SetLetraGameplay(std::string_view valor) { Guardar(Claves::LetraGameplay, valor); }

bool DatosJuego::LetraLigada()
{
    // The default follows the language: joined letters are off for "en", "de" and "ru" and on for
    // the rest. The first read stores it, so it is then fixed: begun in "es" it stays true after a
    // change to "en", until SetLetraLigada is called.
    std::string idioma = Idioma();
    bool ligada = idioma != "en" && idioma != "de" && idioma != "ru";
    return Leer(Claves::LetraLigada, ligada);
}

void DatosJuego::SetLetraLigada(bool valor) { Guardar(Claves::LetraLigada, valor); }

bool DatosJuego::ManoIzquierda() { return Leer(Claves::ManoIzquierda, false); }

void DatosJuego::SetManoIzquierda(bool valor) { Guardar(Claves::ManoIzquierda, valor); }

// Reduces a system locale to one of the known codes: "pt-BR" gives "pt", "es_ES.UTF-8" gives "es"
// and "nb_NO" gives "no". An unlisted language or an empty text gives "en".
std::string DatosJuego::IdiomaDelSistema(std::string_view idiomaSistema)
{
    std::string codigo;
    for (char c : idiomaSistema) {
        if (c == '-' || c == '_' || c == '.' || c == '@')
            break;
        // The cast matters: std::tolower is undefined for negative values, which a plain char can
        // hold for bytes above 127.
        codigo += char(std::tolower(static_cast<unsigned char>(c)));
    }
    // Norwegian devices report Bokmål or Nynorsk; the voice knows them as one language.
    if (codigo == "nb" || codigo == "nn")
        return "no";
    for (std::string_view conocido : {"da", "fi", "fr", "de", "it", "no", "pt", "es", "sv"})
        if (codigo == conocido)
            return codigo;
    return "en";
}

std::string DatosJuego::Idioma()
{
    // Only the very first run asks the device; a saved language that was tampered with goes to English.
    std::string fallback = Almacen().HasKey(Claves::Idioma) ? std::string("en") : IdiomaDelSistema(engine::Services::systemLanguage());
    // The first run stores the device's language here, so a later change of the system language
    // has no effect on the game.
    return Leer(Claves::Idioma, fallback);
}

// Stored as given, without passing through IdiomaDelSistema, so the caller must supply the short
// lower-case code that the comparisons in LetraLigada expect.
void DatosJuego::SetIdioma(std::string_view valor) { Guardar(Claves::Idioma, valor); }

bool DatosJuego::Sonido() { return Leer(Claves::Sonido, true); }
void DatosJuego::SetSonido(bool valor) { Guardar(Claves::Sonido, valor); }

bool DatosJuego::Voz()
{
    // With no voice setting saved yet, the sound setting is copied: a player who had turned sound
    // off starts with the voice off too. From then on the two change independently.
    if (!Almacen().HasKey(Claves::Voz))
        Guardar(Claves::Voz, Leer(Claves::Sonido, 1));
    return Leer(Claves::Voz, true);
}

void DatosJuego::SetVoz(bool valor) { Guardar(Claves::Voz, valor); }

bool DatosJuego::Cinematica() { return Leer(Claves::Cinematica, false); }
void DatosJuego::SetCinematica(bool valor) { Guardar(Claves::Cinematica, valor); }
bool DatosJuego::FinalDoorIsOpen() { return Leer(Claves::FinalDoorIsOpen, false); }
void DatosJuego::SetFinalDoorIsOpen(bool valor) { Guardar(Claves::FinalDoorIsOpen, valor); }
int DatosJuego::Estrellas() { return Leer(Claves::Estrellas, 0); }
void DatosJuego::SetEstrellas(int valor) { Guardar(Claves::Estrellas, valor); }

int DatosJuego::BrujaSeleccionada() { return Leer(Claves::BrujaSeleccionada, 1); }
void DatosJuego::SetBrujaSeleccionada(int brujaSeleccionada) { Guardar(Claves::BrujaSeleccionada, brujaSeleccionada); }
int DatosJuego::Personaje() { return Leer(Claves::Personaje, 0); }
void DatosJuego::SetPersonaje(int valor) { Guardar(Claves::Personaje, valor); }

int DatosJuego::TipoPuzle() { return Leer(Claves::TipoPuzle, 1); }

void DatosJuego::AvanzarTipoPuzle()
{
    // Cycles 1, 2, 3, 4 and back to 1: from 4 the next would be 5, which wraps.
    int siguiente = Leer(Claves::TipoPuzle, 1) + 1;
    Guardar(Claves::TipoPuzle, siguiente >= 5 ? 1 : siguiente);
}

void DatosJuego::SetBloqueoBruja(int numeroBruja, bool bloqueada) { Guardar(ClaveConNumero(Claves::BloqueoBruja, numeroBruja), bloqueada); }
// A witch with nothing saved reads as locked, so unlocking must be stored explicitly with
// SetBloqueoBruja(n, false). The state defaults to 1 and the points to 0.
bool DatosJuego::GetBloqueoBruja(int numeroBruja) { return Leer(ClaveConNumero(Claves::BloqueoBruja, numeroBruja), true); }
void DatosJuego::SetEstadoBruja(int numeroBruja, int estadoBruja) { Guardar(ClaveConNumero(Claves::EstadoBruja, numeroBruja), estadoBruja); }
int DatosJuego::GetEstadoBruja(int numeroBruja) { return Leer(ClaveConNumero(Claves::EstadoBruja, numeroBruja), 1); }
void DatosJuego::SetPuntosBruja(int numeroBruja, int puntosBruja) { Guardar(ClaveConNumero(Claves::PuntosBruja, numeroBruja), puntosBruja); }
int DatosJuego::GetPuntosBruja(int numeroBruja) { return Leer(ClaveConNumero(Claves::PuntosBruja, numeroBruja), 0); }

namespace {
std::string ClavePalabra(std::string_view palabra)
{
    // The word joins the key exactly as spelled, so "casa" and "Casa" are counted under different
    // keys.
    std::string clave(Claves::PalabraVecesUsada);
    clave += palabra;
    return clave;
}
} // namespace

int DatosJuego::GetNumeroDeVecesQueSeHaUsadoPalabra(std::string_view palabra) { return Leer(ClavePalabra(palabra), 0); }

void DatosJuego::IncrementarNumeroDeVecesQueSeHaUsadoPalabra(std::string_view palabra)
{
    // The key is built once and serves both the read and the write. For a new word the read stores
    // 0 and returns it, and the write then leaves 1.
    std::string clave = ClavePalabra(palabra);
    Guardar(clave, Leer(clave, 0) + 1);
}

void DatosJuego::SetMinijuegoCompletado(int numeroBruja, bool minijuego) { Guardar(ClaveConNumero(Claves::Minijuego, numeroBruja), minijuego); }
bool DatosJuego::GetMinijuegoCompletado(int numeroBruja) { return Leer(ClaveConNumero(Claves::Minijuego, numeroBruja), false); }
// Has no key of its own: the bird is unlocked exactly when minigame 3 is saved as completed.
bool DatosJuego::GetIsPajaroUnlocked() { return GetMinijuegoCompletado(3); }

void DatosJuego::SetBloqueoPersonaje(int numeroPersonaje, bool bloqueado) { Guardar(ClaveConNumero(Claves::BloqueoPersonaje, numeroPersonaje), bloqueado); }
// Locked unless saved otherwise, as with the witches; this includes character 0, the default of
// Personaje, until something stores false for it.
bool DatosJuego::GetBloqueoPersonaje(int numeroPersonaje) { return Leer(ClaveConNumero(Claves::BloqueoPersonaje, numeroPersonaje), true); }
void DatosJuego::SetTutorialSeleccion(int personaje, bool mostrado) { Guardar(ClaveConNumero(Claves::TutorialSeleccionMostrado, personaje), mostrado); }
// Both tutorial flags are kept per character and start as false, so each character has its
// tutorials pending until the setters mark them as shown.
bool DatosJuego::GetTutorialSeleccion(int personaje) { return Leer(ClaveConNumero(Claves::TutorialSeleccionMostrado, personaje), false); }
void DatosJuego::SetTutorial(int personaje, bool mostrado) { Guardar(ClaveConNumero(Claves::TutorialMostrado, personaje), mostrado); }
bool DatosJuego::GetTutorial(int personaje) { return Leer(ClaveConNumero(Claves::TutorialMostrado, personaje), false); }
