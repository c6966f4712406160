// Abracadino — group alpha of a panel.
#include "ui/CanvasGroup.h"

#include <algorithm>
#include <functional>

#include "engine/json/JsonWriter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"

namespace {

// Multiplies the alpha of the sprites and texts under a panel by one group alpha. Each pass
// matches renderers by id with the records of the pass before and writes base times group alpha,
// so repeated passes don't compound.
template <class R>
void Visit(engine::GameObject* root, const std::function<void(engine::ObjectId, engine::Color&)>& apply)
{
    for (R* r : root->GetComponentsInChildren<R>(true))
        apply(r->Id(), r->color);
}

} // namespace

void CanvasGroup::Apply()
{
    auto* go = gameObject();
    if (!go)
        return;
    std::vector<Tracked> seen;
    auto apply = [&](engine::ObjectId id, engine::Color& color) {
        auto it = std::find_if(_tracked.begin(), _tracked.end(), [&](const Tracked& t) { return t.id == id; });
        Tracked t{id, color.a, color.a};
        if (it != _tracked.end()) {
            t = *it;
            // With base 0.8 and group 0.5 the pass leaves 0.4; finding 0.6 next time means someone
            // else wrote it, so 0.6 becomes the base and 0.3 is shown.
            if (color.a != t.applied)
                t.base = color.a;
        }
        t.applied = t.base * engine::Clamp01(alpha);
        color.a = t.applied;
        seen.push_back(t);
    };
    Visit<engine::SpriteRenderer>(go, apply);
    Visit<engine::TextRenderer>(go, apply);
    _tracked = std::move(seen);
}

void CanvasGroup::Inspect(engine::JsonWriter& out) const { out.Field("alpha", alpha); }
