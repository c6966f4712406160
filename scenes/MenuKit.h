// Abracadino — what the menu's scene builders share: drawing helpers, the witches' and the
// characters' figures, and the small scene scripts that give them life.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/math/Math.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace scenes::menu {

// Every witch's own look: her colour, her signature item and where the item sits.
struct AspectoBruja {
    engine::Color color;
    engine::Color colorOscuro;
    const char* objeto;
    const char* mascota; // the creature that guards her jail
};
const AspectoBruja& Aspecto(int bruja);
extern const int UltimosEstados[6];

engine::GameObject* Nodo(engine::Scene& s, const std::string& name, engine::Transform* parent, engine::Vec2 at);
engine::SpriteRenderer* Dibujo(engine::Scene& s, const std::string& name, engine::Transform* parent,
                               const std::string& key, engine::Vec2 at, engine::Vec2 size, int order,
                               engine::Color color = engine::Color::White(), const std::string& layer = "Default");
// A rounded panel with a soft vertical gradient.
engine::SpriteRenderer* Panel(engine::Scene& s, const std::string& name, engine::Transform* parent, engine::Vec2 at,
                              engine::Vec2 size, int order, engine::Color top, engine::Color bottom,
                              const std::string& layer = "Default");
// A text in Spanish that follows the interface language.
engine::TextRenderer* Letrero(engine::Scene& s, const std::string& name, engine::Transform* parent,
                              const std::string& texto, engine::Vec2 at, float size, engine::Color color, int order,
                              const std::string& layer = "Default", bool localizar = true);
// A round button: a coloured disc with a white rim, an emoji or shape on it, and a touch area.
engine::GameObject* BotonRedondo(engine::Scene& s, const std::string& name, engine::Transform* parent, engine::Vec2 at,
                                 float radio, engine::Color color, const std::string& icono, int order,
                                 const std::string& layer = "Default");
// A wide rounded button with a text.
engine::GameObject* BotonTexto(engine::Scene& s, const std::string& name, engine::Transform* parent, engine::Vec2 at,
                               engine::Vec2 size, engine::Color color, const std::string& texto, int order,
                               const std::string& layer = "Default");

// A witch: her aura, the witch herself, her item, her number; the figure's height is alto.
engine::GameObject* FiguraBruja(engine::Scene& s, const std::string& name, engine::Transform* parent, int bruja,
                                engine::Vec2 at, float alto, int order);
// A character of the house or the title: 0 to 4, height alto.
engine::GameObject* FiguraPersonaje(engine::Scene& s, const std::string& name, engine::Transform* parent,
                                    int personaje, engine::Vec2 at, float alto, int order);

// Controllers.
std::shared_ptr<engine::AnimatorController> ControladorEscala(const std::string& parametro, engine::AnimParamType tipo,
                                                              const std::string& path, float duracion,
                                                              std::string pathEscala = {});
std::shared_ptr<engine::AnimatorController> ControladorReposo(float amplitud, float periodo,
                                                              std::vector<std::string> parametros);

// Keeps a witch's figure showing her state: colour coming back step by step, a star per step
// done, read from her animator's "Estado".
class VistaEstadoBruja : public engine::Component {
public:
    int UltimoEstado = 5;
    std::vector<engine::Ref<engine::SpriteRenderer>> Pasos;
    engine::Ref<engine::SpriteRenderer> Cuerpo;
    engine::Ref<engine::SpriteRenderer> Aura;
    engine::Color ColorAura;
    void Update() override;
    const char* TypeName() const override { return "VistaEstadoBruja"; }

private:
    int _mostrado = -1;
};

// Shows the character of the house animator's "Personaje" and walks it out and in.
class VistaPersonaje : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> Figuras;
    void Update() override;
    const char* TypeName() const override { return "VistaPersonaje"; }

private:
    int _mostrado = -1;
};

// Dresses the house for the focused witch: her colours, her figure and her picture.
class VistaCasa : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> Pared, ParedAbajo;
    std::vector<engine::Ref<engine::GameObject>> Brujas;
    // When the witch earns her next step: confetti, and her spell popping out of the cauldron.
    engine::Ref<engine::ParticleSystem> Confeti;
    engine::Ref<engine::GameObject> Hechizo;
    void Update() override;
    const char* TypeName() const override { return "VistaCasa"; }

private:
    engine::Routine Celebrar();
    int _mostrada = -1;
    bool _celebrado = false;
};

// Moves the camera to the screen of the menu's state, fades out before a scene change, and brings
// the ambient animations to rest after 30 s without a touch.
class CamaraMenu : public engine::Component {
public:
    float Suavidad = 5;
    // Closer than this to its screen (a fifth of a pixel on 720 rows), the camera is there.
    static constexpr float Llegada = 0.003f;
    std::vector<engine::Ref<engine::Animator>> Ambientales;
    // The three screens: only those the camera can see are kept switched on, so what nobody sees
    // costs neither updates nor drawing.
    std::vector<engine::Ref<engine::GameObject>> Pantallas;
    void Update() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "CamaraMenu"; }

    static engine::Vec2 Pantalla(int estado);

private:
    bool _colocada = false;
    float _sinTocar = 0;
    float _fundido = 0;
    bool _reposo = false;
    int _estadoVisto = 0;
    float _tiempoEnEstado = 0;
};

// Plays a music piece when its scene starts.
class MusicaEscena : public engine::Component {
public:
    std::string Nombre;
    explicit MusicaEscena(std::string nombre = {}) : Nombre(std::move(nombre)) {}
    void Start() override;
    const char* TypeName() const override { return "MusicaEscena"; }
};

} // namespace scenes::menu
