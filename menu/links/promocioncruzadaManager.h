// Abracadino — the promotion icon: one sister game, chosen by the child's age and by which
// promotions were already opened, advertised in the parents' tab behind the parental gate.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class promocioncruzadaManager : public engine::Component {
public:
    // ---- Designer data.
    std::string IconGorvak, IconOrbelin, IconCifrania;
    // Which app of the family this build is, 1 to 4.
    int thisApp = 1;
    engine::Ref<engine::SpriteRenderer> icon;
    // Shows the chosen game's name, so a parent knows what the card leads to.
    engine::Ref<engine::TextRenderer> nombre;
    // The store pages of the sister games; a promotion without a page is never chosen.
    std::string EnlaceGorvak, EnlaceOrbelin, EnlaceCifrania;

    // ---- State.
    std::string enlace;
    int appToPromo = 0;
    int edad = 0;
    int enlace1 = 0, enlace2 = 0, enlace3 = 0, enlace4 = 0;

    // Keys written plainly in the store (no integrity companion).
    static constexpr const char* ClaveEnlace[5] = {"", "enlace1", "enlace2", "enlace3", "enlace4"};
    static constexpr const char* CallFinMostrarPulsacion = "_finMostrarPulsacion";

    // Called before the first frame: chooses the promotion; with none to show, the icon hides.
    void Start() override;
    // Called when a touch is released on the icon: asks for the gate unless one is open.
    void OnTouchUp(bool over) override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "promocioncruzadaManager"; }

    // The promotions to try, in order, for an app of the family and a child's age.
    static std::vector<int> Lista(int app, int edad);
    // The store key of an app's age.
    static const char* ClaveEdad(int app);

    // Press feedback: the icon grows for 0.3 s.
    void _mostrarPulsacion();
    void _finMostrarPulsacion();

private:
    engine::Routine WaitForPermission();
    void Elegir(int promo);
    const std::string& DireccionDe(int promo) const;
    int Abierto(int promo) const;
    engine::Vec3 _escalaInicial{1, 1, 1};
};
