// Abracadino — the parents' tab, the more-games tab and the menu's decorations.
#include "scenes/MenuParents.h"

#include "core/LocalizationManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Unicode.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "menu/links/BotonEnlace.h"
#include "menu/links/Enlaces.h"
#include "menu/links/promocioncruzadaManager.h"
#include "menu/settings/BotonMano.h"
#include "menu/settings/BotonTipoLetra.h"
#include "menu/settings/Decoraciones.h"
#include "menu/settings/LogoOrbelin.h"
#include "menu/state/Boton.h"
#include "menu/state/MenuManager.h"
#include "scenes/MenuKit.h"

namespace scenes::menu {

using namespace engine;

namespace {

namespace Paleta {
constexpr Color Violeta = Color::Hex(0x5b2a86);
constexpr Color Lila = Color::Hex(0x8e5cd9);
constexpr Color Azul = Color::Hex(0x3a86ff);
constexpr Color Oro = Color::Hex(0xffc53d);
// Opcion hands this and Apagada to each choice button as its selected and unselected background,
// so both pairs of options on the parents' tab share one look.
constexpr Color Elegida = Color::Hex(0xffd166);
constexpr Color Apagada = Color::Hex(0xf4f0fb);
} // namespace Paleta

// The word in the colours of the title, one colour a letter (any alphabet).
std::string Arcoiris(std::string_view palabra)
{
    // "Abracadino" and its Cyrillic spelling both have ten letters, so each letter gets its own
    // colour; a longer word would start again at the first. The loop below wraps at a literal 10,
    // so adding or removing a colour means changing that number too.
    static const char* colores[] = {"#e63946", "#f4a261", "#e9c46a", "#2a9d8f", "#3a86ff",
                                    "#8338ec", "#ff006e", "#fb5607", "#06a77d", "#7b2cbf"};
    std::string out;
    size_t i = 0;
    // Goes by code points, not bytes: a Cyrillic letter takes two bytes in UTF-8, and a tag placed
    // between them would break the letter. The first letter of the title comes out as
    // <color=#e63946>A</color>.
    for (auto& letra : Unicode::CodePoints(palabra))
        out += std::string("<color=") + colores[i++ % 10] + ">" + letra + "</color>";
    return out;
}

// One of a pair of choice buttons: background, tick, the face drawn by cara, the label.
template <class B, class Cara>
B* Opcion(Scene& s, Transform* padre, const char* nombre, Vec2 at, const char* texto, Cara cara)
{
    // One size drives the background, the inset face, the tick's corner and the touch area, so
    // they stay in step when it changes.
    const Vec2 tam{3.0f, 2.0f};
    auto* b = Nodo(s, nombre, padre, at);
    auto* fondo = Panel(s, "Fondo", b->transform(), {0, 0}, tam, 2, Color::White(), Color::White());
    auto* t = fondo->transform();
    // The face is translucent, so the background colour that marks the choice shows through it. It
    // is 0.14 smaller each way and raised by 0.03, which leaves a thicker rim at the bottom (0.10)
    // than at the top (0.04).
    Panel(s, "Cara", t, {0, 0.03f}, {tam.x - 0.14f, tam.y - 0.14f}, 3, Color::Hex(0xffffff, 0.55f), Color::Hex(0xffffff, 0.2f));
    // Runs at once, before Opcion returns, so a caller can then use whatever its cara stored on
    // the way.
    cara(t);
    auto* etiqueta = Letrero(s, "Texto", t, texto, {0, -0.62f}, 0.3f, Paleta::Violeta, 5);
    etiqueta->maxWidth = tam.x - 0.2f;
    auto* marca = Dibujo(s, "Marca", t, "emoji:✅", {tam.x / 2 - 0.25f, tam.y / 2 - 0.22f}, {0.55f, 0.55f}, 6);
    b->AddComponent<BoxCollider2D>(tam);
    // B can be any component with the members Fondo, FondoSeleccionada, FondoApagada and Marca;
    // what only one kind of button has is set by the caller on the returned pointer.
    auto* boton = b->AddComponent<B>();
    boton->Fondo = fondo;
    boton->FondoSeleccionada = Paleta::Elegida;
    boton->FondoApagada = Paleta::Apagada;
    boton->Marca = marca->gameObject();
    return boton;
}

} // namespace

// Lays out two columns around the separator at x = 0, letter style centred on -4 and writing hand
// on 4, with the rating and the promotion in a row beneath. Positions are relative to the panel's
// own node, so moving that node moves the whole tab.
GameObject* BuildPanelPadres(Scene& s, Transform* raiz)
{
    auto* p = Nodo(s, "PantallaPadres", raiz, {0, -0.9f});
    auto* t = p->transform();
    Panel(s, "Fondo", t, {0, 0}, {16.2f, 7.3f}, 0, Color::White(), Color::Hex(0xf1eaff));
    Dibujo(s, "Separador", t, "shape:square", {0, 0.45f}, {0.05f, 4.2f}, 1, Color::Hex(0xd9ccef));

    // Letter style: joined-up or print, each drawn in its own style.
    const float xl = -4.0f;
    Letrero(s, "TituloTipoLetra", t, "Tipo de letra", {xl, 2.95f}, 0.46f, Paleta::Violeta, 1);
    // Filled by the cara functions while Opcion runs: index 1 is the joined-up sample, 0 the print
    // one. Each entry is null until its button has been built.
    TextRenderer* muestras[2] = {};
    auto muestra = [&](bool ligada) {
        // The flag is captured by value because muestra's parameter is gone by the time Opcion
        // calls this; the array is captured by reference so the pointer reaches the outer
        // function.
        return [&s, &muestras, ligada](Transform* f) {
            auto* m = Letrero(s, "Muestra", f, "abc", {0, 0.22f}, 0.85f, Paleta::Violeta, 4, "Default", false);
            // When the language manager gives no joined-up font, the sample falls back to
            // Joined-es.
            std::string fuente = ligada ? LocalizationManager::ObtenerFuenteLigada().value_or("Joined-es") : "Andika-Bold";
            m->SetFont(fuente);
            // Font and material go by the same name and are set together.
            m->SetMaterial(fuente);
            muestras[ligada ? 1 : 0] = m;
        };
    };
    // The cards are 3 wide and sit 1.75 either side of the column's centre: -5.75 and -2.25 here,
    // which leaves a gap of 0.5 between them.
    auto* ligada = Opcion<BotonTipoLetra>(s, t, "BotonLigada", {xl - 1.75f, 0.75f}, "Letra ligada", muestra(true));
    ligada->Ligada = true;
    ligada->Muestra = muestras[1];
    auto* imprenta = Opcion<BotonTipoLetra>(s, t, "BotonImprenta", {xl + 1.75f, 0.75f}, "Letra de imprenta", muestra(false));
    imprenta->Muestra = muestras[0];
    // Each button points to the other, so the links can only be made once both exist.
    ligada->Contraria = imprenta;
    imprenta->Contraria = ligada;
    auto* seleccion = p->AddComponent<SeleccionTipoLetra>();
    seleccion->letraCursivaButtonGO = ligada->gameObject();
    seleccion->letraPrintedButtonGO = imprenta->gameObject();
    Letrero(s, "NotaTipoLetra", t, "Así verá las letras en todo el juego", {xl, -0.9f}, 0.28f, Paleta::Lila, 1)->maxWidth = 7;

    // The writing hand: the tracing page is mirrored for a left-handed child.
    const float xm = 4.0f;
    Letrero(s, "TituloMano", t, "Mano con la que escribe", {xm, 2.95f}, 0.46f, Paleta::Violeta, 1)->maxWidth = 7.4f;
    auto mano = [&s](bool izquierda) {
        return [&s, izquierda](Transform* f) {
            auto* m = Dibujo(s, "Mano", f, "emoji:✍️", {0, 0.22f}, {1.05f, 1.05f}, 4);
            // Both hands use the same picture; the left one is its mirror image.
            m->flipX = izquierda;
        };
    };
    auto* izquierda = Opcion<BotonMano>(s, t, "BotonManoIzquierda", {xm - 1.75f, 0.75f}, "Izquierda", mano(true));
    izquierda->Izquierda = true;
    auto* derecha = Opcion<BotonMano>(s, t, "BotonManoDerecha", {xm + 1.75f, 0.75f}, "Derecha", mano(false));
    izquierda->Contraria = derecha;
    derecha->Contraria = izquierda;
    Letrero(s, "NotaMano", t, "El trazado se adapta a su mano", {xm, -0.9f}, 0.28f, Paleta::Lila, 1)->maxWidth = 7;

    // The rating and the promoted sister game, both behind the parental gate.
    // Without a sister game's page there is nothing to promote: the rating stands in the middle.
    bool hayPromocion = !Enlaces::Orbelin().empty() || !Enlaces::Cifrania().empty() || !Enlaces::Gorvak().empty();
    auto* valorar = BotonTexto(s, "BotonValorar", t, {hayPromocion ? xl : 0, -2.55f}, {6.8f, 1.3f}, Paleta::Azul,
                               "Valorar la app", 4);
    valorar->AddComponent<Boton>(std::string(Comandos::Valorar));
    // Without a store page of its own the game asks nobody to rate it.
    valorar->SetActive(!Enlaces::Valorar().empty());

    auto* promo = Nodo(s, "PromocionCruzada", t, {xm, -2.55f});
    Panel(s, "Fondo", promo->transform(), {0, 0}, {5.6f, 1.3f}, 2, Color::Hex(0xfff4d6), Color::Hex(0xffe3a3));
    auto* icono = Dibujo(s, "Icono", promo->transform(), "emoji:🦉", {-2.0f, 0}, {1.0f, 1.0f}, 3);
    // Starts empty and is not localised; the manager below receives it as nombre, along with the
    // icon.
    auto* juego = Letrero(s, "Nombre", promo->transform(), "", {0.55f, 0.27f}, 0.42f, Paleta::Violeta, 3, "Default", false);
    auto* texto = Letrero(s, "Texto", promo->transform(), "Otro juego para aprender", {0.55f, -0.28f}, 0.27f, Paleta::Lila, 3);
    texto->maxWidth = 4.1f;
    promo->AddComponent<BoxCollider2D>(Vec2{5.6f, 1.3f});
    auto* pm = promo->AddComponent<promocioncruzadaManager>();
    pm->IconGorvak = "emoji:👾";
    pm->IconOrbelin = "emoji:🦉";
    pm->IconCifrania = "emoji:🔢";
    pm->icon = icono;
    pm->nombre = juego;
    pm->thisApp = Enlaces::ThisApp();
    pm->EnlaceGorvak = Enlaces::Gorvak();
    pm->EnlaceOrbelin = Enlaces::Orbelin();
    pm->EnlaceCifrania = Enlaces::Cifrania();
    return p;
}

GameObject* BuildPanelMasJuegos(Scene& s, Transform* raiz)
{
    auto* p = Nodo(s, "PantallaMasJuegos", raiz, {0, -0.6f});
    struct Juego { const char* nombre; const char* icono; const char* titulo; std::string direccion; };
    // The games with a page are gathered first, because the row's starting point depends on how
    // many there are.
    std::vector<Juego> juegos;
    // The order here is the order of the cards from left to right.
    for (Juego j : {Juego{"JuegoCifrania", "emoji:🔢", "Cifrania", Enlaces::Cifrania()},
                    Juego{"JuegoOrbelin", "emoji:🦉", "Orbelin", Enlaces::Orbelin()},
                    Juego{"JuegoGorvak", "emoji:👾", "Gorvak", Enlaces::Gorvak()}})
        if (!j.direccion.empty())
            juegos.push_back(j);
    const float paso = 4.6f;
    // Centres the row on x = 0: three cards start at -4.6, two at -2.3 and one at 0. With no games
    // the unsigned size() - 1 wraps round, but x is then never used, as the loop has no card to
    // place.
    float x = -paso * float(juegos.size() - 1) / 2;
    for (auto& j : juegos) {
        auto* b = Nodo(s, j.nombre, p->transform(), {x, 0});
        // Steps on to the next card's place; this card's node already has its own. Cards are 4
        // wide, so a step of 4.6 leaves 0.6 between them.
        x += paso;
        Panel(s, "Fondo", b->transform(), {0, 0}, {4.0f, 5.0f}, 0, Color::White(), Color::Hex(0xf1eaff));
        Dibujo(s, "Icono", b->transform(), j.icono, {0, 0.6f}, {2.2f, 2.2f}, 1);
        Letrero(s, "Titulo", b->transform(), j.titulo, {0, -1.4f}, 0.6f, Paleta::Violeta, 1, "Default", false);
        b->AddComponent<BoxCollider2D>(Vec2{4.0f, 5.0f});
        b->AddComponent<BotonEnlace>()->EnlaceFreeAndroid = j.direccion;
    }
    return p;
}

// Finds its targets by name, so it must run once they exist, and renaming one elsewhere silently
// drops its decoration: whatever is not found is skipped.
void DecorarMenu(Scene& s)
{
    if (auto* titulo = s.Find("PantallaTitulo")) {
        if (auto* logo = titulo->transform()->Find("Titulo")) {
            auto* l = logo->gameObject()->AddComponent<LogoOrbelin>();
            // Both coloured spellings are prepared here once and handed to the logo component.
            l->LogoNormal = Arcoiris("Abracadino");
            l->LogoRuso = Arcoiris("Абракадино");
        }
        if (auto* jugar = titulo->transform()->Find("ContenedorBotonPlay")) {
            // The ring is round: turning it would look the same, so only the sparkles on it go
            // round, and a frame draws again just the little squares they pass through.
            Dibujo(s, "AnilloPlay", jugar, "shape:ring", {0, 0}, {3.3f, 3.3f}, 9, Paleta::Oro.WithAlpha(0.8f));
            // Shares the ring's centre but is a separate node, so its turning carries the sparkles
            // and leaves the ring still. They sit 1.55 out on opposite sides, just within the
            // ring's outer radius of 1.65.
            auto* halo = Nodo(s, "HaloPlay", jugar, {0, 0});
            halo->AddComponent<animation_halo>(40.0f);
            Dibujo(s, "RayosPlay", halo->transform(), "emoji:✨", {1.55f, 0}, {0.6f, 0.6f}, 9);
            Dibujo(s, "RayosPlay2", halo->transform(), "emoji:✨", {-1.55f, 0}, {0.5f, 0.5f}, 9);
        }
    }
    // Without a sister game's page the tab would be empty: it is not offered.
    if (Enlaces::Orbelin().empty() && Enlaces::Cifrania().empty() && Enlaces::Gorvak().empty())
        if (auto* tab = s.Find("PestanaMasJuegos"))
            tab->SetActive(false);
}

} // namespace scenes::menu
