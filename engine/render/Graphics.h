// Abracadino — what scripts reach of the renderer: the backend (when anything draws), the sorting
// layers and the full-screen fade.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

class Graphics {
public:
    // nullptr in logic-only runs: renderers then draw nothing and texts are measured as empty.
    static RenderBackend* backend() { return _backend; }
    static void SetBackend(RenderBackend* backend) { _backend = backend; }

    // Sorting layers, back to front. Unknown names are added in front of everything with a log line.
    static int SortingLayer(std::string_view name);
    static const std::vector<std::string>& SortingLayers() { return _layers; }

    // The full-screen fade, drawn over everything (the letterbox bars included). Alpha 0 is off.
    static Color fadeColor() { return _fade; }
    static void SetFadeColor(Color c) { _fade = c; }

    static SpriteId Sprite(std::string_view key) { return _backend ? _backend->Sprite(key) : 0; }

private:
    static inline RenderBackend* _backend = nullptr;
    static inline Color _fade = Color::Clear();
    static inline std::vector<std::string> _layers = {
        "Sky", "Background", "Default", "Elements", "Player", "Foreground", "FX", "HUD", "UI", "Popup", "Top"};
};

} // namespace engine
