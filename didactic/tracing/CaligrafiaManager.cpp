// Abracadino — the tracing game.
#include "didactic/tracing/CaligrafiaManager.h"

#include "core/AnalyticsManager.h"
#include "core/GameManager.h"
#include "core/ImagesManager.h"
#include "core/LetterImage.h"
#include "core/LetterManager.h"
#include "core/LocalizationManager.h"
#include "core/MusicManager.h"
#include "core/VoiceManager.h"
#include "didactic/card/TarjetaIniciales.h"
#include "didactic/frame/MarcadorRondas.h"
#include "didactic/tracing/GuiaCaligrafia.h"
#include <cmath>
#include "didactic/tracing/LetraCaligrafia.h"
#include "didactic/tracing/TramoCaligrafia.h"
#include "engine/render/Camera.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Unicode.h"
#include "engine/json/JsonWriter.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

using engine::Log;
using engine::Vec2;

namespace Textos {
// Runs the tracing game from choosing the letter to the victory, as one long coroutine, GameLoop,
// with a round for each card. The letters add themselves to letrasCaligrafia, and GameLoop picks
// one, gives the cards their pictures and calls Empezar on the letter. Each finished stroke comes
// back through ConsolidarTramo, which draws it cleanly and asks the letter for its next stroke;
// when there is none, letraCompletada wakes GameLoop to end the round. The remaining methods tell
// the strokes where the writing hand is and set the line widths.
inline constexpr std::string_view EscribeLaLetra = "Escribe la letra";
inline constexpr std::string_view EscribeElNumero = "Escribe el número";
inline constexpr std::string_view EmpiezaPorLaLetra = "empieza por la letra";
inline constexpr std::string_view ContieneLaLetra = "contiene la letra";
inline constexpr std::string_view PalabraSustituta = "tomate";
} // namespace Textos

CaligrafiaManager::~CaligrafiaManager()
{
    // The pointer is cleared only while it is still this manager's own: one enabled later has
    // already put itself there and must stay reachable when the old one goes.
    if (s_instance == this)
        s_instance = nullptr;
}

void CaligrafiaManager::OnEnable() { s_instance = this; }

void CaligrafiaManager::OnDisable()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void CaligrafiaManager::Start()
{
    Manager::Start();
    ChangeFontAndMaterial(tituloText.Get());
    ChangeFontAndMaterial(nombreMuestra1.Get());
    ChangeFontAndMaterial(nombreMuestra2.Get());
    _anim = gameObject()->GetComponent<engine::Animator>();
    if (auto* marcador = MarcadorRondas::Instance())
        marcador->Vaciar();
    AnalyticsManager::SendEnterScene(AnalyticScenes::trazo);
    StartRoutine(GameLoop());
}

void CaligrafiaManager::ReadInstructions()
{
    // GameLoop sets letraActiva, so before that there is no letter to read out.
    if (!letraActiva)
        return;
    bool numero = GameManager::IsANumber(GameManager::LetraCorrectaGameplay());
    VoiceManager::TTSRead(LocalizationManager::Localize(numero ? Textos::EscribeElNumero : Textos::EscribeLaLetra) + " " +
                          LetterManager::GetLetterPronunciation(letraActiva->Letra));
}

