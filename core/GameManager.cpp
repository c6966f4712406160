// Abracadino — shared state and the start of the game.
#include "core/GameManager.h"

#include "core/DatosJuego.h"
#include "core/ImagesManager.h"
#include "core/LetterManager.h"
#include "core/VoiceManager.h"
#include "core/LocalizationManager.h"
#include "engine/app/Engine.h"
#include "engine/json/JsonWriter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "core/LevelTarget.h"

using engine::SceneManager;

// Keeps what outlives a scene change in static members and in step with the saved data. Awake
// restores the witch, the language and the letter; Start then schedules the first scene change and
// refreshes the locks. Choosing a witch yields the level name, from which the level is loaded.
// Score and stars wait here until a single read takes them. The language has to be set before the
// letter, since the letter is checked against its alphabet.
GameManager::GameManager()
{
    RegisterCall(CallCargarMenu, [this] { cargarMenu(); });
}

GameManager::~GameManager()
{
    // Another instance may have taken the pointer in its own Awake; clearing it without this test
    // would leave Instance() null while that one lives.
    if (s_gameManager == this)
        s_gameManager = nullptr;
}

void GameManager::Awake()
{
    s_gameManager = this;
    SeleccionarBruja(DatosJuego::BrujaSeleccionada(), false);
    _personaje = DatosJuego::Personaje();
    // A code outside the interface languages (da, fi, no) leaves the language as it was.
    LocalizationManager::SetLanguage(DatosJuego::Idioma());
    // A letter saved under another alphabet (the Latin default in Russian) would be read out
    // as a foreign name: the run starts from this alphabet's first letter instead.
    SetLetraCorrectaGameplay(LetterManager::LetterOfAlphabet(DatosJuego::LetraGameplay()));
    LeerNivel(false);
}

void GameManager::Start()
{
    engine::DontDestroyOnLoad(gameObject());
    if (auto* e = engine::Engine::Instance())
        e->KeepScreenAwake();
    // Found by the name registered in the constructor; the locks below are rewritten while this
    // waits its second.
    Invoke(CallCargarMenu, 1.0f);
    ComprobarBloqueos();
}

void GameManager::OnDestroy()
{
    if (s_gameManager == this)
        s_gameManager = nullptr;
}

void GameManager::SetLetraCorrectaGameplay(std::string_view letra)
{
    letraCorrectaGameplay = std::string(letra);
    DatosJuego::SetLetraGameplay(letraCorrectaGameplay);
}

void GameManager::SeleccionarBruja(int seleccion, bool minijuego)
{
    BrujaSeleccionada = seleccion;
    DatosJuego::SetBrujaSeleccionada(seleccion);
    EstadoBruja = DatosJuego::GetEstadoBruja(seleccion);
    // Built by appending: g++ 12 warns wrongly on some chained string sums at -O3.
    std::string nivel = std::to_string(seleccion);
    // Witch 3 in state 2 gives "3-2", so LevelPath() is "Levels/3-2"; her mini-game gives "3-mj"
    // whatever her state.
    if (minijuego) {
        nivel.append("-mj");
    } else {
        nivel.push_back('-');
        nivel.append(std::to_string(EstadoBruja));
    }
    Nivel = std::move(nivel);
    // Has to follow the assignment of Nivel, because LevelPath() is built from it.
    LeerNivel(false);
}

void GameManager::LeerNivel(bool /*repetirForma*/)
{
    LevelTarget::Load(LevelPath());
    tipoPuzle = DatosJuego::TipoPuzle();
}

void GameManager::AvanzarTipoPuzle()
{
    DatosJuego::AvanzarTipoPuzle();
    tipoPuzle = DatosJuego::TipoPuzle();
}

void GameManager::SetZonaDidactica(bool enDidactica, int puzzle, int piezas)
{
    ZonaDidactica = enDidactica;
    _puzzleDesdeZona = puzzle;
    _piezasDesdeZona = piezas;
    // Overrides the kind in memory only. Leaving the zone does not restore it; the saved kind
    // comes back with the next LeerNivel or AvanzarTipoPuzle.
    if (ZonaDidactica)
        tipoPuzle = puzzle;
}

int GameManager::LeerPuntuacion()
{
    int p = _puntuacion;
    // Reading consumes the score: -1 means none is waiting, which keeps a real score of 0
    // distinct.
    _puntuacion = -1;
    return p;
}

int GameManager::LeerEstrellas()
{
    int e = _estrellas;
    _estrellas = 0;
    return e;
}

void GameManager::SeleccionarIdioma(std::string_view idioma)
{
    LocalizationManager::SetLanguage(idioma);
    // A code that was not accepted leaves another language active, so nothing is saved or rebuilt.
    if (LocalizationManager::Language() != idioma)
        return;
    DatosJuego::SetIdioma(idioma);
    VoiceManager::ReloadLanguage();
    ImagesManager::Initialize(true);
    if (IsRussian())
        DatosJuego::SetLetraLigada(false);
    SetLetraCorrectaGameplay(LetterManager::LetterOfAlphabet(letraCorrectaGameplay));
}

bool GameManager::IsRussian() { return LocalizationManager::Language() == "ru"; }

bool GameManager::IsANumber(std::string_view letter)
{
    // "7" passes; "0", "10" and an empty text do not.
    return letter.size() == 1 && letter[0] >= '1' && letter[0] <= '9';
}

void GameManager::ComprobarBloqueos()
{
    for (int bruja = 1; bruja <= 6; ++bruja)
        DatosJuego::SetBloqueoBruja(bruja, false);
    DatosJuego::SetBloqueoPersonaje(0, false);
    // Each dinosaur is freed by one witch reaching her last state.
    constexpr int brujaDelPersonaje[] = {0, 1, 2, 5, 3};
    // Starts at 1, so the leading 0 of the table is not used as a witch. Character 3 depends on
    // witch 5 and character 4 on witch 3. Each lock is derived again from the mini-game flag,
    // overwriting the saved one.
    for (int personaje = 1; personaje <= 4; ++personaje)
        DatosJuego::SetBloqueoPersonaje(personaje, !DatosJuego::GetMinijuegoCompletado(brujaDelPersonaje[personaje]));
}

void GameManager::cargarMenu()
{
    SceneManager::LoadScene(DatosJuego::Cinematica() ? Escenas::Menu : Escenas::Cinematica);
}

void GameManager::DumpShared(engine::JsonWriter& out)
{
    out.Field("Nivel", Nivel);
    out.Field("ObjetivoNivel", ObjetivoNivel);
    out.Field("BrujaSeleccionada", BrujaSeleccionada);
    out.Field("LetraCorrectaGameplay", letraCorrectaGameplay);
    out.Field("puntuacion", _puntuacion);
    out.Field("estrellas", _estrellas);
    out.Field("ZonaDidactica", ZonaDidactica);
    out.Field("TipoPuzle", tipoPuzle);
    out.Field("LetraEntregada", _letraEntregada);
    if (s_gameManager)
        out.Field("EstadoBruja", s_gameManager->EstadoBruja);
}

void GameManager::Inspect(engine::JsonWriter& out) const { out.Field("EstadoBruja", EstadoBruja); }

void GameManager::ResetShared()
{
    Nivel = "1-1";
    ObjetivoNivel = 100;
    BrujaSeleccionada = 1;
    ZonaDidactica = false;
    // Assigned directly rather than through the setter, so the saved letter is untouched.
    letraCorrectaGameplay.assign(1, 'A');
    _puntuacion = -1;
    _estrellas = 0;
    _letraEntregada.clear();
    tipoPuzle = -1;
}
