// Abracadino — small helpers the scene builders share to lay out objects.
#pragma once

#include <string>

#include "engine/math/Math.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace scenes {

// The main camera of a scene, with the screen fade on it.
engine::GameObject* MainCamera(engine::Scene& s, engine::Color background);

engine::SpriteRenderer* Sprite(engine::Scene& s, const std::string& name, const std::string& key, engine::Vec2 at,
                               engine::Vec2 size, engine::Transform* parent = nullptr, int order = 0,
                               const std::string& layer = "Default");

engine::TextRenderer* Text(engine::Scene& s, const std::string& name, const std::string& text, engine::Vec2 at,
                           float size, engine::Color color, engine::Transform* parent = nullptr, int order = 0,
                           const std::string& layer = "Default");

// A soft vertical sky gradient that fills the view.
engine::SpriteRenderer* Sky(engine::Scene& s, engine::Color top, engine::Color bottom);

// "Abracadino" with each letter in a colour of its own.
std::string RainbowTitle();

} // namespace scenes
