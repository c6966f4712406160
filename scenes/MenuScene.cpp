// Abracadino — the "Menu" scene: the title, the selection screen with its four tabs and the six
// witches, the witch's house with the characters, the cauldron and the letter wheel, the
// settings and language panels, the confirmations, the rating invitation and the parental gate.
//
// The three screens lie side by side (title at x 0, selection at x 24, house at x 48); the camera
// glides between them as the menu's state changes. Above the selection screen, where its story tab
// moves while another tab is chosen, the camera never passes.
#include "scenes/MenuScene.h"

#include "core/ContadorEstrellas.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "core/MusicManager.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "menu/delivery/EstrellaEntregada.h"
#include "menu/delivery/FormaEntregada.h"
#include "menu/gate/ParentalControlManager.h"
#include "menu/state/Boton.h"
#include "menu/state/MenuManager.h"
#include "menu/wheel/BotonMayMin.h"
#include "menu/witches/DecoracionesBruja.h"
#include "menu/links/Enlaces.h"
#include "menu/witches/FamiliaAnimations.h"
#include "menu/wheel/GloboLetras.h"
#include "menu/wheel/LetraRotativo.h"
#include "scenes/MenuKit.h"
#include "scenes/MenuProgress.h"
#include "scenes/MenuParents.h"
#include "scenes/SceneKit.h"
#include "ui/BarraProgreso.h"
#include "ui/Fundido.h"

namespace scenes {

using namespace engine;
using namespace scenes::menu;

namespace {

namespace Paleta {
constexpr Color Violeta = Color::Hex(0x5b2a86);
constexpr Color Lila = Color::Hex(0x8e5cd9);
constexpr Color Verde = Color::Hex(0x46c26b);
constexpr Color Rojo = Color::Hex(0xef476f);
constexpr Color Azul = Color::Hex(0x3a86ff);
constexpr Color Oro = Color::Hex(0xffc53d);
constexpr Color Crema = Color::Hex(0xfff6e0);
// Panels take their two colours as a pair, PanelClaro for the upper one and PanelClaroAbajo for
// the lower, so a new panel should pass both to match the others.
constexpr Color PanelClaro = Color::Hex(0xffffff);
constexpr Color PanelClaroAbajo = Color::Hex(0xf1eaff);
} // namespace Paleta

// The distance between neighbouring witches feeds three places that must agree: where each witch
// stands, the pivot position that brings her to the centre, and the final door, which stands at 6
// * 6.5 = 39.
constexpr float SeparacionBrujas = 6.5f;
// Backgrounds are 17.8 wide, so centres 24 apart leave a gap of 6.2 between neighbouring screens
// and one does not show at the edge of the next.
const Vec2 CentroSeleccion{24, 0};
const Vec2 CentroCasa{48, 0};

// Working context passed by reference through the builders. Each builder creates its part in s,
// stores what the logic needs in m, and adds idle animators to ambientales, which BuildMenu hands
// to the camera after the builders have run.
struct Menu {
    Scene& s;
    MenuManager* m;
    GameObject* camara;
    std::vector<Ref<Animator>> ambientales;
};

// Copies the command into a string owned by the component, so the view passed in need not outlive
// the call. The underscore keeps the function from hiding the Boton type it uses.
void Boton_(GameObject* go, std::string_view entrada) { go->AddComponent<Boton>(std::string(entrada)); }

// ---- The menu's own animation: "Estado" picks a state; the states call the scene changes.
std::shared_ptr<AnimatorController> ControladorMenu()
{
    // The transitions name no source state, so the value of Estado alone decides which state comes
    // next. The work is done by timed events that call methods by name, which means the method
    // names here and in the receiving scripts must stay equal.
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"Estado", AnimParamType::Int}};
    // Builds state, clip and transition from a single number, so they cannot drift apart:
    // estado(6, ...) makes a clip and state called E6, entered when Estado equals 6. The numbers
    // have gaps; 2, 11, 12 and 17 match no transition.
    auto estado = [&](int n, float largo, std::vector<AnimEvent> eventos) {
        AnimationClip k{"E" + std::to_string(n), largo, false, {}, std::move(eventos)};
        c->states.push_back(AnimState{k.name, k});
        c->transitions.push_back({"", k.name, {{"Estado", ConditionMode::Equals, float(n)}}});
    };
    // The text is optional and is copied into the event, so methods that take no argument can
    // leave it out.
    auto evento = [](float t, const char* metodo, std::string_view texto = {}) {
        AnimEvent e;
        e.time = t;
        e.method = metodo;
        e.stringParameter = std::string(texto);
        return e;
    };
    estado(1, 1, {});
    estado(3, 1, {});
    // Event times must lie within the length of their clip. Here 0.3 falls inside the 1 second of
    // the state, and the later states keep the same rule.
    estado(4, 1, {evento(0.3f, MenuManager::CallDesbloqueo)});
    estado(5, 1, {evento(0.8f, MenuManager::CallComprobarTutos)});
    // The character's exit starts at 0 and the scene changes at 1.2, the same length as the Salir
    // clip built in Casa. Shortening this time would cut the walk off before the character has
    // left the screen.
    estado(6, 1.3f, {evento(0, MenuManager::CallDisparaSonido, "acelerar"), evento(0, "AnimacionDino", "Salir"),
                     evento(1.2f, MenuManager::CallCargarEscena, EscenasMenu::Didactico)});
    estado(7, 1.2f, {evento(1.1f, MenuManager::CallEntregarFormas)});
    // The celebration starts at 0.2 and the next scene loads at 3.0, which leaves it 2.8 seconds.
    // The clip lasts 3.2 so that the load event still falls inside it.
    estado(8, 3.2f, {evento(0.2f, "animarBrujaBuena", "Celebrar"),
                     evento(3.0f, MenuManager::CallCargarEscena, EscenasMenu::Transformacion)});
    estado(9, 1, {});
    estado(10, 1, {});
    estado(13, 1.3f, {evento(1.2f, MenuManager::CallCargarEscena, Escenas::Creditos)});
    estado(14, 1, {});
    estado(15, 1, {});
    estado(16, 1, {});
    estado(18, 1, {});
    // E1 has no events, so the menu can rest there until a script writes another number to Estado.
    c->defaultState = "E1";
    return c;
}

