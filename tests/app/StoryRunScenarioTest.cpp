// Abracadino — a whole story run through the real binary, flown by the autopilot.
#include <gtest/gtest.h>

#include "support/RunProgram.h"

namespace {

// Takes the first match of the key in the line, or an empty string if there is none. The opening
// quote is part of the search, so "puntuacion" does not match inside "_puntuacion".
std::string Field(const std::string& line, const std::string& key)
{
    auto at = line.find("\"" + key + "\":");
    if (at == std::string::npos)
        return {};
    // Steps over the key, its two quotes and the colon: 8 characters for scene.
    at += key.size() + 3;
    // The value ends at the first comma or closing brace, so this suits numbers and plain strings,
    // not nested objects or text with commas.
    auto end = line.find_first_of(",}", at);
    std::string v = line.substr(at, end - at);
    // Strips the quotes: "Menu" is 6 characters with them, and the 4 from index 1 are kept.
    if (!v.empty() && v.front() == '"')
        v = v.substr(1, v.size() - 2);
    return v;
}

std::vector<std::string> Dumps(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    // Keeps only lines that open with a brace, so a dump must fit on one line.
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] == '{')
            lines.push_back(l);
    return lines;
}

} // namespace

TEST(StoryRunScenario, TheAutopilotFliesLevelOneToTheMenuAndHandsOverItsResult)
{
    std::string data = test::FreshDataDir("story-run");
    std::string out = std::string(ABRA_TEST_OUT);
    // The first dump falls about 22 s into the run and the second on the return to the menu, which
    // gets up to 450 s to appear.
    std::string script = test::WriteScript("story-run.txt",
        "expect-scene Cinematica 5\n"
        "frames 2\n"
        "tap-object BotonCinematicaSkip\n"
        "expect-scene Menu 5\n"
        "load-scene Gameplay\n"
        "expect-scene Gameplay 2\n"
        "wait 2\n"
        "screenshot " + out + "/run-start.png\n"
        "wait 20\n"
        "screenshot " + out + "/run-mid.png\n"
        "dump\n"
        "expect-scene Menu 450\n"
        "dump\n");
    auto r = test::RunProgram(std::string(ABRA_BINARY) + " --headless --autopilot --seed 5 --system-language es --data-dir " +
                              data + " --script " + script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto dumps = Dumps(r.out);
    ASSERT_EQ(dumps.size(), 2u);
    // Mid-run the dinosaur is collecting letters.
    std::string run = dumps[0].substr(dumps[0].find("\"LevelManager\":"));
    // The line was cut at "LevelManager" so that Field reads the score that follows it, even if
    // the same key stands earlier in the dump.
    EXPECT_GT(std::stoi(Field(run, "puntuacion")), 0) << dumps[0];
    // Back in the menu: the capped score, the stars, the next letter and the next puzzle kind.
    const std::string& end = dumps[1];
    EXPECT_EQ(Field(end, "scene"), "Menu");
    // Both sides are compared as text, so the score must equal the target exactly, neither short
    // of it nor past it.
    EXPECT_EQ(Field(end, "puntuacion"), Field(end, "ObjetivoNivel")) << "a skilled flight reaches the target: " << end;
    EXPECT_GT(std::stoi(Field(end, "estrellas")), 0) << end;
    EXPECT_EQ(Field(end, "LetraEntregada"), "A");
    EXPECT_EQ(Field(end, "LetraCorrectaGameplay"), "E") << "the next letter of the teaching order";
    EXPECT_EQ(Field(end, "TipoPuzle"), "2");
}

TEST(StoryRunScenario, LeavingFromThePauseScreenHandsOverNothing)
{
    std::string data = test::FreshDataDir("story-leave");
    // Flies for 14 s before pausing, then leaves by the pause screen's button, so the run is
    // abandoned midway instead of finished.
    std::string script = test::WriteScript("story-leave.txt",
        "expect-scene Cinematica 5\n"
        "frames 2\n"
        "tap-object BotonCinematicaSkip\n"
        "expect-scene Menu 5\n"
        "load-scene Gameplay\n"
        "expect-scene Gameplay 2\n"
        "wait 14\n"
        "tap-object BotonPausa\n"
        "wait 0.5\n"
        "tap-object BotonAtras\n"
        "expect-scene Menu 2\n"
        "dump\n");
    auto r = test::RunProgram(std::string(ABRA_BINARY) + " --headless --autopilot --seed 6 --system-language es --data-dir " +
                              data + " --script " + script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto dumps = Dumps(r.out);
    ASSERT_EQ(dumps.size(), 1u);
    // The menu has taken the hand-over on its first frame.
    EXPECT_EQ(Field(dumps[0], "_puntuacion"), "0");
    // Read with the leading underscore, a different key from the estrellas checked after a
    // finished run.
    EXPECT_EQ(Field(dumps[0], "_estrellas"), "0");
}
