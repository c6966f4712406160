// Abracadino — a run's letters on their badges, print and joined-up, in several languages:
// every letter's ink stays inside its badge. A screenshot of each goes to the test output folder.
#include "support/EngineFixture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/VoiceManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "run/loop/LevelManager.h"
#include "scenes/GameplayScene.h"
#include "scenes/LevelElements.h"

using namespace engine;

namespace {

// Each case picks a language, a letter and a writing style, plays the Gameplay scene until letters
// show, and checks the saved screenshot for letter-coloured pixels outside the badges. SetUp
// stores the language and style and creates the managers first, because the scene is built from
// that state. The test then chooses the letter and witch, loads the scene and measures every
// visible badge well inside the picture. The same case values also form the test's name.
struct Case {
    const char* language;
    const char* letter;
    bool joinedUp;
};

class LetterBadgeTest : public test::EngineFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        // The base SetUp reads this flag when it starts the engine; set later, there would be no
        // renderer for the screenshot.
        withRenderer = true;
        EngineFixture::SetUp();
        // Clears what an earlier case in the same process may have left, before this case stores
        // its own settings.
        GameManager::ResetShared();
        VoiceManager::ResetShared();
        LocalizationManager::Reset();
        DatosJuego::SetIdioma(GetParam().language);
        DatosJuego::SetLetraLigada(GetParam().joinedUp);
        for (int c = 0; c < 5; ++c)
            DatosJuego::SetTutorial(c, true);
        scenes::RegisterLevelElementTemplates();
        scenes::RegisterGameplayScene();
        auto* gm = scene().CreateObject("GameManager");
        // Both managers are created in the empty test scene and must survive the switch to
        // Gameplay.
        DontDestroyOnLoad(gm);
        gm->AddComponent<GameManager>();
        auto* voice = scene().CreateObject("VoiceManager");
        DontDestroyOnLoad(voice);
        voice->AddComponent<AudioSource>();
        voice->AddComponent<VoiceManager>();
        Step();
    }
};

TEST_P(LetterBadgeTest, EveryLetterStaysInsideItsBadge)
{
    const Case c = GetParam();
    // Letter and witch are chosen before Load, which steps the very frame that builds the scene.
    GameManager::SetLetraCorrectaGameplay(c.letter);
    GameManager::Instance()->SeleccionarBruja(1, false);
    Load("Gameplay");
    Advance(9);  // letters are on screen
    const std::string dir = std::string(ABRA_TEST_OUT) + "/letter-badges";
    std::filesystem::create_directories(dir);
    const std::string shot = dir + "/" + c.language + "-" + c.letter + (c.joinedUp ? "-joined" : "-print") + ".png";
    ASSERT_TRUE(eng().Screenshot(shot));
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr);
    // Converting fixes the layout at 32 bits with red in the lowest byte, which the shifts in
    // pixel() rely on.
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    auto pixel = [&](int x, int y) {
        // The pitch is in bytes and may include padding, so the row step comes from it, not from
        // the width: 5120 bytes give 1280 pixels a row.
        uint32_t p = static_cast<uint32_t*>(image->pixels)[y * (image->pitch / 4) + x];
        return Color{float(p & 0xff) / 255, float((p >> 8) & 0xff) / 255, float((p >> 16) & 0xff) / 255, 1};
    };
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const float ppu = camera->PixelsPerUnit();
    int badges = 0;
    for (const char* name : {"LetraCorrecta", "LetraIncorrecta"})
        for (GameObject* letter : scene().FindAll(name)) {
            if (!letter->activeInHierarchy())
                continue;
            auto* text = letter->GetComponentInChildren<TextRenderer>();
            ASSERT_NE(text, nullptr);
            const Vec2 centre = camera->WorldToScreen(letter->transform()->position().xy());
            // pixel() has no bounds check, so this margin also keeps the scan within a 1280 by 720
            // picture: at 72 pixels per unit, 1.1 units reach 79 pixels.
            if (centre.x < 80 || centre.x > 1200 || centre.y < 80 || centre.y > 640)
                continue;  // near an edge, where its ring may be cut
            ++badges;
            // The letter's colour anywhere just outside the ring (0.75 units) means ink spilled.
            int spilled = 0;
            for (int y = int(centre.y - 1.1f * ppu); y <= int(centre.y + 1.1f * ppu); ++y)
                for (int x = int(centre.x - 1.1f * ppu); x <= int(centre.x + 1.1f * ppu); ++x) {
                    const float d = std::hypot(float(x) - centre.x, float(y) - centre.y) / ppu;
                    // Keeps a ring out of the scanned square, starting 0.03 beyond the badge's
                    // edge to leave out its border pixels. At 72 pixels per unit, 50 pixels away
                    // (0.69) is skipped and 60 (0.83) is tested.
                    if (d < 0.78f || d > 1.1f)
                        continue;
                    const Color p = pixel(x, y);
                    // Summed over three channels: off by 0.03 in each gives 0.09 and counts as
                    // ink, 0.05 in each gives 0.15 and doesn't.
                    const float distance = std::fabs(p.r - text->color.r) + std::fabs(p.g - text->color.g) +
                                           std::fabs(p.b - text->color.b);
                    spilled += distance < 0.12f;
                }
            // Up to three matching pixels are tolerated. EXPECT lets the loop go on, so one run
            // reports every spilling letter.
            EXPECT_LT(spilled, 4) << name << " \"" << text->text() << "\" at " << centre.x << "," << centre.y
                                  << " in " << c.language << (c.joinedUp ? " joined-up" : " print") << ": " << shot;
        }
    // Without this, a picture with no measurable badge would pass, as the loop would have checked
    // nothing.
    EXPECT_GT(badges, 0) << "no letter on screen: " << shot;
    SDL_FreeSurface(image);
}

INSTANTIATE_TEST_SUITE_P(Letters, LetterBadgeTest,
                         ::testing::Values(Case{"es", "f", true}, Case{"es", "g", true}, Case{"fr", "k", true},
                                           Case{"fr", "z", true}, Case{"de", "f", true}, Case{"de", "g", true},
                                           Case{"es", "g", false}, Case{"de", "W", false}),
                         [](const auto& info) {
                             // Test names must be unique and use only ASCII letters, digits and
                             // underscores. The suffix separates the two Spanish g cases:
                             // es_g_joined and es_g_print.
                             return std::string(info.param.language) + "_" + info.param.letter +
                                    (info.param.joinedUp ? "_joined" : "_print");
                         });

} // namespace
