// Abracadino — the tracing game: the chosen letter rises, is traced stroke by stroke over a dashed
// guide, takes the ink's colour and flies into the word of a picture card; one round per card.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "didactic/frame/Manager.h"
#include "engine/math/Math.h"

namespace engine {
class Animator;
class GameObject;
class LineRenderer;
class ParticleSystem;
class TextRenderer;
} // namespace engine
class GuiaCaligrafia;
class LetraCaligrafia;
class TarjetaIniciales;
struct LetterImage;

class CaligrafiaManager : public Manager {
public:
    // Designer data.
    std::vector<engine::Ref<TarjetaIniciales>> Tarjetas;
    engine::Ref<engine::ParticleSystem> AciertoFX;
    engine::Ref<engine::TextRenderer> tituloText;
    engine::Ref<engine::TextRenderer> nombreMuestra1, nombreMuestra2;
    engine::Ref<engine::GameObject> FlechaInicio;
    engine::Ref<GuiaCaligrafia> Guia;
    engine::Ref<engine::LineRenderer> LineaDibujo;
    std::vector<engine::Ref<engine::LineRenderer>> LineasLetra;
    // The widths the thickness of each letter multiplies.
    float AnchoLineaDibujo = 0.3f;
    float AnchoLineasLetra = 0.3f;
    // The pulsing circle on the first checkpoint of the stroke to trace.
    engine::Ref<engine::GameObject> PuntoInicio;
    // Where the letter is traced: left of the cards for a right hand, mirrored for a left hand.
    engine::Vec3 PosicionLetra{-2, 0, 0};
    bool ManoIzquierda = false;

    std::vector<LetterImage*> letterImages;
    int IndiceLineas = 0;
    bool Escribiendo = false;
    std::map<std::string, engine::Ref<LetraCaligrafia>, std::less<>> letrasCaligrafia;
    engine::Ref<LetraCaligrafia> letraActiva;
    bool letraCompletada = false;
    int rondasCompletadas = 0;
    bool jugandoContiene = false;

    static CaligrafiaManager* Instance() { return s_instance; }

    ~CaligrafiaManager() override;
    void OnEnable() override;
    void OnDisable() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "CaligrafiaManager"; }

    void ReadInstructions() override;
    // The finished stroke becomes a clean line through its checkpoints; the letter moves on.
    void ConsolidarTramo();
    void AjustarGrosorLineas(float grosorLineas);

    // The writing hand rests below the pen and to its side: whether it would cover a point.
    bool TapadaPorLaMano(engine::Vec2 pluma, engine::Vec2 punto) const;
    // One unit across the direction of writing, on the side the hand leaves free.
    engine::Vec2 LadoLibre(engine::Vec2 direccion) const;

protected:
    void Start() override;

private:
    engine::Routine GameLoop();
    engine::Routine BorrarDibujo();

    static inline CaligrafiaManager* s_instance = nullptr;
    engine::Ref<engine::Animator> _anim;
};
