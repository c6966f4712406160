// Abracadino — the story run.
#include "run/loop/LevelManager.h"

#include <algorithm>

#include "core/AnalyticsManager.h"
#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/LetterManager.h"
#include "core/ProgresoLetras.h"
#include "core/LocalizationManager.h"
#include "core/MusicManager.h"
#include "core/VoiceManager.h"
#include "engine/audio/Audio.h"
#include "engine/anim/Animator.h"
#include "engine/json/JsonWriter.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "ui/BarraProgreso.h"
#include "run/loop/BarraProgresoVida.h"
#include "run/loop/BonusCounter.h"
#include "run/scenery/CameraShake.h"
#include "core/ContadorEstrellas.h"
#include "run/loop/FeedbackTexto.h"
#include "ui/Fundido.h"
#include "run/elements/GameplayLetter.h"
#include "run/elements/LevelEnd.h"
#include "run/elements/PowerUp.h"
#include "run/level/LevelLoader.h"
#include "run/player/PlayerController.h"

using engine::GameObject;
using engine::SceneManager;
using engine::Time;
using engine::Vec3;

// Ties the names used by Invoke and CancelInvoke to methods of this object. The delayed calls made
// in Penalizar and Pausar find their targets through these names, so a new delayed call needs its
// own entry here.
LevelManager::LevelManager()
{
    RegisterCall(CallReponeVida, [this] { ReponeVida(); });
    RegisterCall(CallFinPenalizacion, [this] { _finPenalizacion(); });
    RegisterCall(CallPausarFin, [this] { _pausarFin(); });
}

LevelManager::~LevelManager()
{
    // Clears the shared pointer only while it still names this object. If another manager has
    // already taken it in its Awake, that one stays in place.
    if (s_levelManager == this)
        s_levelManager = nullptr;
}

void LevelManager::Awake()
{
    s_levelManager = this;
    // std::clamp needs its lower bound no greater than the upper, so an empty list is kept out and
    // the default colour stands. Witches count from 1: with six colours a selection of 0 becomes 1
    // and reads index 0, and a selection of 9 becomes 6 and reads index 5.
    if (!ColoresLetraBruja.empty()) {
        int w = std::clamp(GameManager::BrujaSeleccionada, 1, int(ColoresLetraBruja.size()));
        ColorLetraBruja = ColoresLetraBruja[w - 1];
    }
}

void LevelManager::OnDestroy()
{
    if (s_levelManager == this)
        s_levelManager = nullptr;
    // A run that ends by a scene load never leaves the game paused.
    if (Time::timeScale() == 0)
        Time::setTimeScale(1);
}

// Picks one of four font names by alphabet and by joined or print writing. The result refers to a
// member, so it must not outlive this component. MaterialFuenteActual makes the same choice, which
// keeps font and material paired.
const std::string& LevelManager::FuenteActual() const
{
    bool ligada = DatosJuego::LetraLigada();
    if (GameManager::IsRussian())
        return ligada ? FuenteLigadaRusa : FuenteImprentaRusa;
    return ligada ? FuenteLigada : FuenteImprenta;
}

const std::string& LevelManager::MaterialFuenteActual() const
{
    bool ligada = DatosJuego::LetraLigada();
    if (GameManager::IsRussian())
        return ligada ? MaterialFuenteLigadaRusa : MaterialFuenteImprentaRusa;
    return ligada ? MaterialFuenteLigada : MaterialFuenteImprenta;
}

// Gives nullptr when the index falls outside the list or the object is gone, so callers test the
// result before they use it.
GameObject* LevelManager::GetAvatar() const
{
    if (_avatar >= 0 && _avatar < int(Avatares.size()))
        return Avatares[_avatar].Get();
    return nullptr;
}

PlayerController* LevelManager::playerController() const { return _playerController.Get(); }

namespace {
// A missing object gives an empty reference instead of an error, so a scene without one of the
// bars or counters still runs: each use tests Get() first.
template <class T>
engine::Ref<T> FindScript(std::string_view name)
{
    if (auto* go = SceneManager::Find(name))
        return go->GetComponent<T>();
    return {};
}
} // namespace

