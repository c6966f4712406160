// Abracadino — scene building helpers.
#include "scenes/SceneKit.h"

#include "engine/render/Camera.h"
#include "ui/Fundido.h"

namespace scenes {

using namespace engine;

// Makes the basic objects that scene builders lay out: a tagged camera carrying the screen fade,
// sprites, texts, a gradient sky and the coloured title. Sprite and Text share one pattern: create
// the object under its parent, place it in that parent's local space, add the renderer, then set
// sorting order and layer. Sky goes through Sprite and adds the gradient. The pointers returned
// let the caller adjust the result.
GameObject* MainCamera(Scene& s, Color background)
{
    auto* go = s.CreateObject("Main Camera");
    go->SetTag("MainCamera");
    go->AddComponent<Camera>()->backgroundColor = background;
    auto* fade = go->AddComponent<Fundido>();
    fade->Alpha = 0;
    return go;
}

SpriteRenderer* Sprite(Scene& s, const std::string& name, const std::string& key, Vec2 at, Vec2 size, Transform* parent,
                       int order, const std::string& layer)
{
    auto* go = s.CreateObject(name, parent);
    go->transform()->SetLocalPosition(at);
    auto* r = go->AddComponent<SpriteRenderer>(key, size);
    r->sortingOrder = order;
    r->sortingLayerName = layer;
    return r;
}

TextRenderer* Text(Scene& s, const std::string& name, const std::string& text, Vec2 at, float size, Color color,
                   Transform* parent, int order, const std::string& layer)
{
    auto* go = s.CreateObject(name, parent);
    go->transform()->SetLocalPosition(at);
    auto* t = go->AddComponent<TextRenderer>(text, size);
    t->color = color;
    t->sortingOrder = order;
    t->sortingLayerName = layer;
    return t;
}

SpriteRenderer* Sky(Scene& s, Color top, Color bottom)
{
    auto* sky = Sprite(s, "Cielo", "shape:square", {0, 0}, {17.8f, 10}, nullptr, -100, "Sky");
    sky->gradient = true;
    sky->color = top;
    sky->color2 = bottom;
    return sky;
}

std::string RainbowTitle()
{
    static const char* colors[] = {"#e63946", "#f4a261", "#e9c46a", "#2a9d8f", "#3a86ff",
                                   "#8338ec", "#ff006e", "#fb5607", "#06a77d", "#7b2cbf"};
    std::string word = "Abracadino", out;
    // Wraps a letter in its own colour tag, so the first piece is <color=#e63946>A</color>. Ten
    // letters meet ten colours; the modulo matters once the word grows longer.
    for (size_t i = 0; i < word.size(); ++i)
        out += std::string("<color=") + colors[i % 10] + ">" + word[i] + "</color>";
    return out;
}

} // namespace scenes