engine::Routine CaligrafiaManager::GameLoop()
{
    // The letters register in their own Start, so the lookup below has to give them time to do so.
    co_await engine::Seconds(0.2f);
    const std::string letraJuego = GameManager::LetraCorrectaGameplay();
    auto it = letrasCaligrafia.find(letraJuego);
    if (it == letrasCaligrafia.end() || !it->second) {
        // Every letter the menu offers has its traceable letter. A stray one is traced as its
        // letter without accents, in the other case if need be, or else as the first there is.
        Log::Error("No hay letra para trazar: " + letraJuego);
        const std::string base = LocalizationManager::RemoveDiacritics(letraJuego);
        for (const std::string& otra : {base, engine::Unicode::ToLower(base), engine::Unicode::ToUpper(base)})
            if (it = letrasCaligrafia.find(otra); it != letrasCaligrafia.end() && it->second)
                break;
        // The last resort is the first entry of the map in key order; with an empty map the game
        // ends here, before any card is filled.
        if (it == letrasCaligrafia.end() || !it->second)
            it = letrasCaligrafia.begin();
        if (it == letrasCaligrafia.end())
            co_return;
    }
    letraActiva = it->second;
    // Only the letter played is drawn; the others wait switched off.
    for (auto& [letra, otra] : letrasCaligrafia)
        if (otra && otra != letraActiva)
            otra->gameObject()->SetActive(false);
    const bool numero = GameManager::IsANumber(letraJuego);
    const bool mayusculas = letraJuego == TarjetaIniciales::Mayusculas(letraJuego);
    // Decides which sentence is spoken after a round: that the word contains the letter, or that
    // it begins with it.
    jugandoContiene = ImagesManager::IsRareInitial(letraJuego);
    // A digit gives up its second card. This must come before the total of rounds is set and
    // letterImages is sized, as both follow the number of cards: two cards leave a digit one
    // round.
    if (numero && Tarjetas.size() > 1) {
        if (auto* segunda = Tarjetas[1].Get())
            segunda->gameObject()->SetActive(false);
        Tarjetas.erase(Tarjetas.begin() + 1);
    }
    if (auto* titulo = tituloText.Get())
        titulo->SetText(LocalizationManager::Localize(numero ? Textos::EscribeElNumero : Textos::EscribeLaLetra));
    co_await engine::Seconds(3);

    auto* marcador = MarcadorRondas::Instance();
    if (marcador)
        marcador->SetTotalRondas(int(Tarjetas.size()));
    letterImages.assign(Tarjetas.size(), nullptr);
    for (size_t i = 0; i < Tarjetas.size(); ++i) {
        LetterImage* imagen = ImagesManager::SortearImagen(letraActiva->Letra);
        // A picture-word already on an earlier card is drawn again; a letter with too few
        // words would never finish, so the draws are bounded.
        for (int intento = 0; imagen && intento < 50; ++intento) {
            bool repetida = false;
            for (size_t j = 0; j < i; ++j)
                repetida = repetida || letterImages[j] == imagen;
            if (!repetida)
                break;
            // After fifty redraws the last picture stays, even if it repeats an earlier one.
            imagen = ImagesManager::SortearImagen(letraActiva->Letra);
        }
        letterImages[i] = imagen;
        auto* tarjeta = Tarjetas[i].Get();
        if (!tarjeta)
            continue;
        if (imagen) {
            tarjeta->Mostrar(imagen->Image, imagen->NameCurrentLanguage, mayusculas);
        } else {
            std::string propia = tarjeta->Muestra ? tarjeta->Muestra->sprite() : "";
            tarjeta->Mostrar(propia, LocalizationManager::Localize(Textos::PalabraSustituta), false);
        }
    }
    // The strokes ignore the pointer until this is set, so nothing can be traced while the cards
    // are still being filled.
    Escribiendo = true;
    ReadInstructions();
    // Reset before Empezar, here and in each later round; a value left true would let the wait
    // below pass at once and end the round untraced.
    letraCompletada = false;
    letraActiva->Empezar();

    while (true) {
        // ConsolidarTramo sets the flag when the letter has no stroke left.
        co_await engine::Until([this] { return letraCompletada; });
        co_await engine::Seconds(0.5f);
        // The count of finished rounds is also the index of the card being played: 0 during the
        // first round, 1 during the second.
        const size_t r = size_t(rondasCompletadas);
        auto* tarjeta = r < Tarjetas.size() ? Tarjetas[r].Get() : nullptr;
        // A card with the stand-in word says nothing of the letter: it would not be true.
        const bool sustituta = r < letterImages.size() && !letterImages[r];
        if (!numero && tarjeta && !sustituta) {
            VoiceManager::TTSRead(tarjeta->NombreOriginal + " " +
                                  LocalizationManager::Localize(jugandoContiene ? Textos::ContieneLaLetra : Textos::EmpiezaPorLaLetra) +
                                  " " + LetterManager::GetLetterPronunciation(letraJuego));
        }
        co_await engine::Seconds(0.5f);
        co_await BorrarDibujo();
        // The letter flies to the word on the card. Without a card or a word the target is its own
        // position, so it only shrinks where it stands.
        engine::Vec3 p = letraActiva ? letraActiva->transform()->position() : engine::Vec3{};
        if (tarjeta && tarjeta->NombreMuestra)
            p = tarjeta->NombreMuestra->transform()->position();
        // Waited for to the end: Estrellarse also puts the letter back at its resting place, size
        // and colour, from which the next Empezar starts.
        if (auto* letra = letraActiva.Get())
            co_await letra->Estrellarse(p);
        if (auto* fx = AciertoFX.Get()) {
            fx->transform()->SetPosition(p);
            fx->Play();
        }
        MusicManager::PlayEffect(Sonidos::Acierto);
        if (tarjeta)
            tarjeta->SetNombreVisible(true);
        co_await engine::Seconds(1.5f);
        // Looked up again, since the instance found at the start may have changed during the
        // waits.
        if (marcador = MarcadorRondas::Instance(); marcador)
            marcador->Marcar(true);
        // Counted before the comparison: with two cards, the first round gives 1 and the game goes
        // on, the second gives 2 and leads to the victory.
        ++rondasCompletadas;
        if (rondasCompletadas < int(Tarjetas.size())) {
            ReadInstructions();
            letraCompletada = false;
            if (letraActiva)
                letraActiva->Empezar();
            continue;
        }
        AnalyticsManager::SendEvent(AnalyticScenes::trazo, Analitica::Minijuego::Completado);
        VictoriaPuzzle();
        if (_anim)
            _anim->Play(AnimManager::PuzzleConseguido);
        co_return;
    }
}

