// Abracadino — the story's witches, their pieces, the dinosaur and the jail, drawn in code.
#include "scenes/TransformacionFiguras.h"

#include "scenes/Avatars.h"

#include <algorithm>

namespace scenes {

using namespace engine;

namespace {

// Shared places on the figure, in units of a 1-high witch (x to her left hand side on screen).
PiezaBruja Varita() { return {"emoji:🪄", {-0.43f, 0.02f}, 0.3f, 25}; }
// The numbers are fractions of the witch's height: at alto 4.8 this piece sits at (-2.69, 1.30)
// from the body's centre and is 0.91 across.
PiezaBruja Chispa() { return {"emoji:✨", {-0.56f, 0.27f}, 0.19f}; }
PiezaBruja Objeto(const char* e) { return {e, {0.42f, -0.38f}, 0.27f}; }
PiezaBruja Sombrero(const char* e) { return {e, {0.05f, 0.29f}, 0.17f}; }
PiezaBruja Escoba() { return {"emoji:🧹", {-0.34f, -0.3f}, 0.42f, 35}; }
PiezaBruja Mascota(const char* e) { return {e, {-0.6f, -0.4f}, 0.26f}; }
PiezaBruja Corazon(const char* e) { return {e, {0.0f, -0.31f}, 0.13f}; }
PiezaBruja Estrella() { return {"emoji:🌟", {0.11f, 0.5f}, 0.2f}; }
PiezaBruja Destello() { return {"emoji:💫", {0.45f, 0.3f}, 0.2f}; }

// Fills the four steps the witches share: pasos[0] holds what she wins in state 1, pasos[1] in
// state 2 and so on. Adding or removing a step here changes every witch, and UltimoEstadoBruja
// must follow.
AspectoHistoria Hacer(Color c, Color oscuro, Color arriba, Color abajo, Color suelo, const char* guardian,
                      std::vector<const char*> adornos, const char* objeto, const char* sombrero, const char* mascota,
                      const char* corazon)
{
    AspectoHistoria a{c, oscuro, arriba, abajo, suelo, guardian, std::move(adornos), {}};
    a.pasos = {{Varita(), Chispa()},
               {Objeto(objeto), Sombrero(sombrero)},
               {Escoba(), Mascota(mascota)},
               {Corazon(corazon), Estrella(), Destello()}};
    return a;
}

const Color Blanco = Color::White();

} // namespace

// bruja counts from 1. The table is built on the first call and kept for the whole run, so callers
// may hold on to the returned reference.
const AspectoHistoria& Historia(int bruja)
{
    static const std::vector<AspectoHistoria> brujas = [] {
        std::vector<AspectoHistoria> v;
        v.push_back(Hacer(Color::Hex(0x7ed957), Color::Hex(0x3f9a2a), Color::Hex(0xbfe9ff), Color::Hex(0xeafbe0),
                          Color::Hex(0x8fd67a), "emoji:🧌", {"emoji:🍄", "emoji:🌳", "emoji:🌿"}, "emoji:🍄",
                          "emoji:🍀", "emoji:🐸", "emoji:💚"));
        v.push_back(Hacer(Color::Hex(0x6ec6ff), Color::Hex(0x2b7bd0), Color::Hex(0xffd9b8), Color::Hex(0xfff3e2),
                          Color::Hex(0xe9c98f), "emoji:👹", {"emoji:🌙", "emoji:⭐", "emoji:🌵"}, "emoji:🌙",
                          "emoji:⭐", "emoji:🦉", "emoji:💙"));
        // This entry must stay third: UltimoEstadoBruja gives the extra state to number 3, and the
        // push below reaches this witch through v.back().
        v.push_back(Hacer(Color::Hex(0xff9ed2), Color::Hex(0xd04a96), Color::Hex(0xffd6ec), Color::Hex(0xfff4fa),
                          Color::Hex(0xa8e39a), "emoji:🧌", {"emoji:🌸", "emoji:🌷", "emoji:🌼"}, "emoji:🌸",
                          "emoji:🌷", "emoji:🐰", "emoji:💗"));
        // The flower witch has one more state: a crown and a unicorn.
        v.back().pasos.push_back({{"emoji:👑", {-0.2f, 0.43f}, 0.19f, -15}, {"emoji:🦄", {0.62f, -0.05f}, 0.26f}});
        v.push_back(Hacer(Color::Hex(0xffb347), Color::Hex(0xd9751a), Color::Hex(0xeadfff), Color::Hex(0xfff0e0),
                          Color::Hex(0xc9b07a), "emoji:👹", {"emoji:🥚", "emoji:🌾", "emoji:🐣"}, "emoji:🥚",
                          "emoji:🪶", "emoji:🐥", "emoji:🧡"));
        v.push_back(Hacer(Color::Hex(0xc39bff), Color::Hex(0x7b4bd0), Color::Hex(0xc9d2ff), Color::Hex(0xeef0ff),
                          Color::Hex(0x9fa8e8), "emoji:🧌", {"emoji:🔮", "emoji:🌟", "emoji:🌙"}, "emoji:🔮",
                          "emoji:💎", "emoji:🐈", "emoji:💜"));
        v.push_back(Hacer(Color::Hex(0x5fe0c8), Color::Hex(0x1f9c8a), Color::Hex(0xc4f3ff), Color::Hex(0xf0fff8),
                          Color::Hex(0x7fd8a8), "emoji:👹", {"emoji:🦋", "emoji:🌼", "emoji:🌻"}, "emoji:🦋",
                          "emoji:🌼", "emoji:🐞", "emoji:💖"));
        return v;
    }();
    // Numbers out of range fall on the nearest witch: 0 gives the first and 9 the sixth.
    return brujas[size_t(std::clamp(bruja, 1, 6) - 1)];
}

// One more than the number of steps in Historia: four steps end in state 5, the third witch's five
// in state 6. The scene counts jail bars and stars from this, so it has to agree with pasos.
int UltimoEstadoBruja(int bruja) { return bruja == 3 ? 6 : 5; }

SpriteRenderer* PanelSuave(Scene& s, const std::string& name, Transform* parent, Vec2 at, Vec2 size, int order,
                           Color top, Color bottom)
{
    auto* go = s.CreateObject(name, parent);
    go->transform()->SetLocalPosition(at);
    auto* r = go->AddComponent<SpriteRenderer>("shape:rounded", size);
    r->sortingOrder = order;
    r->color = top;
    r->gradient = true;
    r->color2 = bottom;
    r->sliceBorderPx = 40;
    // Corners take 30% of the short side, at most 0.6, so two of them cannot meet. The 3.6 × 8.4
    // tray would get 1.08 and is capped to 0.6; a beam 0.6 high gets 0.18.
    r->sliceUnits = std::min(0.6f, std::min(size.x, size.y) * 0.3f);
    return r;
}

namespace {

SpriteRenderer* Pieza(Scene& s, const std::string& name, Transform* parent, const std::string& key, Vec2 at,
                      Vec2 size, int order, Color color = Blanco, float giro = 0)
{
    auto* go = s.CreateObject(name, parent);
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalEulerAngles({0, 0, giro});
    auto* r = go->AddComponent<SpriteRenderer>(key, size);
    r->sortingOrder = order;
    r->color = color;
    return r;
}

} // namespace

// Sorting runs from order (the aura) to order + 6 (the third piece of a step), so anything meant
// to stand in front needs order + 7 or more. The scene's witch at 10 fills 10 to 16.
FiguraBruja DibujarBruja(Scene& s, const std::string& name, Transform* parent, int bruja, Vec2 at, float alto,
                         int order, int estado)
{
    const auto& a = Historia(bruja);
    int ultimo = UltimoEstadoBruja(bruja);
    // How much of her colour is back. With a last state of 5, state 1 gives 0, state 3 gives 0.5
    // and state 5 gives 1; lower states count as 1 and later ones stay at full colour.
    float f = std::clamp(float(std::max(estado, 1) - 1) / float(ultimo - 1), 0.0f, 1.0f);
    FiguraBruja fig;
    fig.raiz = s.CreateObject(name, parent);
    fig.raiz->transform()->SetLocalPosition(at);
    auto* t = fig.raiz->transform();
    fig.aura = Pieza(s, "Aura", t, "shape:softdot", {0, 0.02f * alto}, {alto * 1.35f, alto * 1.35f}, order,
                     Color::Lerp(Color{0.62f, 0.62f, 0.7f, 0.35f}, a.color.WithAlpha(0.75f), f));
    Pieza(s, "Sombra", t, "shape:circle", {0, -0.47f * alto}, {alto * 0.7f, alto * 0.12f}, order + 1,
          Color::Hex(0x2a1650, 0.22f));
    // Her cape, in her own colour, shows round her shoulders: each witch has her silhouette.
    fig.capa = Pieza(s, "Capa", t, "shape:circle", {0, -0.3f * alto}, {alto * 1.02f, alto * 0.42f}, order + 2,
                     Color::Lerp(Color{0.55f, 0.55f, 0.68f, 1}, a.color, f));
    fig.capa->gradient = true;
    fig.capa->color2 = Color::Lerp(Color{0.4f, 0.4f, 0.52f, 1}, a.colorOscuro, f);
    // The body and every piece move together: the pieces are the body's children.
    fig.cuerpo = Pieza(s, "Cuerpo", t, "emoji:🧙‍♀️", {0, 0}, {alto * 0.92f, alto * 0.92f}, order + 3,
                       Color::Lerp(Color{0.56f, 0.56f, 0.7f, 1}, Blanco, f));
    fig.cuerpoObjeto = fig.cuerpo->gameObject();
    auto* c = fig.cuerpo->transform();
    for (size_t i = 0; i < a.pasos.size(); ++i) {
        fig.vestido.emplace_back();
        for (size_t k = 0; k < a.pasos[i].size(); ++k) {
            const auto& p = a.pasos[i][k];
            // Pieza sets no scale, so the body passes no size down to its children, and each place
            // and size has to be multiplied by alto here.
            auto* r = Pieza(s, "Pieza" + std::to_string(i + 1) + "_" + std::to_string(k + 1), c, p.emoji,
                            {p.lugar.x * alto, p.lugar.y * alto}, {p.tam * alto, p.tam * alto},
                            p.detras ? order + 2 : order + 4 + int(k), Blanco, p.giro);
            // A piece is worn once the state has gone past its step: state 1 shows none, state 3
            // shows steps 1 and 2, state 5 shows the first four.
            r->gameObject()->SetActive(int(i) + 1 < estado);
            fig.vestido.back().push_back(r->gameObject());
        }
    }
    return fig;
}

// The game's one dinosaur, the run's own figure.
GameObject* DibujarDino(Scene& s, const std::string& name, Transform* parent, Vec2 at, float alto, int order)
{
    return BuildMascota(s, name, at, alto, parent, order);
}

Carcel DibujarCarcel(Scene& s, const std::string& name, Transform* parent, Vec2 at, Vec2 tam, int barrotes, Color color,
                     int order)
{
    Carcel c;
    c.raiz = s.CreateObject(name, parent);
    c.raiz->transform()->SetLocalPosition(at);
    auto* t = c.raiz->transform();
    Color oscuro = Color::Lerp(color, Color::Black(), 0.35f);
    // The max avoids dividing by zero when no bars are asked for. For a width of 5.2 and four
    // bars, hueco is 1.3 and the bars stand at -1.95, -0.65, 0.65 and 1.95.
    float hueco = tam.x / float(std::max(barrotes, 1));
    for (int i = 0; i < barrotes; ++i) {
        float x = -tam.x * 0.5f + hueco * (float(i) + 0.5f);
        // Each end stops 0.15 short of the beam's centre line; the beam is 0.6 high and drawn one
        // order above, so the bar ends stay covered.
        auto* b = PanelSuave(s, "Barrote" + std::to_string(i + 1), t, {x, 0}, {0.3f, tam.y - 0.3f}, order,
                             Color::Hex(0xc9c3dd), Color::Hex(0x7d7596));
        b->sliceUnits = 0.14f;
        c.barrotes.push_back(b->gameObject());
    }
    auto* arriba = PanelSuave(s, "Viga", t, {0, tam.y * 0.5f}, {tam.x + 0.7f, 0.6f}, order + 1, color, oscuro);
    auto* abajo = PanelSuave(s, "VigaBaja", t, {0, -tam.y * 0.5f}, {tam.x + 0.7f, 0.6f}, order + 1, color, oscuro);
    auto* candado = Pieza(s, "Candado", t, "emoji:🔒", {0, tam.y * 0.5f - 0.05f}, {0.9f, 0.9f}, order + 2);
    c.marco = {arriba->gameObject(), abajo->gameObject(), candado->gameObject()};
    return c;
}

} // namespace scenes
