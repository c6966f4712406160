// Abracadino — the parents' progress page.
#include "menu/progress/PaginaProgreso.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/MusicManager.h"
#include "engine/core/Log.h"
#include "engine/core/Unicode.h"
#include "engine/input/Input.h"
#include "engine/json/JsonWriter.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "menu/gate/ParentalControlManager.h"
#include "menu/state/MenuManager.h"

using namespace engine;

namespace {

// The centres of a row's columns, in the page's units from its centre (the headings stand above them).
constexpr float XLetra = -6.1f;
constexpr float XCarreras = -3.3f;
constexpr float XTrazos = 0.0f;
constexpr float XEjercicios = 3.3f;
constexpr float XFallos = 5.9f;
// Marks stand 0.04 apart (0.58 of step less 0.54 of size), so five of them span 2.86 and fit
// within the 3.3 between two neighbouring mark columns.
constexpr float PasoMarca = 0.58f;
constexpr float TamanoMarca = 0.54f;

// A touch that moves less than this is a tap, not a drag.
constexpr float UmbralArrastre = 0.15f;

const Color ColorTexto = Color::Hex(0x5b2a86);
const Color ColorApagado = Color::Hex(0x5b2a86, 0.3f);
const Color ColorFallos = Color::Hex(0xd1495b);

void PermisoMenu(int permiso)
{
    // A negative value holds the menu back and 0 frees it; with no menu in the scene the call does
    // nothing.
    if (auto* menu = MenuManager::Instance())
        menu->ParentPermission = permiso;
}

} // namespace

PaginaProgreso::~PaginaProgreso()
{
    // Only the registered page clears the pointer, so destroying an old page does not unregister
    // one whose Awake ran later.
    if (s_instance == this)
        s_instance = nullptr;
}

void PaginaProgreso::Awake()
{
    s_instance = this;
    if (auto* c = Contenido.Get())
        c->SetActive(false);
}

void PaginaProgreso::OnDestroy()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void PaginaProgreso::Pedir()
{
    if (_abierta)
        return;
    auto* gate = ParentalControlManager::Instance();
    if (!gate) {
        Log::Warning("ParentalControl: no hay control parental en la escena; no se abre el progreso");
        return;
    }
    // Set before the gate is asked, so that the value a callback leaves is never overwritten by
    // this one. The return above, with no gate, leaves the menu as it was.
    PermisoMenu(-1);
    // The callback can run after the page is gone, so it looks the page up again; if there is
    // none, it frees the menu instead of leaving it held.
    Ref<PaginaProgreso> pagina(this);
    gate->ActivateParentalControl(
        ParentalControlManager::ParentalControlObjective::PROGRESS,
        [pagina] {
            if (auto* p = pagina.Get())
                p->Abrir();
            else
                PermisoMenu(0);
        },
        [] { PermisoMenu(0); });
}

void PaginaProgreso::Abrir()
{
    // Rows of an earlier opening go first: each opening reads the record again and builds its rows
    // anew.
    for (auto& f : _filas)
        if (auto* go = f.Get())
            go->scene()->Destroy(go);
    _filas.clear();
    _letras = ProgresoLetras::Leer();
    for (size_t i = 0; i < _letras.size(); ++i)
        CrearFila(_letras[i], int(i));
    if (auto* t = TextoVacio.Get())
        t->gameObject()->SetActive(_letras.empty());
    _desplazamiento = 0;
    _arrastrando = false;
    _liberarMenu = false;
    _abierta = true;
    if (auto* c = Contenido.Get())
        c->SetActive(true);
    // The menu takes no touch while the page is up.
    PermisoMenu(-1);
    // Comes last because it needs the rows, the letters and the scroll reset above; it also hides
    // the rows that start below the window.
    Colocar();
}

void PaginaProgreso::Cerrar()
{
    if (!_abierta)
        return;
    _abierta = false;
    _arrastrando = false;
    if (auto* c = Contenido.Get())
        c->SetActive(false);
    // The menu stays held here; Update frees it.
    _liberarMenu = true;
}

float PaginaProgreso::desplazamientoMaximo() const
{
    // With the default sizes, 10 letters give 10 * 0.9 - 5.4 = 3.6 of scroll; 6 letters or fewer
    // fit whole and give 0.
    return std::max(0.0f, float(_letras.size()) * AltoFila - AltoLista);
}

