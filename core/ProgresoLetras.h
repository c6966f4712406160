// Abracadino — what the child has done with each letter: story runs, tracing games and the other
// exercise games finished, and the mistakes made on the way. Read by the parents' progress page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Claves {
// One string per alphabet, each with its companion: the Latin letters of seven languages share one
// record, the Cyrillic letters have their own.
inline constexpr std::string_view ProgresoLetrasLatinas = "ProgresoLetrasLatinas";
inline constexpr std::string_view ProgresoLetrasCirilicas = "ProgresoLetrasCirilicas";
} // namespace Claves

// A letter's counts. Upper and lower case are the same letter here.
struct ProgresoLetra {
    std::string letra; // upper case (digits as they are)
    int carreras = 0;  // story runs finished
    int trazos = 0;    // tracing games won
    int ejercicios = 0; // initials, repeated-letter and word-building games won
    int fallos = 0;    // wrong letters hit in runs, wrong answers in exercises

    bool operator==(const ProgresoLetra&) const = default;
};

// The exercise games, as the record counts them.
enum class JuegoEjercicio { Trazo, Iniciales, Semejanza, Ordenar };

// Static members only; everything goes through DatosJuego, so every record has its companion and a
// value edited by hand reads as an empty record. Main thread only.
class ProgresoLetras {
public:
    ProgresoLetras() = delete;

    // The end of a story run on a letter, with the wrong letters the dinosaur ran into.
    static void AnotarCarrera(std::string_view letra, int fallos);
    // An exercise game left: counted as done when won; its mistakes count either way.
    static void AnotarEjercicio(JuegoEjercicio juego, std::string_view letra, bool ganado, int fallos);

    // The letters practised in the alphabet of the interface language, in the teaching order.
    static std::vector<ProgresoLetra> Leer();
    // Same, for the Cyrillic alphabet or the Latin one.
    static std::vector<ProgresoLetra> Leer(bool cirilico);

    // The saved text: "A=2,1,0,3;E=..." (runs, traces, exercises, mistakes). A text that does not
    // read as a whole gives no letters.
    static std::string Escribir(const std::vector<ProgresoLetra>& letras);
    static std::vector<ProgresoLetra> Interpretar(std::string_view texto);

    // The game a scene plays, by its name ("Caligrafia...", "Semejanza...", "Ordenar...", else initials).
    static JuegoEjercicio JuegoDeEscena(std::string_view escena);

    // The key a letter is kept under: its script decides, not the interface language.
    static std::string_view Clave(std::string_view letra);

private:
    static void Anotar(std::string_view letra, int carreras, int trazos, int ejercicios, int fallos);
};
