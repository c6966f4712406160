// Abracadino — the initials game.
#include "didactic/initials/InicialesManager.h"

#include <algorithm>

#include "core/AnalyticsManager.h"
#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/ImagesManager.h"
#include "core/LetterImage.h"
#include "core/LetterManager.h"
#include "core/LocalizationManager.h"
#include "core/MusicManager.h"
#include "core/VoiceManager.h"
#include "didactic/card/BotonLeer.h"
#include "didactic/card/TarjetaIniciales.h"
#include "didactic/frame/MarcadorRondas.h"
#include "didactic/initials/AjustePalabra.h"
#include "didactic/initials/BotonFacilIniciales.h"
#include "didactic/initials/OpcionesIniciales.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Unicode.h"
#include "engine/json/JsonWriter.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"

using engine::Log;

namespace Textos {
// The Spanish text is itself the key given to Localize, so changing a letter here also changes
// which translation is looked up.
inline constexpr std::string_view CuantasManzanas = "¿Cuántas manzanas hay?";
inline constexpr std::string_view CualesEmpiezan = "¿Cuáles de estas palabras empiezan por la letra";
inline constexpr std::string_view CualesContienen = "¿Cuáles de estas palabras contienen la letra";
inline constexpr std::string_view TituloContiene = "¿Contiene la letra ?";
inline constexpr std::string_view TituloEmpieza = "La primera letra de...";
inline constexpr std::string_view EmpiezaPorLaLetra = "empieza por la letra";
inline constexpr std::string_view ContieneLaLetra = "contiene la letra";
inline constexpr std::string_view NoContieneLaLetra = "no contiene la letra";
} // namespace Textos

namespace {

// Chance of a non-matching word in a round that GameLoop has not fixed beforehand.
constexpr float ProbabilidadIncorrectaLetra = 0.33f;
constexpr float ProbabilidadIncorrectaNumero = 0.66f;
// Recent non-matching words avoided, and how hard.
constexpr size_t MaximoIncorrectasRecientes = 4;
// Repeats refused in one search. After 99 of them the next repeat is accepted, so a letter with
// few non-matching words still gets a picture.
constexpr int RechazosRepetidas = 99;
// A catalogue without any non-matching word would search for ever: after this many draws the
// round shows a matching word instead.
constexpr int IntentosIncorrecta = 2000;

std::string Minusculas(std::string_view s) { return engine::Unicode::ToLower(s); }

// Draws one of the numbers still in the list and removes it.
int Sacar(std::vector<int>& numeros)
{
    // The result is used as an index, so the list must not be empty. From {0, 1, 2, 3}, index 1
    // returns 1 and leaves {0, 2, 3}.
    int i = engine::Random::Range(0, int(numeros.size()));
    int n = numeros[size_t(i)];
    numeros.erase(numeros.begin() + i);
    return n;
}

} // namespace

std::string InicialesManager::TituloContiene(const std::string& letra)
{
    // The question leaves the letter's place before its question mark: "¿Contiene la letra ?".
    std::string titulo = LocalizationManager::Localize(Textos::TituloContiene);
    // Searches from the end for the gap: with the letter x the Spanish title becomes "¿Contiene la
    // letra x?". A translation without the gap is returned as it is, without the letter.
    const size_t hueco = titulo.rfind(" ?");
    if (hueco == std::string::npos)
        return titulo;
    // French puts a space before the question mark. The + 2 below skips the old space and mark and
    // keeps whatever text follows them.
    const bool espacio = LocalizationManager::Language() == "fr";
    return titulo.substr(0, hueco) + " " + letra + (espacio ? " ?" : "?") + titulo.substr(hueco + 2);
}

InicialesManager::~InicialesManager()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void InicialesManager::OnEnable() { s_instance = this; }

void InicialesManager::OnDisable()
{
    // A manager enabled after this one has taken the pointer, and switching this one off must not
    // clear it.
    if (s_instance == this)
        s_instance = nullptr;
}

void InicialesManager::Start()
{
    Manager::Start();
    _anim = gameObject()->GetComponent<engine::Animator>();
    if (auto* marcador = MarcadorRondas::Instance()) {
        marcador->SetTotalRondas(RondasJuego);
        marcador->Vaciar();
    }
    AnalyticsManager::SendEnterScene(AnalyticScenes::eligeLetra);
    if (auto* boton = botonFacilIniciales.Get())
        boton->UpdateUI(DatosJuego::ModoFacilInicialesActivado());
    // Started after UpdateUI so that, for a number, the loop's ForceNoEasyMode has the last word
    // on the button.
    StartRoutine(GameLoop());
}