// Shows the chosen witch's background and hides the rest. The witch number is clamped to the
// number of backgrounds, and with no backgrounds the sky and clouds are left untouched too.
void LevelManager::DressScenery()
{
    int count = int(FondosBruja.size());
    if (count == 0)
        return;
    int w = std::clamp(GameManager::BrujaSeleccionada, 1, count);
    for (int i = 0; i < count; ++i)
        if (auto* f = FondosBruja[i].Get())
            f->SetActive(i == w - 1);
    if (auto* cielo = Cielo.Get()) {
        // The sky list may be shorter than the background list; a witch without an entry keeps the
        // sprite that the sky already has.
        if (w - 1 < int(Cielos.size()))
            cielo->SetSprite(Cielos[w - 1]);
        auto tint = [&](engine::Color c, bool clouds) {
            cielo->color = c;
            if (clouds)
                for (auto& n : Nubes)
                    if (auto* r = n.Get())
                        r->color = c;
        };
        // Witches 2 and 4 tint sky and clouds alike, witch 6 tints the sky alone, and the others
        // keep the colours set in the scene.
        if (w == 2)
            tint(ColorCieloBruja2, true);
        else if (w == 4)
            tint(ColorCieloBruja4, true);
        else if (w == 6)
            tint(ColorCieloBruja5, false);
    }
}

void LevelManager::Start()
{
    // Full cover is applied at once rather than on a later update, so the set-up below stays
    // hidden until FadeIn lowers the alpha to 0.
    if (auto* f = FundidoCamara.Get()) {
        f->Alpha = 1;
        f->Apply();
    }
    if (auto* music = MusicManager::Instance())
        music->PlayMusic(Sonidos::Gameplay, 0);

    _barraProgreso = FindScript<BarraProgreso>("BarraProgresoPivot");
    _barraProgreso2 = FindScript<BarraProgreso>("BarraProgreso2Pivot");
    _barraProgresoVida = FindScript<BarraProgresoVida>("BarraVidaPivot");
    _contadorEstrellas = FindScript<ContadorEstrellas>("MarcoEstrellas");
    _contadorBonus = FindScript<BonusCounter>("ContadorBonus");

    DressScenery();
    AnalyticsManager::SendEnterSceneWithParameter(AnalyticScenes::gameplay, {{"Nivel", GameManager::Nivel}});

    // The level has to be loaded before the score target is read from the loader further down.
    // Without a game manager the path is empty.
    LevelLoader::LoadLevel(GameManager::Instance() ? GameManager::LevelPath() : std::string());

    const std::string& letra = GameManager::LetraCorrectaGameplay();
    for (auto* modelo : {ModeloInicio.Get(), ModeloHUD.Get()}) {
        if (!modelo)
            continue;
        modelo->SetFont(FuenteActual());
        // An empty material name means that none is set for this kind of writing, so the text
        // keeps the material it has.
        if (!MaterialFuenteActual().empty())
            modelo->SetMaterial(MaterialFuenteActual());
        modelo->color = ColorLetraBruja;
        modelo->SetText(letra);
    }

    // Settles the character before anything calls GetAvatar. With four characters a stored 7
    // becomes 3; with none the index is 0 and GetAvatar gives nullptr.
    _avatar = std::clamp(DatosJuego::Personaje(), 0, std::max(0, int(Avatares.size()) - 1));
    for (int i = 0; i < int(Avatares.size()); ++i)
        if (auto* a = Avatares[i].Get())
            a->SetActive(i == _avatar);
    if (auto* cara = SceneManager::Find("PersonajeVida"))
        if (auto* r = cara->GetComponent<engine::SpriteRenderer>(); r && _avatar < int(AvataresVida.size())) {
            r->SetSprite(AvataresVida[_avatar]);
            // The tint list may be shorter than the face list, in which case the face keeps its
            // own colour.
            if (_avatar < int(ColoresAvataresVida.size()))
                r->color = ColoresAvataresVida[_avatar];
        }
    if (auto* avatar = GetAvatar())
        _playerController = avatar->GetComponent<PlayerController>();

    // The tutorial's column waits just beyond the right edge of the view, so that the opening
    // letter has gone before the strip brings it in.
    if (!DatosJuego::GetTutorial(_avatar))
        if (auto* avatar = GetAvatar()) {
            // The column takes the avatar's height and depth, and only its x is fixed. The rig has
            // not been moved back yet, but that shift touches x alone and so would not alter the
            // placing.
            Vec3 p = avatar->transform()->position();
            _tutorial = LevelLoader::PlaceTutorial({TutorialEntryX, p.y, p.z});
        }

    if (auto* bonus = _contadorBonus.Get())
        bonus->InicializarFormas();

    // Without a loader the target stays at the 200 given in the header.
    if (auto* loader = LevelLoader::Instance())
        _puntuacionObjetivo = loader->scoreTarget;
    _puntuacionAntes = GameManager::Instance() ? DatosJuego::GetPuntosBruja(GameManager::BrujaSeleccionada) : 0;
    // Guards the division against a target of 0. With 50 points from earlier runs and a target of
    // 200 both bars start at 0.25; SumarPuntos then moves only the second, so the first still
    // marks where this run began.
    if (_puntuacionObjetivo > 0) {
        float antes = float(_puntuacionAntes) / float(_puntuacionObjetivo);
        if (auto* b = _barraProgreso.Get())
            b->ActualizaBarra(antes, true);
        if (auto* b = _barraProgreso2.Get())
            b->ActualizaBarra(antes, true);
    }
    if (auto* bruja = BrujaBuena.Get())
        _animBrujaBuena = bruja->GetComponent<engine::Animator>();
    // Started last because the routine reads the avatar, its controller and the tutorial column
    // that the steps above have set.
    StartRoutine(GameLoop());
}

