// Abracadino — the repeated-letter game.
#include "didactic/repeated/SemejanzaManager.h"

#include <algorithm>
#include <cmath>

#include "core/AnalyticsManager.h"
#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/LetterManager.h"
#include "core/LocalizationManager.h"
#include "core/MusicManager.h"
#include "core/VoiceManager.h"
#include "didactic/frame/MarcadorRondas.h"
#include "didactic/repeated/LetraSemejanzas.h"
#include "didactic/repeated/TarjetaSemejanzas.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/json/JsonWriter.h"
#include "engine/render/Camera.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

using engine::Log;

namespace Textos {
// Runs the repeated-letter game as one long coroutine, GameLoop, started once by Start. Each pass
// deals letters with Repartir, fills and shows both cards, then sleeps until the touch handlers
// MarcarAcierto and MarcarError have changed rondaAcertada or fallosRonda enough to decide the
// round. The result moves the saved level, which sets how many letters the next deal asks for.
// Only won rounds count towards the end of the game, so failed ones are followed by extra rounds.
inline constexpr std::string_view PulsaLaLetra = "Pulsa la letra repetida";
inline constexpr std::string_view PulsaElNumero = "Pulsa el número repetido";
inline constexpr std::string_view LaLetraEra = "La letra repetida era...";
inline constexpr std::string_view ElNumeroEra = "El número repetido era...";
} // namespace Textos

namespace {

// Draws a random letter and removes it, so one deal does not use the same entry twice. An empty
// list gives an empty string.
std::string Sacar(std::vector<std::string>& letras)
{
    if (letras.empty())
        return {};
    int i = engine::Random::Range(0, int(letras.size()));
    std::string l = letras[size_t(i)];
    letras.erase(letras.begin() + i);
    return l;
}

// Removes every copy of the letter, not just the first.
void Quitar(std::vector<std::string>& letras, const std::string& letra)
{
    letras.erase(std::remove(letras.begin(), letras.end(), letra), letras.end());
}

} // namespace

SemejanzaManager::~SemejanzaManager()
{
    // Clears the pointer only if it still refers to this object, so a manager that goes away late
    // does not unregister its successor.
    if (s_instance == this)
        s_instance = nullptr;
}

void SemejanzaManager::OnEnable() { s_instance = this; }

void SemejanzaManager::OnDisable()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void SemejanzaManager::Start()
{
    Manager::Start();
    AnalyticsManager::SendEnterScene(AnalyticScenes::parejas);
    tarjetas.clear();
    if (auto* scene = engine::SceneManager::ActiveScene())
        for (auto* root : scene->roots())
            for (auto* t : root->GetComponentsInChildren<TarjetaSemejanzas>(true))
                if (tarjetas.size() < 2)
                    tarjetas.push_back(t);
    _anim = gameObject()->GetComponent<engine::Animator>();
    if (auto* marcador = MarcadorRondas::Instance()) {
        marcador->SetTotalRondas(RondasJuego);
        marcador->Vaciar();
    }
    StartRoutine(GameLoop());
}

// Integer division gives a new letter every five levels: levels 0 to 4 give 3 letters, 5 to 9 give
// 4, and 30 or more give 9.
int SemejanzaManager::LetrasPorNivel(int nivel) { return std::clamp(nivel / 5 + 3, 3, 9); }

int SemejanzaManager::DecidirNumeroSimbolosTarjeta() { return LetrasPorNivel(DatosJuego::NivelSemejanzas()); }

void SemejanzaManager::CambiarNivel(int cambio)
{
    // The clamp absorbs steps past the ends: a failed round at level 3 leads to 0, not -2.
    DatosJuego::SetNivelSemejanzas(std::clamp(DatosJuego::NivelSemejanzas() + cambio, NivelMinimo, NivelMaximo));
}

void SemejanzaManager::ChangeLettersFont()
{
    for (auto& t : sceneLetters)
        ChangeFontAndMaterial(t.Get());
}

void SemejanzaManager::ReadInstructions()
{
    const bool numero = GameManager::IsANumber(GameManager::LetraCorrectaGameplay());
    // The full stop is added after localising, so the lookup uses the text exactly as declared.
    VoiceManager::TTSRead(LocalizationManager::Localize(numero ? Textos::PulsaElNumero : Textos::PulsaLaLetra) + ".");
}

