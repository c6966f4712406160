// Abracadino — sorting layers.
#include "engine/render/Graphics.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

// Maps a layer name to its position in the back-to-front list; an unknown name is appended, so it
// warns once and keeps that index afterwards.
int Graphics::SortingLayer(std::string_view name)
{
    auto it = std::find(_layers.begin(), _layers.end(), name);
    if (it != _layers.end())
        return int(it - _layers.begin());
    Log::Warning("unknown sorting layer " + std::string(name) + "; drawing it in front");
    _layers.emplace_back(name);
    return int(_layers.size()) - 1;
}

} // namespace engine