// ---- Title.
void Titulo(Menu& k)
{
    auto& s = k.s;
    // Everything on the title screen hangs from this root at the world origin, so local and world
    // positions coincide here, unlike on the other two screens.
    auto* raiz = Nodo(s, "PantallaTitulo", nullptr, {0, 0})->transform();
    // Hills and a sun behind the title.
    Dibujo(s, "Sol", raiz, "shape:circle", {6.3f, 3.1f}, {2.4f, 2.4f}, -50, Color::Hex(0xffe27a));
    Dibujo(s, "Nube1", raiz, "shape:cloud", {-5.8f, 3.4f}, {3.2f, 1.5f}, -49, Color::Hex(0xffffff, 0.9f));
    Dibujo(s, "Nube2", raiz, "shape:cloud", {2.6f, 4.1f}, {2.4f, 1.1f}, -49, Color::Hex(0xffffff, 0.8f));
    // Just the crown of this wide ellipse is seen: its centre at -6.2 plus half its height of 6
    // puts the top at -3.2, while a screen 10 units high ends at -5.
    auto* colina1 = Dibujo(s, "Colina1", raiz, "shape:circle", {-5, -6.2f}, {14, 6}, -40, Color::Hex(0x8fdc6a));
    colina1->gradient = true;
    colina1->color2 = Color::Hex(0x5fb845);
    auto* colina2 = Dibujo(s, "Colina2", raiz, "shape:circle", {6, -6.6f}, {15, 6}, -39, Color::Hex(0x7ccf5b));
    colina2->gradient = true;
    colina2->color2 = Color::Hex(0x4fa63a);

    auto* titulo = Letrero(s, "Titulo", raiz, RainbowTitle(), {0, 2.75f}, 1.7f, Paleta::Violeta, 5, "Default", false);
    titulo->SetMaterial("Andika-Bold Outline");
    Dibujo(s, "Varita", raiz, "emoji:🪄", {-4.9f, 3.4f}, {1.0f, 1.0f}, 6);
    Dibujo(s, "Destello", raiz, "emoji:✨", {5.0f, 3.3f}, {0.9f, 0.9f}, 6);

    auto* dino = FiguraPersonaje(s, "DinoPrincipal", raiz, 0, {-4.6f, -1.7f}, 3.4f, 4);
    // The dinosaur walks in from the left when the title opens.
    auto* familia = dino->AddComponent<FamiliaAnimations>();
    // The walk begins at x -11, beyond the left edge at -8.9, and ends where the figure was placed
    // when created. Both points share y -1.7, so moving the dinosaur means changing the figure's
    // position and these two together.
    familia->_posicioninicialDinoPortada = {-11, -1.7f, 0};
    familia->_posicionfinalDinoPortada = {-4.6f, -1.7f, 0};
    // The figure was created at its final place, so it is moved to the start here; otherwise it
    // could be seen standing there before the walk begins.
    dino->transform()->SetLocalPosition(familia->_posicioninicialDinoPortada);
    auto* anim = dino->AddComponent<Animator>();
    {
        // The idle controller is extended with a short first state. Entrada lasts 0.1 seconds and
        // carries one event that calls DinoPortadaAnimar, so the entrance starts by itself when
        // the animator begins.
        auto c = ControladorReposo(0.12f, 1.6f, {"Saltar"});
        AnimationClip entrada{"Entrada", 0.1f, false, {}, {}};
        AnimEvent e;
        e.method = "DinoPortadaAnimar";
        entrada.events.push_back(e);
        c->states.insert(c->states.begin(), AnimState{"Entrada", entrada});
        c->defaultState = "Entrada";
        // No condition is given, just an exit time of 1: the state leaves once its clip has played
        // through and passes to Reposo. Nothing leads back to Entrada, so the entrance call is not
        // repeated by the idle loop.
        c->transitions.push_back({"Entrada", "Reposo", {}, true, 1});
        anim->controller = c;
    }
    k.ambientales.push_back(anim);
    auto* bruja = FiguraBruja(s, "BrujaTitulo", raiz, 1, {4.7f, -1.4f}, 3.0f, 4);
    auto* brujaAnim = bruja->AddComponent<Animator>();
    brujaAnim->controller = ControladorReposo(0.1f, 2.2f, {});
    k.ambientales.push_back(brujaAnim);

    auto* jugar = BotonRedondo(s, "ContenedorBotonPlay", raiz, {0, -1.2f}, 1.35f, Paleta::Verde, "shape:triangle", 10);
    // The triangle shape points up, as the roofs of the witches' houses show, so a quarter turn
    // clockwise makes it the usual play sign pointing right.
    jugar->transform()->Find("Icono")->SetLocalEulerAngles({0, 0, -90});
    // A triangle pointing right has most of its area on the left, so a small shift to the right
    // makes it look centred on the disc.
    jugar->transform()->Find("Icono")->SetLocalPosition({0.12f, 0, 0});
    Boton_(jugar, Comandos::PlayTitulo);
    // The intro again, for a child who wants to see the story.
    Boton_(BotonRedondo(s, "BotonCinematica", raiz, {-7.75f, -3.95f}, 0.72f, Paleta::Azul, "emoji:🎬", 20), Comandos::Cinematica);
    auto* texto = Letrero(s, "TextoJugar", raiz, "Jugar", {0, -3.05f}, 0.8f, Color::White(), 12);
    texto->SetMaterial("Andika-Bold Outline");

    // Settings: the gear opens a panel with music, voice and credits.
    auto* config = BotonRedondo(s, "BotonConfig", raiz, {7.75f, 3.95f}, 0.72f, Paleta::Lila, "emoji:⚙️", 20);
    Boton_(config, Comandos::Config);
    // The settings hang from the gear, so their positions are relative to it and the gear's
    // Animator can reach them by path.
    auto* ajustes = Nodo(s, "Ajustes", config->transform(), {0, 0});
    // The offset undoes the gear's own position: 7.75 - 7.75 and 3.95 - 3.95 give 0, 0, which
    // centres the veil on the screen. If the gear moves, this must move by the opposite amount.
    auto* veloAjustes = Dibujo(s, "Velo", ajustes->transform(), "shape:square", {-7.75f, -3.95f}, {17.8f, 10}, 28,
                               Color::Hex(0x2a1650, 0.35f), "UI");
    veloAjustes->gameObject()->AddComponent<BoxCollider2D>(Vec2{17.8f, 10});
    // The veil sends the same command as the gear, so a tap beside the panel has the same effect
    // as a second tap on the gear.
    Boton_(veloAjustes->gameObject(), Comandos::Config);
    veloAjustes->gameObject()->GetComponent<Boton>()->Feedback = false;
    // Added to the gear's position this gives a centre of 4.35, 1.1. With a size of 6.4 by 4.3 the
    // panel ends at x 7.55 and y 3.25, inside the screen.
    auto* panel = Nodo(s, "PanelAjustes", ajustes->transform(), {-3.4f, -2.85f});
    Panel(s, "Fondo", panel->transform(), {0, 0}, {6.4f, 4.3f}, 30, Paleta::PanelClaro, Paleta::PanelClaroAbajo, "UI");
    // The panel has its own collider and no Boton, so a tap between the options has something to
    // land on other than the veil that closes the settings.
    panel->AddComponent<BoxCollider2D>(Vec2{6.4f, 4.3f});
    Letrero(s, "Titulo", panel->transform(), "Ajustes", {0, 1.55f}, 0.7f, Paleta::Violeta, 31, "UI");
    // Makes one option from a round button with its label as a child, and returns the button
    // because the music and voice options are needed again below.
    auto opcion = [&](const char* nombre, const char* icono, const char* texto, float x, std::string_view entrada) {
        auto* b = BotonRedondo(s, nombre, panel->transform(), {x, 0.1f}, 0.75f, Paleta::Azul, icono, 32, "UI");
        Boton_(b, entrada);
        Letrero(s, "Texto", b->transform(), texto, {0, -1.15f}, 0.42f, Paleta::Violeta, 36, "UI");
        return b;
    };
    auto* musica = opcion("BotonMusica", "emoji:🎵", "Música", -2.1f, Comandos::Musica);
    auto* voz = opcion("BotonVoz", "emoji:🗣️", "Voz", 0, Comandos::Voz);
    opcion("BotonCreditos", "emoji:🎬", "Créditos", 2.1f, Comandos::Creditos);
    // In spite of its name the field receives the renderer of the coloured disc, not of the emoji.
    // The result of Find is used at once, so the child must exist and be called Disco; the same
    // holds for the voice.
    k.m->_iconoSonido = musica->transform()->Find("Disco")->gameObject()->GetComponent<SpriteRenderer>();
    k.m->_iconoVoz = voz->transform()->Find("Disco")->gameObject()->GetComponent<SpriteRenderer>();
    // The paths start at the object that holds the Animator, here the gear. Renaming Ajustes or
    // PanelAjustes, or moving them to another parent, would leave the controller without its
    // targets.
    config->AddComponent<Animator>()->controller = ControladorEscala("Cambiar", AnimParamType::Trigger, "Ajustes", 0.22f,
                                                                          "Ajustes/PanelAjustes");

    // Language: the flag of the interface language; it opens the eight flags.
    auto* idioma = Nodo(s, "BotonIdioma", raiz, {-7.75f, 3.95f});
    Dibujo(s, "Borde", idioma->transform(), "shape:circle", {0, 0}, {1.44f, 1.44f}, 19, Color::White());
    auto* bandera = idioma->AddComponent<SpriteRenderer>("emoji:🇪🇸", Vec2{1.0f, 1.0f});
    bandera->sortingOrder = 21;
    idioma->AddComponent<CircleCollider2D>(0.72f);
    Boton_(idioma, Comandos::Idioma);
    auto* selector = Nodo(s, "Idiomas", idioma->transform(), {0, 0});
    // A tap beside the flags closes them.
    auto* veloIdiomas = Dibujo(s, "Velo", selector->transform(), "shape:square", {7.75f, -3.95f}, {17.8f, 10}, 28,
                               Color::Hex(0x2a1650, 0.35f), "UI");
    veloIdiomas->gameObject()->AddComponent<BoxCollider2D>(Vec2{17.8f, 10});
    Boton_(veloIdiomas->gameObject(), Comandos::Idioma);
    veloIdiomas->gameObject()->GetComponent<Boton>()->Feedback = false;
    // Relative to the flag in the corner, this puts the panel's centre at -2.15, 0.4. Its 9.2
    // units of width then run from -6.75 to 2.45, clear of the left edge.
    auto* panelIdiomas = Nodo(s, "PanelIdiomas", selector->transform(), {5.6f, -3.55f});
    Panel(s, "Fondo", panelIdiomas->transform(), {0, 0}, {9.2f, 5.8f}, 30, Paleta::PanelClaro, Paleta::PanelClaroAbajo, "UI");
    panelIdiomas->AddComponent<BoxCollider2D>(Vec2{9.2f, 5.8f});
    Letrero(s, "Titulo", panelIdiomas->transform(), "Idioma", {0, 2.3f}, 0.65f, Paleta::Violeta, 31, "UI");
    struct Lengua { const char* codigo; const char* bandera; const char* nombre; };
    // The loop below counts to a fixed 8 and lays the entries out in rows of four. Adding a
    // language means changing that bound and finding room for a third row.
    const Lengua lenguas[] = {{"es", "emoji:🇪🇸", "Español"}, {"en", "emoji:🇬🇧", "English"},  {"fr", "emoji:🇫🇷", "Français"},
                              {"pt", "emoji:🇧🇷", "Português"}, {"it", "emoji:🇮🇹", "Italiano"}, {"de", "emoji:🇩🇪", "Deutsch"},
                              {"sv", "emoji:🇸🇪", "Svenska"}, {"ru", "emoji:🇷🇺", "Русский"}};
    for (int i = 0; i < 8; ++i) {
        // The same record goes to the manager's list and to the button of the flag, so both sides
        // work with one code and one picture per language.
        Bandera b{lenguas[i].codigo, {}, {lenguas[i].bandera}};
        k.m->Banderas.push_back(b);
        // The remainder gives the column and the whole-number division gives the row, so the
        // division has to happen before the conversion to float. For i = 5 that is column 1, row
        // 1: x -3.3 + 2.2 = -1.1, y 0.85 - 2.45 = -1.6.
        Vec2 at{-3.3f + float(i % 4) * 2.2f, 0.85f - float(i / 4) * 2.45f};
        auto* flag = Nodo(s, std::string("Bandera_") + lenguas[i].codigo, panelIdiomas->transform(), at);
        Dibujo(s, "Borde", flag->transform(), "shape:circle", {0, 0}, {1.45f, 1.45f}, 32, Color::Hex(0xe9e0ff), "UI");
        auto* sr = flag->AddComponent<SpriteRenderer>(lenguas[i].bandera, Vec2{1.0f, 1.0f});
        sr->sortingOrder = 33;
        sr->sortingLayerName = "UI";
        flag->AddComponent<CircleCollider2D>(0.72f);
        flag->AddComponent<BotonIdioma>(b);
        // The name hangs from the panel rather than from its flag, which is why it starts from the
        // flag's position and goes down 1.02. Scaling a flag leaves its name as it is.
        Letrero(s, "Nombre", panelIdiomas->transform(), lenguas[i].nombre, at - Vec2{0, 1.02f}, 0.34f, Paleta::Violeta, 34,
                "UI", false);
    }
    // This controller is driven by a Bool while the settings use a Trigger, so code that opens the
    // flags has to set Mostrando to a value instead of firing it.
    idioma->AddComponent<Animator>()->controller = ControladorEscala("Mostrando", AnimParamType::Bool, "Idiomas", 0.22f,
                                                                           "Idiomas/PanelIdiomas");
}

