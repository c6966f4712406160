// Abracadino — the autopilot.
#include "run/player/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "run/elements/GameplayLetter.h"
#include "run/elements/Hazard.h"
#include "run/player/InputController.h"
#include "run/elements/LevelElement.h"
#include "run/player/PlayerController.h"
#include "run/elements/PowerUp.h"
#include "run/elements/Star.h"

namespace {
bool g_enabled = false;

struct Seen {
    engine::Vec2 at;
    bool wanted;
};
} // namespace

void Autopilot::Enable(bool on)
{
    g_enabled = on;
    if (!on) {
        InputController::SetAutopilot({});
        return;
    }
    InputController::SetAutopilot([]() -> std::optional<engine::Vec2> {
        auto* player = engine::SceneManager::FindObjectOfType<PlayerController>();
        if (!player)
            return std::nullopt;
        // The aim itself: the input turns it into a finger (offset and press) once, as for any
        // finger; with the way clear, the middle of the sky.
        engine::Vec2 here = player->transform()->position().xy();
        return Goal(*player).value_or(engine::Vec2{here.x + 2, 0.0f});
    });
}

bool Autopilot::Enabled() { return g_enabled; }

std::optional<engine::Vec2> Autopilot::Goal(const PlayerController& player)
{
    engine::Vec2 me = player.transform()->position().xy();
    std::vector<Seen> seen;
    if (auto* scene = engine::SceneManager::ActiveScene())
        scene->ForEachActive([&](engine::GameObject* go) {
            auto* e = go->GetComponent<LevelElement>();
            if (!e || e->collected)
                return;
            engine::Vec2 at = go->transform()->position().xy();
            float dx = at.x - me.x;
            if (dx < -0.6f || dx > LookAhead)
                return;
            bool wanted = false;
            if (dynamic_cast<GameplayLetter*>(e))
                wanted = e->Tipo == 0;
            else if (dynamic_cast<Star*>(e) || dynamic_cast<PowerUp*>(e))
                wanted = true;
            else if (!dynamic_cast<Hazard*>(e))
                return; // the end marker and the like
            seen.push_back({at, wanted});
        });
    // Head for the nearest wanted thing ahead.
    std::optional<engine::Vec2> goal;
    for (auto& s : seen)
        if (s.wanted && s.at.x >= me.x - 0.3f && (!goal || s.at.x < goal->x))
            goal = s.at;
    // Keep clear of what hurts on the way there: move the goal to the side with more room.
    for (auto& s : seen) {
        if (s.wanted)
            continue;
        float dx = s.at.x - me.x;
        if (dx < -0.3f || dx > 3.5f)
            continue;
        float targetY = goal ? goal->y : me.y;
        if (std::fabs(targetY - s.at.y) < Berth) {
            float up = s.at.y + Berth * 1.4f, down = s.at.y - Berth * 1.4f;
            float y = std::fabs(up - targetY) < std::fabs(down - targetY) ? up : down;
            goal = engine::Vec2{s.at.x, std::clamp(y, -3.5f, 3.0f)};
        }
    }
    return goal;
}
