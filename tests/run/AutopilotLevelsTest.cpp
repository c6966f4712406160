// Abracadino — the autopilot flies every packaged level on the real "Gameplay" scene, as a skilled
// child would: each run reaches its ending; what it ran into is printed per level.
#include "RunFixture.h"

#include <cstdio>
#include <map>

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/VoiceManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "run/loop/LevelManager.h"
#include "run/player/Autopilot.h"
#include "scenes/GameplayScene.h"
#include "scenes/LevelElements.h"

using namespace engine;

namespace {

class AutopilotLevels : public test::RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        Autopilot::Enable(true);
    }
};

// One witch's levels per case, so that the witches fly side by side.
class AutopilotWitch : public AutopilotLevels, public ::testing::WithParamInterface<int> {};

TEST_P(AutopilotWitch, FliesEveryLevelToItsEnding)
{
    const std::map<int, int> lastState = {{1, 5}, {2, 5}, {3, 6}, {4, 5}, {5, 5}, {6, 5}};
    const int witch = GetParam();
    const int last = lastState.at(witch);
    std::printf("level  character  points/target  wrong letters  hazards\n");
    for (int state = 1; state <= last; ++state) {
        const bool mj = state == last;
        const std::string name = std::to_string(witch) + "-" + (mj ? "mj" : std::to_string(state));
        // Every flight style in turn.
        DatosJuego::SetPersonaje((witch + state) % 5);
        DatosJuego::SetEstadoBruja(witch, mj ? 1 : state);
        DatosJuego::SetPuntosBruja(witch, 0);
        GameManager::Instance()->SeleccionarBruja(witch, mj);
        Load("Gameplay");
        LevelManager* run = LevelManager::Instance();
        ASSERT_NE(run, nullptr) << name;
        for (int i = 0; i < 60 * 200 && run->phase() != "ending"; ++i)
            Step();
        EXPECT_EQ(run->phase(), "ending") << name << " never ends";
        std::printf("%-6s %9d  %6d/%-6d  %13d  %7d\n", name.c_str(), run->avatar(), run->puntuacion(),
                    run->puntuacionObjetivo(), run->golpesLetra(), run->golpesObstaculo());
    }
}

INSTANTIATE_TEST_SUITE_P(Witches, AutopilotWitch, ::testing::Values(1, 2, 3, 4, 5, 6));

} // namespace
