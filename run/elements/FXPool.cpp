// Abracadino — particle effect pools.
#include "run/elements/FXPool.h"

#include "engine/json/JsonWriter.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

using namespace engine;

// Plays a particle effect by rotating through copies made beforehand. Start fills _instances with
// at least one copy, and PlayFX takes the slot at _nextIndex, makes its copy again if it is gone,
// moves it to the caller and restarts it. Without a TemplateFX the list stays empty and PlayFX
// does nothing.
void FXPool::Start()
{
    if (InstanceCount < 1)
        InstanceCount = 1;
    _instances.clear();
    if (!TemplateFX) {
        Log::Warning("El FXPool " + gameObject()->name() + " no tiene efecto que copiar");
        return;
    }
    for (int i = 0; i < InstanceCount; ++i)
        _instances.emplace_back(MakeCopy());
}

GameObject* FXPool::MakeCopy()
{
    GameObject* copy = TemplateFX ? TemplateFX(*gameObject()->scene(), transform()) : nullptr;
    if (!copy)
        return nullptr;
    if (auto* fx = copy->GetComponent<ParticleSystem>())
        fx->SetSortingLayer("FX");
    return copy;
}

void FXPool::PlayFX(GameObject* caller)
{
    if (_instances.empty())
        return;
    if (_nextIndex < 0 || _nextIndex >= int(_instances.size()))
        _nextIndex = 0;
    auto& slot = _instances[size_t(_nextIndex)];
    // A copy left on an element dies with it when the strip is cleared; it is made again here.
    if (!slot)
        slot = MakeCopy();
    if (GameObject* copy = slot.Get()) {
        auto* fx = copy->GetComponent<ParticleSystem>();
        // Stopped before it moves, so that particles of the previous burst are not carried to the
        // new place.
        if (fx)
            fx->Stop(true, true);
        if (caller) {
            copy->transform()->SetParent(caller->transform(), false);
            copy->transform()->SetLocalPosition({0, 0, 0});
        } else {
            copy->transform()->SetParent(nullptr, false);
            copy->transform()->SetPosition({0, 0, 0});
        }
        if (fx)
            fx->Play(true);
    }
    // With 30 copies, index 29 is followed by 0, so the copy reused is the one started longest
    // ago.
    _nextIndex = (_nextIndex + 1) % int(_instances.size());
}

GameObject* FXPool::instance(int index) const
{
    if (index < 0 || index >= int(_instances.size()))
        return nullptr;
    return _instances[size_t(index)].Get();
}

void FXPool::Inspect(JsonWriter& out) const
{
    out.Field("instancias", int(_instances.size())).Field("siguiente", _nextIndex);
}
