// Abracadino — the game's dinosaur is one figure wherever it stands for the game.
#include "support/EngineFixture.h"

#include <set>

#include "core/GameManager.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "scenes/Avatars.h"
#include "scenes/StartupScenes.h"

using namespace engine;

namespace {

// The pictures a figure is made of, as a child sees them.
std::multiset<std::string> Looks(GameObject* figure)
{
    std::multiset<std::string> looks;
    for (auto* r : figure->GetComponentsInChildren<SpriteRenderer>(true))
        if (r->gameObject()->activeSelf() && r->enabled())
            looks.insert(r->sprite());
    return looks;
}

class FiguresTest : public test::EngineFixture {};

TEST_F(FiguresTest, TheLoaderTheLogoAndTheCinematicShowTheRunsDinosaur)
{
    scenes::AvatarSet avatars = scenes::BuildAvatars(scene(), nullptr);
    const auto protagonist = Looks(avatars.avatares[0].Get());
    ASSERT_FALSE(protagonist.empty());
    scenes::RegisterStartupScenes();
    for (std::string_view name : {Escenas::Loader, Escenas::Company, Escenas::Cinematica}) {
        Load(std::string(name));
        // The cinematic's dinosaur comes on with its picture of the story.
        for (int i = 0; i < 60 * 40 && !SceneManager::Find("Dino"); ++i)
            Step();
        GameObject* dino = SceneManager::Find("Dino");
        ASSERT_NE(dino, nullptr) << name;
        EXPECT_EQ(Looks(dino), protagonist) << name;
    }
}

} // namespace