namespace {
constexpr float FadeSeconds = 1;
constexpr float ApproachDistance = 8;   // the dinosaur runs in from off screen, world units
constexpr float Acceleration = 15;      // of the strip's speed, world units per second²
constexpr float SettleSpeed = 1;        // back to its place once the strip has its speed
constexpr float BonusSpeedFactor = 1.3f;
constexpr float SpinDegreesPerSecond = 1000;
constexpr float SpinEndScale = 0.1f;    // what is left of the dinosaur as the vortex swallows it
constexpr float BalloonSeconds = 4;
// A target letter this close ahead of the dinosaur stops the tutorial's strip: the column then
// stands within reach of a flight straight up and down.
constexpr float TutorialReach = 0.05f;
} // namespace

engine::Transform* LevelManager::Rig() const { return _rig ? _rig->transform() : nullptr; }

// Reads y and z afresh on each call and changes x alone, so the run along the strip never disturbs
// the other two axes.
void LevelManager::SetRigX(float x)
{
    if (auto* rig = Rig()) {
        Vec3 p = rig->position();
        rig->SetPosition({x, p.y, p.z});
    }
}

void LevelManager::SetFade(float alpha)
{
    if (auto* f = FundidoCamara.Get())
        f->Alpha = alpha;
}

// The run, phase after phase; each phase routine ends when its part of the run is over.
engine::Routine LevelManager::GameLoop()
{
    GameObject* avatar = GetAvatar();
    // The rig is the avatar's parent if it has one, otherwise the avatar itself.
    _rig = avatar && avatar->transform()->parent() ? avatar->transform()->parent()->gameObject() : avatar;
    if (auto* rig = Rig()) {
        // The resting place is noted before the rig is moved 8 units to the left. Approach and
        // SpeedUp both bring the rig back to this x, so the two lines must keep their order.
        _rigRest = rig->position();
        rig->SetPosition(_rigRest - Vec3{ApproachDistance, 0, 0});
    }
    DecirInstruccion();
    // Read once, before Tutorial can change the stored value, so that Approach and the test below
    // act on the same answer.
    const bool tutorialHecho = DatosJuego::GetTutorial(_avatar);

    co_await FadeIn();
    co_await Approach(tutorialHecho);
    co_await SpeedUp();
    if (!tutorialHecho)
        co_await Tutorial();
    co_await Play();
    // Play ends either on the bonus or on the end of the level; a run that finishes without
    // passing its target goes straight to the ending.
    if (!_juegoFinalizado)
        co_await Bonus();
    co_await Ending();
    co_await HandOver();
}

void LevelManager::DecirInstruccion()
{
    const std::string& letra = GameManager::LetraCorrectaGameplay();
    // Numbers are read out as they stand, while letters go through their pronunciation first.
    if (GameManager::IsANumber(letra))
        VoiceManager::TTSRead(LocalizationManager::Localize("Recoge el número") + " " + letra);
    else
        VoiceManager::TTSRead(LocalizationManager::Localize("Recoge la letra") + " " +
                              LetterManager::GetLetterPronunciation(letra) + ".");
}