void InicialesManager::ReadInstructions()
{
    // The letter is empty until GameLoop sets it, so an early touch on the instruction button
    // reads nothing.
    if (letraFija.empty())
        return;
    if (GameManager::IsANumber(letraFija)) {
        VoiceManager::TTSRead(LocalizationManager::Localize(Textos::CuantasManzanas));
        return;
    }
    // The localized sentence stops just before the letter; its pronunciation and the question mark
    // complete it.
    VoiceManager::TTSRead(LocalizationManager::Localize(jugandoContiene ? Textos::CualesContienen : Textos::CualesEmpiezan) +
                          " " + LetterManager::GetLetterPronunciation(letraFija) + " ?");
}

// False for the rest of the game once ForceNoEasyMode has switched the button off. It also covers
// an unset reference, so GameLoop may use the button directly after this test.
bool InicialesManager::EasyButtonActive() const
{
    auto* boton = botonFacilIniciales.Get();
    return boton && boton->gameObject()->activeSelf();
}

// Draws a letter and then one of its pictures until a draw passes every test. On success it also
// stores the drawn letter in letraCorrecta and remembers the picture. Null means that all the
// draws failed; letraCorrecta is then unchanged and GameLoop turns the round into a matching one.
LetterImage* InicialesManager::ImagenIncorrecta(std::vector<LetterImage*>& imagenesIncorrectas)
{
    const std::string fija = Minusculas(letraFija);
    int rechazadas = 0;
    for (int intento = 0; intento < IntentosIncorrecta; ++intento) {
        std::string letra = LetterManager::RandomActiveLetter(letraFija, true, false);
        // Rare letters are the ones played as "contains", so a word drawn for one might not begin
        // with it, and the sentence after the answer would be false.
        if (ImagesManager::IsRareInitial(letra))
            continue;
        LetterImage* imagen = ImagesManager::SortearImagen(letra);
        if (!imagen)
            continue;
        // A word drawn under another letter can still hold the fixed one: with x fixed, "taxi"
        // drawn under t is refused. Case and diacritics are taken off the word before the search.
        if (jugandoContiene &&
            Minusculas(LocalizationManager::RemoveDiacritics(imagen->NameCurrentLanguage)).find(fija) != std::string::npos)
            continue;
        const bool reciente = std::find(imagenesIncorrectas.begin(), imagenesIncorrectas.end(), imagen) != imagenesIncorrectas.end();
        if (reciente && rechazadas < RechazosRepetidas) {
            ++rechazadas;
            continue;
        }
        // The list grows to five pictures. The next one accepted empties it first and is then the
        // only one remembered.
        if (imagenesIncorrectas.size() > MaximoIncorrectasRecientes)
            imagenesIncorrectas.clear();
        imagenesIncorrectas.push_back(imagen);
        // Written only for an accepted picture, since the highlight and the spoken sentence both
        // take the letter from here.
        letraCorrecta = letra;
        return imagen;
    }
    Log::Warning("No hay palabra que no sea de la letra " + letraFija + ": la ronda muestra una que sí lo es");
    return nullptr;
}

