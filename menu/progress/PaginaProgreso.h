// Abracadino — the parents' progress page: a row per letter practised, with a mark per story
// run, per tracing game and per exercise game won, and the mistakes as a small count. It opens
// only once the parental gate is passed, scrolls by dragging and closes with its button.
#pragma once

#include <vector>

#include "core/ProgresoLetras.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class PaginaProgreso : public engine::Component {
public:
    static PaginaProgreso* Instance() { return s_instance; }

    // Designer data: what shows while open, the rows' parent, the text for an empty record, the bar
    // that tells how far the list is scrolled.
    engine::Ref<engine::GameObject> Contenido;
    engine::Ref<engine::GameObject> Filas;
    engine::Ref<engine::TextRenderer> TextoVacio;
    engine::Ref<engine::SpriteRenderer> BarraDesplazamiento;
    // The list's window, in the page's own units: its top, its height and its half width.
    float ArribaLista = 2.1f;
    float AltoLista = 5.4f;
    float MedioAnchoLista = 7.2f;
    float AltoFila = 0.9f;
    std::string Capa = "Popup";
    int Orden = 20;
    // At most this many marks in a cell; beyond them "+N" says how many more.
    static constexpr int MarcasMaximas = 5;

    ~PaginaProgreso() override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "PaginaProgreso"; }

    // Asks for the parental gate; the page opens when it is passed.
    void Pedir();
    // Opens at once, with the record as saved now (the gate's passed callback calls it).
    void Abrir();
    void Cerrar();

    bool abierta() const { return _abierta; }
    const std::vector<ProgresoLetra>& letras() const { return _letras; }
    float desplazamiento() const { return _desplazamiento; }
    float desplazamientoMaximo() const;

private:
    void CrearFila(const ProgresoLetra& letra, int indice);
    void Colocar();
    engine::Vec2 PuntoEnPagina() const;

    static inline PaginaProgreso* s_instance = nullptr;
    bool _abierta = false;
    std::vector<ProgresoLetra> _letras;
    std::vector<engine::Ref<engine::GameObject>> _filas;
    float _desplazamiento = 0;
    bool _arrastrando = false;
    // The menu takes touches and keys again from the frame after the close, so that the back key
    // that shut the page does not also step the menu back.
    bool _liberarMenu = false;
    float _inicioArrastre = 0;
    float _desplazamientoInicial = 0;
};

// The parents' tab button that asks for the page, and the page's close button.
class BotonProgreso : public engine::Component {
public:
    bool Cierra = false;
    explicit BotonProgreso(bool cierra = false) : Cierra(cierra) {}
    void OnTouchDown() override;
    void OnTouchUp(bool over) override;
    const char* TypeName() const override { return "BotonProgreso"; }
};