// ---- Selection screen.
GameObject* PantallaHistoria(Menu& k, Transform* raiz)
{
    // Builds the story tab and returns its root, which Seleccion stores as the first of the four
    // tab screens. On the way it fills PresentacionBrujas, the manager's records of the witches.
    auto& s = k.s;
    auto* historia = Nodo(s, "PantallaHistoria", raiz, {0, 0});
    // The path the witches stand on.
    auto* camino = Dibujo(s, "Camino", historia->transform(), "shape:rounded", {0, -2.75f}, {17.8f, 1.0f}, -30,
                          Color::Hex(0xe9c98f));
    camino->gradient = true;
    camino->color2 = Color::Hex(0xcfa86a);
    // Parent of the six witches and the final door. Moving this one transform sideways scrolls the
    // whole row.
    auto* pivote = Nodo(s, "PivoteSeleccion", historia->transform(), {0, -0.3f});
    // Witches are numbered from 1, but the tables and lists start at 0, hence the n - 1 in the
    // lookups. Keeping this order puts witch n at index n - 1 of PresentacionBrujas.
    for (int n = 1; n <= 6; ++n) {
        PresentacionBruja r;
        const auto& a = Aspecto(n);
        auto* lugar = Nodo(s, "Lugar" + std::to_string(n), pivote->transform(), {float(n - 1) * SeparacionBrujas, 0});
        auto* t = lugar->transform();
        // Her little house behind her.
        auto* casa = Panel(s, "Casa", t, {0, 0.75f}, {4.6f, 3.3f}, -20, Color::Lerp(a.color, Color::White(), 0.45f),
                           Color::Lerp(a.color, Color::White(), 0.15f));
        (void)casa;
        auto* tejado = Dibujo(s, "Tejado", t, "shape:triangle", {0, 2.95f}, {5.4f, 1.2f}, -19, a.colorOscuro);
        (void)tejado;
        auto* figura = FiguraBruja(s, "Bruja" + std::to_string(n), t, n, {0, 0.7f}, 3.3f, 0);
        figura->AddComponent<CircleCollider2D>(1.5f);
        // The two flags after the witch's number tell the requests apart: both false for normal
        // play, the first true for repeating, the second true for the special level. Tapping the
        // witch therefore asks for the same thing as her play button.
        figura->AddComponent<BotonSeleccion>(n, false, false);
        auto* anim = figura->AddComponent<Animator>();
        // The second value grows with n, from 2.2 for the first witch to 3.2 for the sixth, so no
        // two witches get the same idle movement.
        anim->controller = ControladorReposo(0.08f, 2.0f + 0.2f * float(n), {"Estado", "EstablecerEstado",
                                                                             "IniciarTransformacion", "Paso", "Celebrar"});
        k.ambientales.push_back(anim);
        auto* vista = figura->AddComponent<VistaEstadoBruja>();
        // This table entry also sets how many stars are drawn below and the UltimoEstado of the
        // manager's record. All three must come from the same value or the stars would not match
        // her progress.
        vista->UltimoEstado = UltimosEstados[n - 1];
        // The body and the aura are found by the names FiguraBruja gives them, and the results are
        // used without a test, so both children have to exist.
        vista->Cuerpo = figura->transform()->Find("Cuerpo")->gameObject()->GetComponent<SpriteRenderer>();
        vista->Aura = figura->transform()->Find("Aura")->gameObject()->GetComponent<SpriteRenderer>();
        vista->ColorAura = a.color.WithAlpha(0.55f);
        // One star per transformation step, filled as she advances.
        for (int i = 0; i < UltimosEstados[n - 1]; ++i) {
            // Centres the row for any number of steps by subtracting half of the last index. With
            // four steps the factors are -1.5, -0.5, 0.5 and 1.5, so the stars stand at -0.93,
            // -0.31, 0.31 and 0.93.
            float x = (float(i) - float(UltimosEstados[n - 1] - 1) / 2) * 0.62f;
            vista->Pasos.push_back(Dibujo(s, "Paso" + std::to_string(i), t, "shape:star", {x, -1.45f}, {0.5f, 0.5f}, 6));
        }
        // The jail while she is enchanted, with her guard beside it.
        auto* carcel = Nodo(s, "Carcel" + std::to_string(n), t, {0, 0.7f});
        // The five bars stand from -1.4 to 1.4 in steps of 0.7, under beams 3.2 wide. Their order
        // of 8 draws them in front of the witch, who is drawn from 0.
        for (int i = 0; i < 5; ++i)
            Dibujo(s, "Barrote" + std::to_string(i), carcel->transform(), "shape:rounded",
                   {-1.4f + float(i) * 0.7f, 0}, {0.16f, 3.3f}, 8, Color::Hex(0x4a4560, 0.9f));
        Dibujo(s, "Viga", carcel->transform(), "shape:rounded", {0, 1.62f}, {3.2f, 0.24f}, 9, Color::Hex(0x3a3550));
        Dibujo(s, "VigaAbajo", carcel->transform(), "shape:rounded", {0, -1.5f}, {3.2f, 0.24f}, 9, Color::Hex(0x3a3550));
        Dibujo(s, "Candado", carcel->transform(), "emoji:🔒", {0, -0.05f}, {0.7f, 0.7f}, 10);
        auto* guardian = Dibujo(s, "Guardian", carcel->transform(), a.mascota, {2.0f, -0.9f}, {1.2f, 1.2f}, 10);
        if (n == 1) {
            // Witch 1's ogre paces before her jail.
            auto* ogro = guardian->gameObject()->AddComponent<MovimientoOgro1>();
            // Both ends of the walk are children of the jail, so they share the guard's
            // coordinates and are switched on and off with him. He starts at x 2.0, between the
            // ends at 1.9 and 3.3.
            ogro->_elementoinicio = Nodo(s, "InicioOgro", carcel->transform(), {1.9f, -0.9f});
            ogro->_elementofinal = Nodo(s, "FinalOgro", carcel->transform(), {3.3f, -0.9f});
        }
        // Freed: a crown and sparkles, and her special level.
        auto* libre = Nodo(s, "Libre" + std::to_string(n), t, {0, 0.7f});
        Dibujo(s, "Corona", libre->transform(), "emoji:👑", {0, 1.75f}, {0.9f, 0.9f}, 7);
        Dibujo(s, "Brillo1", libre->transform(), "emoji:✨", {-1.5f, 1.0f}, {0.7f, 0.7f}, 7);
        Dibujo(s, "Brillo2", libre->transform(), "emoji:✨", {1.5f, 0.2f}, {0.6f, 0.6f}, 7);
        auto* play = BotonRedondo(s, "BotonPlay" + std::to_string(n), t, {0, -2.65f}, 0.78f, Paleta::Verde,
                                  "shape:triangle", 12);
        play->transform()->Find("Icono")->SetLocalEulerAngles({0, 0, -90});
        play->AddComponent<BotonSeleccion>(n, false, false);
        // The repeat button has exactly the same place and drawing order as the play button above,
        // so the two are meant to be shown in turn. The record below gives the manager both of
        // them.
        auto* repetir = BotonRedondo(s, "BotonRepetir" + std::to_string(n), t, {0, -2.65f}, 0.78f, Paleta::Azul,
                                     "emoji:🔄", 12);
        repetir->AddComponent<BotonSeleccion>(n, true, false);
        auto* mini = BotonRedondo(s, "BotonMinijuego" + std::to_string(n), t, {1.85f, -2.65f}, 0.72f, Paleta::Oro,
                                  "emoji:⭐", 12);
        mini->AddComponent<BotonSeleccion>(n, false, true);

        r.Bruja = figura;
        r.FotoBruja = a.objeto;
        // World x the pivot needs for this witch to stand in the middle of the screen. For witch 3
        // it is 24 - 2 * 6.5 = 11; she stands 13 to the right of the pivot, which brings her to
        // 24.
        r.PosicionPivote = CentroSeleccion.x - float(n - 1) * SeparacionBrujas;
        r.Carcel = carcel;
        r.BotonPlay = play;
        // Minijuego holds the crown and sparkles that mark a freed witch, while the button that
        // starts the special level is the next field. Switching one does not switch the other.
        r.Minijuego = libre;
        r.BotonPlayMinijuego = mini;
        r.BotonRepetir = repetir;
        r.Animacion = anim;
        r.UltimoEstado = UltimosEstados[n - 1];
        r.Hechizos = {"emoji:🌟", "emoji:💫", "emoji:🌈", "emoji:💖", "emoji:🪄", "emoji:👑"};
        // The record is stored after its fields have been filled. Values set on r after this line
        // would not reach the manager's list.
        k.m->PresentacionBrujas.push_back(r);
    }
    // The final door, after the sixth witch.
    auto* puerta = Nodo(s, "PuertaFinal", pivote->transform(), {6 * SeparacionBrujas, 0.6f});
    Panel(s, "Marco", puerta->transform(), {0, 0}, {3.0f, 4.4f}, -5, Color::Hex(0xb08968), Color::Hex(0x7f5539));
    Dibujo(s, "Luz", puerta->transform(), "shape:rounded", {0, 0}, {2.4f, 3.8f}, -4, Color::Hex(0xfff3b0));
    Dibujo(s, "Estrellas", puerta->transform(), "emoji:🌟", {0, 0.3f}, {1.4f, 1.4f}, -3);
    // The leaf has the size of the light behind it and is drawn at -2, in front of the light at -4
    // and the star at -3. Closed it covers both, and they appear as it narrows.
    auto* hoja = Panel(s, "Hoja", puerta->transform(), {0, 0}, {2.4f, 3.8f}, -2, Color::Hex(0x9c6644), Color::Hex(0x6f4518));
    Dibujo(s, "Pomo", hoja->transform(), "shape:circle", {0.8f, -0.1f}, {0.3f, 0.3f}, -1, Paleta::Oro);
    auto* puertaAnim = puerta->AddComponent<Animator>();
    {
        auto c = std::make_shared<AnimatorController>();
        // Each clip changes nothing but the width of the leaf. The path Hoja is relative to the
        // door, which holds the Animator.
        auto clip = [](const char* nombre, float largo, std::vector<AnimKey> escala) {
            AnimationClip a{nombre, largo, false, {}, {}};
            a.tracks.push_back({"Hoja", AnimProperty::ScaleX, std::move(escala)});
            return a;
        };
        // Two short states hold the door shut or open, and MagicDoorOpen takes 2 seconds from one
        // to the other. It starts and ends on the same values, 1 and 0.05, so there is no jump.
        // With no parameters or transitions, callers have to play the states by name.
        c->states = {AnimState{"AlreadyClose", clip("AlreadyClose", 0.1f, {{0, 1}})},
                     AnimState{"AlreadyOpen", clip("AlreadyOpen", 0.1f, {{0, 0.05f}})},
                     AnimState{"MagicDoorOpen", clip("MagicDoorOpen", 2.0f, {{0, 1}, {2.0f, 0.05f}})}};
        c->defaultState = "AlreadyClose";
        puertaAnim->controller = c;
    }
    k.m->magicDoorAnimator = puertaAnim;
    return historia;
}

