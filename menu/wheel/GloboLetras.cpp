// Abracadino — the letter wheel.
#include "menu/wheel/GloboLetras.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/LetterManager.h"
#include "core/LocalizationManager.h"
#include "core/MusicManager.h"
#include "core/VoiceManager.h"
#include "engine/core/Unicode.h"
#include "engine/input/Input.h"
#include "engine/json/JsonWriter.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "menu/state/MenuManager.h"
#include "menu/wheel/LetraRotativo.h"

using namespace engine;

namespace {

// Lets the child pick a letter by dragging a row sideways under a fixed centre. Start spaces out
// the rows and PosicionarRotativo centres the run's letter. During a drag Update moves the row,
// and each LetraRotativo reaching the centre reports itself to SeleccionarLetra, which stores it
// in UltimaSeleccion and GameManager. Release sets the row gliding to that letter, whose name is
// then spoken. _pulsado and _auto tell Update whether to follow the finger, glide or rest, and
// case changes rewrite the letters' own texts.
std::string Mayuscula(const std::string& letra)
{
    if (letra.size() == 1)
        return std::string(1, char(std::toupper(static_cast<unsigned char>(letra[0]))));
    auto& minus = GloboLetras::abecedarioRuso();
    auto& mayus = GloboLetras::abecedarioRusoMayus();
    for (size_t i = 0; i < minus.size(); ++i)
        if (minus[i] == letra)
            return mayus[i];
    return letra;
}

std::string Minuscula(const std::string& letra) { return Unicode::ToLower(letra); }

} // namespace

const std::vector<std::string>& GloboLetras::abecedario()
{
    static const std::vector<std::string> letras = [] {
        std::vector<std::string> v;
        for (char c = 'a'; c <= 'z'; ++c)
            v.emplace_back(1, c);
        return v;
    }();
    return letras;
}

const std::vector<std::string>& GloboLetras::abecedarioRuso()
{
    // Must keep the same order and length as abecedarioRusoMayus, because Mayuscula finds a letter
    // here and takes the capital at the same index. SetRussianLetters also fills the row in this
    // order.
    static const std::vector<std::string> letras = {"а", "э", "ы", "о", "у", "я", "е", "и", "ё", "ю", "б",
                                                    "в", "г", "д", "ж", "з", "й", "к", "л", "м", "н", "п",
                                                    "р", "с", "т", "ф", "х", "ц", "ч", "ш", "щ", "ь"};
    return letras;
}

const std::vector<std::string>& GloboLetras::abecedarioRusoMayus()
{
    static const std::vector<std::string> letras = {"А", "Э", "Ы", "О", "У", "Я", "Е", "И", "Ё", "Ю", "Б",
                                                    "В", "Г", "Д", "Ж", "З", "Й", "К", "Л", "М", "Н", "П",
                                                    "Р", "С", "Т", "Ф", "Х", "Ц", "Ч", "Ш", "Щ", "Ь"};
    return letras;
}

std::string GloboLetras::FuenteActual() const
{
    if (GameManager::IsRussian())
        return FuenteImprentaRuso;
    if (!DatosJuego::LetraLigada())
        return FuenteImprenta;
    // A language without a joined-up font of its own falls back to FuenteLigada.
    return LocalizationManager::ObtenerFuenteLigada().value_or(FuenteLigada);
}

std::string GloboLetras::MaterialFuenteActual() const
{
    if (GameManager::IsRussian())
        return MaterialFuenteImprentaRuso;
    if (!DatosJuego::LetraLigada())
        return MaterialFuenteImprenta;
    // The name found for the language serves as both font and material, so this must take the same
    // branches as FuenteActual for the two to match.
    return LocalizationManager::ObtenerFuenteLigada().value_or(MaterialFuenteLigada);
}

bool GloboLetras::MenuBloqueado()
{
    auto* menu = MenuManager::Instance();
    // Only a negative permission blocks the wheel; with no MenuManager it counts as unblocked.
    return menu && menu->ParentPermission < 0;
}

bool GloboLetras::Bloqueado() const
{
    auto* u = UltimaSeleccion.Get();
    return u && u->Bloqueado;
}