// Deals both cards so that they share only the repeated letter. The pool must contain the
// practised letter and no duplicates for the count below to hold.
SemejanzaManager::Reparto SemejanzaManager::Repartir(const std::vector<std::string>& pool, const std::string& practicada,
                                                    int a, bool anteriorVerdadera, bool forzarVerdadera)
{
    Reparto r;
    std::vector<std::string> copia = pool;
    // Each place after the first uses up two different letters, one per card, besides the repeated
    // one. A pool of 7 therefore allows (7 - 1) / 2 + 1 = 4 per card, even if a asks for 9.
    const int n = std::min(a, (int(pool.size()) - 1) / 2 + 1);
    // The practised letter is never the repeated one twice running. This outranks forzarVerdadera,
    // which then yields only because the previous round already had it.
    r.verdadera = !anteriorVerdadera && (forzarVerdadera || engine::Random::Value() > 0.5f);
    // The side that gets the practised letter as a distractor; -1 once it has it.
    int lado = -1;
    if (r.verdadera) {
        r.repetida = practicada;
    } else {
        // Redraws until the letter differs from the practised one; the size check keeps a pool of
        // one from looping forever.
        do
            r.repetida = pool[size_t(engine::Random::Range(0, int(pool.size())))];
        while (r.repetida == practicada && pool.size() > 1);
        // The practised letter leaves the draw pile because it is placed by hand on one side only.
        // Drawn again for the other card, it would be a second shared letter.
        Quitar(copia, practicada);
        lado = engine::Random::Range(0, 2);
    }
    Quitar(copia, r.repetida);
    r.tarjeta1 = {r.repetida};
    r.tarjeta2 = {r.repetida};
    for (int i = 1; i < n; ++i) {
        if (lado == 0) {
            r.tarjeta1.push_back(practicada);
            r.tarjeta2.push_back(Sacar(copia));
            lado = -1;
        } else {
            r.tarjeta1.push_back(Sacar(copia));
            if (lado == 1) {
                r.tarjeta2.push_back(practicada);
                lado = -1;
            } else {
                r.tarjeta2.push_back(Sacar(copia));
            }
        }
    }
    return r;
}

engine::Routine SemejanzaManager::GameLoop()
{
    const std::string letra = GameManager::LetraCorrectaGameplay();
    Log::Info("letraEjercicio:" + letra);
    co_await engine::Seconds(2);

    ChangeLettersFont();
    std::vector<std::string> pool = LetterManager::GetActiveLetters(letra, true);
    // Tops the pool up to three while the reserve has letters it lacks. Three is the least that
    // lets Repartir put two letters on each card: (3 - 1) / 2 + 1 = 2.
    for (auto& r : reserva)
        if (pool.size() < 3 && std::find(pool.begin(), pool.end(), r) == pool.end())
            pool.push_back(r);
    if (std::find(pool.begin(), pool.end(), letra) == pool.end())
        pool.push_back(letra);
    // Compared with rondas, the rounds won, not the rounds played. The draw covers 0 to 3, so its
    // turn comes before the fourth win.
    const int rondaVerdadero = engine::Random::Range(0, 4);
    ReadInstructions();
    bool anteriorVerdadera = false;
    co_await engine::Seconds(1);

    const bool numero = GameManager::IsANumber(letra);
    while (true) {
        const int a = DecidirNumeroSimbolosTarjeta();
        // Both are reset before the cards are filled, since the touch handlers write them and the
        // wait below reads them.
        rondaAcertada = false;
        fallosRonda = 0;
        Reparto reparto = Repartir(pool, letra, a, anteriorVerdadera, rondas == rondaVerdadero);
        anteriorVerdadera = reparto.verdadera;
        repetida = reparto.repetida;
        rondaVerdadera = reparto.verdadera;
        ++rondasJugadas;
        if (tarjetas.size() == 2 && tarjetas[0] && tarjetas[1]) {
            tarjetas[0]->RellenarLetras(reparto.tarjeta1);
            tarjetas[1]->RellenarLetras(reparto.tarjeta2);
            tarjetas[0]->SetVisible(true);
            tarjetas[1]->SetVisible(true);
        }
        // The tutorial comes back each round until one has been won, which is when the saved flag
        // is set.
        if (!DatosJuego::TutoSemejanzas()) {
            co_await engine::Seconds(1);
            if (auto* tutorial = Tutorial.Get()) {
                if (!tarjetas.empty() && tarjetas[0])
                    tutorial->transform()->SetPosition(tarjetas[0]->PosicionCorrecto());
                tutorial->SetActive(true);
            }
        }
        // The touch handlers run between frames of this wait; either a hit or the last allowed
        // failure ends it.
        co_await engine::Until([this] { return rondaAcertada || fallosRonda >= MaximoFallosRonda; });
        if (auto* tutorial = Tutorial.Get())
            tutorial->SetActive(false);
        VoiceManager::TTSRead(LocalizationManager::Localize(numero ? Textos::ElNumeroEra : Textos::LaLetraEra) + " " +
                              LetterManager::GetLetterPronunciation(repetida) + ".");
        if (rondaAcertada) {
            DatosJuego::SetTutoSemejanzas(true);
            ++rondas;
            // A win after a mistake still counts as a round but leaves the level alone and is
            // marked as not perfect.
            if (fallosRonda == 0)
                CambiarNivel(+1);
            if (auto* marcador = MarcadorRondas::Instance())
                marcador->Marcar(fallosRonda == 0);
        } else {
            CambiarNivel(-5);
        }
        // After a failed round rondas is unchanged, so the loop deals again. The cards are hidden
        // first, and refilled only on the next pass.
        if (rondas < RondasJuego) {
            co_await engine::Seconds(2);
            for (auto& t : tarjetas)
                if (t)
                    t->SetVisible(false);
            co_await engine::Seconds(1);
            continue;
        }
        co_await engine::Seconds(0.5f);
        AnalyticsManager::SendEvent(AnalyticScenes::parejas, Analitica::Minijuego::Completado);
        VictoriaPuzzle();
        if (_anim)
            _anim->Play(AnimManager::PuzzleConseguido);
        co_return;
    }
}

