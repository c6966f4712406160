// Abracadino — the intro cinematic, "Cinematica": six pictures of the story's opening drawn from
// emoji and shapes, the sentence of each under it, the skip button and a dot per picture.
#include "scenes/CinematicaScene.h"

#include <cmath>

#include "core/CinematicaManager.h"
#include "core/GameManager.h"
#include "core/Localizator.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "scenes/SceneKit.h"
#include "scenes/TransformacionFiguras.h"
#include "ui/CanvasGroup.h"
#include "ui/Fundido.h"

namespace scenes {

using namespace engine;

namespace {

// A gentle bob and sway, so a picture is never quite still.
class Flotar : public Component {
public:
    // The amplitude is in world units, the period in seconds and the turn in degrees. The phase is
    // a fraction of a cycle: 0.25 starts a quarter of the way through.
    float Amplitud = 0.12f, Periodo = 2.4f, Fase = 0, Giro = 0;
    // The resting pose is read once, at start. Update then writes absolute values from it, so
    // moving or turning the object afterwards has no lasting effect; place it before it starts, or
    // move its parent.
    void Start() override { _base = transform()->localPosition(); _giro = transform()->localEulerAngles(); }
    void Update() override
    {
        _t += Time::deltaTime();
        // With the default period of 2.4 s and no phase, 0.6 s gives a quarter turn, where the
        // sine is 1 and the object is at its full 0.12 above rest.
        float w = 2 * Pi * (_t / Periodo + Fase);
        transform()->SetLocalPosition({_base.x, _base.y + Amplitud * std::sin(w), _base.z});
        // The sway runs at half the speed of the bob, so the two do not repeat together. With no
        // turn set, the rotation is left alone.
        if (Giro != 0)
            transform()->SetLocalEulerAngles({_giro.x, _giro.y, _giro.z + Giro * std::sin(w * 0.5f)});
    }
    const char* TypeName() const override { return "Flotar"; }

private:
    Vec3 _base, _giro;
    float _t = 0;
};

// A picture slowly comes closer while it is shown.
class Acercar : public Component {
public:
    // Growth per second: after 5 seconds the scale is 1.06.
    float Velocidad = 0.012f;
    // Pictures are shown by switching their object on, so each showing starts again from full
    // view.
    void OnEnable() override { _t = 0; }
    void Update() override
    {
        _t += Time::deltaTime();
        float k = 1 + Velocidad * _t;
        // The scale is overwritten every frame, so a picture cannot carry one of its own. Its root
        // is at the scene's origin, so it grows from there.
        transform()->SetLocalScale({k, k, 1});
    }
    const char* TypeName() const override { return "Acercar"; }

private:
    float _t = 0;
};

// Shrinks a label until it fits its button, whatever the language makes of it.
class AjustarAncho : public Component {
public:
    float Maximo = 2.5f;
    // Runs after the frame's updates, so a text changed in one of them is measured before it is
    // drawn.
    void LateUpdate() override
    {
        auto* t = gameObject()->GetComponent<TextRenderer>();
        // Measuring happens only when the text has changed. An empty label counts as already seen,
        // so the base size is taken from the first real text.
        if (!t || t->text() == _visto)
            return;
        // Zero means that the original size has not been noted yet. Every new text starts from
        // that size, so a short word after a long one grows back.
        if (_base == 0)
            _base = t->fontSize;
        _visto = t->text();
        t->fontSize = _base;
        // Each step takes 8% off. A label 3.2 wide with a limit of 2.75 needs two steps: 2.94,
        // then 2.71. After eight steps the size is about half the original and shrinking stops
        // there, even if the text is still too wide.
        for (int i = 0; i < 8 && t->PreferredSize().x > Maximo; ++i)
            t->fontSize *= 0.92f;
    }
    const char* TypeName() const override { return "AjustarAncho"; }

private:
    std::string _visto;
    float _base = 0;
};

SpriteRenderer* Emoji(Scene& s, Transform* parent, const std::string& name, const char* emoji, Vec2 at, float tam,
                      int order, float giro = 0)
{
    auto* r = Sprite(s, name, std::string("emoji:") + emoji, at, {tam, tam}, parent, order);
    r->gameObject()->transform()->SetLocalEulerAngles({0, 0, giro});
    return r;
}

SpriteRenderer* Forma(Scene& s, Transform* parent, const std::string& name, const char* forma, Vec2 at, Vec2 tam,
                      Color color, int order)
{
    auto* r = Sprite(s, name, std::string("shape:") + forma, at, tam, parent, order);
    r->color = color;
    return r;
}

// Call it at any point of the build: the component reads position and rotation only when it
// starts, so values set after this call still count as the resting pose.
void Flota(GameObject* go, float amplitud, float periodo, float fase, float giro = 0)
{
    auto* f = go->AddComponent<Flotar>();
    f->Amplitud = amplitud;
    f->Periodo = periodo;
    f->Fase = fase;
    f->Giro = giro;
}

// The alphabet of the interface: the letters a picture shows floating about.
std::vector<std::string> Letras()
{
    // The pictures take letters by fixed position, up to the sixth, so both lists need at least
    // six entries.
    if (GameManager::IsRussian())
        return {"А", "Б", "В", "Г", "Д", "Е", "Ж", "З"};
    return {"A", "b", "C", "d", "E", "f", "G", "h"};
}

const char* ColoresLetra[] = {"#e63946", "#f4a261", "#2a9d8f", "#3a86ff", "#8338ec", "#ff006e", "#06a77d", "#fb5607"};

TextRenderer* Letra(Scene& s, Transform* parent, const std::string& letra, int i, Vec2 at, float tam, int order,
                    float giro = 0)
{
    auto* t = Text(s, "Letra" + std::to_string(i), letra, at, tam, Color::Hex(0xffffff), parent, order);
    // The "+ 1" skips the "#", which is not a hexadecimal digit: "#e63946" is read as 0xe63946.
    // The remainder lets the index run past the eight colours; it must not be negative.
    t->color = Color::Hex(uint32_t(std::stoul(ColoresLetra[i % 8] + 1, nullptr, 16)));
    t->SetFont("Andika-Bold");
    t->SetMaterial("Andika-Bold Outline");
    t->gameObject()->transform()->SetLocalEulerAngles({0, 0, giro});
    return t;
}

// A picture's own sky, filling the view (the pictures sit inside a group that fades).
void Fondo(Scene& s, Transform* cuadro, Color arriba, Color abajo, int order = -20)
{
    // The sky is a child of the picture, so it fades and zooms with it. The zoom only grows from
    // 1, so its edges never come inward.
    auto* r = Sprite(s, "Fondo", "shape:square", {0, 0}, {18.6f, 10.6f}, cuadro, order);
    r->gradient = true;
    r->color = arriba;
    r->color2 = abajo;
}

// A hill is the top of a wide ellipse whose centre lies well below the picture. In the first
// picture, a centre at -6.3 and a height of 7 put the crest at -2.8.
void Colina(Scene& s, Transform* cuadro, Color color, Vec2 at, Vec2 tam, int order = -15)
{
    auto* r = Forma(s, cuadro, "Colina", "circle", at, tam, color, order);
    r->gradient = true;
    r->color2 = Color::Lerp(color, Color::Black(), 0.15f);
}

// The narrator fades a picture through its CanvasGroup, so everything in a picture must be created
// under this object.
GameObject* NuevoCuadro(Scene& s, int n)
{
    auto* go = s.CreateObject("Cuadro" + std::to_string(n));
    go->AddComponent<CanvasGroup>();
    go->AddComponent<Acercar>();
    return go;
}

// 1. Six good witches who made magic with letters.
void Cuadro1(Scene& s, Transform* c)
{
    Fondo(s, c, Color::Hex(0x9fdcff), Color::Hex(0xfff3d6));
    auto* sol = Forma(s, c, "Sol", "softdot", {5.6f, 3.0f}, {5, 5}, Color::Hex(0xfff2a8, 0.8f), -14);
    (void)sol;
    Emoji(s, c, "Nube1", "☁️", {-5.5f, 3.3f}, 1.8f, -13);
    Emoji(s, c, "Nube2", "☁️", {2.2f, 3.9f}, 1.3f, -13);
    Colina(s, c, Color::Hex(0x9ddc8a), {-4, -6.3f}, {18, 7});
    Colina(s, c, Color::Hex(0x7fcf72), {5, -6.8f}, {20, 7}, -14);
    auto letras = Letras();
    for (int n = 1; n <= 6; ++n) {
        // Six places 2.45 apart, from -6.1 to 6.15, practically centred on the view.
        float x = -6.1f + float(n - 1) * 2.45f;
        auto fig = DibujarBruja(s, "Bruja" + std::to_string(n), c, n, {x, -1.05f}, 2.7f, 2, 99);
        // Phases a little apart keep the witches from bobbing in step. The letters below get a
        // different spacing and period for the same reason.
        Flota(fig.cuerpoObjeto, 0.08f, 2.2f, float(n) * 0.17f, 2);
        auto* l = Letra(s, c, letras[size_t(n - 1)], n - 1, {x + 0.2f, 1.75f + 0.35f * float(n % 2)}, 1.0f, 8,
                        float((n % 3) - 1) * 12);
        Flota(l->gameObject(), 0.18f, 1.8f, float(n) * 0.29f, 8);
        Emoji(s, c, "Chispa" + std::to_string(n), "✨", {x + 0.85f, 2.5f - 0.3f * float(n % 2)}, 0.55f, 9);
    }
}

// 2. A bad spell took their letters and locked them in jail.
void Cuadro2(Scene& s, Transform* c)
{
    Fondo(s, c, Color::Hex(0x3b2a63), Color::Hex(0x8a6fb3));
    Colina(s, c, Color::Hex(0x5d4b86), {0, -6.6f}, {24, 7});
    auto* nube = Emoji(s, c, "Tormenta", "🌩️", {-3.6f, 2.4f}, 3.2f, 4);
    Flota(nube->gameObject(), 0.12f, 3, 0, 3);
    auto* remolino = Emoji(s, c, "Remolino", "🌀", {-3.4f, -0.4f}, 2.6f, 3);
    Flota(remolino->gameObject(), 0.1f, 1.5f, 0.2f, 25);
    auto letras = Letras();
    // The letters whirl away into the spell.
    for (int i = 0; i < 6; ++i) {
        // Steps of 1.05 radians are about 60 degrees, so six letters go once round the whirlwind,
        // whose centre they share. The radius grows from 1.4 to 3.15 while the letters shrink from
        // 0.85 to 0.55, which makes a spiral; the 0.7 flattens it.
        float a = float(i) * 1.05f;
        float r = 1.4f + 0.35f * float(i);
        auto* l = Letra(s, c, letras[size_t(i)], i, {-3.4f + std::cos(a) * r, -0.4f + std::sin(a) * r * 0.7f},
                        0.85f - 0.06f * float(i), 6, float(i) * 40);
        Flota(l->gameObject(), 0.15f, 1.3f, float(i) * 0.21f, 30);
    }
    // The witches behind bars.
    for (int n = 1; n <= 3; ++n)
        DibujarBruja(s, "Presa" + std::to_string(n), c, n, {2.2f + float(n - 1) * 1.9f, -0.9f}, 2.4f, 2, 1);
    // The cell is centred on the middle one of the three witches, at x = 4.1, and its bars are
    // drawn over them.
    DibujarCarcel(s, "Carcel", c, {4.1f, -0.8f}, {6.2f, 3.4f}, 6, Color::Hex(0x4a3470), 8);
    Emoji(s, c, "Guardian", "👹", {7.7f, -1.6f}, 1.6f, 9);
}

// 3. Without letters, the witches cannot make the magic to get out.
void Cuadro3(Scene& s, Transform* c)
{
    Fondo(s, c, Color::Hex(0x6b6a8f), Color::Hex(0xb9b4cf));
    Colina(s, c, Color::Hex(0x8d8aa8), {0, -6.5f}, {24, 7});
    // The other three witches, numbers 4 to 6, at -2.6, 0 and 2.6; together with those of the
    // second picture all six have been seen in jail.
    for (int n = 4; n <= 6; ++n)
        DibujarBruja(s, "Presa" + std::to_string(n), c, n, {-2.6f + float(n - 4) * 2.6f, -0.7f}, 3.2f, 2, 1);
    DibujarCarcel(s, "Carcel", c, {0, -0.6f}, {8.4f, 4.4f}, 8, Color::Hex(0x5b4a7a), 8);
    auto* varita = Emoji(s, c, "VaritaApagada", "🪄", {5.7f, -2.3f}, 1.4f, 9, 60);
    varita->color = Color{0.6f, 0.6f, 0.7f, 1};
    Emoji(s, c, "Humo", "💨", {6.6f, -1.7f}, 0.9f, 9);
    auto* duda = Emoji(s, c, "Duda", "❓", {-6.4f, 2.2f}, 1.4f, 9);
    Flota(duda->gameObject(), 0.2f, 1.6f, 0, 10);
    auto* lagrima = Emoji(s, c, "Lagrima", "💧", {-2.0f, 1.7f}, 0.6f, 9);
    Flota(lagrima->gameObject(), 0.12f, 1.2f, 0.3f);
    Emoji(s, c, "Candado", "🔒", {6.4f, 2.3f}, 1.5f, 9, -10);
}

// 4. But a little dinosaur wants to help them!
void Cuadro4(Scene& s, Transform* c)
{
    Fondo(s, c, Color::Hex(0x8fd3ff), Color::Hex(0xfff1c9));
    Forma(s, c, "Sol", "softdot", {-5.4f, 2.8f}, {6, 6}, Color::Hex(0xfff0a0, 0.85f), -14);
    Emoji(s, c, "Nube", "☁️", {4.8f, 3.6f}, 1.6f, -13);
    // The distant hill takes -16 so that the near one, at the default -15, covers it.
    Colina(s, c, Color::Hex(0xb8e2a0), {5, -5.2f}, {14, 5}, -16);
    Colina(s, c, Color::Hex(0x86d27a), {-2, -6.4f}, {22, 7});
    // Far away on a hill, the jail.
    auto* lejos = DibujarCarcel(s, "CarcelLejos", c, {5.2f, -1.4f}, {1.8f, 1.1f}, 4, Color::Hex(0x6b4fa0), -12).raiz;
    (void)lejos;
    auto* dino = DibujarDino(s, "Dino", c, {-1.6f, -0.8f}, 4.6f, 4);
    Flota(dino, 0.15f, 1.4f, 0, 3);
    auto* grito = Emoji(s, c, "Exclamacion", "❗", {0.6f, 2.5f}, 1.3f, 6, 12);
    Flota(grito->gameObject(), 0.2f, 1.0f, 0.3f);
    Emoji(s, c, "Corazon1", "💖", {-4.3f, 1.4f}, 0.9f, 6, -10);
    Emoji(s, c, "Corazon2", "💕", {1.7f, 0.9f}, 0.8f, 6, 10);
    Emoji(s, c, "Chispa", "✨", {-3.9f, -1.8f}, 0.8f, 6);
}

// 5. Fly with him and catch the letters for the witches.
void Cuadro5(Scene& s, Transform* c)
{
    Fondo(s, c, Color::Hex(0x6ec3ff), Color::Hex(0xd9f1ff));
    for (int i = 0; i < 4; ++i)
        Emoji(s, c, "Nube" + std::to_string(i), "☁️", {-6.5f + float(i) * 4.4f, (i % 2 ? 2.6f : -1.9f)},
              1.4f + 0.3f * float(i % 2), -13);
    // The sparkly trail behind the flying dinosaur.
    for (int i = 0; i < 5; ++i)
        Emoji(s, c, "Estela" + std::to_string(i), i % 2 ? "✨" : "⭐", {-7.4f + float(i) * 0.9f, -1.7f + float(i) * 0.42f},
              0.45f + 0.08f * float(i), 2);
    auto* dino = DibujarDino(s, "Dino", c, {-2.2f, 0.4f}, 3.6f, 4);
    // The sway is added to this tilt, so the dinosaur rocks between 8 and 16 degrees.
    dino->transform()->SetLocalEulerAngles({0, 0, 12});
    Flota(dino, 0.35f, 1.8f, 0, 4);
    auto letras = Letras();
    for (int i = 0; i < 4; ++i) {
        // Bubbles alternate between y = 1.6 and y = -0.3, from x = 1.8 to 6.9.
        Vec2 at{1.8f + float(i) * 1.7f, 1.6f - float(i % 2) * 1.9f};
        auto* burbuja = Forma(s, c, "Burbuja" + std::to_string(i), "circle", at, {1.45f, 1.45f},
                              Color::Hex(0xffffff, 0.75f), 5);
        Flota(burbuja->gameObject(), 0.25f, 1.6f, float(i) * 0.25f);
        // The letter is a child of its bubble and moves with it, so it needs no float of its own.
        auto* l = Letra(s, burbuja->transform(), letras[size_t(i)], i, {0, 0.02f}, 0.95f, 6);
        (void)l;
    }
    Emoji(s, c, "Estrella", "⭐", {7.3f, 3.2f}, 0.9f, 5);
}

// 6. With every letter their magic comes back. Let's set them free!
void Cuadro6(Scene& s, Transform* c)
{
    Fondo(s, c, Color::Hex(0xffd6ec), Color::Hex(0xfff6da));
    // A rainbow of rings, its feet behind the hill.
    const uint32_t arco[] = {0xff8a8a, 0xffc37a, 0xffe57f, 0x9fe29a, 0x8cc8ff, 0xb9a2ff};
    for (int i = 0; i < 6; ++i) {
        // Each ring is 1.1 smaller than the one before, from 15 down to 9.5, so the colours lie
        // side by side as bands.
        float d = 15.0f - float(i) * 1.1f;
        Forma(s, c, "Arco" + std::to_string(i), "ring", {0, -3.2f}, {d, d}, Color::Hex(arco[i], 0.9f), -18 + i);
    }
    Colina(s, c, Color::Hex(0xa8e39a), {0, -6.3f}, {24, 7});
    auto fig = DibujarBruja(s, "Bruja", c, 3, {2.4f, -0.6f}, 3.6f, 3, 4);
    Flota(fig.cuerpoObjeto, 0.1f, 2.0f, 0, 3);
    // Bars of her jail flying off.
    for (int i = 0; i < 3; ++i) {
        auto* b = PanelSuave(s, "Barrote" + std::to_string(i), c, {5.1f + float(i) * 0.9f, 1.6f + float(i) * 0.7f},
                             {0.3f, 2.6f}, 6, Color::Hex(0xc9c3dd), Color::Hex(0x7d7596));
        // The bars lean more and more, by 30, 55 and 80 degrees, and each one rocks about its own
        // lean.
        b->gameObject()->transform()->SetLocalEulerAngles({0, 0, -30.0f - float(i) * 25});
        Flota(b->gameObject(), 0.2f, 1.4f, float(i) * 0.3f, 8);
    }
    auto* dino = DibujarDino(s, "Dino", c, {-3.4f, -1.0f}, 3.2f, 4);
    Flota(dino, 0.25f, 0.9f, 0);
    auto letras = Letras();
    auto* l = Letra(s, c, letras[0], 0, {-0.5f, 1.6f}, 1.2f, 7, -10);
    Flota(l->gameObject(), 0.2f, 1.2f, 0.1f, 10);
    for (int i = 0; i < 6; ++i)
        Emoji(s, c, "Chispa" + std::to_string(i), i % 2 ? "🌟" : "✨",
              {-7 + float(i) * 2.6f, 3.4f - float(i % 3) * 0.5f}, 0.7f, 7);
}

// Creates everything the narrator plays and hands it over: the six pictures as canvas groups, the
// sentences, the text panel and the dots. The panel, dots and skip button stay outside the
// pictures, so they neither zoom nor fade with them. Sorting orders from 40 up keep them above the
// drawings, whose own orders stay low.
void BuildCinematica(Scene& s)
{
    auto* cam = MainCamera(s, Color::Hex(0x2b2350));
    // The scene opens fully covered by the fade. The component is taken straight from the camera,
    // so MainCamera has to have added it.
    cam->GetComponent<Fundido>()->Alpha = 1;

    auto* manager = s.CreateObject("CinematicaManager");
    manager->AddComponent<CinematicaManager>();
    auto* narrador = manager->AddComponent<NarradorCinematica>();
    // Sentence, picture and dot are matched by position. A new picture needs an entry in this
    // list, one in the array of builders and a higher count in both loops.
    narrador->Frases = {"Había una vez seis brujas buenas que hacían magia con las letras.",
                        "Un día, un hechizo malo se llevó sus letras y las encerró en la cárcel.",
                        "Sin letras, las brujas no pueden hacer magia para salir.",
                        "¡Pero un pequeño dinosaurio quiere ayudarlas!",
                        "Vuela con él y recoge las letras para las brujas.",
                        "Con cada letra, su magia vuelve. ¡Vamos a liberarlas!"};
    void (*cuadros[])(Scene&, Transform*) = {Cuadro1, Cuadro2, Cuadro3, Cuadro4, Cuadro5, Cuadro6};
    for (int i = 0; i < 6; ++i) {
        auto* cuadro = NuevoCuadro(s, i + 1);
        cuadros[i](s, cuadro->transform());
        narrador->Cuadros.push_back(cuadro->GetComponent<CanvasGroup>());
        // Only the first picture stays on. The others are switched off once built, and their zoom
        // starts afresh when they are shown.
        cuadro->SetActive(i == 0);
    }

    // The sentence, on a soft panel across the bottom.
    auto* panel = s.CreateObject("PanelTexto");
    // The panel has a group of its own, so the sentence can fade separately from the picture.
    panel->transform()->SetLocalPosition({0, -3.95f, 0});
    panel->AddComponent<CanvasGroup>();
    PanelSuave(s, "Fondo", panel->transform(), {0, 0}, {15.6f, 1.75f}, 40, Color::Hex(0xffffff, 0.92f),
               Color::Hex(0xf3e8ff, 0.92f));
    auto* texto = Text(s, "Frase", "", {0, 0.02f}, 0.56f, Color::Hex(0x4a2a7a), panel->transform(), 41);
    texto->SetFont("Andika-Bold");
    texto->SetMaterial("Andika-Bold");
    // Longer sentences wrap at 13, which leaves 1.3 free on each side of the 15.6 wide panel.
    texto->maxWidth = 13;
    // The text starts empty; the narrator sets each sentence through this component, which handles
    // the language.
    narrador->Texto = texto->gameObject()->AddComponent<Localizator>();
    narrador->PanelTexto = panel->GetComponent<CanvasGroup>();

    // A dot per picture.
    for (int i = 0; i < 6; ++i) {
        // Six dots 0.7 apart, from -1.75 to 1.75, centred on the view.
        auto* punto = Sprite(s, "Punto" + std::to_string(i + 1), "shape:circle", {-1.75f + float(i) * 0.7f, 4.45f},
                             {0.32f, 0.32f}, nullptr, 42);
        punto->color = Color::White().WithAlpha(0.5f);
        narrador->Puntos.push_back(punto->gameObject());
    }

    // Skip: a wide pill in the top corner, well away from the sentence.
    auto* skip = s.CreateObject("BotonCinematicaSkip");
    skip->transform()->SetLocalPosition({6.55f, 4.0f, 0});
    // The white panel is 0.2 wider and 0.18 taller than the purple one above it, which leaves a
    // thin rim all round.
    PanelSuave(s, "Borde", skip->transform(), {0, 0}, {4.1f, 1.45f}, 44, Color::White(), Color::White());
    PanelSuave(s, "Fondo", skip->transform(), {0, 0}, {3.9f, 1.27f}, 45, Color::Hex(0x8e5cd9), Color::Hex(0x6b3fb8));
    auto* saltar = Text(s, "Texto", "Saltar", {-0.42f, 0.02f}, 0.5f, Color::White(), skip->transform(), 46);
    saltar->SetFont("Andika-Bold");
    saltar->SetMaterial("Andika-Bold");
    saltar->gameObject()->AddComponent<Localizator>();
    // Centred at -0.42, a label 2.75 wide ends at about 0.96, just short of the icon, whose left
    // edge is at about 1.03. Moving either one means working out this limit again.
    saltar->gameObject()->AddComponent<AjustarAncho>()->Maximo = 2.75f;
    Sprite(s, "Icono", "emoji:⏩", {1.4f, 0}, {0.75f, 0.75f}, skip->transform(), 46);
    // The touch area is on the root and as large as the outer rim, so the label, the icon and the
    // edge all respond as one button.
    skip->AddComponent<BoxCollider2D>(Vec2{4.1f, 1.45f});
    skip->AddComponent<BotonCinematicaSkip>();
}

} // namespace

void RegisterCinematicaScene() { SceneManager::Register(std::string(Escenas::Cinematica), BuildCinematica); }

} // namespace scenes
