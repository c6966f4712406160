// Abracadino — the initials, repeated-letter and word-building games through the real binary and
// the automation commands: a script reads from the dump where the answer stands, touches or drags
// it, and goes on round after round until the game leads on to the story run.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "support/Playthrough.h"
#include "support/RunProgram.h"

namespace {

using test::LastDump;

// Plays three games by running the built program again and again. Each run is a new process with
// an empty data folder and the same seed, so the same script should lead to the same round. A test
// therefore grows one script: run it, read from the dump where the answer stands, add the touch,
// and start over from the beginning for the next round. The finished script runs a last time and
// must end in the Gameplay scene.
std::vector<int> Numeros(const std::string& dump, const std::string& campo) { return test::DumpNumbers(dump, campo); }

// Puts the common opening before the body: wait for the menu, load the game, make sure it is the
// active scene.
test::ProgramResult Jugar(const std::string& name, const std::string& escena, const std::string& body)
{
    // Progress saved by an earlier run could change the rounds, so nothing is carried over.
    std::string data = test::FreshDataDir(name);
    std::string script = test::WriteScript(name + ".txt", "expect-scene Menu 45\nload-scene " + escena + "\nexpect-scene " +
                                                              escena + " 2\n" + body);
    return test::RunProgram(std::string(ABRA_BINARY) + " --headless --seed 3 --system-language es --data-dir " + data +
                            " --script " + script);
}

std::string Dump(const std::string& name, const std::string& escena, const std::string& jugado)
{
    auto r = Jugar(name, escena, jugado + "dump\n");
    // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value. A
    // failed run still hands back its last dump.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return LastDump(r.out);
}

} // namespace

TEST(ExerciseScenario, InitialsFourRightTapsWinAndGoOnToTheRun)
{
    std::string jugado = "wait 5.5\n";
    for (int ronda = 0; ronda < 4; ++ronda) {
        std::string dump = Dump("iniciales-read", "Iniciales", jugado);
        // Shows that the previous tap was counted. The comma keeps round 1 from matching a number
        // such as 10.
        ASSERT_NE(dump.find("\"ronda\":" + std::to_string(ronda) + ","), std::string::npos) << dump;
        ASSERT_NE(dump.find("\"respondida\":false"), std::string::npos) << dump;
        // The left button says that the word matches the letter, the right one that it does not.
        const bool coincide = dump.find("\"respuestaCorrecta\":true") != std::string::npos;
        jugado += std::string("tap-object ") + (coincide ? "OpcionIzquierda" : "OpcionDerecha") + "\nwait 5.5\n";
    }
    // The dump comes before the scene check, while the state of the exercise can still be read.
    auto r = Jugar("iniciales-win", "Iniciales", jugado + "dump\nexpect-scene Gameplay 10\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(LastDump(r.out).find("\"rondasAcertadas\":4"), std::string::npos) << LastDump(r.out);
}

TEST(ExerciseScenario, RepeatedLetterOneMistakeThenFourSolvedRoundsWin)
{
    std::string jugado = "wait 4.5\n";
    for (int ronda = 0; ronda < 4; ++ronda) {
        std::string dump = Dump("semejanza-read", "Semejanza", jugado);
        auto respuesta = Numeros(dump, "respuesta"), otra = Numeros(dump, "otra");
        ASSERT_EQ(respuesta.size(), 2u) << dump;
        // The mistake is made in the first round only; the right answer then follows in that same
        // round, which is solved but not perfect.
        if (ronda == 0) {
            ASSERT_EQ(otra.size(), 2u) << dump;
            jugado += "tap " + std::to_string(otra[0]) + " " + std::to_string(otra[1]) + "\nwait 0.3\n";
        }
        // After the last answer the wait drops from 3.6 to 0.2, so the dump is taken before the
        // game leaves its scene.
        jugado += "tap " + std::to_string(respuesta[0]) + " " + std::to_string(respuesta[1]) + (ronda < 3 ? "\nwait 3.6\n" : "\nwait 0.2\n");
    }
    auto r = Jugar("semejanza-win", "Semejanza", jugado + "dump\nexpect-scene Gameplay 10\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string dump = LastDump(r.out);
    EXPECT_NE(dump.find("\"rondas\":4"), std::string::npos) << dump;
    // Four rounds are solved but the one with the mistake does not raise the level: 8 + 3 = 11.
    EXPECT_NE(dump.find("\"NivelSemejanzas\":11"), std::string::npos) << "three perfect rounds from 8: " << dump;
}

TEST(ExerciseScenario, WordBuildingEveryTileDraggedOntoItsSlotWins)
{
    std::string jugado = "wait 5\n";
    // The limit only stops a script that makes no progress; normally the loop ends when the dump
    // names no next tile.
    for (int i = 0; i < 8; ++i) {
        std::string dump = Dump("ordenar-read", "Ordenar", jugado);
        auto siguiente = Numeros(dump, "siguiente");
        if (siguiente.empty())
            break;
        // Two points, x and y of the tile and then x and y of its slot.
        ASSERT_EQ(siguiente.size(), 4u) << dump;
        std::ostringstream drag;
        drag << "drag " << siguiente[0] << " " << siguiente[1] << " " << siguiente[2] << " " << siguiente[3] << " 0.4\nwait 0.5\n";
        jugado += drag.str();
    }
    auto r = Jugar("ordenar-win", "Ordenar", jugado + "dump\nexpect-scene Gameplay 10\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string dump = LastDump(r.out);
    EXPECT_NE(dump.find("\"rondasAcertadas\":1"), std::string::npos) << dump;
}