engine::Routine CaligrafiaManager::BorrarDibujo()
{
    if (LineasLetra.empty() || !LineasLetra[0])
        co_return;
    // The first line's colour, made opaque, serves for all the lines, both while they fade and
    // when they are restored.
    const engine::Color color = LineasLetra[0]->color.WithAlpha(1);
    co_await engine::NextFrame();
    float progress = 0;
    while (true) {
        // Adds up frame times, so the fade takes about one second at any frame rate.
        progress = std::min(progress + engine::Time::deltaTime(), 1.0f);
        if (progress >= 0.99f) {
            for (auto& linea : LineasLetra)
                if (linea) {
                    // Emptied, opaque again and switched off, the lines are ready for the next
                    // round. Without the colour reset, its strokes would be drawn almost
                    // transparent.
                    linea->points.clear();
                    linea->color = color;
                    linea->SetEnabled(false);
                }
            IndiceLineas = 0;
            co_return;
        }
        for (auto& linea : LineasLetra)
            if (linea)
                linea->color = color.WithAlpha(1 - progress);
        co_await engine::NextFrame();
    }
}

void CaligrafiaManager::ConsolidarTramo()
{
    // Returning here leaves the letter on the same stroke, because Avanzar is not reached.
    if (IndiceLineas < 0 || IndiceLineas >= int(LineasLetra.size()) || !LineasLetra[size_t(IndiceLineas)]) {
        Log::Error("No hay línea para el trazo " + std::to_string(IndiceLineas));
        return;
    }
    if (!LineasLetra[size_t(IndiceLineas)]->points.empty() && IndiceLineas + 1 < int(LineasLetra.size()))
        ++IndiceLineas;
    if (auto* flecha = FlechaInicio.Get())
        flecha->SetActive(false);
    auto* linea = LineasLetra[size_t(IndiceLineas)].Get();
    linea->useWorldSpace = true;
    // The checkpoints are read from the guide, so they must be copied before Clear empties it.
    if (auto* guia = Guia.Get()) {
        for (int i = 0; i < guia->positionCount(); ++i) {
            auto v = guia->GetPosition(i);
            linea->points.push_back({v.x, v.y});
        }
        guia->Clear();
    }
    linea->SetEnabled(true);
    if (auto* dibujo = LineaDibujo.Get())
        dibujo->points.clear();
    MusicManager::PlayEffect(Sonidos::Letra);
    // Comes last because Avanzar switches on the next stroke, whose DrawLoop fills the same guide,
    // arrow and ink line again; clearing them afterwards could wipe the new stroke's own.
    if (auto* letra = letraActiva.Get())
        if (!letra->Avanzar())
            letraCompletada = true;
}

