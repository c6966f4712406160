// Abracadino — the panel of the initials game's two letter buttons.
#include "didactic/initials/OpcionesIniciales.h"

#include "core/LetterManager.h"
#include "core/LocalizationManager.h"
#include "didactic/initials/OpcionIniciales.h"
#include "engine/core/Unicode.h"
#include "engine/scene/GameObject.h"

namespace {

// The tested draws of a letter the word does not contain; the next one is taken as it comes.
constexpr int IntentosLetraAusente = 100;

// Slides the two-button panel in and out and picks the right button's letter. Entrar starts
// Aparecer, which restores the buttons to the places recorded in Start, sets both letters and
// raises the panel; Salir lowers it again. Both stop the panel's running routines first, so only
// one slide moves it at a time. A knocked-off button falls in its own routine, which Aparecer has
// to stop separately.
std::string Minusculas(const std::string& s) { return engine::Unicode::ToLower(s); }

// A character without case, such as a digit, equals its upper form and so counts as not lowercase.
bool EsMinuscula(const std::string& letra) { return letra != engine::Unicode::ToUpper(letra); }

} // namespace

void OpcionesIniciales::Start()
{
    posIniciales.clear();
    // An empty slot still stores a zero place, so that indexes in posIniciales match those in
    // opciones.
    for (auto& o : opciones)
        posIniciales.push_back(o ? o->transform()->localPosition() : engine::Vec3{});
    transform()->SetPosition(PosicionOculta);
}

std::string OpcionesIniciales::LetraDerecha(const std::string& letraActual, const std::string& palabraEnImagen,
                                            bool jugandoContiene, bool respuestaCorrecta)
{
    std::string letra;
    // When the left button is wrong, the right one must be the true answer. With "m" against
    // "Árbol" it becomes "A", then "a" to match the case of "m".
    if (!respuestaCorrecta) {
        // The word's own first letter, without its accent.
        auto caracteres = engine::Unicode::CodePoints(LocalizationManager::RemoveDiacritics(palabraEnImagen));
        letra = caracteres.empty() ? std::string() : caracteres[0];
    } else if (!jugandoContiene) {
        letra = LetterManager::RandomActiveLetter(letraActual, true, true);
    } else {
        const std::string palabra = Minusculas(LocalizationManager::RemoveDiacritics(palabraEnImagen));
        // Draws 0 to 99 are tested against the word and draw 100 is kept untested, so the loop
        // ends even if the word contains every letter on offer.
        for (int i = 0; i <= IntentosLetraAusente; ++i) {
            letra = LetterManager::RandomActiveLetter(letraActual, true, true);
            if (i == IntentosLetraAusente || palabra.find(Minusculas(letra)) == std::string::npos)
                break;
        }
    }
    return EsMinuscula(letraActual) ? Minusculas(letra) : engine::Unicode::ToUpper(letra);
}

void OpcionesIniciales::Entrar(const std::string& letraActual, const std::string& palabraEnImagen,
                               bool jugandoContiene, bool respuestaCorrecta)
{
    StopAllRoutines();
    StartRoutine(Aparecer(letraActual, palabraEnImagen, jugandoContiene, respuestaCorrecta));
}

// The strings are taken by value, because the routine can outlive the arguments given to Entrar.
engine::Routine OpcionesIniciales::Aparecer(std::string letraActual, std::string palabraEnImagen,
                                            bool jugandoContiene, bool respuestaCorrecta)
{
    transform()->SetPosition(PosicionOculta);
    for (size_t i = 0; i < opciones.size() && i < posIniciales.size(); ++i)
        if (auto* o = opciones[i].Get()) {
            // A button may still be falling from the last round; its routine would overwrite the
            // restored place.
            o->StopAllRoutines();
            o->transform()->SetLocalPosition(posIniciales[i]);
            o->transform()->SetLocalEulerAngles({0, 0, 0});
        }
    // With a button missing the panel stays hidden.
    if (opciones.size() < 2 || !opciones[0] || !opciones[1])
        co_return;
    opciones[0]->SetLetra(letraActual);
    opciones[1]->SetLetra(LetraDerecha(letraActual, palabraEnImagen, jugandoContiene, respuestaCorrecta));
    co_await engine::Over(1, [this](float p) {
        transform()->SetPosition(PosicionOculta + (PosicionVisible - PosicionOculta) * p);
    });
}

void OpcionesIniciales::Salir()
{
    StopAllRoutines();
    StartRoutine(Desaparecer());
}

engine::Routine OpcionesIniciales::Desaparecer()
{
    // Starts from the current position, so leaving halfway through the rise does not make the
    // panel jump.
    const engine::Vec3 desde = transform()->position();
    co_await engine::Over(1, [this, desde](float p) {
        transform()->SetPosition(desde + (PosicionOculta - desde) * p);
    });
}

void OpcionesIniciales::HacerCaerIncorrecta(bool respuesta)
{
    // A true answer belongs to the left button, index 0, so the one to drop is index 1, and the
    // reverse.
    const size_t i = respuesta ? 1 : 0;
    if (i < opciones.size())
        if (auto* o = opciones[i].Get()) {
            o->StopAllRoutines();
            o->StartRoutine(o->Caer());
        }
}