void PaginaProgreso::CrearFila(const ProgresoLetra& l, int indice)
{
    auto* filas = Filas.Get();
    if (!filas)
        return;
    Scene& s = *gameObject()->scene();
    auto* fila = s.CreateObject("Fila" + l.letra, filas->transform());
    // Rows hang down from the parent's origin, placed by their centres: -0.45 for the first, -1.35
    // for the second.
    fila->transform()->SetLocalPosition(Vec2{0, -AltoFila * (float(indice) + 0.5f)});
    auto sprite = [&](const std::string& nombre, const std::string& clave, Vec2 at, Vec2 size, int orden, Color color) {
        auto* go = s.CreateObject(nombre, fila->transform());
        go->transform()->SetLocalPosition(at);
        auto* r = go->AddComponent<SpriteRenderer>(clave, size);
        r->sortingLayerName = Capa;
        // Within a row the background takes 1, the marks 2 and the texts 3, so each is drawn over
        // the one before.
        r->sortingOrder = Orden + orden;
        r->color = color;
        return r;
    };
    auto texto = [&](const std::string& nombre, const std::string& t, Vec2 at, float size, Color color) {
        auto* go = s.CreateObject(nombre, fila->transform());
        go->transform()->SetLocalPosition(at);
        auto* r = go->AddComponent<TextRenderer>(t, size);
        r->sortingLayerName = Capa;
        r->sortingOrder = Orden + 3;
        r->color = color;
        r->SetFont("Andika-Bold");
        r->SetMaterial("Andika-Bold");
        return r;
    };
    // The background is 0.1 lower than the row's height, which leaves a gap between rows; odd and
    // even rows alternate colours.
    auto* fondo = sprite("Fondo", "shape:rounded", {0, 0}, {MedioAnchoLista * 2, AltoFila - 0.1f}, 1,
                         indice % 2 ? Color::Hex(0xf4edff) : Color::Hex(0xffffff));
    fondo->sliceBorderPx = 40;
    fondo->sliceUnits = 0.25f;
    // The letter as the child sees it in print: capital and small ("Aa"); a digit alone.
    std::string muestra = l.letra;
    if (std::string minuscula = engine::Unicode::ToLower(l.letra); minuscula != l.letra)
        muestra += minuscula;
    texto("Letra", muestra, {XLetra, 0.02f}, 0.62f, ColorTexto);
    // The marks of a cell stand centred under its heading; "+N" goes after the fifth.
    auto marcas = [&](const char* nombre, const char* icono, float centro, int cuenta) {
        if (cuenta == 0) {
            texto(std::string(nombre) + "Ninguna", "–", {centro, 0}, 0.5f, ColorApagado);
            return;
        }
        int n = std::min(cuenta, MarcasMaximas);
        // The first mark's centre, set so that the group is centred: three marks around 0 start at
        // -0.58 and stand at -0.58, 0 and 0.58.
        float x = centro - PasoMarca * float(n - 1) / 2;
        for (int i = 0; i < n; ++i)
            sprite(nombre + std::to_string(i), icono, {x + PasoMarca * float(i), 0}, {TamanoMarca, TamanoMarca}, 2,
                   Color::White());
        // A count of 8 draws five marks and then "+3", placed 0.15 past where a sixth mark would
        // be centred.
        if (cuenta > MarcasMaximas) {
            std::string mas(1, '+');
            mas += std::to_string(cuenta - MarcasMaximas);
            texto(std::string(nombre) + "Mas", mas, {x + PasoMarca * float(n) + 0.15f, 0}, 0.34f, ColorTexto);
        }
    };
    marcas("Carrera", "emoji:🦖", XCarreras, l.carreras);
    marcas("Trazo", "emoji:✏️", XTrazos, l.trazos);
    marcas("Ejercicio", "emoji:🧩", XEjercicios, l.ejercicios);
    texto("Fallos", std::to_string(l.fallos), {XFallos, 0}, 0.42f, l.fallos ? ColorFallos : ColorApagado);
    _filas.emplace_back(fila);
}

Vec2 PaginaProgreso::PuntoEnPagina() const
{
    auto* cam = Camera::main();
    if (!cam)
        return {};
    Vec2 mundo = cam->ScreenToWorld(Input::mousePosition());
    // Only the page's position is taken off, so the result is in page units as long as the page is
    // neither scaled nor turned.
    Vec3 p = transform()->position();
    return {mundo.x - p.x, mundo.y - p.y};
}