engine::Routine LevelManager::FadeIn()
{
    _phase = "fadeIn";
    co_await engine::Over(FadeSeconds, [this](float p) { SetFade(1 - p); });
    OnLevelStarted.Invoke();
    // The strip is held still while the rig runs in; SpeedUp then hands the motion over from the
    // rig to the strip.
    CurrentLevelSpeed = 0;
}

engine::Routine LevelManager::Approach(bool tutorialHecho)
{
    _phase = "approach";
    if (auto* rig = Rig()) {
        const float from = rig->position().x;
        // The time follows from distance and speed, so the run in has the pace of the level: 8
        // units at 3 per second take about 2.7 seconds. The lower limit of 0.1 keeps a speed of 0
        // from dividing by zero.
        const float seconds = std::max(0.0f, _rigRest.x - from) / std::max(NormalLevelSpeed, 0.1f);
        co_await engine::Over(seconds, [this, from](float p) { SetRigX(from + (_rigRest.x - from) * p); });
    }
    // A player who has done this character's tutorial gets Iniciado already here; the others wait
    // for the end of SpeedUp.
    if (tutorialHecho)
        if (auto* pc = _playerController.Get())
            pc->Iniciado = true;
    co_await engine::NextFrame();
}

engine::Routine LevelManager::SpeedUp()
{
    _phase = "speedUp";
    // The dinosaur keeps its pace while the strip gathers speed, so it runs a little ahead...
    co_await engine::Over(NormalLevelSpeed / Acceleration, [this](float p) {
        // Strip speed and rig speed add up to NormalLevelSpeed in each frame, so the pace over the
        // ground does not jump. At speed 3 this lasts 0.2 seconds and takes the rig about 0.3
        // units ahead.
        CurrentLevelSpeed = NormalLevelSpeed * p;
        if (auto* rig = Rig())
            rig->Translate({(NormalLevelSpeed - CurrentLevelSpeed) * Time::deltaTime(), 0, 0});
    });
    // ...and then drifts back to its place.
    _phase = "settle";
    // The lead depends on the frame times, so it is measured from the rig rather than computed. At
    // 1 unit per second a lead of 0.3 takes 0.3 seconds to lose.
    if (auto* rig = Rig()) {
        const float from = rig->position().x;
        const float distance = std::max(0.0f, from - _rigRest.x);
        co_await engine::Over(distance / SettleSpeed, [this, from, distance](float p) { SetRigX(from - distance * p); });
    }
    if (auto* pc = _playerController.Get())
        pc->Iniciado = true;
}

engine::Routine LevelManager::Tutorial()
{
    _phase = "tutorial";
    // The strip brings the column of letters up to the dinosaur and stands still while the hand
    // shows how to fly up and down to them.
    co_await engine::Until([this] {
        // The leading letter is looked up again at each check, because a letter may be collected
        // or switched off during the wait. A missing letter or avatar also ends the wait.
        auto* lead = TutorialLead();
        auto* a = GetAvatar();
        return !lead || !a || lead->transform()->position().x - a->transform()->position().x <= TutorialReach;
    });
    CurrentLevelSpeed = 0;
    // The hand runs as a routine of its own beside this wait. Its loop lasts while the score is 3
    // or less and the wait below ends at 4, so the two limits must change together.
    StartRoutine(MostrarTutorial());
    co_await engine::Until([this] { return _puntuacion >= 4; });
    // Stored per character, so each one has its tutorial once.
    DatosJuego::SetTutorial(_avatar, true);
    CurrentLevelSpeed = NormalLevelSpeed;
}

engine::Routine LevelManager::Play()
{
    _phase = "play";
    // Only watches two flags: SumarPuntos sets the bonus and EndLevel sets the finish.
    co_await engine::Until([this] { return _juegoFinalizado || _modoBonus; });
}

engine::Routine LevelManager::Bonus()
{
    _phase = "bonus";
    // With a normal speed of 3 the strip goes from 3 to 3.9, which takes 0.06 seconds.
    const float from = CurrentLevelSpeed, to = BonusSpeedFactor * NormalLevelSpeed;
    co_await engine::Over(std::max(0.0f, to - from) / Acceleration, [this, from, to](float p) {
        // The level can end during the ramp. The speed is then left alone, and Ending takes it as
        // the pace to slow down from.
        if (!_juegoFinalizado)
            CurrentLevelSpeed = from + (to - from) * p;
    });
    co_await engine::Until([this] { return _juegoFinalizado; });
}

