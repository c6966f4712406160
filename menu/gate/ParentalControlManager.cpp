// Abracadino — the parental gate.
#include "menu/gate/ParentalControlManager.h"

#include <cmath>

#include "core/LocalizationManager.h"
#include "core/MusicManager.h"
#include "core/VoiceManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/json/JsonWriter.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

using namespace engine;

// Asks for three random digits shown as words and runs one callback when they are pressed in
// order, another when the gate is closed. ActivateParentalControl draws the digits and starts
// Esperar, which colours the words and watches _currentIndex. The buttons move that index through
// PressedNumber, and an index of 3 ends the wait. _abierto guards the input: once it is false,
// presses and the back key do nothing.
ParentalControlManager::~ParentalControlManager()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void ParentalControlManager::Awake()
{
    // A second gate destroys itself before touching anything. Its later teardown leaves s_instance
    // alone, because that is cleared only by the object it points to.
    if (s_instance && s_instance != this) {
        engine::Destroy(gameObject());
        return;
    }
    s_instance = this;
    // The first word's size serves as the resting size of all three.
    if (auto* t = textToPress[0].Get())
        initialTextSize = t->fontSize;
    if (auto* p = Panel.Get())
        p->SetActive(false);
}

void ParentalControlManager::OnDestroy()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void ParentalControlManager::LateUpdate()
{
    if (_abierto && Input::GetBackKeyDown())
        B_BackButton();
}

std::string ParentalControlManager::GetStringFromObjective(ParentalControlObjective objetivo)
{
    switch (objetivo) {
    case ParentalControlObjective::REVIEW: return LocalizationManager::Localize("Para valorar la app");
    case ParentalControlObjective::MOREGAMES: return LocalizationManager::Localize("Para ver más juegos de Vellumi");
    case ParentalControlObjective::UPDATE: return LocalizationManager::Localize("UPDATE");
    case ParentalControlObjective::PROGRESS: return LocalizationManager::Localize("Para ver el progreso");
    }
    // Reached only by a value outside the enum; the caller then shows an empty text.
    Log::Error("ParentalControl: No hay texto para este objetivo de control parental " + std::to_string(int(objetivo)));
    return {};
}

void ParentalControlManager::ActivateParentalControl(ParentalControlObjective controlObjective,
                                                     std::function<void()> OnControlPassed,
                                                     std::function<void()> OnControlCancelled_)
{
    OnControlCancelled = std::move(OnControlCancelled_);
    // Stops a closing animation still under way, which would otherwise switch the panel off after
    // it was shown again.
    StopAllRoutines();
    StartRoutine(Mostrar(true));
    if (auto* t = dynamicText.Get()) {
        if (auto fuente = LocalizationManager::ObtenerFuenteTMPRO())
            t->SetFont(*fuente);
        t->SetText(GetStringFromObjective(controlObjective));
    }
    for (int i = 0; i < 3; ++i) {
        // Digits must stay within 1 to 9: PressedNumber takes 0 as the close button, and
        // numberNames ends at nine. The draws are independent, so a digit may repeat.
        _correctAnswers[size_t(i)] = Random::Range(1, 10);
        if (auto* t = textToPress[size_t(i)].Get()) {
            t->SetText(LocalizationManager::Localize(numberNames[size_t(_correctAnswers[size_t(i)])]));
            if (auto fuente = LocalizationManager::ObtenerFuenteTMPRO())
                t->SetFont(*fuente);
        }
    }
    // Reset before Esperar starts. A passed gate leaves the index at 3, and with that the new wait
    // would end at once and grant permission.
    _currentIndex = 0;
    _abierto = true;
    LeerNumeros();
    _espera = StartRoutine(Esperar(std::move(OnControlPassed)));
}

void ParentalControlManager::LeerNumeros() const
{
    std::string texto;
    // Digits 4, 7 and 2 are read as "cuatro, siete, dos." in the current language.
    for (int i = 0; i < 3; ++i)
        texto += (i ? ", " : "") + LocalizationManager::Localize(numberNames[size_t(_correctAnswers[size_t(i)])]);
    VoiceManager::TTSRead(texto + ".");
}