// Plays the whole game as one routine: the setup, then one round per pass until RondasJuego rounds
// are won. A round chooses a picture, shows card and options, sleeps until LetraPulsada records an
// answer, gives the result and sends everything out of view. A wrong answer does not end the game
// or repeat the word: ronda goes up, rondasAcertadas does not, and another round follows.
engine::Routine InicialesManager::GameLoop()
{
    letraFija = GameManager::LetraCorrectaGameplay();
    // Few words begin with a rare letter, so for it the question changes from "begins with" to
    // "contains". This must be set before ReadInstructions, which chooses its sentence by it.
    jugandoContiene = ImagesManager::IsRareInitial(letraFija);
    const bool numero = GameManager::IsANumber(letraFija);
    if (numero) {
        if (auto* t = TextoTitulo.Get())
            t->SetText(LocalizationManager::Localize(Textos::CuantasManzanas));
        ForceNoEasyMode();
        // The card's read-aloud button would say the number the child is asked to count.
        if (auto* tarjeta = TarjetaIniciales::Instance())
            for (auto* leer : tarjeta->gameObject()->GetComponentsInChildren<BotonLeer>())
                leer->gameObject()->SetActive(false);
    } else {
        if (GameManager::IsRussian())
            if (auto fuente = LocalizationManager::ObtenerFuenteTMPRO())
                ChangeFontAndMaterial(TextoTitulo.Get(), *fuente, MaterialFuenteActual());
        if (auto* t = TextoTitulo.Get())
            t->SetText(jugandoContiene ? TituloContiene(letraFija) : LocalizationManager::Localize(Textos::TituloEmpieza));
    }
    // A digit equals its own upper case, so number games also count as upper case.
    const bool isUpper = letraFija == engine::Unicode::ToUpper(letraFija);
    ReadInstructions();
    co_await engine::Seconds(2.5f);

    // Rounds 0 to 3: one (two for a digit) fixed to a non-matching word, two to a matching one.
    std::vector<int> numeros = {0, 1, 2, 3};
    // If the draws give 2, 0 and 3, round 2 does not match, rounds 0 and 3 do, and round 1 is
    // left: chance decides it for a letter, while for a digit it is the second non-matching round.
    // The -1 used for letters equals no round.
    const int incorrectaFija1 = Sacar(numeros);
    const int correctaFija1 = Sacar(numeros);
    const int correctaFija2 = Sacar(numeros);
    const int incorrectaFija2 = numero ? numeros[0] : -1;
    // For a letter this decides the one free round among the first four and every round from 4 on.
    // For a number the first four are all fixed, so it counts only from round 4.
    const float probabilidadIncorrecta = numero ? ProbabilidadIncorrectaNumero : ProbabilidadIncorrectaLetra;
    ronda = 0;
    std::vector<LetterImage*> imagenesJuego = ImagesManager::ImagenesDesordenadas(Minusculas(letraFija));
    std::vector<LetterImage*> imagenesIncorrectas;
    size_t indiceActual = 0;
    co_await engine::Seconds(1);

    while (true) {
        const bool fija = ronda == correctaFija1 || ronda == correctaFija2;
        bool incorrecta = !fija && (ronda == incorrectaFija1 || ronda == incorrectaFija2 ||
                                    engine::Random::Range(0.0f, 0.99999f) < probabilidadIncorrecta);
        LetterImage* imagen = incorrecta ? ImagenIncorrecta(imagenesIncorrectas) : nullptr;
        // Reached in a matching round and also when ImagenIncorrecta found nothing. Taking the
        // expected answer from the picture really shown, not from the plan, keeps both in
        // agreement.
        if (!imagen) {
            respuestaCorrecta = true;
            letraCorrecta = letraFija;
            if (!imagenesJuego.empty()) {
                // Goes through the list in order and starts again at its end: three pictures give
                // 0, 1, 2, 0. With an empty list there is no picture and the letter itself serves
                // as the word.
                imagen = imagenesJuego[indiceActual];
                indiceActual = (indiceActual + 1) % imagenesJuego.size();
            }
        } else {
            respuestaCorrecta = false;
        }
        rondasCoinciden.push_back(respuestaCorrecta);
        nombreLocalizado = imagen ? imagen->NameCurrentLanguage : letraFija;
        if (auto* tarjeta = TarjetaIniciales::Instance()) {
            tarjeta->MostrarConLetraHighlight(imagen ? imagen->Image : std::string(), nombreLocalizado, isUpper, letraCorrecta,
                                              highlightColor, jugandoContiene);
            // Measured in the case that is drawn, because capitals count as wider: ten capitals in
            // a width of 7.4 allow a size of 1 at most, as 7.4 / (10 * 0.74) = 1.
            AjustarPalabra(tarjeta, isUpper ? engine::Unicode::ToUpper(nombreLocalizado) : nombreLocalizado, TamanoNombre);
        }
        if (!numero) {
            VoiceManager::TTSRead(nombreLocalizado);
            // Has to follow MostrarConLetraHighlight, which hides the word of each new card.
            if (DatosJuego::ModoFacilInicialesActivado())
                if (auto* tarjeta = TarjetaIniciales::Instance())
                    tarjeta->SetNombreVisible(true);
        }
        // Cleared before the wait below, or the last round's answer would end it at once. Until
        // this point the old answer stands, so a touch during the result or the pause is not
        // judged.
        rondaAcertada = rondaFallada = false;
        if (auto* opciones = opcionesLetra.Get())
            opciones->Entrar(letraFija, nombreLocalizado, jugandoContiene, respuestaCorrecta);
        if (EasyButtonActive())
            botonFacilIniciales->Entrar();

        co_await engine::Until([this] { return Respondida(); });
        if (rondaAcertada) {
            MusicManager::PlayEffect(Sonidos::Acierto);
            ++rondasAcertadas;
            // A mark is spent only on a win. The mistake flag outlives the round in which it was
            // set: two wrong answers and then a right one give a single yellow mark and add 2 to
            // fallos.
            if (auto* marcador = MarcadorRondas::Instance())
                marcador->Marcar(!algunFalloEnRonda);
            algunFalloEnRonda = false;
        } else {
            MusicManager::PlayEffect(Sonidos::Error);
            algunFalloEnRonda = true;
            ++fallos;
        }
        if (auto* tarjeta = TarjetaIniciales::Instance())
            tarjeta->SetNombreVisible(true);
        if (numero) {
            co_await engine::Seconds(1.5f);
        } else {
            std::string frase, letra;
            if (jugandoContiene) {
                Log::Info("Letra correcta: " + letraCorrecta);
                Log::Info("Letra fija: " + letraFija);
                // A matching round set letraCorrecta to the fixed letter, and ImagenIncorrecta set
                // it to another one, so this comparison picks the true sentence.
                const bool contiene = Minusculas(letraCorrecta) == Minusculas(letraFija);
                frase = LocalizationManager::Localize(contiene ? Textos::ContieneLaLetra : Textos::NoContieneLaLetra);
                letra = letraFija;
            } else {
                frase = LocalizationManager::Localize(Textos::EmpiezaPorLaLetra);
                // The word's own letter, not the one asked for, so the sentence also holds for a
                // non-matching word: with m asked and "sol" shown, it names the s.
                letra = letraCorrecta;
            }
            VoiceManager::TTSRead(nombreLocalizado + " " + frase + " " + LetterManager::GetLetterPronunciation(letra) + ".");
            co_await engine::Seconds(3);
        }

        if (auto* opciones = opcionesLetra.Get())
            opciones->Salir();
        if (EasyButtonActive())
            botonFacilIniciales->Salir();
        // After the last win the card stays in view during the victory.
        if (rondasAcertadas < RondasJuego)
            if (auto* tarjeta = TarjetaIniciales::Instance())
                tarjeta->Ocultar();
        ++ronda;
        if (rondasAcertadas >= RondasJuego) {
            AnalyticsManager::SendEvent(AnalyticScenes::eligeLetra, Analitica::Minijuego::Completado);
            // The reward comes before the animation, whose end leaves the scene through
            // _cargarGameplay.
            VictoriaPuzzle();
            if (_anim)
                _anim->Play(AnimManager::PuzzleConseguido);
            co_return;
        }
        co_await engine::Seconds(1);
    }
}

