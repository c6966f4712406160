// Abracadino — the busy spinner.
#include "ui/ProcessingIndicator.h"

#include "engine/anim/Animator.h"
#include "engine/json/JsonWriter.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

// Keeps one spinner object across scene loads and shows or hides it through static calls. Awake
// claims the shared instance, the show and hide calls reach it through IsThereAnInstance and flip
// its visible flag, and Update turns the spinner while that flag is set.
void ProcessingIndicator::Awake()
{
    if (created) {
        engine::Destroy(gameObject());
        return;
    }
    created = true;
    s_instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void ProcessingIndicator::OnDestroy()
{
    // Only the kept one frees the place; a late copy that removed itself leaves it alone.
    if (s_instance == this) {
        s_instance = nullptr;
        created = false;
    }
}

void ProcessingIndicator::Update()
{
    // The turn is per frame and not scaled by time: the default 4 gives 240 degrees a second at 60
    // frames a second.
    if (!bIndicatorIsVisible)
        return;
    // About the axis pointing away from the viewer: clockwise on screen.
    if (auto* spinner = indicatorRT.Get())
        spinner->transform()->Rotate({0, 0, -rotateSpeed});
}

bool ProcessingIndicator::IsThereAnInstance()
{
    if (!s_instance) {
        engine::Log::Warning("ShowProcessIndicator instance is null");
        return false;
    }
    return true;
}

void ProcessingIndicator::ShowProcessIndicator()
{
    if (!IsThereAnInstance())
        return;
    // Calls are not counted: a repeated show only logs and doesn't restart the fade, and a single
    // hide ends any number of shows.
    if (s_instance->bIndicatorIsVisible) {
        engine::Log::Warning("Processin indicator already visible");
        return;
    }
    if (auto* a = s_instance->m_animator.Get())
        a->Play("FadeIn");
    s_instance->bIndicatorIsVisible = true;
}

void ProcessingIndicator::HideProcessIndicator()
{
    if (!IsThereAnInstance())
        return;
    if (!s_instance->bIndicatorIsVisible) {
        engine::Log::Warning("Processin indicator already not visible");
        return;
    }
    // The flag below changes even without an animator, so the spinner still stops turning.
    if (auto* a = s_instance->m_animator.Get())
        a->Play("FadeOut");
    s_instance->bIndicatorIsVisible = false;
}

void ProcessingIndicator::Inspect(engine::JsonWriter& out) const { out.Field("visible", bIndicatorIsVisible); }
