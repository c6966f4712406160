// Abracadino — the per-letter record of runs, tracing, exercises and mistakes.
#include "core/ProgresoLetras.h"

#include <algorithm>
#include <array>

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/LetterManager.h"
#include "engine/core/Log.h"
#include "engine/core/Unicode.h"

namespace {

// Far beyond what a child plays; it keeps a count from ever wrapping round.
constexpr int TopeCuenta = 999999;

// Digits belong to neither alphabet, so Clave has to tell them apart from letters.
bool EsDigito(std::string_view letra) { return letra.size() == 1 && letra[0] >= '0' && letra[0] <= '9'; }

// U+0400 to U+04FF are written with a lead byte 0xD0 to 0xD3.
bool EsCirilica(std::string_view letra)
{
    // The cast matters where char is signed: 0xD0 would read as -48 and no letter would pass. Ж is
    // D0 96 and passes; Ñ is C3 91 and does not.
    return !letra.empty() && (unsigned char)letra[0] >= 0xD0 && (unsigned char)letra[0] <= 0xD3;
}

// A negative addition counts as nothing, and 999998 plus 5 stays at 999999. The cap has six
// digits, the most Numero accepts; a longer count would be written but make Interpretar reject the
// whole record.
int Sumar(int a, int b) { return std::clamp(a + std::max(b, 0), 0, TopeCuenta); }

// A whole number of one to six digits, or -1.
int Numero(std::string_view texto)
{
    if (texto.empty() || texto.size() > 6)
        return -1;
    int n = 0;
    for (char c : texto) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Empty pieces are kept, so "3,,1" gives three pieces and an empty text gives one. The pieces are
// views into texto and must not outlive it.
std::vector<std::string_view> Partes(std::string_view texto, char separador)
{
    std::vector<std::string_view> partes;
    size_t inicio = 0;
    while (true) {
        size_t fin = texto.find(separador, inicio);
        partes.push_back(texto.substr(inicio, fin == std::string_view::npos ? std::string_view::npos : fin - inicio));
        if (fin == std::string_view::npos)
            return partes;
        inicio = fin + 1;
    }
}

// The place of a letter in the teaching order of its alphabet; letters outside it go last.
size_t Puesto(const std::string& letra, bool cirilico)
{
    const std::string& orden = cirilico ? LetterManager::letterRussianAutomaticOrder : LetterManager::letterAutomaticOrder;
    const std::string minuscula = engine::Unicode::ToLower(letra);
    auto letras = engine::Unicode::CodePoints(orden);
    auto it = std::find(letras.begin(), letras.end(), minuscula);
    // A letter that is not found gets the number of letters, one past the last valid place.
    return it == letras.end() ? letras.size() : size_t(it - letras.begin());
}

} // namespace

std::string_view ProgresoLetras::Clave(std::string_view letra)
{
    // A digit looks the same in both alphabets, so the interface language decides its record; any
    // other letter is placed by its own first byte.
    bool cirilica = EsDigito(letra) ? GameManager::IsRussian() : EsCirilica(letra);
    return cirilica ? Claves::ProgresoLetrasCirilicas : Claves::ProgresoLetrasLatinas;
}

// Matches part of the scene name and the first match wins. A name that matches none of the three
// counts as Iniciales.
JuegoEjercicio ProgresoLetras::JuegoDeEscena(std::string_view escena)
{
    if (escena.find(Escenas::Caligrafia) != std::string_view::npos)
        return JuegoEjercicio::Trazo;
    if (escena.find(Escenas::Semejanza) != std::string_view::npos)
        return JuegoEjercicio::Semejanza;
    if (escena.find(Escenas::Ordenar) != std::string_view::npos)
        return JuegoEjercicio::Ordenar;
    return JuegoEjercicio::Iniciales;
}

// Writes entries such as "A=2,1,3,0;B=1,0,0,4": runs, tracings, exercises, mistakes. Nothing is
// escaped, so a letter must not be one of the separators; Anotar refuses those.
std::string ProgresoLetras::Escribir(const std::vector<ProgresoLetra>& letras)
{
    std::string texto;
    for (const auto& l : letras) {
        if (!texto.empty())
            texto += ';';
        texto += l.letra + "=" + std::to_string(l.carreras) + "," + std::to_string(l.trazos) + "," +
                 std::to_string(l.ejercicios) + "," + std::to_string(l.fallos);
    }
    return texto;
}

// Reads back what Escribir wrote, all or nothing: one bad entry discards the whole list, and the
// next Anotar then saves over the old text.
std::vector<ProgresoLetra> ProgresoLetras::Interpretar(std::string_view texto)
{
    std::vector<ProgresoLetra> letras;
    if (texto.empty())
        return letras;
    for (std::string_view entrada : Partes(texto, ';')) {
        size_t igual = entrada.find('=');
        // Without an equals sign the letter is empty and the counts are one empty piece, so the
        // entry fails the test for four counts.
        std::string_view letra = entrada.substr(0, igual == std::string_view::npos ? 0 : igual);
        auto cuentas = Partes(igual == std::string_view::npos ? std::string_view() : entrada.substr(igual + 1), ',');
        bool valida = engine::Unicode::IsValid(letra) && engine::Unicode::CodePoints(letra).size() == 1 && cuentas.size() == 4;
        std::array<int, 4> n{};
        for (size_t i = 0; valida && i < 4; ++i)
            valida = (n[i] = Numero(cuentas[i])) >= 0;
        // A letter may appear once only, because Anotar updates just the first entry it finds for
        // it.
        bool repetida = std::any_of(letras.begin(), letras.end(), [&](const ProgresoLetra& l) { return l.letra == letra; });
        if (!valida || repetida) {
            engine::Log::Warning("ProgresoLetras: el registro guardado no se entiende; se empieza de cero");
            return {};
        }
        letras.push_back({std::string(letra), n[0], n[1], n[2], n[3]});
    }
    return letras;
}

std::vector<ProgresoLetra> ProgresoLetras::Leer() { return Leer(GameManager::IsRussian()); }

std::vector<ProgresoLetra> ProgresoLetras::Leer(bool cirilico)
{
    auto clave = cirilico ? Claves::ProgresoLetrasCirilicas : Claves::ProgresoLetrasLatinas;
    auto letras = Interpretar(DatosJuego::Leer(clave, ""));
    // Letters outside the alphabet share the same place, and the stable sort keeps them in their
    // stored order. Only the returned list is sorted, not the saved text.
    std::stable_sort(letras.begin(), letras.end(), [cirilico](const ProgresoLetra& a, const ProgresoLetra& b) {
        return Puesto(a.letra, cirilico) < Puesto(b.letra, cirilico);
    });
    return letras;
}

void ProgresoLetras::Anotar(std::string_view letraJugada, int carreras, int trazos, int ejercicios, int fallos)
{
    // Only the first character counts, in upper case, so "a" and "A" share one entry.
    const std::string letra = engine::Unicode::ToUpper(engine::Unicode::FirstCodePoint(letraJugada));
    if (letra.empty() || !engine::Unicode::IsValid(letra) || letra == "=" || letra == ";" || letra == ",") {
        engine::Log::Warning("ProgresoLetras: no hay letra que anotar");
        return;
    }
    const std::string_view clave = Clave(letra);
    // The record is chosen by the letter, not by the interface language, so a Latin letter played
    // in Russian still goes to the Latin record.
    auto letras = Interpretar(DatosJuego::Leer(clave, ""));
    auto it = std::find_if(letras.begin(), letras.end(), [&](const ProgresoLetra& l) { return l.letra == letra; });
    if (it == letras.end())
        it = letras.insert(letras.end(), ProgresoLetra{letra});
    it->carreras = Sumar(it->carreras, carreras);
    it->trazos = Sumar(it->trazos, trazos);
    it->ejercicios = Sumar(it->ejercicios, ejercicios);
    it->fallos = Sumar(it->fallos, fallos);
    DatosJuego::Guardar(clave, Escribir(letras));
}

void ProgresoLetras::AnotarCarrera(std::string_view letra, int fallos) { Anotar(letra, 1, 0, 0, fallos); }

void ProgresoLetras::AnotarEjercicio(JuegoEjercicio juego, std::string_view letra, bool ganado, int fallos)
{
    const bool trazo = juego == JuegoEjercicio::Trazo;
    // A won tracing adds 0, 1, 0 and any other won game 0, 0, 1; a lost one adds only its
    // mistakes.
    Anotar(letra, 0, ganado && trazo ? 1 : 0, ganado && !trazo ? 1 : 0, fallos);
}