// Shows the row of the current language, hides the other and refills letrasRotativo from the
// visible one. Centring and case changes work on that list, so they reach only the row in use.
void GloboLetras::ChangeToLanguage()
{
    bool ruso = GameManager::IsRussian();
    currentListaLetras = ruso ? ListaLetrasRuso : ListaLetras;
    if (auto* otra = (ruso ? ListaLetras : ListaLetrasRuso).Get())
        otra->SetActive(false);
    letrasRotativo.clear();
    if (auto* fila = currentListaLetras.Get()) {
        fila->SetActive(true);
        for (auto* l : fila->GetComponentsInChildren<LetraRotativo>(true)) {
            letrasRotativo.emplace_back(l);
            // The style or the language may have changed while the panel was hidden.
            l->OnEnable();
        }
    }
}

void GloboLetras::OnEnable()
{
    ChangeToLanguage();
    // On the first showing the letters have no final positions yet, so centring is left to Start.
    if (!letrasRotativo.empty() && _iniciado)
        PosicionarRotativo();
}

void GloboLetras::Start()
{
    ChangeToLanguage();
    // Both rows are laid out: the language may change while the panel is hidden.
    for (auto* fila : {ListaLetras.Get(), ListaLetrasRuso.Get()}) {
        if (!fila)
            continue;
        int i = 0;
        for (auto* l : fila->GetComponentsInChildren<LetraRotativo>(true)) {
            Vec3 p = l->transform()->localPosition();
            // PosicionMaxima is still the x of the first letter here. From 0 with a spacing of
            // 0.8, the letters stand at 0, 0.8, 1.6 and so on.
            l->transform()->SetLocalPosition({PosicionMaxima + float(i++) * SeparacionLetras, p.y, p.z});
        }
    }
    // For 26 letters 0.8 apart the limit is -20.8. Centring the last one, at 20, needs only -20,
    // so one spacing is left over.
    PosicionMinima = -SeparacionLetras * float(letrasRotativo.size());
    if (auto* fila = ListaLetras.Get())
        umbralPulsacion = SeparacionLetras * fila->transform()->lossyScale().x / 2.5f;
    // Raised only after the layout has used it, giving the drag one spacing of room before the
    // first letter too.
    PosicionMaxima += SeparacionLetras;
    _iniciado = true;
    PosicionarRotativo();
}

void GloboLetras::PosicionarRotativo()
{
    auto* fila = currentListaLetras.Get();
    if (!fila || letrasRotativo.empty())
        return;
    std::string t = GameManager::LetraCorrectaGameplay();
    std::string tMayus = Mayuscula(t);
    LetraRotativo* elegida = nullptr;
    // Both sides are compared as capitals, so the stored letter is found whichever case the row
    // shows.
    for (auto& ref : letrasRotativo)
        if (auto* l = ref.Get(); l && Mayuscula(l->Letra()) == tMayus) {
            elegida = l;
            break;
        }
    // A letter that isn't in this row, as after a change of alphabet, gives way to the first one.
    if (!elegida)
        elegida = letrasRotativo.front().Get();
    UltimaSeleccion = elegida;
    Vec3 p = fila->transform()->localPosition();
    // Moving the row by the opposite of the letter's own offset brings that letter to the centre:
    // one at 1.6 puts the row at -1.6.
    p.x = elegida ? -elegida->transform()->localPosition().x : 0;
    fila->transform()->SetLocalPosition(p);
    autoDestino = p;
    _auto = false;
    // The case follows the stored letter: "a" equals its small form and gives small letters, "A"
    // gives capitals.
    CambiaMayMin(t != Minuscula(t));
}

void GloboLetras::CambiaMayMin(bool may)
{
    // Stricter than the other handlers: with no MenuManager the case stays as it was.
    if (MenuBloqueado() || !MenuManager::Instance())
        return;
    mayusculas = may;
    for (auto& ref : letrasRotativo)
        if (auto* l = ref.Get())
            l->SetLetra(may ? Mayuscula(l->Letra()) : Minuscula(l->Letra()));
}

void GloboLetras::SeleccionarLetra(LetraRotativo* seleccion)
{
    if (MenuBloqueado() || !seleccion)
        return;
    // The object is kept as the target of the glide, while GameManager receives its text in the
    // case shown now.
    UltimaSeleccion = seleccion;
    GameManager::SetLetraCorrectaGameplay(seleccion->Letra());
}

