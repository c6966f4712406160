// Abracadino — the dinosaurs' slides.
#include "menu/witches/FamiliaAnimations.h"

#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

using namespace engine;

void FamiliaAnimations::Awake()
{
    RegisterCall("DinoPortadaAnimar", [this] { DinoPortadaAnimar(); });
    RegisterCall("DinosCasaBrujasAnimar", [this] { DinosCasaBrujasAnimar(); });
    RegisterCall("DinosCasaBrujasSalir", [this] { DinosCasaBrujasSalir(); });
    RegisterCall("DinosPortadaResetear", [this] { DinosPortadaResetear(); });
    RegisterCall("DinosPortadaResetearAhora", [this] { DinosPortadaResetearAhora(); });
}

void FamiliaAnimations::Update()
{
    if (!_mover)
        return;
    Vec3 p = Vec3::Lerp(transform()->position(), desiredPosition, Time::deltaTime() * _damping);
    // The glide slows down for ever; a few thousandths of a unit from the end (a fraction of a
    // pixel) it is there, and the figure stands still instead of being drawn again each frame.
    if (Vec3::Distance(p, desiredPosition) < LlegadaUnidades) {
        p = desiredPosition;
        _mover = false;
    }
    transform()->SetPosition(p);
}

namespace {
// The target is a local position turned into the world's, as the parent stands now.
Vec3 EnElMundo(Transform* t, Vec3 local)
{
    Transform* padre = t->parent();
    return padre ? padre->position() + local : local;
}
} // namespace

void FamiliaAnimations::DinoPortadaAnimar()
{
    transform()->SetLocalPosition(_posicioninicialDinoPortada);
    desiredPosition = EnElMundo(transform(), _posicionfinalDinoPortada);
    _mover = true;
}

void FamiliaAnimations::DinosCasaBrujasAnimar()
{
    transform()->SetLocalPosition(_posicioninicialDinosCasaBruja);
    desiredPosition = EnElMundo(transform(), _posicionfinalDinosCasaBruja + Vec3{0, 20, 0});
    _damping = 6;
    _mover = true;
}

void FamiliaAnimations::DinosCasaBrujasSalir()
{
    desiredPosition = EnElMundo(transform(), _posicioninicialDinosCasaBruja + Vec3{0, 20, 0});
    transform()->SetLocalPosition(_posicionfinalDinosCasaBruja);
    _damping = 3;
    _mover = true;
}

void FamiliaAnimations::DinosPortadaResetear() { Invoke("DinosPortadaResetearAhora", 2); }

void FamiliaAnimations::DinosPortadaResetearAhora()
{
    desiredPosition = EnElMundo(transform(), _posicioninicialDinoPortada + Vec3{0, 20, 0});
    _damping = 6;
    _mover = true;
}