// Builds the second tab, four cards in two rows, and returns its root. Each card is a single
// button whose command names the exercise to open.
GameObject* PantallaEjercicios(Menu& k, Transform* raiz)
{
    auto& s = k.s;
    auto* p = Nodo(s, "PantallaEjercicios", raiz, {0, -0.6f});
    struct Juego { const char* nombre; const char* icono; const char* texto; std::string_view entrada; Color color; };
    const Juego juegos[] = {{"BotonTrazar", "emoji:✏️", "Trazar", Comandos::DidacticoCaligrafia, Color::Hex(0xff8fab)},
                            {"BotonIniciales", "emoji:🔤", "Primera letra", Comandos::DidacticoIniciales, Color::Hex(0x72c6ff)},
                            {"BotonParejas", "emoji:🃏", "Parejas", Comandos::DidacticoSemejanza, Color::Hex(0xffc53d)},
                            {"BotonFormar", "emoji:🧩", "Formar palabras", Comandos::DidacticoOrdenar, Color::Hex(0x7ed957)}};
    for (int i = 0; i < 4; ++i) {
        // Column from the remainder, row from the whole-number division. The last card, i = 3,
        // lands at x 3.3, y 1.1 - 3.2 = -2.1, measured from a root that is itself 0.6 below the
        // centre.
        Vec2 at{-3.3f + float(i % 2) * 6.6f, 1.1f - float(i / 2) * 3.2f};
        auto* b = Nodo(s, juegos[i].nombre, p->transform(), at);
        // The white panel is 0.2 larger than the coloured one in both directions and drawn behind
        // it, which leaves an even border of 0.1.
        Panel(s, "Borde", b->transform(), {0, 0}, {6.0f, 2.8f}, 0, Color::White(), Color::White());
        Panel(s, "Fondo", b->transform(), {0, 0}, {5.8f, 2.6f}, 1, juegos[i].color, Color::Lerp(juegos[i].color, Color::Black(), 0.15f));
        Dibujo(s, "Icono", b->transform(), juegos[i].icono, {-1.9f, 0}, {1.6f, 1.6f}, 2);
        auto* t = Letrero(s, "Texto", b->transform(), juegos[i].texto, {0.8f, 0}, 0.62f, Color::White(), 3);
        t->SetMaterial("Andika-Bold Outline");
        // The icon reaches x -1.1 and the text is placed around 0.8, so a width of 3.4 lets a long
        // label run from -0.9 to 2.5 without touching the icon or the card's edge.
        t->maxWidth = 3.4f;
        b->AddComponent<BoxCollider2D>(Vec2{6.0f, 2.8f});
        Boton_(b, juegos[i].entrada);
    }
    return p;
}