engine::Routine LevelManager::Ending()
{
    _phase = "ending";
    // Held as a reference that can be tested later, since the object must still be checked after
    // the waits below. It stays empty if the level has no end marker.
    engine::Ref<GameObject> vortex;
    if (auto* end = SceneManager::FindObjectOfType<LevelEnd>())
        if (auto* v = end->Vortex.Get()) {
            vortex = v->gameObject();
            v->Play(true);
        }
    if (auto* pc = _playerController.Get()) {
        pc->Iniciado = false;
        pc->FinNivel = true;
    }
    AnalyticsManager::SendEventWithParameters(AnalyticScenes::gameplay, "Completado", {{"Nivel", GameManager::Nivel}});

    // The strip slows to a stop while the dinosaur keeps its pace towards the vortex.
    const float pace = CurrentLevelSpeed;
    // Strip and rig again share one constant pace, this time passing the motion back to the rig.
    // The pace is taken before the strip slows, because IntoTheVortex needs it once the strip's
    // speed is 0.
    co_await engine::Over(pace / Acceleration, [this, pace](float p) {
        CurrentLevelSpeed = pace * (1 - p);
        if (auto* rig = Rig())
            rig->Translate({(pace - CurrentLevelSpeed) * Time::deltaTime(), 0, 0});
    });
    CurrentLevelSpeed = 0;
    OnLevelStopped.Invoke();
    co_await IntoTheVortex(vortex, pace);
}

engine::Routine LevelManager::IntoTheVortex(engine::Ref<GameObject> vortex, float pace)
{
    _phase = "vortex";
    engine::Ref<GameObject> avatar = GetAvatar();
    engine::Ref<GameObject> sombra = SceneManager::Find("sombraJugador");
    if (!avatar)
        co_return;
    // From here the vortex has the dinosaur: its flight no longer pulls it to the ground.
    if (auto* pc = _playerController.Get())
        pc->SetEnabled(false);
    const Vec3 from = avatar->transform()->position();
    // Without a vortex the target is the avatar's own place, so the glide has no length and the
    // spin happens on the spot. Depth is kept in both cases, so the avatar does not change its
    // layer order on the way.
    Vec3 to = vortex ? vortex->transform()->position() : from;
    to.z = from.z;
    const Vec3 shadowScale = sombra ? sombra->transform()->localScale() : Vec3{1, 1, 1};
    // The glide lasts as long as the distance needs at the run's pace, but never slower than 1
    // unit per second, so a stopped strip cannot stretch it without end.
    co_await engine::Over(Vec3::Distance(from, to) / std::max(pace, 1.0f), [=](float p) {
        // Eases in and out: a quarter of the time covers about 0.16 of the way, half covers 0.5.
        // The shadow shrinks by the same factor and is gone on arrival.
        float k = p * p * (3 - 2 * p);
        if (auto* a = avatar.Get())
            a->transform()->SetPosition(Vec3::Lerp(from, to, k));
        if (auto* s = sombra.Get())
            s->transform()->SetLocalScale(shadowScale * (1 - k));
    });

    _phase = "spin";
    if (auto* a = avatar.Get()) {
        const Vec3 turn = a->transform()->localEulerAngles();
        const Vec3 scale = a->transform()->localScale();
        // One full turn at 1000 degrees per second takes 0.36 seconds. The scale falls evenly from
        // 1 to 0.1 of its starting value, so it is 0.55 halfway through.
        co_await engine::Over(360 / SpinDegreesPerSecond, [=](float p) {
            if (auto* a2 = avatar.Get()) {
                a2->transform()->SetLocalEulerAngles({turn.x, turn.y, turn.z - 360 * p});
                a2->transform()->SetLocalScale(scale * (1 - (1 - SpinEndScale) * p));
            }
        });
    }
    if (auto* a = avatar.Get())
        a->SetActive(false);
    // The shadow goes into the vortex with its dinosaur.
    if (auto* s = sombra.Get())
        s->SetActive(false);
}

