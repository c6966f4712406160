// Abracadino — the automation mode: one command per line, run against the live game.
#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Engine;
class JsonWriter;

struct ScriptCommand {
    int line = 0;
    std::string name;
    std::vector<std::string> args;
};

class ScriptRunner {
public:
    // Extra fields of the dump line that the game supplies ("language", "gm").
    struct DumpHooks {
        std::function<std::string()> language;
        std::function<void(JsonWriter&)> gm;
    };

    explicit ScriptRunner(Engine& engine, DumpHooks hooks = {});

    // Parses a whole script; a line that cannot be parsed is an error (with its line number).
    static std::optional<std::vector<ScriptCommand>> Parse(std::istream& in, std::string& error);

    // Runs the commands in order. Returns the exit code: 0 for success (also after quit), 3 for a
    // failing command (its reason on stderr).
    int Run(const std::vector<ScriptCommand>& commands);

    // One dump line (also used by tests).
    std::string Dump() const;

    // At most this many frames in the whole run (the fuzzer's cap); a script that would run more
    // stops there and fails. Unlimited unless set.
    void SetFrameBudget(long long frames) { _budget = frames; }

private:
    bool Execute(const ScriptCommand& command, bool& quit);
    bool Fail(const ScriptCommand& command, const std::string& why);
    void Tap(float x, float y);
    // A finger from a to b (output pixels) over that many seconds, then up.
    void Drag(Vec2 a, Vec2 b, double seconds);
    // The output pixel of the centre of the first active object of that name, or why there is none.
    std::optional<Vec2> ObjectPixels(const std::string& name, std::string& why) const;
    void Frames(int n);
    bool OverBudget() const;

    Engine& _engine;
    DumpHooks _hooks;
    long long _budget = -1;
    long long _framesRun = 0;
};

} // namespace engine
