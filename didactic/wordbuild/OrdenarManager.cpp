// Abracadino — the word-building game.
#include "didactic/wordbuild/OrdenarManager.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/AnalyticsManager.h"
#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/ImagesManager.h"
#include "core/LetterImage.h"
#include "core/LocalizationManager.h"
#include "core/VoiceManager.h"
#include "didactic/card/TarjetaIniciales.h"
#include "didactic/frame/MarcadorRondas.h"
#include "didactic/initials/AjustePalabra.h"
#include "didactic/wordbuild/BotonFacilOrdenar.h"
#include "didactic/wordbuild/HuecoLetra.h"
#include "didactic/wordbuild/LetraMovil.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Unicode.h"
#include "engine/json/JsonWriter.h"
#include "engine/render/Camera.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

using engine::Log;

namespace Textos {
// Runs the game as one long routine, GameLoop: it draws a word, deals its letters to slots and
// shuffled tiles, waits until enough letters are placed, then celebrates and either ends or deals
// again. The first numeroLetras entries of letrasMoviles and huecosLetra are the pieces in play,
// and both lists must be filled before the loop starts. Tiles and slots reach the manager through
// s_instance: tiles report placed letters and mistakes, and slots search huecosLetra for another
// place for a letter.
inline constexpr std::string_view OrdenaLasLetras = "Ordena las letras";
} // namespace Textos

namespace {

constexpr int IntentosPalabra = 100;

} // namespace

OrdenarManager::~OrdenarManager()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void OrdenarManager::OnEnable() { s_instance = this; }

void OrdenarManager::OnDisable()
{
    // Cleared only if it still points here, so a manager going away does not wipe the registration
    // of another enabled after it.
    if (s_instance == this)
        s_instance = nullptr;
}

void OrdenarManager::Start()
{
    Manager::Start();
    _anim = gameObject()->GetComponent<engine::Animator>();
    letrasMoviles.clear();
    huecosLetra.clear();
    if (auto* scene = engine::SceneManager::ActiveScene())
        for (auto* root : scene->roots()) {
            for (auto* l : root->GetComponentsInChildren<LetraMovil>(true))
                letrasMoviles.push_back(l);
            for (auto* h : root->GetComponentsInChildren<HuecoLetra>(true))
                huecosLetra.push_back(h);
        }
    if (auto* marcador = MarcadorRondas::Instance())
        marcador->Vaciar();
    if (auto* boton = botonFacilOrdenar.Get())
        boton->UpdateUI(DatosJuego::ModoFacilOrdenarActivado());
    AnalyticsManager::SendEnterScene(AnalyticScenes::formaPalabras);
    // Started last, since the loop deals from the two lists collected above.
    StartRoutine(GameLoop());
}

void OrdenarManager::ReadInstructions() { VoiceManager::TTSRead(LocalizationManager::Localize(Textos::OrdenaLasLetras) + "."); }

// Knows single digits from 1 to 9 only; anything else, such as "0" or "12", is logged and gives an
// empty string. The result is a Spanish word that GameLoop passes through Localize.
std::string OrdenarManager::ConvertDigitToLetters(const std::string& digitString)
{
    static const std::map<std::string, std::string, std::less<>> palabras = {
        {"1", "uno"}, {"2", "dos"}, {"3", "tres"}, {"4", "cuatro"}, {"5", "cinco"},
        {"6", "seis"}, {"7", "siete"}, {"8", "ocho"}, {"9", "nueve"}};
    auto it = palabras.find(digitString);
    if (it == palabras.end()) {
        Log::Info("No se encontro equivalencia en letras para este digito: " + digitString);
        return "";
    }
    return it->second;
}

