// Abracadino — the parents' progress page: a white sheet over a veil, a row per letter practised,
// the four columns under their pictures, a close button, and the button of the parents' tab.
#include "scenes/MenuProgress.h"

#include "engine/physics/Collider2D.h"
#include "engine/scene/Scene.h"
#include "menu/progress/PaginaProgreso.h"
#include "scenes/MenuKit.h"

namespace scenes {

using namespace engine;
using namespace scenes::menu;

namespace {
constexpr Color Violeta = Color::Hex(0x5b2a86);
constexpr Color Lila = Color::Hex(0x8e5cd9);
constexpr Color Rojo = Color::Hex(0xef476f);
constexpr Color Verde = Color::Hex(0x2a9d8f);
const std::string Capa = "Popup";
} // namespace

void MenuProgress(Scene& s, GameObject* camara, GameObject* pantallaPadres)
{
    if (!camara)
        return;
    auto* raiz = Nodo(s, "PaginaProgreso", camara->transform(), {0, 0});
    auto* contenido = Nodo(s, "ContenidoProgreso", raiz->transform(), {0, 0});
    auto* ct = contenido->transform();
    // The veil takes every touch the page does not: nothing of the menu under it answers.
    Dibujo(s, "Velo", ct, "shape:square", {0, 0}, {17.8f, 10}, 10, Color::Hex(0x1d1040, 0.7f), Capa)
        ->gameObject()->AddComponent<BoxCollider2D>(Vec2{17.8f, 10});
    Panel(s, "Fondo", ct, {0, 0}, {15.8f, 9.6f}, 11, Color::Hex(0xffffff), Color::Hex(0xf1eaff), Capa);
    Letrero(s, "Titulo", ct, "Progreso por letra", {0, 4.05f}, 0.62f, Violeta, 13, Capa);
    struct Columna { const char* nombre; const char* icono; const char* texto; float x; };
    const Columna columnas[] = {{"ColumnaCarreras", "emoji:🦖", "Aventuras", -3.3f},
                                {"ColumnaTrazos", "emoji:✏️", "Trazos", 0.0f},
                                {"ColumnaEjercicios", "emoji:🧩", "Juegos de letras", 3.3f},
                                {"ColumnaFallos", "emoji:❌", "Fallos", 5.9f}};
    for (const auto& c : columnas) {
        Dibujo(s, std::string(c.nombre) + "Icono", ct, c.icono, {c.x, 3.15f}, {0.6f, 0.6f}, 13, Color::White(), Capa);
        auto* t = Letrero(s, c.nombre, ct, c.texto, {c.x, 2.55f}, 0.34f, Lila, 13, Capa);
        t->maxWidth = c.x > 5 ? 1.9f : 3.0f;
    }
    auto* filas = Nodo(s, "FilasProgreso", ct, {0, 2.1f});
    auto* vacio = Letrero(s, "SinProgreso", ct, "Todavía no se ha practicado ninguna letra.", {0, -0.6f}, 0.5f, Lila, 13, Capa);
    vacio->maxWidth = 12;
    auto* barra = Dibujo(s, "BarraDesplazamientoProgreso", ct, "shape:rounded", {7.55f, -0.6f}, {0.16f, 1}, 13, Lila.WithAlpha(0.6f), Capa);
    auto* cerrar = BotonRedondo(s, "BotonCerrarProgreso", ct, {7.15f, 4.05f}, 0.6f, Rojo, "emoji:✖️", 14, Capa);
    cerrar->AddComponent<BotonProgreso>(true);
    // The same again in words, at the foot of the sheet.
    BotonTexto(s, "BotonCerrarProgresoAbajo", ct, {0, -3.95f}, {3.6f, 1.05f}, Lila, "Cerrar", 14, Capa)
        ->AddComponent<BotonProgreso>(true);

    auto* pagina = raiz->AddComponent<PaginaProgreso>();
    pagina->Contenido = contenido;
    pagina->Filas = filas;
    pagina->TextoVacio = vacio;
    pagina->BarraDesplazamiento = barra;
    pagina->Capa = Capa;
    pagina->Orden = 11;
    contenido->SetActive(false);

    if (pantallaPadres) {
        auto* boton = BotonTexto(s, "BotonProgreso", pantallaPadres->transform(), {4.75f, 2.6f}, {3.0f, 1.0f}, Verde,
                                 "Progreso", 4);
        boton->AddComponent<BotonProgreso>(false);
    }
}

} // namespace scenes