void PaginaProgreso::Update()
{
    // Stands before the back key check: when that key closes the page further down, this has
    // already been passed, and the menu is freed in the next Update.
    if (_liberarMenu && !_abierta) {
        _liberarMenu = false;
        PermisoMenu(0);
    }
    if (!_abierta)
        return;
    if (Input::GetBackKeyDown()) {
        Cerrar();
        return;
    }
    if (Input::GetMouseButtonDown()) {
        Vec2 p = PuntoEnPagina();
        // Only a press that begins inside the window can drag, by default x within 7.2 of the
        // centre and y from 2.1 down to -3.3.
        _arrastrando = std::abs(p.x) <= MedioAnchoLista && p.y <= ArribaLista && p.y >= ArribaLista - AltoLista;
        _inicioArrastre = p.y;
        _desplazamientoInicial = _desplazamiento;
    } else if (_arrastrando && Input::GetMouseButton()) {
        float recorrido = PuntoEnPagina().y - _inicioArrastre;
        // Once the list has left its starting scroll it follows the finger even back within the
        // threshold; otherwise it would stick just short of where it began.
        if (std::abs(recorrido) >= UmbralArrastre || _desplazamiento != _desplazamientoInicial) {
            // Measured from the press rather than added up frame by frame, so clamping at either
            // end loses nothing. Dragging up raises the scroll.
            _desplazamiento = std::clamp(_desplazamientoInicial + recorrido, 0.0f, desplazamientoMaximo());
            Colocar();
        }
    } else {
        _arrastrando = false;
    }
}

// Moves the list by its scroll; a row outside the window is hidden, the bar shows where the window is.
void PaginaProgreso::Colocar()
{
    if (auto* filas = Filas.Get())
        filas->transform()->SetLocalPosition(Vec2{0, ArribaLista + _desplazamiento});
    for (size_t i = 0; i < _filas.size(); ++i) {
        auto* fila = _filas[i].Get();
        if (!fila)
            continue;
        // Distance from the window's top down to the row's top. Rows may stick out by a tenth of
        // their height: scrolled by 0.5, row 0 is at -0.5 and hides, row 1 at 0.4 shows, and row 6
        // would end at 5.8, past 5.49, and hides.
        float arriba = AltoFila * float(i) - _desplazamiento;
        fila->SetActive(arriba >= -0.1f * AltoFila && arriba + AltoFila <= AltoLista + 0.1f * AltoFila);
    }
    auto* barra = BarraDesplazamiento.Get();
    if (!barra)
        return;
    float total = float(_letras.size()) * AltoFila;
    barra->gameObject()->SetActive(total > AltoLista);
    // Leaving here also keeps the division below from meeting a maximum scroll of 0.
    if (total <= AltoLista)
        return;
    // The bar is to the window as the window is to the whole list. Twelve rows make 10.8, so it is
    // 2.7 high; its centre goes from 0.75 at the top to -1.95 at the end, where its foot meets the
    // window's at -3.3.
    float alto = AltoLista * AltoLista / total;
    float y = ArribaLista - alto / 2 - (AltoLista - alto) * (_desplazamiento / desplazamientoMaximo());
    barra->size = {barra->size.x, alto};
    barra->transform()->SetLocalPosition(Vec2{barra->transform()->localPosition().x, y});
}

void PaginaProgreso::Inspect(JsonWriter& out) const
{
    out.Field("abierta", _abierta).Field("filas", int(_letras.size())).Field("desplazamiento", _desplazamiento);
    out.BeginArray("letras");
    for (const auto& l : _letras)
        out.BeginObject()
            .Field("letra", l.letra)
            .Field("carreras", l.carreras)
            .Field("trazos", l.trazos)
            .Field("ejercicios", l.ejercicios)
            .Field("fallos", l.fallos)
            .EndObject();
    out.EndArray();
}

void BotonProgreso::OnTouchDown()
{
    auto* menu = MenuManager::Instance();
    // The close button must react while the page itself holds the menu; the opening one grows only
    // when the menu is free.
    if (Cierra || !menu || menu->ParentPermission >= 0)
        transform()->SetLocalScale({1.06f, 1.06f, 1});
}

void BotonProgreso::OnTouchUp(bool over)
{
    // Restored before any return, so a touch released outside the button does not leave it
    // enlarged.
    transform()->SetLocalScale({1, 1, 1});
    auto* pagina = PaginaProgreso::Instance();
    if (!over || !pagina)
        return;
    MusicManager::PlayEffect(Sonidos::Letra);
    if (Cierra) {
        pagina->Cerrar();
        return;
    }
    // While a gate or the page holds the menu, a further request is dropped.
    if (auto* menu = MenuManager::Instance(); menu && menu->ParentPermission < 0)
        return;
    pagina->Pedir();
}