engine::Routine OrdenarManager::GameLoop()
{
    co_await engine::Seconds(2);
    const std::string letraJugada = GameManager::LetraCorrectaGameplay();
    // A digit equals its own upper case, so number words are dealt in capitals: "3" becomes "tres"
    // and, untranslated, is dealt as "TRES".
    const bool isUpper = letraJugada == engine::Unicode::ToUpper(letraJugada);
    const bool numero = GameManager::IsANumber(letraJugada);
    ReadInstructions();
    ronda = 0;
    if (auto* marcador = MarcadorRondas::Instance())
        marcador->SetTotalRondas(1);
    co_await engine::Seconds(2);

    while (true) {
        LetterImage* imagen = nullptr;
        std::string palabra;
        // Draws again until the word's length fits. If no draw fits, the last word is used anyway,
        // and CrearPiezas cuts it when there are too few pieces.
        for (int intento = 1; intento <= IntentosPalabra; ++intento) {
            imagen = ImagesManager::SortearImagen(letraJugada);
            if (imagen)
                imagen->NameCurrentLanguage = LocalizationManager::Localize(imagen->Name);
            nombreOriginal = numero ? LocalizationManager::Localize(ConvertDigitToLetters(letraJugada))
                                    : (imagen ? imagen->NameCurrentLanguage : std::string());
            palabra = isUpper ? engine::Unicode::ToUpper(nombreOriginal) : nombreOriginal;
            // Counts characters, not bytes: "mamá" is 4 long here, though it takes 5 bytes in
            // UTF-8.
            const int n = int(engine::Unicode::CodePoints(palabra).size());
            if (n >= LetrasMinimas && n <= LetrasMaximas)
                break;
        }
        CrearPiezas(palabra);
        // The voice and the card get the word in its original case; only the pieces and the
        // fitting use the capitalised form.
        VoiceManager::TTSRead(nombreOriginal);
        if (auto* tarjeta = TarjetaIniciales::Instance()) {
            tarjeta->Mostrar(imagen ? imagen->Image : std::string(), nombreOriginal, isUpper);
            AjustarPalabra(tarjeta, palabra, TamanoNombre);
        }
        // Reset before waiting, or the previous word's count could end this one at once. Nothing
        // is awaited since CrearPiezas, so no tile can have been placed in between.
        letrasColocadas = 0;

        co_await engine::Until([this] { return letrasColocadas >= numeroLetras; });
        ++rondasAcertadas;
        if (auto* marcador = MarcadorRondas::Instance())
            marcador->Marcar(true);
        VoiceManager::TTSRead(nombreOriginal);
        if (auto* fx = FxCompleto.Get())
            fx->Play();
        if (auto* tarjeta = TarjetaIniciales::Instance()) {
            tarjeta->SetNombreVisible(true);
            tarjeta->StartRoutine(tarjeta->Aparecer());
        }
        Desaparecer();
        if (auto* boton = botonFacilOrdenar.Get())
            boton->Salir();
        auto* marcador = MarcadorRondas::Instance();
        // With the total set to 1 above, the first finished word ends the game (1 >= 1). Without a
        // round marker one word is also enough.
        if (!marcador || rondasAcertadas >= marcador->TotalRondas()) {
            ++ronda;
            co_await engine::Seconds(0.5f);
            AnalyticsManager::SendEvent(AnalyticScenes::formaPalabras, Analitica::Minijuego::Completado);
            VictoriaPuzzle();
            if (_anim)
                _anim->Play(AnimManager::PuzzleConseguido);
            co_return;
        }
        if (auto* tarjeta = TarjetaIniciales::Instance())
            tarjeta->Ocultar();
        // Outlasts the pieces' fade of about one second. Initialize stops their routines without
        // restoring alpha, so dealing sooner would leave them faint.
        co_await engine::Seconds(2);
        ++ronda;
        co_await engine::Seconds(2);
    }
}