// Builds the four tab screens first, then the tabs, the back buttons and the dialogs on top of
// them. The drawing orders rise in that sequence: 40 for the tabs, 42 for the back buttons, 48 for
// the confirmations and 55 for the rating invitation.
void Seleccion(Menu& k)
{
    auto& s = k.s;
    auto* raiz = Nodo(s, "PantallaSeleccion", nullptr, CentroSeleccion)->transform();
    auto* fondo = Dibujo(s, "Fondo", raiz, "shape:square", {0, 0.4f}, {17.8f, 9.4f}, -35, Color::Hex(0xbfe6ff));
    fondo->gradient = true;
    fondo->color2 = Color::Hex(0xfff1d6);
    Dibujo(s, "Nube", raiz, "shape:cloud", {-6.5f, 2.3f}, {3.0f, 1.3f}, -34, Color::Hex(0xffffff, 0.85f));
    Dibujo(s, "Nube2", raiz, "shape:cloud", {6.8f, 2.6f}, {2.4f, 1.0f}, -34, Color::Hex(0xffffff, 0.8f));
    auto* prado = Dibujo(s, "Prado", raiz, "shape:square", {0, -3.6f}, {17.8f, 3.0f}, -33, Color::Hex(0x9be07a));
    prado->gradient = true;
    prado->color2 = Color::Hex(0x6cc257);
    auto* historia = PantallaHistoria(k, raiz);
    auto* ejercicios = PantallaEjercicios(k, raiz);
    auto* padres = BuildPanelPadres(s, raiz);
    auto* mas = BuildPanelMasJuegos(s, raiz);
    // The order must match the list of tabs below, because Pestanas is filled in that order and
    // the two lists are paired by index: story, exercises, parents, more games.
    k.m->PestanaScreens = {historia, ejercicios, padres, mas};

    // The four tabs along the top.
    struct Pestana { const char* nombre; const char* icono; const char* texto; std::string_view entrada; };
    const Pestana pestanas[] = {{"PestanaHistoria", "emoji:🧙‍♀️", "Historia", Comandos::ZonaHistoria},
                                {"PestanaEjercicios", "emoji:✏️", "Ejercicios", Comandos::ZonaDidactica},
                                {"PestanaPadres", "emoji:👪", "Padres", Comandos::ZonaPadres},
                                {"PestanaMasJuegos", "emoji:🎮", "Más juegos", Comandos::MasJuegos}};
    for (int i = 0; i < 4; ++i) {
        // Tabs are 3.55 wide and 3.75 apart, so 0.2 is left between them. They run from -5.975 to
        // 8.825, which keeps the left corner free for the back button and just fits the right edge
        // at 8.9.
        auto* tab = Nodo(s, pestanas[i].nombre, raiz, {-4.2f + float(i) * 3.75f, 4.05f});
        // The visible parts sit in an inner node that the animation scales, while the collider
        // belongs to the tab itself. The area that takes taps therefore keeps its size when the
        // tab grows or shrinks.
        auto* forma = Nodo(s, "Forma", tab->transform(), {0, 0});
        Panel(s, "Fondo", forma->transform(), {0, 0}, {3.55f, 1.35f}, 40, Color::White(), Color::Hex(0xf1eaff), "UI");
        Dibujo(s, "Icono", forma->transform(), pestanas[i].icono, {-1.15f, 0}, {0.85f, 0.85f}, 41, Color::White(), "UI");
        auto* t = Letrero(s, "Texto", forma->transform(), pestanas[i].texto, {0.42f, 0}, 0.42f, Paleta::Violeta, 41, "UI");
        t->maxWidth = 2.3f;
        tab->AddComponent<BoxCollider2D>(Vec2{3.55f, 1.35f});
        Boton_(tab, pestanas[i].entrada);
        auto* anim = tab->AddComponent<Animator>();
        auto c = std::make_shared<AnimatorController>();
        // Describes the look a tab should reach after 0.15 seconds: its scale in both directions
        // and the opacity of its background.
        auto clip = [](const char* n, float escala, float alfa) {
            AnimationClip a{n, 0.15f, false, {}, {}};
            a.tracks.push_back({"Forma", AnimProperty::ScaleX, {{0.15f, escala}}});
            a.tracks.push_back({"Forma", AnimProperty::ScaleY, {{0.15f, escala}}});
            a.tracks.push_back({"Forma/Fondo", AnimProperty::Alpha, {{0.15f, alfa}}});
            return a;
        };
        c->states = {AnimState{"Apagada", clip("Apagada", 0.92f, 0.72f)}, AnimState{"Elegida", clip("Elegida", 1.08f, 1)}};
        c->parameters = {{"EstadoPestana", AnimParamType::Int}};
        c->transitions.push_back({"Apagada", "Elegida", {{"EstadoPestana", ConditionMode::Equals, 1}}});
        c->transitions.push_back({"Elegida", "Apagada", {{"EstadoPestana", ConditionMode::Equals, 0}}});
        anim->controller = c;
        // The story tab starts as the chosen one. This comes after the controller is assigned,
        // because the controller is what declares EstadoPestana.
        if (i == 0)
            anim->SetInteger("EstadoPestana", 1);
        k.m->Pestanas.push_back(anim);
    }
    auto* atras = BotonRedondo(s, "BotonAtrasSeleccion", raiz, {-8.05f, 4.05f}, 0.7f, Paleta::Rojo, "shape:arrow", 42, "UI");
    atras->transform()->Find("Icono")->SetLocalEulerAngles({0, 0, 180});
    Boton_(atras, Comandos::AtrasSeleccion);
    k.m->botonAtrasEnHistoriaGO = atras;
    // The second back button lies exactly on the first but returns to the story tab instead of
    // leaving the selection screen. The manager holds both so that the one that fits the current
    // tab can be shown.
    auto* aHistoria = BotonRedondo(s, "BotonAtrasHistoria", raiz, {-8.05f, 4.05f}, 0.7f, Paleta::Rojo, "shape:arrow", 42, "UI");
    aHistoria->transform()->Find("Icono")->SetLocalEulerAngles({0, 0, 180});
    Boton_(aHistoria, Comandos::ZonaHistoria);
    k.m->botonAtrasHaciaHstoriaGO = aHistoria;

    // Confirmations over the selection screen.
    auto confirmacion = [&](const char* nombre, const char* pregunta, std::string_view si, std::string_view no) {
        auto* go = Nodo(s, nombre, raiz, {0, 0});
        auto* contenido = Nodo(s, "Contenido", go->transform(), {0, 0});
        // This veil has a collider but no Boton, unlike the one behind the settings, so a tap
        // beside the dialog gives no answer and one of the two buttons has to be chosen.
        Dibujo(s, "Velo", contenido->transform(), "shape:square", {0, 0}, {17.8f, 10}, 48, Color::Hex(0x2a1650, 0.45f), "UI")
            ->gameObject()->AddComponent<BoxCollider2D>(Vec2{17.8f, 10});
        Panel(s, "Fondo", contenido->transform(), {0, 0}, {10, 5.2f}, 50, Paleta::PanelClaro, Paleta::PanelClaroAbajo, "UI");
        auto* t = Letrero(s, "Pregunta", contenido->transform(), pregunta, {0, 1.2f}, 0.62f, Paleta::Violeta, 51, "UI");
        t->maxWidth = 9;
        Boton_(BotonTexto(s, "BotonSi", contenido->transform(), {-2.4f, -1.2f}, {3.6f, 1.5f}, Paleta::Verde, "Sí", 52, "UI"), si);
        Boton_(BotonTexto(s, "BotonNo", contenido->transform(), {2.4f, -1.2f}, {3.6f, 1.5f}, Paleta::Rojo, "No", 52, "UI"), no);
        auto* anim = go->AddComponent<Animator>();
        anim->controller = ControladorEscala("Visible", AnimParamType::Bool, "Contenido", 0.22f);
        return anim;
    };
    k.m->ConfirmacionReinicioBruja = confirmacion("ConfirmacionReinicioBruja", "¿Quieres empezar de nuevo con esta bruja?",
                                                  Comandos::ConfirmaReinicio, Comandos::CancelaReinicio);
    k.m->ConfirmacionMinijuego = confirmacion("ConfirmacionMinijuego", "¿Quieres jugar el nivel especial de esta bruja?",
                                              Comandos::ConfirmarAvatar, Comandos::AtrasAvatar);

    // The rating invitation (it speaks to the parent; rating itself passes the gate).
    auto* valorar = Nodo(s, "PantallaValorar", raiz, {0, 0});
    Dibujo(s, "Velo", valorar->transform(), "shape:square", {0, 0}, {17.8f, 10}, 55, Color::Hex(0x2a1650, 0.45f), "UI")
        ->gameObject()->AddComponent<BoxCollider2D>(Vec2{17.8f, 10});
    Panel(s, "Fondo", valorar->transform(), {0, 0}, {11, 7}, 56, Paleta::PanelClaro, Paleta::PanelClaroAbajo, "UI");
    Dibujo(s, "Estrellas", valorar->transform(), "emoji:⭐", {0, 2.5f}, {1, 1}, 57, Color::White(), "UI");
    Letrero(s, "Titulo", valorar->transform(), "¿Te gusta Abracadino?", {0, 1.5f}, 0.7f, Paleta::Violeta, 57, "UI");
    Letrero(s, "Texto", valorar->transform(), "Valora Abracadino en la tienda. ¡Nos ayuda mucho!", {0, 0.5f}, 0.45f,
            Paleta::Lila, 57, "UI")->maxWidth = 10;
    Boton_(BotonTexto(s, "BotonValorarSi", valorar->transform(), {0, -0.85f}, {5.4f, 1.4f}, Paleta::Verde, "Sí", 58, "UI"),
           Comandos::ValorarOk);
    Boton_(BotonTexto(s, "BotonValorarNo", valorar->transform(), {-2.7f, -2.45f}, {4.8f, 1.4f}, Paleta::Azul,
                      "Quizás más tarde", 58, "UI"), Comandos::ValorarNo);
    Boton_(BotonTexto(s, "BotonValorarNunca", valorar->transform(), {2.7f, -2.45f}, {4.8f, 1.4f}, Paleta::Lila,
                      "No volver a preguntar", 58, "UI"), Comandos::ValorarNunca);
    // Switched off after its contents have been built, so the menu opens without the invitation.
    valorar->SetActive(false);
    k.m->PantallaValorar = valorar;
}

