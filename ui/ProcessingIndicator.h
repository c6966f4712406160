// Abracadino — the one busy spinner of the program, kept across scene loads.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Animator;
class GameObject;
} // namespace engine

class ProcessingIndicator : public engine::Component {
public:
    engine::Ref<engine::Animator> m_animator;   // states "FadeIn" and "FadeOut"
    engine::Ref<engine::GameObject> indicatorRT; // the part that spins
    bool bIndicatorIsVisible = false;
    float rotateSpeed = 4;                       // degrees per frame

    // The first one stays for the whole program; any later one removes itself.
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "ProcessingIndicator"; }

    static void ShowProcessIndicator();
    static void HideProcessIndicator();
    static bool IsThereAnInstance();
    static ProcessingIndicator* Instance() { return s_instance; }

private:
    static inline ProcessingIndicator* s_instance = nullptr;
    static inline bool created = false;
};
