// Abracadino — the picture card of the exercise games: a picture, and under it its word, hidden
// until the game shows it, with one letter of the word highlighted when asked.
#pragma once

#include <string>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class SpriteRenderer;
class TextRenderer;
}

class TarjetaIniciales : public engine::Component {
public:
    // How far out of view the card waits, to the left before it slides in and to the right after.
    static constexpr float DistanciaFuera = 20;

    // Designer data.
    engine::Ref<engine::SpriteRenderer> Muestra;
    engine::Ref<engine::TextRenderer> NombreMuestra;

    // The word last given to the card, as given (the read-aloud button reads it).
    std::string NombreOriginal;
    engine::Vec3 posReposo;

    static TarjetaIniciales* Instance() { return s_instance; }

    ~TarjetaIniciales() override;
    void OnEnable() override;
    void OnDisable() override;
    // First frame: the shown place is where the scene put the card; it waits out of view.
    void Start() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "TarjetaIniciales"; }

    // A new picture and word (the word hidden); the card slides in from the left.
    void Mostrar(const std::string& spriteMostrado, const std::string& nombreMuestra, bool mayusculas);
    // The same with one character of the word in highlightColor: the first occurrence of the letter
    // when the game plays "contains", else the first character.
    void MostrarConLetraHighlight(const std::string& spriteMostrado, const std::string& nombreMuestra, bool mayusculas,
                                  const std::string& letraCorrecta, engine::Color highlightColor,
                                  bool jugandoContieneIniciales);
    bool NombreVisible() const;
    void SetNombreVisible(bool visible);
    // The word fades in over two seconds; the caller runs it.
    engine::Routine Aparecer();
    // The card slides out to the right.
    void Ocultar();

    // The shown word in upper case.
    static std::string Mayusculas(const std::string& palabra);
    // The rich-text span that colours one character: "<color=#RRGGBB>" ... "</color>".
    static std::string EtiquetaColor(engine::Color color);

private:
    void SetFonts();
    engine::Routine Entrar();
    engine::Routine Salir();
    void Prepare(const std::string& spriteMostrado, const std::string& nombreMuestra);

    static inline TarjetaIniciales* s_instance = nullptr;
};
