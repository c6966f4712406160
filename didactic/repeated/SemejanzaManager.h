// Abracadino — the repeated-letter game: two round cards with a few letters each, exactly one of
// which stands on both; the child touches it. The practised letter is sometimes the repeated one
// and sometimes only a distractor. Letters per card follow the child's saved level.
#pragma once

#include <string>
#include <vector>

#include "didactic/frame/Manager.h"

namespace engine {
class Animator;
class GameObject;
class TextRenderer;
} // namespace engine
class TarjetaSemejanzas;

class SemejanzaManager : public Manager {
public:
    static constexpr int RondasJuego = 4;
    // The saved level: a perfect round adds one, a failed round takes five. It stays between
    // these bounds, beyond which the letters per card no longer change.
    static constexpr int NivelMinimo = 0;
    static constexpr int NivelMaximo = 34;

    // Designer data.
    engine::Ref<engine::GameObject> Tutorial;
    int MaximoFallosRonda = 2;
    std::vector<std::string> reserva = {"A", "E", "I"};
    std::vector<engine::Ref<engine::TextRenderer>> sceneLetters;

    std::vector<engine::Ref<TarjetaSemejanzas>> tarjetas;
    bool rondaAcertada = false;
    int fallosRonda = 0;
    int rondas = 0;
    // What each round asked, for the dump: the repeated letter and whether it was the practised one.
    std::string repetida;
    bool rondaVerdadera = false;
    int rondasJugadas = 0;

    static SemejanzaManager* Instance() { return s_instance; }

    ~SemejanzaManager() override;
    void OnEnable() override;
    void OnDisable() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "SemejanzaManager"; }

    void ReadInstructions() override;
    // From a touched slot: the repeated letter, or another one.
    void MarcarAcierto();
    void MarcarError();
    // Letters per card for the saved level: level / 5 + 3, from 3 to 9.
    static int DecidirNumeroSimbolosTarjeta();
    static int LetrasPorNivel(int nivel);
    void ChangeLettersFont();

    // The letters of the two cards for one round, the repeated letter first on both.
    struct Reparto {
        std::vector<std::string> tarjeta1, tarjeta2;
        std::string repetida;
        bool verdadera = false;
    };
    static Reparto Repartir(const std::vector<std::string>& pool, const std::string& practicada, int a,
                            bool anteriorVerdadera, bool forzarVerdadera);

protected:
    void Start() override;

private:
    engine::Routine GameLoop();
    static void CambiarNivel(int cambio);

    static inline SemejanzaManager* s_instance = nullptr;
    engine::Ref<engine::Animator> _anim;
};