void CaligrafiaManager::AjustarGrosorLineas(float grosorLineas)
{
    if (auto* dibujo = LineaDibujo.Get())
        dibujo->width = AnchoLineaDibujo * grosorLineas;
    for (auto& linea : LineasLetra)
        if (linea)
            linea->width = AnchoLineasLetra * (grosorLineas + 0.1f);
}

bool CaligrafiaManager::TapadaPorLaMano(Vec2 pluma, Vec2 punto) const
{
    // The hand holds the pen from below and from its own side: a right hand covers what lies
    // right of and below the pen, a left hand what lies left of and below it.
    float lado = ManoIzquierda ? -1.0f : 1.0f;
    // With the pen at the origin and a right hand, (1, 0) is covered, while (1, 0.5) is high
    // enough to be seen and (-1, 0) lies on the free side. For a left hand lado mirrors x, and
    // (-1, 0) becomes the covered one.
    return (punto.x - pluma.x) * lado > 0.2f && punto.y - pluma.y < 0.3f;
}

Vec2 CaligrafiaManager::LadoLibre(Vec2 d) const
{
    // The two perpendiculars of d, as long as d itself, so the result is one unit long only if d
    // is.
    Vec2 a{-d.y, d.x}, b{d.y, -d.x};
    float lado = ManoIzquierda ? -1.0f : 1.0f;
    // Away from the hand's side; for a sideways stroke, above it.
    auto score = [lado](Vec2 n) { return -n.x * lado + n.y * 0.9f; };
    // For a right hand, a stroke going right gives (0, 1), above it, and one going down gives (-1,
    // 0), to its left. Sideways weighs 1 against 0.9 for height, which settles diagonals: going
    // down and to the right, the side below left wins.
    return score(a) >= score(b) ? a : b;
}

void CaligrafiaManager::Inspect(engine::JsonWriter& out) const
{
    out.Field("letra", letraActiva ? letraActiva->Letra : std::string());
    out.Field("Escribiendo", Escribiendo);
    out.Field("rondasCompletadas", rondasCompletadas);
    out.Field("totalRondas", int(Tarjetas.size()));
    out.Field("IndiceLineas", IndiceLineas);
    out.Field("letraCompletada", letraCompletada);
    out.Field("ManoIzquierda", ManoIzquierda);
    // The stroke to trace, as points of the 1280×720 reference screen: what a script touches.
    auto* letra = letraActiva.Get();
    auto* camera = engine::Camera::main();
    // tramoActual equals the number of strokes once the letter is finished, and then there is no
    // stroke to report.
    if (!letra || !camera || letra->tramoActual >= int(letra->Tramos.size()))
        return;
    auto* tramo = letra->Tramos[size_t(letra->tramoActual)].Get();
    if (!tramo || !tramo->isActiveAndEnabled())
        return;
    out.Field("tramoActual", letra->tramoActual);
    out.Field("proximoPunto", tramo->proximoPunto);
    out.BeginArray("puntos");
    for (int i = 0; i < tramo->numeroPuntos; ++i) {
        // The points go out as one flat list, x then y for each checkpoint, rounded to whole
        // pixels.
        Vec2 p = engine::Camera::OutputToReference(camera->WorldToScreen(tramo->Centro(i)));
        out.Value(double(std::lround(p.x))).Value(double(std::lround(p.y)));
    }
    out.EndArray();
}