void GloboLetras::PulsadoCambiaMayMin()
{
    if (MenuBloqueado())
        return;
    CambiaMayMin(!mayusculas);
    // The same object stays chosen but its text has changed case, so the run's letter has to be
    // stored again.
    SeleccionarLetra(UltimaSeleccion.Get());
}

float GloboLetras::PunteroX() const
{
    Camera* cam = Camera::main();
    if (!cam)
        return 0;
    // A finger takes priority over the mouse, and only the first touch counts.
    Vec2 pantalla = Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition();
    return cam->ScreenToWorld(pantalla).x;
}

void GloboLetras::OnTouchDown()
{
    auto* fila = currentListaLetras.Get();
    if (MenuBloqueado() || !fila)
        return;
    inicioPulsacion = fila->transform()->position().x;
    // Keeps the grabbed point under the finger. With the row at 2 and the finger at 3 the offset
    // is 1, so a finger at 2.5 puts the row at 1.5.
    posOffset = PunteroX() - inicioPulsacion;
    _pulsado = true;
    _auto = false;
}

// Ignores whether the finger is still over the wheel, since a drag may well end outside it. A
// release whose press was refused does nothing.
void GloboLetras::OnTouchUp(bool)
{
    if (!_pulsado)
        return;
    _pulsado = false;
    auto* fila = currentListaLetras.Get();
    if (!fila)
        return;
    // Starting from the row's own position keeps y and z, and leaves the row where it is if no
    // letter is chosen.
    autoDestino = fila->transform()->localPosition();
    if (auto* u = UltimaSeleccion.Get())
        autoDestino.x = -u->transform()->localPosition().x;
    _auto = true;
}

void GloboLetras::Update()
{
    auto* fila = currentListaLetras.Get();
    if (!fila)
        return;
    if (_pulsado) {
        _auto = false;
        Vec3 p = fila->transform()->position();
        fila->transform()->SetPosition({PunteroX() - posOffset, p.y, p.z});
        // The finger is followed in world space, but the limits belong to the row's local space,
        // so the position is read back before clamping.
        Vec3 local = fila->transform()->localPosition();
        local.x = std::clamp(local.x, PosicionMinima, PosicionMaxima);
        fila->transform()->SetLocalPosition(local);
    } else if (_auto) {
        Vec3 actual = fila->transform()->localPosition();
        Vec3 siguiente = actual;
        siguiente.x = MoveTowards(actual.x, autoDestino.x, Time::deltaTime() * VelocidadAuto);
        if (std::fabs(siguiente.x - actual.x) < 0.01f) {
            MusicManager::PlayEffect(Sonidos::Letra);
            fila->transform()->SetLocalPosition(autoDestino);
            // Ends the glide, so the sound and the spoken name come once per release.
            _auto = false;
            // The chosen letter's name, so the child hears which letter the run will ask for.
            if (auto* u = UltimaSeleccion.Get())
                VoiceManager::TTSRead(LetterManager::GetLetterPronunciation(u->Letra()));
        } else {
            fila->transform()->SetLocalPosition(siguiente);
        }
    }
}

std::string GloboLetras::letraElegida() const
{
    auto* u = UltimaSeleccion.Get();
    return u ? u->Letra() : std::string();
}

void GloboLetras::SetRussianLetters()
{
    auto* fila = ListaLetrasRuso.Get();
    if (!fila)
        return;
    auto letras = fila->GetComponentsInChildren<LetraRotativo>(true);
    // Stops at the shorter of the row and the alphabet, leaving surplus objects untouched.
    for (size_t i = 0; i < letras.size() && i < abecedarioRuso().size(); ++i) {
        letras[i]->SetLetra(abecedarioRuso()[i]);
        letras[i]->gameObject()->SetName(abecedarioRuso()[i]);
        // A provisional x, one unit per letter: Start spaces the row again and keeps only this y
        // and z.
        letras[i]->transform()->SetLocalPosition({float(i), 0.11f, 0.01f});
    }
}

void GloboLetras::Inspect(JsonWriter& out) const
{
    out.Field("letra", letraElegida()).Field("mayusculas", mayusculas).Field("pulsado", _pulsado).Field("auto", _auto);
}