engine::Routine LevelManager::HandOver()
{
    PararSonidos();
    _phase = "balloons";
    // The balloons were switched on by EndLevel; this wait leaves them in view before the fade.
    // The menu is loaded only once the fade has reached full alpha.
    co_await engine::Seconds(BalloonSeconds);
    _phase = "fadeOut";
    co_await engine::Over(FadeSeconds, [this](float p) { SetFade(p); });
    goToMenu();
}

GameObject* LevelManager::TutorialLead() const
{
    GameObject* best = nullptr;
    if (auto* column = _tutorial.Get())
        for (auto* child : column->transform()->children()) {
            auto* letter = child->gameObject()->GetComponent<GameplayLetter>();
            // Skips children that are not letters, letters already collected and letters not
            // active, so the result moves on as the player catches them. Gives nullptr when none
            // is left or the column is missing.
            if (!letter || letter->collected || !child->gameObject()->activeInHierarchy())
                continue;
            if (!best || child->position().x < best->transform()->position().x)
                best = child->gameObject();
        }
    return best;
}

engine::Routine LevelManager::MostrarTutorial()
{
    auto* mano = ManoTutorial.Get();
    if (!mano || !ControlAbajo || !ControlArriba)
        co_return;
    mano->SetActive(true);
    engine::Ref<GameObject> manoRef = mano;
    Vec3 origen = ControlAbajo->transform()->position();
    Vec3 destino = ControlArriba->transform()->position();
    // For character 2 the hand moves up and down close to the avatar instead of over the controls;
    // only the heights of the controls are used.
    if (_avatar == 2)
        if (auto* a = GetAvatar()) {
            origen.x = destino.x = a->transform()->position().x + 0.5f;
        }
    // Character 3 has a single place for the hand, the upper control, where it pulses.
    if (_avatar == 3)
        origen = destino;
    mano->transform()->SetPosition(origen);
    Vec3 escala = mano->transform()->localScale();
    // Taken after the changes above, so the sideways sway is centred on the final x.
    float startX = origen.x;
    float progreso = 0;
    // Puts the hand's scale back and hides it however the routine ends, whether by the score, by
    // an early return or by the routine being destroyed in mid-wait. Both values are copied, so it
    // does not depend on other locals.
    engine::ScopeExit restore{[manoRef, escala] {
        if (auto* m = manoRef.Get()) {
            m->transform()->SetLocalScale(escala);
            m->SetActive(false);
        }
    }};
    while (_puntuacion <= 3) {
        auto* m = manoRef.Get();
        if (!m)
            co_return;
        float dt = Time::deltaTime();
        if (_avatar == 0 || _avatar == 2) {
            Vec3 p = m->transform()->position();
            float dy = destino.y - p.y;
            float step = 5 * dt;
            // On reaching the goal the hand snaps to it and the two ends change places, which
            // sends it back the other way.
            if (std::fabs(dy) <= 0.01f) {
                p.y = destino.y;
                std::swap(origen, destino);
            } else {
                // Moves at most 5 units per second and never past the goal: with 0.03 left and a
                // step of 0.08 it moves 0.03.
                p.y += std::clamp(dy, -step, step);
            }
            if (_avatar == 2) {
                progreso += 6 * dt;
                p.x = startX + std::sin(progreso);
            }
            m->transform()->SetPosition(p);
        } else {
            progreso += 6 * dt;
            // The scale swings between 0.8 and 1.2 of the original, always computed from the saved
            // scale so that no error builds up.
            float k = 1 + 0.2f * std::sin(progreso);
            m->transform()->SetLocalScale({escala.x * k, escala.y * k, escala.z});
        }
        co_await engine::NextFrame();
    }
}