void SemejanzaManager::MarcarAcierto()
{
    // Ignores a second hit, and a hit after the failure limit, so a lost round cannot turn into a
    // won one.
    if (rondaAcertada || fallosRonda >= MaximoFallosRonda)
        return;
    MusicManager::PlayEffect(Sonidos::Acierto);
    rondaAcertada = true;
    for (auto& t : tarjetas)
        if (t)
            t->MarcarAcierto();
}

void SemejanzaManager::MarcarError()
{
    MusicManager::PlayEffect(Sonidos::Error);
    ++fallosRonda;
    ++fallos;
    // Tested with equality so that the answer is revealed once, on the failure that reaches the
    // limit, and not again on later ones.
    if (fallosRonda == MaximoFallosRonda)
        for (auto& t : tarjetas)
            if (t)
                t->Resolver();
}

void SemejanzaManager::Inspect(engine::JsonWriter& out) const
{
    out.Field("rondas", rondas);
    out.Field("rondasJugadas", rondasJugadas);
    out.Field("fallosRonda", fallosRonda);
    out.Field("repetida", repetida);
    out.Field("rondaVerdadera", rondaVerdadera);
    out.Field("NivelSemejanzas", DatosJuego::NivelSemejanzas());
    // Where the repeated letter and a wrong one of card 1 stand, as points of the 1280×720
    // reference screen: what a script touches.
    auto* camera = engine::Camera::main();
    auto* tarjeta = tarjetas.empty() ? nullptr : tarjetas[0].Get();
    // Without a camera or a first card the dump ends here, with the round's fields but no points.
    if (!camera || !tarjeta)
        return;
    auto punto = [&](const char* nombre, LetraSemejanzas* l) {
        engine::Vec3 w = l->transform()->position();
        engine::Vec2 p = engine::Camera::OutputToReference(camera->WorldToScreen({w.x, w.y}));
        out.BeginArray(nombre).Value(double(std::lround(p.x))).Value(double(std::lround(p.y))).EndArray();
    };
    bool otra = false;
    for (auto& ref : tarjeta->letrasSemejanzas) {
        auto* l = ref.Get();
        // Slots that cannot be touched are skipped, so "respuesta" is missing once its slot has
        // been answered. Of the wrong letters only the first touchable one is written.
        if (!l || !l->Tocable())
            continue;
        if (l->Correcto) {
            punto("respuesta", l);
        } else if (!otra) {
            punto("otra", l);
            otra = true;
        }
    }
}