Routine ParentalControlManager::Esperar(std::function<void()> OnControlPassed)
{
    while (_currentIndex <= 2) {
        for (int i = 0; i < 3; ++i) {
            auto* t = textToPress[size_t(i)].Get();
            if (!t)
                continue;
            if (i == _currentIndex) {
                t->color = ColorActual;
                // The word now expected pulses by a tenth: a size of 40 swings between 36 and 44,
                // about once every two seconds.
                t->fontSize = initialTextSize * (1 + 0.1f * std::sin(3 * Time::timeSinceLevelLoad()));
            } else {
                t->fontSize = initialTextSize;
                t->color = i < _currentIndex ? ColorHecho : ColorPendiente;
            }
        }
        co_await NextFrame();
    }
    for (auto& ref : textToPress)
        if (auto* t = ref.Get())
            t->color = ColorHecho;
    // Closed before the callback runs, so a back key during the closing animation cannot cancel a
    // gate already passed.
    _abierto = false;
    OnControlCancelled = nullptr;
    if (OnControlPassed)
        OnControlPassed();
    co_await Mostrar(false);
}

Routine ParentalControlManager::Mostrar(bool visible)
{
    auto* panel = Panel.Get();
    if (!panel)
        co_return;
    Ref<GameObject> ref = panel;
    if (visible)
        panel->SetActive(true);
    // Opening scales from 0.85 to 1 and closing does the reverse; halfway both stand at 0.925. The
    // panel is looked up again at each step because it may go away meanwhile, and it is switched
    // off only after the animation.
    co_await Over(0.25f, [ref, visible](float p) {
        if (auto* g = ref.Get()) {
            float s = visible ? 0.85f + 0.15f * p : 1 - 0.15f * p;
            g->transform()->SetLocalScale({s, s, 1});
        }
    });
    if (!visible)
        if (auto* g = ref.Get())
            g->SetActive(false);
}

void ParentalControlManager::PressedNumber(int number)
{
    // The index can already be 3 while the gate is still open, until Esperar resumes on a later
    // frame. Without this test a fourth press would read past the digits.
    if (!_abierto || _currentIndex > 2)
        return;
    if (number == 0) {
        B_BackButton();
        return;
    }
    if (number < 0) {
        // The speaker button: the three words once more.
        LeerNumeros();
        return;
    }
    if (number == _correctAnswers[size_t(_currentIndex)]) {
        ++_currentIndex;
        MusicManager::PlayEffect(Sonidos::Acierto);
    } else {
        // A wrong digit starts the same sequence over and does not count as its first press: for
        // 4, 7, 2, pressing 4 and 4 leaves the index at 0, not 1.
        _currentIndex = 0;
        MusicManager::PlayEffect(Sonidos::Error);
    }
}

void ParentalControlManager::B_BackButton()
{
    if (!_abierto)
        return;
    _abierto = false;
    // Taken out of the member and called last, so a callback that opens the gate again keeps the
    // new cancel callback. Stopping the routines also ends Esperar, so the success callback can no
    // longer run.
    auto cancel = std::move(OnControlCancelled);
    OnControlCancelled = nullptr;
    StopAllRoutines();
    StartRoutine(Mostrar(false));
    if (cancel)
        cancel();
}

void ParentalControlManager::Inspect(JsonWriter& out) const
{
    // The digits asked for, so that a scripted adult can pass the gate.
    std::string digitos;
    for (int d : _correctAnswers)
        digitos += char('0' + d);
    out.Field("abierto", _abierto).Field("currentIndex", _currentIndex).Field("digitos", digitos);
}

void ParentalControlButton::OnTouchDown() { transform()->SetLocalScale({0.88f, 0.88f, 1}); }

void ParentalControlButton::OnTouchUp(bool over)
{
    transform()->SetLocalScale({1, 1, 1});
    if (over)
        B_NumberButton();
}

void ParentalControlButton::B_NumberButton()
{
    if (auto* gate = parentalControl.Get())
        gate->PressedNumber(number);
}