void LevelManager::SumarPuntos(int cantidad)
{
    // Points that arrive after the end are dropped, so the total stored by EndLevel stays the
    // final one.
    if (_juegoFinalizado)
        return;
    if (cantidad > 0)
        MusicManager::PlayEffect(Sonidos::Acierto);
    _puntuacion += cantidad;
    // The bonus needs more than the target, not just the target. With 180 from before and a target
    // of 200, a score of 20 gives exactly 200 and no bonus; one more point starts it and the score
    // is set back to 20. The sum of old and new points therefore never stays above the target.
    if (_puntuacionAntes + _puntuacion > _puntuacionObjetivo) {
        // The bonus is switched on once per run; later points skip this block and only hit the cap
        // below.
        if (!_modoBonus) {
            _modoBonus = true;
            if (auto* f = FiltroBonus.Get())
                f->gameObject()->SetActive(true);
            if (auto* v = _barraProgresoVida.Get())
                v->DesaparecerPorBonus();
            if (auto* t = TextoBonus.Get())
                t->Lanzar();
            if (auto* b = _contadorBonus.Get())
                b->Aparecer();
        }
        _puntuacion = _puntuacionObjetivo - _puntuacionAntes;
    }
    if (_puntuacionObjetivo > 0)
        if (auto* b = _barraProgreso2.Get())
            b->ActualizaBarra(float(_puntuacionAntes + _puntuacion) / float(_puntuacionObjetivo), false);
    // Comes after the switch above, so the very point that starts the bonus also fills the
    // counter. When Rellenar returns 5, a star is added.
    if (cantidad > 0 && _modoBonus)
        if (auto* b = _contadorBonus.Get(); b && b->Rellenar() == 5)
            SumarEstrella(false);
}

void LevelManager::SumarEstrella(bool globos)
{
    MusicManager::PlayEffect(Sonidos::Estrella);
    ++_estrellas;
    if (auto* c = _contadorEstrellas.Get())
        c->SetEstrellasProvisionales(_estrellas);
    // With globos the star total is stored at once. Stars from the bonus counter are only shown
    // here and are stored by EndLevel.
    if (globos)
        if (auto* gm = GameManager::Instance())
            gm->GuardarEstrellas(_estrellas);
}

// Takes life for a wrong letter or an obstacle. A giant player, a finished level and the bonus are
// exempt, and since the test comes first, such hits are not counted either.
void LevelManager::Penalizar(bool formaMala)
{
    auto* pc = _playerController.Get();
    if ((pc && pc->Gigante) || _juegoFinalizado || _modoBonus)
        return;
    ++(formaMala ? _golpesLetra : _golpesObstaculo);
    MusicManager::PlayEffect(Sonidos::Error);
    if (auto* shake = CameraShake::Instance())
        shake->Play(0.2f, 0.2f);
    if (pc)
        pc->SetParalizado(true);
    // A new hit restarts the one second of paralysis: hits at 0 and at 0.6 seconds release the
    // player at 1.6. Without the cancel the first call would release the player at 1.
    CancelInvoke(CallFinPenalizacion);
    Invoke(CallFinPenalizacion, 1);
    // An obstacle costs 0.125, so eight of them empty a full bar; a wrong letter costs 0.05. The
    // value may drop below 0, and only the bar's display is held at 0.
    BarraVida -= formaMala ? 0.05f : 0.125f;
    if (auto* v = _barraProgresoVida.Get())
        v->ActualizaBarra(std::max(BarraVida, 0.0f), false);
    // An empty bar does not end the run: the good witch is triggered and ReponeVida fills the life
    // again 1.5 seconds later.
    if (BarraVida <= 0 && !_modoBonus) {
        if (auto* a = _animBrujaBuena.Get())
            a->SetTrigger("ReponerVida");
        Invoke(CallReponeVida, 1.5f);
    }
}

void LevelManager::AplicarPowerUP(TipoPowerUp powerUP)
{
    auto* pc = _playerController.Get();
    if (!pc)
        return;
    switch (powerUP) {
    case TipoPowerUp::Gigante: pc->SerGigante(); break;
    case TipoPowerUp::Iman: pc->SerIman(); break;
    case TipoPowerUp::Diminuto: pc->SerDiminuto(); break;
    case TipoPowerUp::Bomba: pc->Bomba(); break;
    default: break;
    }
}

void LevelManager::ReponeVida()
{
    BarraVida = 1;
    if (auto* v = _barraProgresoVida.Get())
        v->ActualizaBarra(1, false);
}

void LevelManager::_finPenalizacion()
{
    if (auto* pc = _playerController.Get())
        pc->SetParalizado(false);
}

