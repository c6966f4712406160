// Abracadino — a story run's end writes the letter's progress record: one run more, and the wrong
// letters the dinosaur ran into as its mistakes.
#include "RunFixture.h"

#include <algorithm>

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/ProgresoLetras.h"
#include "run/elements/GameplayLetter.h"
#include "run/loop/LevelManager.h"
#include "run/player/Autopilot.h"

using namespace engine;

namespace {
using ProgresoCarreraTest = test::RunFixture;
} // namespace

TEST_F(ProgresoCarreraTest, ARunFlownToItsEndCountsForItsLetterWithTheWrongLettersHit)
{
    ProgresoLetras::AnotarCarrera("M", 1);
    GameManager::SetLetraCorrectaGameplay("m");
    GameManager::Instance()->SeleccionarBruja(2, false);
    Load("Gameplay");
    Step(2);
    auto* run = LevelManager::Instance();
    ASSERT_NE(run, nullptr);
    // Wait for the strip to bring letters, then let the dinosaur take two wrong ones.
    Autopilot::Enable(true);
    std::vector<ObjectId> tomadas;
    for (int i = 0; i < 60 * 30 && tomadas.size() < 2; ++i) {
        Step();
        for (auto* raiz : scene().roots())
            for (auto* letra : raiz->GetComponentsInChildren<GameplayLetter>())
                if (tomadas.size() < 2 && !letra->IsTarget() && std::find(tomadas.begin(), tomadas.end(), letra->Id()) == tomadas.end()) {
                    tomadas.push_back(letra->Id());
                    letra->Collect(false);
                    // Past the stun before the next one.
                    Advance(1.2);
                    break;
                }
    }
    const int equivocadas = int(tomadas.size());
    ASSERT_EQ(equivocadas, 2) << run->phase();
    EXPECT_TRUE(ProgresoLetras::Leer(false).front().carreras == 1) << "nothing counts before the end";
    for (int i = 0; i < 60 * 200 && !run->juegoFinalizado(); ++i)
        Step();
    ASSERT_TRUE(run->juegoFinalizado());
    EXPECT_EQ(run->golpesLetra(), 2);
    EXPECT_EQ(ProgresoLetras::Leer(false), (std::vector<ProgresoLetra>{{"M", 2, 0, 0, 3}}));
}