// ---- The witch's house.
void Casa(Menu& k)
{
    auto& s = k.s;
    // Positions below are relative to this root at x 48. The letters and stars of a delivery are
    // the exception and add CentroCasa themselves, because they hang from the manager.
    auto* casa = Nodo(s, "PantallaCasa", nullptr, CentroCasa);
    auto* raiz = casa->transform();
    auto* vista = casa->AddComponent<VistaCasa>();
    auto* pared = Dibujo(s, "Pared", raiz, "shape:square", {0, 0.8f}, {17.8f, 8.4f}, -60, Color::White());
    pared->gradient = true;
    // The floor reaches up to -3.3 and the wall down to -3.4, so they overlap by 0.1 and no gap
    // can show between them.
    auto* suelo = Dibujo(s, "Suelo", raiz, "shape:square", {0, -4.2f}, {17.8f, 1.8f}, -59, Color::White());
    suelo->gradient = true;
    vista->Pared = pared;
    // ParedAbajo receives the floor, not the lower part of the wall. Both surfaces start white and
    // are handed to VistaCasa.
    vista->ParedAbajo = suelo;
    auto* ventana = Panel(s, "Ventana", raiz, {-5.6f, 0.3f}, {3.0f, 2.6f}, -55, Color::Hex(0x2b2350), Color::Hex(0x6b4fa0));
    Dibujo(s, "Luna", ventana->transform(), "emoji:🌙", {0.5f, 0.4f}, {0.9f, 0.9f}, -54);
    Dibujo(s, "Estrellita", ventana->transform(), "emoji:✨", {-0.6f, -0.3f}, {0.6f, 0.6f}, -54);
    Dibujo(s, "Estante", raiz, "shape:rounded", {5.8f, 1.6f}, {3.6f, 0.25f}, -55, Color::Hex(0x8d5a3b));
    Dibujo(s, "Pocion1", raiz, "emoji:🧪", {4.9f, 2.15f}, {0.8f, 0.8f}, -54);
    Dibujo(s, "Libro", raiz, "emoji:📕", {5.9f, 2.1f}, {0.8f, 0.8f}, -54);
    Dibujo(s, "Vela", raiz, "emoji:🕯️", {6.8f, 2.15f}, {0.7f, 0.7f}, -54);
    // Witch 4's egg waits on the shelf once she is free.
    Dibujo(s, "HuevoCasaBruja", raiz, "emoji:🥚", {4.1f, 2.1f}, {0.7f, 0.7f}, -54)->gameObject()->AddComponent<HuevoCasaBruja>();

    // The witch of the house, one figure per witch (the house shows the focused one).
    for (int n = 1; n <= 6; ++n) {
        // All six figures stand on the same spot and are stored in order, witch n at index n - 1.
        // VistaCasa has to show one of them at a time.
        auto* b = FiguraBruja(s, "BrujaCasa" + std::to_string(n), raiz, n, {5.7f, -1.0f}, 3.0f, -10);
        vista->Brujas.push_back(b);
        // The manager keeps just the first witch's animator as AnimacionBrujaBuena. Every figure
        // gets an Animator in one branch or the other, so the lookups after it find one for each
        // witch.
        if (n == 1)
            k.m->AnimacionBrujaBuena = b->AddComponent<Animator>();
        else
            b->AddComponent<Animator>();
        b->GetComponent<Animator>()->controller = ControladorReposo(0.1f, 1.8f, {"Celebrar"});
        k.ambientales.push_back(b->GetComponent<Animator>());
    }

    // The cauldron, drawn in code, with its bubbles.
    auto* caldero = Nodo(s, "Caldero", raiz, {1.4f, -1.7f});
    auto* ct = caldero->transform();
    Dibujo(s, "Fuego", ct, "emoji:🔥", {0, -1.25f}, {1.2f, 1.0f}, -6);
    auto* cuerpo = Dibujo(s, "Cuerpo", ct, "shape:circle", {0, -0.15f}, {3.0f, 2.5f}, -5, Color::Hex(0x3d3a4f));
    cuerpo->gradient = true;
    cuerpo->color2 = Color::Hex(0x1f1d2b);
    auto* pocima = Dibujo(s, "Pocima", ct, "shape:circle", {0, 0.85f}, {2.6f, 0.7f}, -4, Color::Hex(0x7dff6b));
    pocima->gradient = true;
    pocima->color2 = Color::Hex(0x39c46a);
    Dibujo(s, "Borde", ct, "shape:rounded", {0, 0.95f}, {3.1f, 0.32f}, -3, Color::Hex(0x5a566e));
    Dibujo(s, "Brillo", ct, "shape:softdot", {-0.8f, 0.1f}, {0.5f, 0.5f}, -2, Color::White().WithAlpha(0.35f));
    {
        ParticleSettings burbujas = ParticlePresets::Sparkles();
        burbujas.burstCount = 16;
        auto* fx = Nodo(s, "Burbujas", ct, {0, 1.0f})->AddComponent<ParticleSystem>(burbujas);
        fx->sortingOrder = 2;
        auto* llegada = fx;
        (void)llegada;
    }
    auto* hechizo = Dibujo(s, "Hechizo", raiz, "", {1.4f, 1.6f}, {1.6f, 1.6f}, 5);
    // The spell starts with no picture and no size, so nothing is seen above the cauldron until a
    // script gives it both. The manager gets the renderer and VistaCasa the object, so the two act
    // on the same thing.
    hechizo->gameObject()->transform()->SetLocalScale({0, 0, 1});
    k.m->Hechizo = hechizo;
    vista->Hechizo = hechizo->gameObject();
    {
        ParticleSettings confeti = ParticlePresets::Confetti();
        auto* fx = Nodo(s, "ConfetiCasa", raiz, {1.4f, 4.6f})->AddComponent<ParticleSystem>(confeti);
        fx->sortingLayerName = "FX";
        fx->sortingOrder = 20;
        vista->Confeti = fx;
    }

    // The witch's flask: her points so far, and in gold the points of the run being delivered.
    auto* frasco = Panel(s, "Frasco", raiz, {3.45f, -1.2f}, {0.8f, 3.4f}, 1, Color::Hex(0xffffff, 0.75f),
                         Color::Hex(0xe8e2ff, 0.75f), "HUD");
    // Builds one filling of the flask. The node that is scaled sits at the bottom of the flask, so
    // changing its height makes the liquid rise from the base.
    auto barra = [&](const char* nombre, Color arriba, Color abajo, int orden) {
        auto* pivot = Nodo(s, nombre, frasco->transform(), {0, -1.58f});
        auto* fill = Dibujo(s, "Relleno", pivot->transform(), "shape:square", {0, 0}, {0.56f, 3.16f}, orden, arriba, "HUD");
        // Puts the sprite's origin at the middle of its lower edge. With the usual central origin
        // the bar would grow downwards too and leave the flask.
        fill->pivot = {0.5f, 0};
        fill->gradient = true;
        fill->color2 = abajo;
        auto* bar = pivot->AddComponent<BarraProgreso>();
        bar->Barra = fill->gameObject();
        bar->OrderInLayer = orden;
        bar->VelocidadCrecimiento = 0.25f;
        // A height of 0 means empty and 1 means full, which is 3.16 units. At 0.5 the liquid is
        // 1.58 high and reaches the middle of the flask.
        pivot->transform()->SetLocalScale({1, 0, 1});
        return bar;
    };
    // The violet bar is drawn at 3, in front of the gold one at 2, and both rise from the same
    // base. Gold therefore shows just where it is higher: with 0.4 in violet and 0.6 in gold, the
    // stretch between the two is gold.
    k.m->BarraDeProgreso = barra("BarraDeProgreso", Color::Hex(0xb388ff), Color::Hex(0x6a3fc8), 3);
    k.m->BarraDeProgreso2 = barra("BarraDeProgreso2", Paleta::Oro, Color::Hex(0xe09b00), 2);

    // Top row: back, the witch's picture, the characters, the stars.
    auto* atras = BotonRedondo(s, "BotonAtrasCasa", raiz, {-8.05f, 4.05f}, 0.7f, Paleta::Rojo, "shape:arrow", 20, "UI");
    atras->transform()->Find("Icono")->SetLocalEulerAngles({0, 0, 180});
    Boton_(atras, Comandos::SeleccionCasa);
    auto* foto = Nodo(s, "Foto", raiz, {-6.4f, 4.05f});
    Dibujo(s, "Borde", foto->transform(), "shape:circle", {0, 0}, {1.3f, 1.3f}, 20, Color::White(), "UI");
    auto* fotoBruja = Nodo(s, "BotonFotoBruja", foto->transform(), {0, 0});
    auto* fsr = fotoBruja->AddComponent<SpriteRenderer>("emoji:🍄", Vec2{0.9f, 0.9f});
    fsr->sortingLayerName = "UI";
    fsr->sortingOrder = 21;

    const char* entradas[] = {"selec-dino", "selec-peque", "selec-mama", "selec-papa", ""};
    // The index is the character's number throughout the house: the same i chooses the command,
    // the figure in the button and the large figure on the floor, so the three have to keep one
    // order.
    for (int i = 0; i < 5; ++i) {
        BotonPersonaje b;
        b.esPajaro = i == 4;
        auto* go = Nodo(s, "BotonPersonaje" + std::to_string(i), raiz, {-4.1f + float(i) * 1.7f, 4.05f});
        auto* t = go->transform();
        b.Halo = Dibujo(s, "Halo", t, "shape:ring", {0, 0}, {1.75f, 1.75f}, 19, Paleta::Oro, "UI");
        Dibujo(s, "Borde", t, "shape:circle", {0, 0}, {1.45f, 1.45f}, 20, Color::White(), "UI");
        b.Fondo = Dibujo(s, "Fondo", t, "shape:circle", {0, 0}, {1.3f, 1.3f}, 21, Color::White(), "UI");
        auto* figura = FiguraPersonaje(s, "Figura", t, i, {0, 0}, 1.05f, 22);
        // A figure consists of several renderers, and each must move to the UI layer or it would
        // not sort with its button. Their orders start at 22 and have to stay below 26, where the
        // veil of a locked character begins.
        for (auto* c : figura->GetComponentsInChildren<SpriteRenderer>())
            c->sortingLayerName = "UI";
        b.Velo = Dibujo(s, "Velo", t, "shape:circle", {0, 0}, {1.3f, 1.3f}, 26, Color::Hex(0x2a1650, 0.55f), "UI");
        b.Candado = Dibujo(s, "Candado", t, "emoji:🔒", {0.38f, -0.38f}, {0.62f, 0.62f}, 27, Color::White(), "UI");
        // The field called Boton holds the collider, not the Boton component, so the manager
        // controls here whether the button can be touched.
        b.Boton = go->AddComponent<CircleCollider2D>(0.72f);
        // An empty command adds no Boton; such an entry keeps its collider and its place in the
        // list but sends nothing through this route.
        if (*entradas[i])
            Boton_(go, entradas[i]);
        // Stored once the renderers and the collider are in place, so the entry at index i is
        // complete and belongs to character i.
        k.m->BotonesPersonaje.push_back(b);
    }
    k.m->MarcoPersonajeActivo = "shape:circle";
    k.m->MarcoPersonajeInatcivo = "shape:circle";

    auto* marco = Panel(s, "MarcoEstrellas", raiz, {7.3f, 4.05f}, {2.6f, 1.2f}, 20, Color::Hex(0x4535a8, 0.9f),
                        Color::Hex(0x2e2478, 0.9f), "UI");
    Dibujo(s, "Estrella", marco->transform(), "emoji:⭐", {-0.7f, 0}, {0.95f, 0.95f}, 21, Color::White(), "UI");
    auto* contador = marco->gameObject()->AddComponent<ContadorEstrellas>();
    contador->NumeroEstrellas = Letrero(s, "NumeroEstrellas", marco->transform(), "0", {0.45f, 0.02f}, 0.75f,
                                        Color::White(), 22, "UI", false);
    k.m->contadorDeEstrellas = contador;

    // The character in the house, walking out and in when another is chosen.
    auto* dino = Nodo(s, "DinoCasaBruja", raiz, {-3.2f, -1.5f});
    auto* vistaDino = dino->AddComponent<VistaPersonaje>();
    for (int i = 0; i < 5; ++i) {
        auto* f = FiguraPersonaje(s, "Personaje" + std::to_string(i), dino->transform(), i, {0, 0}, i == 4 ? 1.6f : 2.7f, 0);
        vistaDino->Figuras.push_back(f);
    }
    {
        auto c = std::make_shared<AnimatorController>();
        AnimationClip quieto{"Quieto", 1.6f, true, {}, {}};
        // The clips set the node's local position outright, so -3.2 and -1.5 from its creation
        // come back in each of them. Moving the character means changing all these values. This
        // single key holds x in place while it breathes.
        quieto.tracks.push_back({"", AnimProperty::PosX, {{0, -3.2f}}});
        // Breathing, sampled 10 times a second like the other ambient movements.
        AnimTrack respira{"", AnimProperty::PosY, {}, true};
        // Seventeen keys, 0 to 16, cover the 1.6 seconds in steps of 0.1. The cosine makes the
        // first and last equal, so the loop closes without a jump; halfway, at i = 8, the figure
        // is highest at -1.5 + 0.06 * 2 = -1.38.
        for (int i = 0; i <= 16; ++i)
            respira.keys.push_back({1.6f * float(i) / 16, -1.5f + 0.06f * (1 - std::cos(2 * Pi * float(i) / 16))});
        quieto.tracks.push_back(respira);
        // The character hops twice, 0.3 high, on the way to x -11, which lies beyond the left edge
        // at -8.9.
        AnimationClip salir{"Salir", 1.2f, false, {}, {}};
        salir.tracks.push_back({"", AnimProperty::PosX, {{0, -3.2f}, {1.2f, -11}}});
        salir.tracks.push_back({"", AnimProperty::PosY, {{0, -1.5f}, {0.3f, -1.2f}, {0.6f, -1.5f}, {0.9f, -1.2f}, {1.2f, -1.5f}}});
        // The way back ends at -3.2, -1.5, the same point from which Quieto starts, so the change
        // to breathing cannot be seen.
        AnimationClip entrar{"Entrar", 1.1f, false, {}, {}};
        entrar.tracks.push_back({"", AnimProperty::PosX, {{0, -11}, {1.1f, -3.2f}}});
        entrar.tracks.push_back({"", AnimProperty::PosY, {{0, -1.5f}, {0.3f, -1.2f}, {0.6f, -1.5f}, {0.9f, -1.2f}, {1.1f, -1.5f}}});
        c->states = {AnimState{"Quieto", quieto}, AnimState{"Salir", salir}, AnimState{"Entrar", entrar}};
        c->parameters = {{"Personaje", AnimParamType::Int}, {"Salir", AnimParamType::Trigger}, {"Entrar", AnimParamType::Trigger}};
        // Salir has no transition of its own that leads onwards, so after walking out the
        // character waits off the screen until Entrar is fired. That pause is the moment to change
        // the figure. Entrar goes on to Quieto by itself when its clip ends.
        c->transitions.push_back({"", "Salir", {{"Salir", ConditionMode::If, 0}}});
        c->transitions.push_back({"", "Entrar", {{"Entrar", ConditionMode::If, 0}}});
        c->transitions.push_back({"Entrar", "Quieto", {}, true, 1});
        auto* anim = dino->AddComponent<Animator>();
        anim->controller = c;
        k.ambientales.push_back(anim);
    }

    // The lock message under the characters.
    auto* mensajes = Nodo(s, "MensajesBloqueoPersonajes", raiz, {-0.8f, 2.2f});
    auto* bocadillo = Nodo(s, "Bocadillo", mensajes->transform(), {0, 0});
    Panel(s, "Fondo", bocadillo->transform(), {0, 0}, {8.4f, 1.6f}, 30, Paleta::PanelClaro, Paleta::PanelClaroAbajo, "UI");
    Dibujo(s, "Candado", bocadillo->transform(), "emoji:🔒", {-3.6f, 0}, {0.8f, 0.8f}, 31, Color::White(), "UI");
    auto* m1 = Letrero(s, "Mensaje1", bocadillo->transform(), "Libera a una bruja para jugar con este personaje.",
                       {0.4f, 0}, 0.42f, Paleta::Violeta, 31, "UI");
    m1->maxWidth = 7;
    auto* m2 = Letrero(s, "Mensaje2", bocadillo->transform(), "¡Ya casi! Libera a otra bruja para jugar con este personaje.",
                       {0.4f, 0}, 0.42f, Paleta::Violeta, 31, "UI");
    m2->maxWidth = 7;
    {
        auto c = std::make_shared<AnimatorController>();
        // The last two values switch the messages on or off, 1 for shown and 0 for hidden. Both
        // texts lie on the same spot, so Mensaje1 uses 1, 0 and Mensaje2 uses 0, 1.
        auto clip = [](const char* n, float escala0, float escala1, float uno, float dos) {
            AnimationClip a{n, 0.2f, false, {}, {}};
            a.tracks.push_back({"Bocadillo", AnimProperty::ScaleX, {{0, escala0}, {0.2f, escala1}}});
            a.tracks.push_back({"Bocadillo", AnimProperty::ScaleY, {{0, escala0}, {0.2f, escala1}}});
            a.tracks.push_back({"Bocadillo/Mensaje1", AnimProperty::Active, {{0, uno}}, true});
            a.tracks.push_back({"Bocadillo/Mensaje2", AnimProperty::Active, {{0, dos}}, true});
            return a;
        };
        c->states = {AnimState{"Oculto", clip("Oculto", 0, 0, 0, 0)}, AnimState{"Mensaje1", clip("Mensaje1", 0.5f, 1, 1, 0)},
                     AnimState{"Mensaje2", clip("Mensaje2", 0.5f, 1, 0, 1)}, AnimState{"Cerrando", clip("Cerrando", 1, 0, 1, 1)}};
        c->parameters = {{"TipoMensaje", AnimParamType::Int}, {"Personaje", AnimParamType::Int},
                         {"Mostrar", AnimParamType::Trigger}, {"Ocultar", AnimParamType::Trigger}};
        // Both conditions have to hold together, so TipoMensaje must be set to 1 or 2 no later
        // than Mostrar is fired. With another value no message opens.
        c->transitions.push_back({"", "Mensaje1", {{"Mostrar", ConditionMode::If, 0}, {"TipoMensaje", ConditionMode::Equals, 1}}});
        c->transitions.push_back({"", "Mensaje2", {{"Mostrar", ConditionMode::If, 0}, {"TipoMensaje", ConditionMode::Equals, 2}}});
        c->transitions.push_back({"", "Cerrando", {{"Ocultar", ConditionMode::If, 0}}});
        c->transitions.push_back({"Cerrando", "Oculto", {}, true, 1});
        auto* anim = mensajes->AddComponent<Animator>();
        anim->controller = c;
        k.m->MensajesBloqueoPersonajes = anim;
    }

    // The one-time selection tutorial: a veil, a halo on the small one and a pointing hand.
    auto* tutorial = Nodo(s, "TutorialPersonajes", raiz, {0, 0});
    // An order of 15 puts the veil below the row of characters, which is drawn from 19 to 27, so
    // the buttons stay bright while the rest of the house is dimmed.
    Dibujo(s, "Velo", tutorial->transform(), "shape:square", {0, 0}, {17.8f, 10}, 15, Color::Hex(0x2a1650, 0.35f), "UI");
    // The tutorial is hidden by its scale and not by being inactive. Code that shows it has to
    // restore the scale; activating the object would not be enough.
    tutorial->transform()->SetLocalScale({0, 0, 1});
    k.m->TutorialPersonajes = tutorial;
    // The halo marks character 1, whose button stands at -4.1 + 1.7 = -2.4. If the row of
    // characters moves, the halo and the hand below must follow.
    auto* halo = Dibujo(s, "HaloTutorial", raiz, "shape:ring", {-2.4f, 4.05f}, {2.1f, 2.1f}, 28, Paleta::Oro, "UI");
    k.m->HaloTutorial = halo->gameObject();
    auto* flecha = Dibujo(s, "FlechaTutorial", raiz, "emoji:👆", {-2.4f, 2.55f}, {1.2f, 1.2f}, 29, Color::White(), "UI");
    // The hand stays outside the tutorial node, so the node's scale does not affect it and it has
    // to be switched on and off separately.
    flecha->gameObject()->SetActive(false);
    k.m->flechaPersonajeTutorial = flecha->gameObject();
    halo->gameObject()->SetActive(true);
    halo->gameObject()->transform()->SetParent(tutorial->transform());

    // The letter wheel and the play button.
    auto* selector = Nodo(s, "SelectorLetras", raiz, {-1.0f, -3.95f});
    Panel(s, "Fondo", selector->transform(), {0, 0}, {11.6f, 1.95f}, 30, Color::White(), Color::Hex(0xf1eaff));
    Dibujo(s, "Visor", selector->transform(), "shape:rounded", {0, 0}, {1.5f, 1.75f}, 31, Color::Hex(0xffd166, 0.45f));
    auto* globoGo = Nodo(s, "GloboLetras", selector->transform(), {0, 0});
    // The touch area matches the background strip, so the wheel can be reached along its whole
    // width and not just at the letter in the middle.
    globoGo->AddComponent<BoxCollider2D>(Vec2{11.6f, 1.95f});
    auto* globo = globoGo->AddComponent<GloboLetras>();
    globo->SeparacionLetras = 1.35f;
    globo->VelocidadAuto = 6;
    // The joined script depends on the language; if none is reported, the Spanish one is used. The
    // same name serves the wheel here and the flying letters below.
    std::string ligada = LocalizationManager::ObtenerFuenteLigada().value_or("Joined-es");
    globo->FuenteLigada = ligada;
    globo->MaterialFuenteLigada = ligada;
    // Creates one row with an object per letter, each named after its letter. They all start on
    // the same spot, and the wheel they point to through Visor supplies the spacing.
    auto fila = [&](const char* nombre, const std::vector<std::string>& letras) {
        auto* go = Nodo(s, nombre, globoGo->transform(), {0, 0});
        for (auto& letra : letras) {
            auto* l = Nodo(s, letra, go->transform(), {0, 0.05f});
            auto* t = l->AddComponent<TextRenderer>(letra, 0.9f);
            t->SetFont("Andika-Bold");
            t->sortingOrder = 33;
            auto* r = l->AddComponent<LetraRotativo>();
            r->Visor = globo;
            // The selection range of 0.6 stays under half the letter spacing, 0.675, so two
            // neighbours cannot both be that close to the centre. The 5.4 below equals four
            // spacings and remains inside the strip's half width of 5.8.
            r->EspacioSeleccion = 0.6f;
            r->EspacioEnGlobo = 5.4f;
            r->SizeSeleccionado = 1.45f;
            r->SizeNoSeleccionado = 0.85f;
        }
        return go;
    };
    std::vector<std::string> mayus;
    // Makes the capital by shifting the first byte from the lower case range to the upper: for d,
    // 3 places after a, the result is 3 places after A. This works for single letters from a to z
    // and not for accented ones.
    for (auto& l : GloboLetras::abecedario())
        mayus.push_back(std::string(1, char(l[0] - 'a' + 'A')));
    globo->ListaLetras = fila("ListaLetras", mayus);
    // The Russian row comes from a list that is already in capitals, since Cyrillic letters take
    // two bytes in UTF-8 and the one-byte shift above could not produce them.
    globo->ListaLetrasRuso = fila("ListaLetrasRuso", GloboLetras::abecedarioRusoMayus());
    auto* mayMin = BotonRedondo(s, "BotonMayMin", selector->transform(), {6.55f, 0}, 0.78f, Paleta::Lila, "", 34);
    auto* caseBtn = mayMin->AddComponent<BotonMayMin>();
    // The button works on the wheel and shows both cases side by side on one disc. White marks the
    // chosen case and the same white at 45 percent opacity the other.
    caseBtn->selectorLetras = globo;
    caseBtn->mayusLetterText = Letrero(s, "Mayus", mayMin->transform(), "A", {-0.24f, 0.02f}, 0.72f, Color::White(), 38,
                                       "Default", false);
    caseBtn->minusLetterText = Letrero(s, "Minus", mayMin->transform(), "a", {0.27f, -0.04f}, 0.62f, Color::White(), 38,
                                       "Default", false);
    caseBtn->selectedColor = Color::White();
    caseBtn->unselectedColor = Color::Hex(0xffffff, 0.45f);
    k.m->brujaLetterSelector = selector;

    auto* jugar = BotonRedondo(s, "BotonJugarCasa", raiz, {7.55f, -3.35f}, 1.1f, Paleta::Verde, "shape:triangle", 34);
    jugar->transform()->Find("Icono")->SetLocalEulerAngles({0, 0, -90});
    Boton_(jugar, Comandos::OkCasa);

    // The letters and stars of a delivery fly from the character; they live under the manager.
    auto* mt = k.m->transform();
    for (int i = 0; i < 3; ++i) {
        // Starts near the character, who stands at -3.2 in the house. The three letters are 0.3
        // apart, at world x 44.8, 45.1 and 45.4, so they do not leave as one stack.
        auto* go = Nodo(s, "FormaEntregada" + std::to_string(i), mt, CentroCasa + Vec2{-3.2f + 0.3f * float(i), -0.6f});
        auto* t = go->AddComponent<TextRenderer>("A", 1.1f);
        t->SetFont("Andika-Bold");
        t->SetMaterial("Andika-Bold Outline");
        t->color = Color::Hex(0xffd166);
        t->sortingLayerName = "FX";
        t->sortingOrder = 5;
        auto* f = go->AddComponent<FormaEntregada>();
        f->_tmp = t;
        f->Caldero = caldero;
        f->FuenteLigada = ligada;
        // The outlined material is found by adding a suffix to the font's name, for example
        // Joined-es Outline, so each joined font needs a material named in this way.
        f->MaterialFuenteLigada = ligada + " Outline";
        ParticleSettings chispas = ParticlePresets::Sparkles();
        chispas.burstCount = 10;
        // The sparkles belong to the house and not to the letter, so they stay at the cauldron
        // while the letter flies. Each letter has its own system, so one arrival does not disturb
        // another.
        auto* fx = Nodo(s, "Llegada" + std::to_string(i), raiz, {1.4f, -1.4f})->AddComponent<ParticleSystem>(chispas);
        fx->sortingOrder = 6;
        f->ParticulasLlegada = fx;
    }
    for (int i = 0; i < 5; ++i) {
        auto* go = Nodo(s, "EstrellaEntregada" + std::to_string(i), mt, CentroCasa + Vec2{-3.2f, -0.4f + 0.2f * float(i)});
        auto* sr = go->AddComponent<SpriteRenderer>("emoji:⭐", Vec2{0.9f, 0.9f});
        sr->sortingOrder = 8;
        auto* e = go->AddComponent<EstrellaEntregada>();
        // The stars fly to the frame around the counter at the top right. The field takes the
        // object itself, in spite of its name.
        e->_transformDestino = marco->gameObject();
    }
}