void LevelManager::EndLevel()
{
    // This flag releases the waits in Play and Bonus, so GameLoop goes on to Ending by itself.
    _juegoFinalizado = true;
    // A copy, so that the records below all concern the letter just run while the current letter
    // is moved on to the next one.
    const std::string letra = GameManager::LetraCorrectaGameplay();
    if (auto* gm = GameManager::Instance()) {
        // Stores only the points of this run, without those from before it.
        gm->GuardarPuntuacion(_puntuacion);
        gm->GuardarEstrellas(_estrellas);
        GameManager::SetLetraEntregada(letra);
        ProgresoLetras::AnotarCarrera(letra, _golpesLetra);
        GameManager::SetLetraCorrectaGameplay(LetterManager::NextLetter(letra));
        gm->AvanzarTipoPuzle();
    }
    if (auto* g = Globos.Get())
        g->SetActive(true);
    if (auto* music = MusicManager::Instance())
        music->PlayMusic(Sonidos::FanfarriaCorta, 0);
}

void LevelManager::Pausar(bool pausado)
{
    // While a pause is still taking hold, both pausing and resuming are ignored. Otherwise a quick
    // resume would set the time scale to 1 and the pending _pausarFin would then freeze the game
    // with no pause screen.
    if (Pausando)
        return;
    if (pausado) {
        if (_juegoFinalizado)
            return;
        Pausando = true;
        if (auto* p = PantallaPausa.Get())
            p->SetActive(true);
        JuegoEnPausa = true;
        if (auto* music = MusicManager::Instance())
            music->SetPausa(true);
        // The running steps and every other loop hold under the pause screen too.
        engine::Audio::PauseGame();
        VoiceManager::Callar();
        // Time is stopped 0.2 seconds later by _pausarFin, so the game still runs while the screen
        // appears.
        Invoke(CallPausarFin, 0.2f);
    } else {
        if (auto* p = PantallaPausa.Get())
            p->SetActive(false);
        Time::setTimeScale(1);
        if (auto* music = MusicManager::Instance())
            music->SetPausa(false);
        engine::Audio::ResumeGame();
        JuegoEnPausa = false;
    }
}

void LevelManager::_pausarFin()
{
    // Clearing Pausando along with the stop is what lets Pausar(false) through again.
    Time::setTimeScale(0);
    Pausando = false;
}

void LevelManager::AbortLevel()
{
    AnalyticsManager::SendActionWithParameters(AnalyticScenes::gameplay, "Salir", {{"Nivel", GameManager::Nivel}});
    if (auto* gm = GameManager::Instance()) {
        // Leaving early stores zero points and zero stars for the run.
        gm->GuardarPuntuacion(0);
        gm->GuardarEstrellas(0);
    }
    // The pause may have stopped time, which has to run again before the next scene.
    Time::setTimeScale(1);
    goToMenu();
}

void LevelManager::RepetirGameplay()
{
    if (auto* gm = GameManager::Instance())
        gm->LeerNivel(true);
    // Drops the calls still waiting. A late _pausarFin would otherwise set the time scale back to
    // 0 after the next line.
    CancelInvoke();
    Time::setTimeScale(1);
    SceneManager::LoadScene(Escenas::Gameplay);
}

// Stops the three looping movement sounds by name, whichever of them is playing.
void LevelManager::PararSonidos()
{
    MusicManager::StopEffectLoop(Sonidos::Correr);
    MusicManager::StopEffectLoop(Sonidos::Superman);
    MusicManager::StopEffectLoop(Sonidos::Skate);
}

// The shared way out for a finished and an abandoned run; the pending delayed calls are dropped
// before the menu is loaded.
void LevelManager::goToMenu()
{
    PararSonidos();
    CancelInvoke();
    SceneManager::LoadScene(Escenas::Menu);
}

void LevelManager::Inspect(engine::JsonWriter& out) const
{
    // The life is written as stored, so it can read below 0 while a refill is pending, although
    // the bar shows 0.
    out.Field("puntuacion", _puntuacion).Field("estrellas", _estrellas).Field("vida", BarraVida);
    out.Field("bonus", _modoBonus).Field("finalizado", _juegoFinalizado).Field("fase", _phase);
    out.Field("objetivo", _puntuacionObjetivo).Field("antes", _puntuacionAntes).Field("velocidad", CurrentLevelSpeed);
    out.Field("pausa", JuegoEnPausa).Field("avatar", _avatar);
    out.Field("golpesLetra", _golpesLetra).Field("golpesObstaculo", _golpesObstaculo);
}
