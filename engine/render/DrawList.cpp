// Abracadino — ordering of the frame's draw commands.
#include "engine/render/DrawList.h"

#include <algorithm>

namespace engine {

void DrawList::Sort()
{
    auto before = [](const DrawCommand& x, const DrawCommand& y) {
        if (x.sortingLayer != y.sortingLayer)
            return x.sortingLayer < y.sortingLayer;
        if (x.orderInLayer != y.orderInLayer)
            return x.orderInLayer < y.orderInLayer;
        return x.sequence < y.sequence;
    };
    // Scenes mostly submit in order already; checking first keeps a steady frame cheap.
    if (!std::is_sorted(commands.begin(), commands.end(), before))
        std::stable_sort(commands.begin(), commands.end(), before);
}

} // namespace engine
