// Abracadino — the "Caligrafia" scene: a copybook page where the chosen letter is traced stroke by
// stroke, with two picture cards beside it and the round marks above.
#include "scenes/CaligrafiaScene.h"

#include <algorithm>
#include <cmath>

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/StrokeData.h"
#include "didactic/card/BotonLeer.h"
#include "didactic/card/TarjetaIniciales.h"
#include "didactic/frame/BotonDidacticoAtras.h"
#include "didactic/frame/BotonLeerInstrucciones.h"
#include "didactic/frame/Manager.h"
#include "didactic/frame/MarcadorRondas.h"
#include "didactic/tracing/CaligrafiaManager.h"
#include "didactic/tracing/GuiaCaligrafia.h"
#include "didactic/tracing/LetraCaligrafia.h"
#include "didactic/tracing/TramoCaligrafia.h"
#include "engine/core/Log.h"
#include "engine/core/Unicode.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/SceneManager.h"
#include "scenes/SceneKit.h"

namespace scenes {

using namespace engine;

namespace {

// Builds the tracing page out of the fonts' stroke data and wires it to the components that run
// the exercise. FuenteDelEstilo picks the font data, and Tamano and Local turn its em coordinates
// into world units, so the ruling, the sample glyph and the touch points share one scale.
// BuildCaligrafia creates the lines, marks and cards hidden or empty and hands them to
// CaligrafiaManager by pointer. The letters are not handed over: each carries its own letter and
// style in LetraCaligrafia. The controller at the end turns the finish of an animation state into
// a call on the manager.
constexpr float SegundosSalida = 0.4f;
// Both durations serve twice in ControladorManagerDidactico, as the clip's length and as the time
// of its event, so the scene change comes exactly when the clip ends. Change them here and not in
// one of the two places.
constexpr float SegundosVictoria = 2.6f;

// The page: warm paper, blue ruling, a pink margin, as in a school copybook.
const Color Papel = Color::Hex(0xfdfaf1);
const Color PapelAbajo = Color::Hex(0xf5efdf);
const Color Renglon = Color::Hex(0x8fb0dd);
const Color RenglonSuave = Color::Hex(0xc3d3ec);
const Color Margen = Color::Hex(0xf2a0b4);
const Color Muestra = Color::Hex(0xd9dde8);      // the sample: light, so the guide and the ink stand out
const Color Guion = Color::Hex(0x6c4ea0);
const Color Lapiz = Color::Hex(0x4a4e69);       // the live line, pencil grey
const Color Tinta = Color::Hex(0x1f6fe0);       // the finished strokes, blue ink
const Color Flecha = Color::Hex(0xff7a1a);
const Color Inicio = Color::Hex(0x2bb673);
const Color Texto = Color::Hex(0x3d2c5e);

// The sample's em height, in world units: its laid-out box fills most of the page's height.
constexpr float AltoCaja = 8.4f;
// How many ink lines are made up front for the manager's LineasLetra. They start disabled.
constexpr int CapasTrazo = 10;

// Sorting orders with gaps on purpose: helpers use the base value plus a little. The playback
// pencil takes 29, just under the start ring at 30, and the ring's centre takes 31, just under the
// arrow at 32. Cards use 40 to 43.
enum Orden { OrdenRenglon = -50, OrdenMuestra = 0, OrdenGuion = 10, OrdenTinta = 20, OrdenLapiz = 25,
             OrdenReproduccion = 28, OrdenInicio = 30, OrdenFlecha = 32, OrdenTarjeta = 40 };

GameObject* Node(Scene& s, const std::string& name, Transform* parent, Vec2 at)
{
    auto* go = s.CreateObject(name, parent);
    go->transform()->SetLocalPosition({at.x, at.y, 0});
    return go;
}

// Tests the first UTF-8 byte: "Ж" starts with 0xD0 and passes, "ñ" starts with 0xC3 and does not.
// The cast matters because a signed char would make 0xD0 negative. Higher lead bytes pass too, so
// this separates Latin from Cyrillic, not Cyrillic from every other script.
bool EsCirilico(const std::string& letra) { return !letra.empty() && static_cast<unsigned char>(letra[0]) >= 0xd0; }

// Covers 1 to 9 only; "0" is not counted as a digit here.
bool EsDigito(const std::string& letra) { return letra.size() == 1 && letra[0] >= '1' && letra[0] <= '9'; }

// The font data a style is traced in, for the current language: its own face, or the print face.
const StrokeFont* FuenteDelEstilo(bool ligada)
{
    // The joined style needs both a face for the language and stroke data for that face. If either
    // is absent, the style falls through to the print data, so both styles can end up sharing one
    // font.
    if (ligada) {
        if (auto asset = LocalizationManager::ObtenerFuenteLigada())
            if (auto* f = StrokeData::Fuente(*asset))
                return f;
    }
    // This can still be null when the print data is not available, so callers test the result
    // before using it.
    return StrokeData::Fuente("Andika");
}

// World units per em. A font 1.4 em high gives 8.4 / 1.4 = 6. The floor of 0.5 avoids dividing by
// zero and caps the scale at 16.8.
float Tamano(const StrokeFont& f) { return AltoCaja / std::max(f.height, 0.5f); }

// Moves a stroke point so that the letter's centre becomes the origin, then scales it. At 6 units
// per em, a point 0.1 em right of the centre lands at x = 0.6. The sample text sits at that same
// origin with the same size, which is what keeps points and glyph together.
Vec2 Local(const StrokeFont& f, const StrokeLetter& l, StrokePoint q)
{
    StrokePoint c = f.CentreOf(l);
    float s = Tamano(f);
    return {s * (q.x - c.x), s * (q.y - c.y)};
}

// The highest (or lowest) ink of a letter above the baseline, em; fallback when the font lacks it.
float Altura(const StrokeFont& f, const char* letra, bool arriba, float fallback)
{
    auto* l = f.Find(letra);
    if (!l)
        return fallback;
    // The seed lies far outside any glyph, so the first point read replaces it.
    float v = arriba ? -1e9f : 1e9f;
    for (auto& stroke : l->strokes)
        for (auto& p : stroke)
            v = arriba ? std::max(v, p.y) : std::min(v, p.y);
    return v;
}

void Traceable(Scene& s, Transform* parent, const std::string& letra, bool ligada, const StrokeFont& f,
               const StrokeLetter& l)
{
    auto* root = Node(s, std::string("Letra_") + letra + (ligada ? "_ligada" : "_imprenta"), parent, {0, 0});
    // All letters wait at the same rest position. The place on the page where a letter is traced
    // goes to the manager separately, as PosicionLetra.
    root->transform()->SetLocalPosition(LetraCaligrafia::PosReposo);
    auto* letraScript = root->AddComponent<LetraCaligrafia>();
    letraScript->Letra = letra;
    letraScript->Ligada = ligada;
    // Thin faces get a little more ink, so the finished letter reads as clearly as a print one.
    letraScript->GrosorLineas = std::clamp(f.strokeWidth / 0.092f, 0.7f, 1.3f);
    // The font size must be the Tamano that Local uses, or the touch points would drift away from
    // the glyph they belong to.
    auto* muestra = Text(s, "Muestra", letra, {0, 0}, Tamano(f), Muestra, root->transform(), OrdenMuestra);
    muestra->SetFont(f.font);
    muestra->SetMaterial(f.font);
    // Drawn only once the letter is played: a page of samples below the view would be rasterised for nothing.
    muestra->SetEnabled(false);
    // The touch radius grows with the letter but never drops below 0.42, so small faces stay
    // traceable with a finger. At 6 units per em it is 0.45; below 5.6 the floor takes over.
    const float radio = std::max(0.42f, Tamano(f) * 0.075f);
    int n = 0;
    // Strokes and points become children in the order of the font data, numbered from 0: Tramo0
    // with Punto0, Punto1 and so on, then Tramo1, whose points start again at Punto0.
    for (auto& stroke : l.strokes) {
        auto* tramo = Node(s, "Tramo" + std::to_string(n++), root->transform(), {0, 0});
        tramo->AddComponent<TramoCaligrafia>();
        int k = 0;
        for (auto& q : stroke) {
            auto* punto = Node(s, "Punto" + std::to_string(k++), tramo->transform(), Local(f, l, q));
            // The points have a layer of their own so they can be searched for apart from buttons
            // and cards, and they are triggers so that they detect touches without pushing
            // anything.
            punto->SetLayer(TramoCaligrafia::CapaLetras);
            punto->AddComponent<CircleCollider2D>(radio)->isTrigger = true;
        }
    }
}

// Every letter of the language's alphabet, both cases and both styles, and the digits once.
void Letras(Scene& s)
{
    auto* letras = Node(s, "Letras", nullptr, {0, 0});
    const bool ruso = LocalizationManager::Language() == "ru";
    const bool ligadaGuardada = DatosJuego::LetraLigada();
    // Both styles are built whatever the saved one is. When they share the print font, their
    // letters still differ by the Ligada flag and by the object's name.
    for (bool ligada : {false, true}) {
        const StrokeFont* f = FuenteDelEstilo(ligada);
        if (!f)
            continue;
        for (auto& [letra, datos] : f->letters) {
            // Digits are tested before the alphabet, because they are not Cyrillic and the next
            // test would drop them in Russian. They are built only in the pass of the saved style:
            // with print saved, "3" is made in the first pass and skipped in the second.
            if (EsDigito(letra)) {
                if (ligada != ligadaGuardada)
                    continue;
            } else if (EsCirilico(letra) != ruso) {
                continue;
            }
            Traceable(s, letras->transform(), letra, ligada, *f, datos);
        }
    }
}

// The copybook's ruling for the saved style: descender, baseline, x-height and capital lines, and
// the margin.
void Renglones(Scene& s, Vec2 centro)
{
    // Without font data the page is left with neither ruling nor margin.
    const StrokeFont* f = FuenteDelEstilo(DatosJuego::LetraLigada());
    if (!f)
        return;
    // The Russian keys in the table below look like Latin letters but are different characters,
    // and a font's letters are looked up by exact key. Retyping them on a Latin keyboard would
    // quietly change which letter is measured.
    const bool ruso = LocalizationManager::Language() == "ru";
    float size = Tamano(*f);
    // The middle of the em box, measured from the baseline. With ascent 1.0 and height 1.4 it is
    // 0.3 em, so at 6 units per em the baseline falls 1.8 below the centre.
    float centreY = f->ascent - f->height / 2;
    auto y = [&](float em) { return centro.y + size * (em - centreY); };
    const float mitad = 5.2f;
    struct Linea {
        const char* name;
        float em;
        Color color;
        float width;
        bool dashed;
    } lineas[] = {
        {"RenglonBase", 0, Renglon, 0.06f, false},
        {"RenglonMedio", Altura(*f, ruso ? "х" : "x", true, 0.48f), RenglonSuave, 0.045f, true},
        {"RenglonAlto", Altura(*f, ruso ? "Н" : "H", true, 0.7f), RenglonSuave, 0.04f, false},
        {"RenglonBajo", Altura(*f, ruso ? "р" : "p", false, -0.22f), RenglonSuave, 0.04f, false},
    };
    for (auto& l : lineas) {
        auto* go = s.CreateObject(l.name);
        auto* r = go->AddComponent<LineRenderer>();
        r->useWorldSpace = true;
        r->points = {{centro.x - mitad, y(l.em)}, {centro.x + mitad, y(l.em)}};
        r->color = l.color;
        r->width = l.width;
        r->sortingOrder = OrdenRenglon;
        // Only the line component is switched off. Its object stays active because it is the
        // parent of the bars.
        if (l.dashed) {
            // Short bars, as a copybook's middle line.
            r->SetEnabled(false);
            // Bars 0.26 long every 0.45 leave gaps of 0.19. The 0.13 shift is half a bar, so the
            // first one starts exactly at the left end of the ruling.
            for (float x = centro.x - mitad; x < centro.x + mitad; x += 0.45f)
                Sprite(s, "Raya", "shape:square", {x + 0.13f, y(l.em)}, {0.26f, l.width}, go->transform(), OrdenRenglon)
                    ->color = l.color;
        }
    }
    auto* margen = s.CreateObject("Margen")->AddComponent<LineRenderer>();
    margen->useWorldSpace = true;
    // The margin stays on the left of the ruling for both hands: x is -7.5 with the letter at -2,
    // and -3.5 with it at 2.
    margen->points = {{centro.x - mitad - 0.3f, 5.2f}, {centro.x - mitad - 0.3f, -5.2f}};
    margen->color = Margen;
    margen->width = 0.05f;
    margen->sortingOrder = OrdenRenglon;
}

// The parameter `fuera` is 1 or -1, the side on which the loudspeaker sits. The word's renderer
// comes back through `palabra`, because the manager needs the same object the card holds.
TarjetaIniciales* Tarjeta(Scene& s, const std::string& name, Vec2 at, float fuera, TextRenderer*& palabra)
{
    auto* root = Node(s, name, nullptr, at);
    auto* tarjeta = root->AddComponent<TarjetaIniciales>();
    auto* sombra = Sprite(s, "Sombra", "shape:rounded", {0.08f, -0.1f}, {3.3f, 3.9f}, root->transform(), OrdenTarjeta);
    sombra->color = Color::Hex(0x3d2c5e, 0.18f);
    sombra->sliceBorderPx = 48;
    sombra->sliceUnits = 0.35f;
    auto* panel = Sprite(s, "Panel", "shape:rounded", {0, 0}, {3.3f, 3.9f}, root->transform(), OrdenTarjeta + 1);
    panel->sliceBorderPx = 48;
    panel->sliceUnits = 0.35f;
    tarjeta->Muestra = Sprite(s, "Imagen", "emoji:🍅", {0, 0.45f}, {2.1f, 2.1f}, root->transform(), OrdenTarjeta + 2);
    palabra = Text(s, "NombreMuestra", "", {0, -1.3f}, 0.72f, Texto, root->transform(), OrdenTarjeta + 2);
    tarjeta->NombreMuestra = palabra;
    palabra->SetEnabled(false);
    // Beside the card on its outer side, clear of the picture and the word.
    auto* leer = Sprite(s, "BotonLeer", "emoji:🔊", {2.2f * fuera, 1.35f}, {0.7f, 0.7f}, root->transform(), OrdenTarjeta + 3);
    // The touch circle is almost twice the radius of the icon, which is only 0.7 wide, so a small
    // finger can hit it.
    leer->gameObject()->AddComponent<CircleCollider2D>(0.67f);
    leer->gameObject()->AddComponent<BotonLeer>();
    return tarjeta;
}

void BuildCaligrafia(Scene& s)
{
    MainCamera(s, Papel);
    Sky(s, Papel, PapelAbajo);
    const bool zurdo = DatosJuego::ManoIzquierda();
    // A right hand rests over the cards on the right while it writes; a left hand, mirrored.
    const float lado = zurdo ? -1.0f : 1.0f;
    // For a right hand the letter is at x = -2 and the cards at 5.35; for a left hand they are at
    // 2 and -5.35. The ruling, the title and the manager all take the letter's place from here.
    const Vec2 letra{-2 * lado, -0.25f};
    const float xTarjetas = 5.35f * lado;

    Renglones(s, letra);

    auto* managerGo = s.CreateObject("CaligrafiaManager");
    managerGo->AddComponent<Animator>()->controller = ControladorManagerDidactico();
    auto* manager = managerGo->AddComponent<CaligrafiaManager>();
    manager->NombreAnalitica = "Caligrafia";
    // One name serves as both font and material, with the print face as the fallback, as in
    // FuenteDelEstilo.
    manager->FuenteLigada = manager->MaterialFuenteLigada = LocalizationManager::ObtenerFuenteLigada().value_or("Andika");
    manager->ManoIzquierda = zurdo;
    manager->PosicionLetra = {letra.x, letra.y, 0};

    auto* titulo = Text(s, "Titulo", "", {letra.x, 4.35f}, 0.62f, Texto, nullptr, OrdenTarjeta);
    manager->tituloText = titulo;

    // The lines, under the arrow and the start point.
    for (int i = 0; i < CapasTrazo; ++i) {
        auto* l = s.CreateObject("LineaLetra" + std::to_string(i))->AddComponent<LineRenderer>();
        l->useWorldSpace = true;
        l->color = Tinta;
        l->sortingOrder = OrdenTinta;
        l->SetEnabled(false);
        manager->LineasLetra.push_back(l);
    }
    auto* dibujo = s.CreateObject("LineaDibujo")->AddComponent<LineRenderer>();
    dibujo->useWorldSpace = true;
    dibujo->color = Lapiz;
    dibujo->sortingOrder = OrdenLapiz;
    dibujo->SetEnabled(false);
    manager->LineaDibujo = dibujo;
    const StrokeFont* f = FuenteDelEstilo(DatosJuego::LetraLigada());
    // The ink a little thinner than the sample's, so the letter shows round it as a copybook's model does.
    const float tinta = f ? std::max(0.24f, f->strokeWidth * Tamano(*f) * 0.62f) : 0.3f;
    // With a stroke of 0.092 em at 6 units per em the ink is 0.092 * 6 * 0.62, about 0.34, and the
    // live line about 0.26. The ink is never thinner than 0.24, and is 0.3 when there is no font
    // data.
    manager->AnchoLineasLetra = tinta;
    manager->AnchoLineaDibujo = tinta * 0.75f;

    auto* guiaGo = s.CreateObject("Guia");
    auto* guia = guiaGo->AddComponent<GuiaCaligrafia>();
    // The guide makes its dashes through this function, so their look stays here. The scene
    // arrives as a parameter and nothing is captured, so the stored function keeps no reference to
    // this build. Each dash is returned disabled.
    guia->Guion = [](Scene& scene, Transform* parent) {
        auto* dash = scene.CreateObject("Guion", parent);
        auto* r = dash->AddComponent<SpriteRenderer>("shape:rounded", Vec2{0.24f, 0.11f});
        r->color = Guion;
        r->sortingOrder = OrdenGuion;
        r->SetEnabled(false);
        return dash;
    };
    auto* reproduccion = s.CreateObject("LineaReproduccion")->AddComponent<LineRenderer>();
    reproduccion->color = Flecha.WithAlpha(0.55f);
    reproduccion->width = tinta * 0.7f;
    reproduccion->sortingOrder = OrdenReproduccion;
    reproduccion->SetEnabled(false);
    guia->LineaReproduccion = reproduccion;
    auto* lapiz = Sprite(s, "PuntoReproduccion", "emoji:✏️", {0, 0}, {0.9f, 0.9f}, nullptr, OrdenReproduccion + 1);
    lapiz->pivot = {0.1f, 0.1f}; // the pencil's tip
    lapiz->gameObject()->SetActive(false);
    guia->PuntoReproduccion = lapiz->gameObject();
    manager->Guia = guia;

    auto* flecha = Sprite(s, "FlechaInicio", "shape:arrow", {0, 0}, {0.8f, 0.8f}, nullptr, OrdenFlecha);
    flecha->color = Flecha;
    flecha->gameObject()->SetActive(false);
    manager->FlechaInicio = flecha->gameObject();
    auto* inicio = Sprite(s, "PuntoInicio", "shape:ring", {0, 0}, {0.95f, 0.95f}, nullptr, OrdenInicio);
    inicio->color = Inicio;
    Sprite(s, "Centro", "shape:circle", {0, 0}, {0.42f, 0.42f}, inicio->transform(), OrdenInicio + 1)->color = Inicio;
    // The whole object goes off, not just the ring's renderer, so that its centre, a child, is
    // hidden with it.
    inicio->gameObject()->SetActive(false);
    manager->PuntoInicio = inicio->gameObject();

    TextRenderer* palabra1 = nullptr;
    TextRenderer* palabra2 = nullptr;
    manager->Tarjetas.push_back(Tarjeta(s, "Tarjeta1", {xTarjetas, 1.75f}, lado, palabra1));
    manager->Tarjetas.push_back(Tarjeta(s, "Tarjeta2", {xTarjetas, -2.55f}, lado, palabra2));
    // Tarjeta has filled both pointers by now; these lines must stay after the two calls above.
    manager->nombreMuestra1 = palabra1;
    manager->nombreMuestra2 = palabra2;

    auto* fx = s.CreateObject("AciertoFX");
    fx->transform()->SetLocalPosition({0, 0, 0});
    manager->AciertoFX = fx->AddComponent<ParticleSystem>(ParticlePresets::Sparkles());

    // The round marks; the back and instruction buttons, top left.
    auto* marcador = s.CreateObject("MarcadorRondas")->AddComponent<MarcadorRondas>();
    for (int i = 0; i < MarcadorRondas::MarcasVisibles; ++i) {
        // Top right; for a left hand, beside the buttons, clear of the mirrored title.
        const float x0 = zurdo ? -4.85f : 3.9f;
        auto* marca = Sprite(s, "Marca" + std::to_string(i), "shape:star", {x0 + 1.0f * float(i), 4.3f},
                             {0.8f, 0.8f}, marcador->transform(), OrdenTarjeta);
        // A slightly larger star one order below shows round the mark as its outline.
        Sprite(s, "Borde", "shape:star", {0, 0}, {0.92f, 0.92f}, marca->transform(), OrdenTarjeta - 1)->color =
            Color::Hex(0x3d2c5e, 0.55f);
        marcador->Indicadores.push_back(marca);
    }
    auto* atras = Sprite(s, "BotonAtras", "shape:circle", {-7.9f, 4.25f}, {1.2f, 1.2f}, nullptr, OrdenTarjeta);
    atras->color = Color::Hex(0x8e5cd9);
    auto* icono = Sprite(s, "Icono", "shape:arrow", {0, 0}, {0.75f, 0.75f}, atras->transform(), OrdenTarjeta + 1);
    icono->gameObject()->transform()->SetLocalEulerAngles({0, 0, 180});
    atras->gameObject()->AddComponent<CircleCollider2D>(0.67f);
    atras->gameObject()->AddComponent<BotonDidacticoAtras>();
    auto* instrucciones = Sprite(s, "BotonLeerInstrucciones", "emoji:🔊", {-6.5f, 4.25f}, {0.95f, 0.95f}, nullptr,
                                 OrdenTarjeta);
    instrucciones->gameObject()->AddComponent<CircleCollider2D>(0.67f);
    instrucciones->gameObject()->AddComponent<BotonLeerInstrucciones>();

    Letras(s);
}

} // namespace

// The victory state has no transition leading to it, so it has to be played by name.
std::shared_ptr<const AnimatorController> ControladorManagerDidactico()
{
    auto c = std::make_shared<AnimatorController>();
    // The resting state loops and has no events, so nothing happens until a state change is asked
    // for.
    AnimState juego{"Juego", {"Juego", 1, true, {}, {}}, 1};
    AnimState salida{"Salida", {"Salida", SegundosSalida, false, {}, {{SegundosSalida, LlamadasManager::CargarMenu, "", 0, 0}}}, 1};
    AnimState victoria{AnimManager::PuzzleConseguido,
                       {AnimManager::PuzzleConseguido, SegundosVictoria, false, {}, {{SegundosVictoria, LlamadasManager::CargarGameplay, "", 0, 0}}},
                       1};
    c->states = {juego, salida, victoria};
    c->defaultState = "Juego";
    c->parameters[AnimManager::Back] = AnimParamType::Trigger;
    // The empty source name stands for any state, the victory included, so going back works during
    // the celebration as well.
    c->transitions.push_back({"", "Salida", {{AnimManager::Back, ConditionMode::If, 0}}, false, 1});
    return c;
}

// Only stores the builder under the scene's name, so it has to run before that scene is loaded.
void RegisterCaligrafiaScene() { SceneManager::Register(std::string(Escenas::Caligrafia), BuildCaligrafia); }

} // namespace scenes