// The argument is the child's claim that the word matches. It is compared with the truth, so "no"
// to a non-matching word wins the round. Only the first answer counts; it sets one flag, and
// GameLoop, waiting on it, does the sound, the marks and the count.
void InicialesManager::LetraPulsada(bool respuesta)
{
    if (!Respondida()) {
        if (respuesta == respuestaCorrecta) {
            rondaAcertada = true;
            if (auto* fx = FxWin.Get())
                fx->Play();
        } else {
            rondaFallada = true;
            if (auto* fx = FxLose.Get())
                fx->Play();
        }
    }
    // Given the right answer, not the touched one, and called even when the round was already
    // answered.
    if (auto* opciones = opcionesLetra.Get())
        opciones->HacerCaerIncorrecta(respuestaCorrecta);
}

void InicialesManager::ToggleEasyMode()
{
    // Once answered, the word is shown in either mode, and switching easy mode off would hide it
    // again.
    if (Respondida())
        return;
    const bool facil = !DatosJuego::ModoFacilInicialesActivado();
    // GameLoop reads this setting anew for each card, so the change also holds for the following
    // rounds.
    DatosJuego::SetModoFacilInicialesActivado(facil);
    if (auto* tarjeta = TarjetaIniciales::Instance())
        tarjeta->SetNombreVisible(facil);
    if (auto* boton = botonFacilIniciales.Get())
        boton->UpdateUI(facil);
}

// Changes only what is on screen. The saved setting is left alone, so easy mode returns as the
// child left it when a letter is played again.
void InicialesManager::ForceNoEasyMode()
{
    if (auto* tarjeta = TarjetaIniciales::Instance())
        tarjeta->SetNombreVisible(false);
    if (auto* boton = botonFacilIniciales.Get()) {
        boton->UpdateUI(false);
        boton->gameObject()->SetActive(false);
    }
}

void InicialesManager::Inspect(engine::JsonWriter& out) const
{
    out.Field("letraFija", letraFija);
    out.Field("ronda", ronda);
    out.Field("rondasAcertadas", rondasAcertadas);
    out.Field("letraCorrecta", letraCorrecta);
    out.Field("nombreLocalizado", nombreLocalizado);
    out.Field("respuestaCorrecta", respuestaCorrecta);
    out.Field("jugandoContiene", jugandoContiene);
    // Tells whether the loop is waiting for an answer or already past it.
    out.Field("respondida", Respondida());
}