// ---- The parental gate, which travels with the camera.
void Puerta(Menu& k)
{
    auto& s = k.s;
    // As a child of the camera the gate fills the view on whichever screen the camera stands, and
    // its Popup layer is used by nothing else built here.
    auto* gate = Nodo(s, "ParentalControl", k.camara->transform(), {0, 0});
    // The script sits on the outer node and the panel below it, so the manager can hide the panel
    // without switching itself off.
    auto* manager = gate->AddComponent<ParentalControlManager>();
    auto* panel = Nodo(s, "PanelControlParental", gate->transform(), {0, 0});
    auto* pt = panel->transform();
    Dibujo(s, "Velo", pt, "shape:square", {0, 0}, {17.8f, 10}, 0, Color::Hex(0x1d1040, 0.7f), "Popup")
        ->gameObject()->AddComponent<BoxCollider2D>(Vec2{17.8f, 10});
    Panel(s, "Fondo", pt, {0, 0}, {13, 9.4f}, 1, Paleta::PanelClaro, Paleta::PanelClaroAbajo, "Popup");
    Letrero(s, "Titulo", pt, "Solo para adultos", {0, 4.0f}, 0.7f, Paleta::Violeta, 2, "Popup");
    // This text and the three numbers below start empty and are handed to the manager, which has
    // to fill them each time the gate is used.
    manager->dynamicText = Letrero(s, "Objetivo", pt, "", {0, 3.25f}, 0.45f, Paleta::Lila, 2, "Popup", false);
    Letrero(s, "Instruccion", pt, "Pulsa los números en este orden:", {0, 2.5f}, 0.45f, Paleta::Violeta, 2, "Popup");
    for (int i = 0; i < 3; ++i) {
        auto* t = Letrero(s, "Numero" + std::to_string(i), pt, "", {-3.6f + float(i) * 3.6f, 1.55f}, 0.8f,
                          Paleta::Violeta, 3, "Popup", false);
        t->SetMaterial("Andika-Bold");
        manager->textToPress[size_t(i)] = t;
    }
    // Keys run from 1 to 9 because 0 and -1 are taken by the close and read buttons. Counting from
    // d - 1 gives the grid: key 6 has 5 % 3 = 2 and 5 / 3 = 1, so it stands at x 1.65, y -1.45.
    for (int d = 1; d <= 9; ++d) {
        Vec2 at{-1.65f + float((d - 1) % 3) * 1.65f, 0.15f - float((d - 1) / 3) * 1.6f};
        auto* b = Nodo(s, "BotonNumero" + std::to_string(d), pt, at);
        Dibujo(s, "Disco", b->transform(), "shape:circle", {0, 0}, {1.42f, 1.42f}, 3, Paleta::Lila, "Popup");
        Letrero(s, "Digito", b->transform(), std::to_string(d), {0, 0.03f}, 0.8f, Color::White(), 4, "Popup", false);
        b->AddComponent<CircleCollider2D>(0.71f);
        b->AddComponent<ParentalControlButton>(d)->parentalControl = manager;
    }
    auto* cerrar = BotonRedondo(s, "BotonCerrarControl", pt, {5.75f, 3.95f}, 0.7f, Paleta::Rojo, "emoji:✖️", 5, "Popup");
    // The value 0 stands for closing and the -1 below for reading the instructions aloud. They
    // share a component with the number keys, so the manager tells them apart by value.
    cerrar->AddComponent<ParentalControlButton>(0)->parentalControl = manager;
    auto* leer = BotonRedondo(s, "BotonLeerControl", pt, {-5.75f, 3.95f}, 0.7f, Paleta::Azul, "emoji:🔊", 5, "Popup");
    leer->AddComponent<ParentalControlButton>(-1)->parentalControl = manager;
    manager->Panel = panel;
}