void OrdenarManager::CrearPiezas(const std::string& palabra)
{
    auto caracteres = engine::Unicode::CodePoints(palabra);
    // Each letter needs both a tile and a slot, so the shorter list sets the limit.
    const int piezas = int(std::min(letrasMoviles.size(), huecosLetra.size()));
    if (int(caracteres.size()) > piezas) {
        Log::Warning("La palabra " + palabra + " tiene más letras que piezas hay en la escena; se colocan " + std::to_string(piezas));
        caracteres.resize(size_t(piezas));
    }
    const int n = int(caracteres.size());
    // Taken after the cut, so the round waits only for letters that really have pieces.
    numeroLetras = n;
    // Pieces beyond the word are parked, as they may still be in use from a longer one.
    for (int k = n; k < piezas; ++k) {
        if (auto* ficha = letrasMoviles[size_t(k)].Get())
            ficha->Guardar();
        if (auto* hueco = huecosLetra[size_t(k)].Get())
            hueco->Guardar();
    }
    if (auto* boton = botonFacilOrdenar.Get())
        boton->Entrar();
    if (n == 0)
        return;
    const float ds = EspacioHuecos(n), dt = EspacioFichas(n), s = Escala(n);
    // Centres the row on x = 0: with n = 4 centro is 1.5, so the places are -1.5, -0.5, 0.5 and
    // 1.5 times the spacing.
    const float centro = float(n - 1) / 2;
    std::vector<float> xs;
    const bool facil = DatosJuego::ModoFacilOrdenarActivado();
    for (int k = 0; k < n; ++k) {
        if (auto* hueco = huecosLetra[size_t(k)].Get()) {
            hueco->SetEasyModeLetterTextStatus(facil);
            hueco->Initialize(caracteres[size_t(k)], (float(k) - centro) * ds, s);
            hueco->Enter();
        }
        // Added even when the slot is gone, so that there is exactly one x for each tile.
        xs.push_back((float(k) - centro) * dt);
    }
    // Shuffles by drawing places without putting them back: n places for n tiles, so xs is never
    // empty at a draw. With 4 letters, drawing i = 2 first puts the first tile at 0.5 times dt,
    // and the next draw is among the 3 left. The sorting stays k, the place in the word, not the
    // place on screen.
    for (int k = 0; k < n; ++k) {
        const int i = engine::Random::Range(0, int(xs.size()));
        const float x = xs[size_t(i)];
        xs.erase(xs.begin() + i);
        if (auto* ficha = letrasMoviles[size_t(k)].Get()) {
            ficha->Initialize(caracteres[size_t(k)], x, s, k);
            ficha->Enter();
        }
    }
}

void OrdenarManager::Desaparecer()
{
    for (int k = 0; k < numeroLetras; ++k) {
        // Starts beside any routine still running instead of stopping it: the last tile may be in
        // its 0.2 second flight, which ends well before the fade does and hides the tile.
        if (auto* ficha = letrasMoviles[size_t(k)].Get())
            ficha->StartRoutine(ficha->Disapear());
        if (auto* hueco = huecosLetra[size_t(k)].Get()) {
            hueco->SetEasyModeLetterTextStatus(false);
            hueco->StartRoutine(hueco->Disapear());
        }
    }
}

void OrdenarManager::ToggleEasyMode()
{
    const bool facil = !DatosJuego::ModoFacilOrdenarActivado();
    // Stored as well as shown, because CrearPiezas reads the setting again for the next word.
    DatosJuego::SetModoFacilOrdenarActivado(facil);
    for (int k = 0; k < numeroLetras && k < int(huecosLetra.size()); ++k)
        if (auto* hueco = huecosLetra[size_t(k)].Get())
            hueco->SetEasyModeLetterTextStatus(facil);
    if (auto* boton = botonFacilOrdenar.Get())
        boton->UpdateUI(facil);
}

void OrdenarManager::Inspect(engine::JsonWriter& out) const
{
    out.Field("nombreOriginal", nombreOriginal);
    out.Field("numeroLetras", numeroLetras);
    out.Field("letrasColocadas", letrasColocadas);
    out.Field("rondasAcertadas", rondasAcertadas);
    // The next tile at rest and an open slot of its letter, as points of the 1280×720 reference
    // screen: what a script drags.
    auto* camera = engine::Camera::main();
    if (!camera)
        return;
    auto punto = [&](engine::Vec3 w) {
        engine::Vec2 p = engine::Camera::OutputToReference(camera->WorldToScreen({w.x, w.y}));
        out.Value(double(std::lround(p.x))).Value(double(std::lround(p.y)));
    };
    // Takes the first active tile, skipping those dragged, flying or placed, and the first open
    // slot with exactly its letter; with a repeated letter that slot may stand for the other copy.
    // The array holds four rounded numbers: tile x, tile y, slot x, slot y. With no such pair,
    // "siguiente" is not written.
    for (int k = 0; k < numeroLetras && k < int(letrasMoviles.size()); ++k) {
        auto* ficha = letrasMoviles[size_t(k)].Get();
        if (!ficha || !ficha->active)
            continue;
        for (int h = 0; h < numeroLetras && h < int(huecosLetra.size()); ++h) {
            auto* hueco = huecosLetra[size_t(h)].Get();
            if (hueco && !hueco->solved && hueco->Letter() == ficha->Letter()) {
                out.BeginArray("siguiente");
                punto(ficha->transform()->position());
                punto(hueco->transform()->position());
                out.EndArray();
                return;
            }
        }
    }
}