// Builds the whole menu in one pass. The manager and camera come first because the builders write
// into them; the lookups by name and the lists for the camera come after the screens exist, and
// the manager is activated last.
void BuildMenu(Scene& s)
{
    auto* cam = MainCamera(s, Paleta::Crema);
    // The sky hangs from the camera, so it stays behind whatever screen is in view and fills the
    // gaps while the camera glides between them.
    auto* cielo = Sprite(s, "Cielo", "shape:square", {0, 0}, {17.8f, 10}, cam->transform(), -100, "Sky");
    cielo->gradient = true;
    cielo->color = Color::Hex(0x9ad8ff);
    cielo->color2 = Color::Hex(0xfff1d6);

    auto* managerGo = s.CreateObject("MenuManager");
    // Wired while switched off: the scripts wake once every field is set.
    managerGo->SetActive(false);
    auto* m = managerGo->AddComponent<MenuManager>();
    m->DireccionValorar = Enlaces::Valorar();
    Menu k{s, m, cam, {}};
    Titulo(k);
    Seleccion(k);
    Casa(k);
    Puerta(k);
    // Looks up the parents' screen by name, so it has to run after Seleccion has built the tabs.
    // The search includes inactive objects because a tab that is not chosen may be switched off.
    MenuProgress(s, cam, s.FindIncludingInactive("PantallaPadres"));
    DecorarMenu(s);
    managerGo->AddComponent<Animator>()->controller = ControladorMenu();
    auto* camara = cam->AddComponent<CamaraMenu>();
    // The list is complete only once Titulo, Seleccion and Casa have run; an idle animator added
    // to k after this line would not reach the camera.
    camara->Ambientales = k.ambientales;
    // The order follows the screens from left to right, so index 0 is the title, 1 the selection
    // and 2 the house. The names must equal those given to the root nodes above.
    for (auto* nombre : {"PantallaTitulo", "PantallaSeleccion", "PantallaCasa"})
        camara->Pantallas.push_back(s.Find(nombre));
    managerGo->SetActive(true);
}

} // namespace

void RegisterMenuScenes()
{
    // Stores the builder under the scene's name and builds nothing yet. This must run before the
    // menu is first requested from the SceneManager.
    SceneManager::Register(std::string(Escenas::Menu), BuildMenu);
}

} // namespace scenes
