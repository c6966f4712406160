// Abracadino — the automation mode.
#include "engine/automation/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>

#include "engine/app/Engine.h"
#include "engine/json/JsonWriter.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

// Reads a text script into commands and plays them against the running engine. Parse checks each
// line's name and argument count against the Commands table before anything runs; Run then passes
// the commands one by one to Execute, which checks the values, feeds Input and moves the game on.
// Game time advances only through Frames, which is where the optional frame budget is applied.
// Points in a script are in reference coordinates and are converted to output pixels before they
// reach Input. Failures go to stderr and dumps to stdout, so the two can be read apart.
struct CommandShape {
    const char* name;
    int minArgs, maxArgs;
};

// Execute indexes its arguments by position and relies on these counts, so a new command needs
// both a row here and a branch there.
constexpr CommandShape Commands[] = {
    {"wait", 1, 1},        {"frames", 1, 1},     {"tap", 2, 2},        {"tap-object", 1, 1},
    {"click", 2, 2},
    {"drag", 5, 5},        {"drag-object", 3, 3}, {"touch", 4, 4},      {"mouse", 3, 3},      {"key", 1, 1},
    {"expect-scene", 1, 2}, {"dump", 0, 0},      {"screenshot", 1, 1}, {"quit", 0, 0},
    {"load-scene", 1, 1},
};

// Accepts a token only if the whole of it is a number: "12px" fails on what is left over, and
// "nan", "inf" or an overflowing "1e999" fail the finite test. The range helpers below build on
// this.
std::optional<double> Number(const std::string& s)
{
    if (s.empty())
        return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (!end || *end != '\0' || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// A script waits at most a day of game time in one command, and points lie within a hundred
// screens of the picture: a larger number is a typo, not a wish, and could not be counted in frames.
constexpr double MaxSeconds = 24 * 60 * 60;
constexpr int MaxFrames = int(MaxSeconds * 60);
constexpr double MaxCoordinate = 128000;
constexpr int MaxFinger = 9999;

// Rounds to the nearest whole step, so a time shorter than half a step gives 0 frames. The clamp
// keeps the result within int.
int FramesFor(double seconds) { return int(std::lround(std::clamp(seconds, 0.0, MaxSeconds) / Engine::FixedStep)); }

std::optional<double> SecondsArg(const std::string& s)
{
    auto v = Number(s);
    if (!v || *v < 0 || *v > MaxSeconds)
        return std::nullopt;
    return v;
}

std::optional<double> Coordinate(const std::string& s)
{
    auto v = Number(s);
    if (!v || std::fabs(*v) > MaxCoordinate)
        return std::nullopt;
    return v;
}

// The range is tested before the cast, so the conversion to int cannot overflow. The test is on
// the value, not the spelling: "3.0" and "1e3" pass, "2.5" does not.
std::optional<int> WholeNumber(const std::string& s, int max)
{
    auto v = Number(s);
    if (!v || *v < 0 || *v > max || std::floor(*v) != *v)
        return std::nullopt;
    return int(*v);
}

Vec2 RefPoint(double x, double y) { return Camera::ReferenceToOutput({float(x), float(y)}); }

} // namespace

ScriptRunner::ScriptRunner(Engine& engine, DumpHooks hooks) : _engine(engine), _hooks(std::move(hooks)) {}

// The first bad line rejects the whole script, so no half of it is ever played. The error text is
// written only on failure; an empty script gives an empty list.
std::optional<std::vector<ScriptCommand>> ScriptRunner::Parse(std::istream& in, std::string& error)
{
    std::vector<ScriptCommand> out;
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        // A # starts a comment anywhere, even inside a word, so no argument can contain one. Words
        // are split at white space with no quoting, which rules out names with spaces as well.
        if (auto hash = text.find('#'); hash != std::string::npos)
            text.resize(hash);
        std::istringstream words(text);
        ScriptCommand cmd;
        cmd.line = lineNo;
        // Blank and comment-only lines are skipped but still counted, so reported numbers match
        // the script's text.
        if (!(words >> cmd.name))
            continue;
        for (std::string w; words >> w;)
            cmd.args.push_back(w);
        const CommandShape* shape = nullptr;
        for (auto& s : Commands)
            if (cmd.name == s.name)
                shape = &s;
        if (!shape) {
            error = "line " + std::to_string(lineNo) + ": unknown command " + cmd.name;
            return std::nullopt;
        }
        if (int(cmd.args.size()) < shape->minArgs || int(cmd.args.size()) > shape->maxArgs) {
            error = "line " + std::to_string(lineNo) + ": wrong number of arguments for " + cmd.name;
            return std::nullopt;
        }
        out.push_back(std::move(cmd));
    }
    return out;
}

// Always returns false, so that a branch of Execute can report and leave in one statement.
bool ScriptRunner::Fail(const ScriptCommand& command, const std::string& why)
{
    std::fprintf(stderr, "script line %d (%s): %s\n", command.line, command.name.c_str(), why.c_str());
    return false;
}

// Takes output pixels. The touch is held for two frames before the release, and one more frame
// lets the game see the release before the next command. It uses finger 0, as Drag does, so a
// script that holds finger 0 with "touch" shares it with them.
void ScriptRunner::Tap(float x, float y)
{
    Input::FeedTouch(0, TouchPhase::Began, {x, y});
    Frames(2);
    Input::FeedTouch(0, TouchPhase::Ended, {x, y});
    Frames(1);
}

std::optional<Vec2> ScriptRunner::ObjectPixels(const std::string& name, std::string& why) const
{
    // "Mundo1/Bruja1": a path of children under the first active object of the first name, for
    // scenes that repeat names under different parents.
    size_t slash = name.find('/');
    // Without a slash, substr runs to the end and the whole name is looked up.
    GameObject* go = SceneManager::Find(name.substr(0, slash));
    if (go && slash != std::string::npos) {
        Transform* child = go->transform()->Find(std::string_view(name).substr(slash + 1));
        // A child found by path may itself be inactive or sit under an inactive parent, so it is
        // checked here.
        go = child && child->gameObject()->activeInHierarchy() ? child->gameObject() : nullptr;
    }
    if (!go) {
        why = "no active object named " + name;
        return std::nullopt;
    }
    Vec2 world = go->transform()->position().xy();
    auto* r = go->GetComponent<Renderer>();
    // An object drawn in screen space is not placed through the camera's world transform, so its
    // position goes through screenToPixels alone. That works without a camera too, on a default
    // View, whereas a world object then fails.
    if (r && r->space == DrawSpace::Screen) {
        View v = Camera::main() ? Camera::main()->MakeView(Camera::outputWidth(), Camera::outputHeight()) : View{};
        return v.screenToPixels.Apply(world);
    }
    if (Camera* cam = Camera::main())
        return cam->WorldToScreen(world);
    why = "no camera to place " + name + " on the screen";
    return std::nullopt;
}

void ScriptRunner::Drag(Vec2 a, Vec2 b, double seconds)
{
    Input::FeedTouch(0, TouchPhase::Began, a);
    Frames(1);
    // At least one move is sent even for 0 seconds, so the finger always travels to b before it
    // lifts.
    int frames = std::max(1, FramesFor(seconds));
    for (int i = 1; i <= frames && !OverBudget(); ++i) {
        // The position is worked out from the start each time, so rounding does not build up and
        // the last step lands on b. From x = 100 to 300 in 4 frames the moves are 150, 200, 250
        // and 300.
        Input::FeedTouch(0, TouchPhase::Moved, a + (b - a) * (float(i) / float(frames)));
        Frames(1);
    }
    // Reached even when the budget stops the loop early, so the finger is not left down.
    Input::FeedTouch(0, TouchPhase::Ended, b);
    Frames(1);
}

// Every frame of a script passes through here. With a budget set, the request is cut to what
// remains: with 95 of 100 used, asking for 10 runs 5. Without one nothing is counted.
void ScriptRunner::Frames(int n)
{
    if (_budget >= 0) {
        n = int(std::min<long long>(n, std::max<long long>(0, _budget - _framesRun)));
        _framesRun += n;
    }
    _engine.RunFrames(n);
}

// Reaching the budget already counts, because Frames never lets the count go beyond it and a cut
// request would otherwise go unnoticed.
bool ScriptRunner::OverBudget() const { return _budget >= 0 && _framesRun >= _budget; }

int ScriptRunner::Run(const std::vector<ScriptCommand>& commands)
{
    for (auto& c : commands) {
        bool quit = false;
        if (!Execute(c, quit))
            return 3;
        // Checked after each command and before quit, so a run that used up its frames fails with
        // 3 even if the game asked to close meanwhile.
        if (OverBudget()) {
            Fail(c, "the script ran past its budget of " + std::to_string(_budget) + " frames");
            return 3;
        }
        if (quit || Platform::QuitRequested())
            return 0;
    }
    return 0;
}

// Runs one command to its end, frames included, and returns false after reporting a failure.
// Values are checked before any input is fed, so a rejected command leaves the game as it was.
bool ScriptRunner::Execute(const ScriptCommand& c, bool& quit)
{
    auto coord = [&](size_t i) { return Coordinate(c.args.at(i)); };
    const std::string pointRange = " (coordinates within " + std::to_string(int(MaxCoordinate)) + " pixels)";
    const std::string& n = c.name;
    if (n == "wait") {
        auto v = SecondsArg(c.args[0]);
        if (!v)
            return Fail(c, "expects seconds from 0 to " + std::to_string(int(MaxSeconds)) + ", not " + c.args[0]);
        Frames(FramesFor(*v));
        return true;
    }
    if (n == "frames") {
        auto v = WholeNumber(c.args[0], MaxFrames);
        if (!v)
            return Fail(c, "expects a whole number of frames from 0 to " + std::to_string(MaxFrames) + ", not " +
                               c.args[0]);
        Frames(*v);
        return true;
    }
    if (n == "tap") {
        auto x = coord(0), y = coord(1);
        if (!x || !y)
            return Fail(c, "expects X Y" + pointRange);
        Vec2 p = RefPoint(*x, *y);
        Tap(p.x, p.y);
        return true;
    }
    if (n == "click") {
        auto x = coord(0), y = coord(1);
        if (!x || !y)
            return Fail(c, "expects X Y" + pointRange);
        // Pressed and released between two frames, as a touchpad tap arrives: the game sees the
        // press in the first frame and the release in the next.
        Vec2 p = RefPoint(*x, *y);
        Input::FeedMouseMove(p);
        Input::FeedMouseButton(true, p);
        Input::FeedMouseButton(false, p);
        Frames(2);
        return true;
    }
    if (n == "tap-object") {
        std::string why;
        auto p = ObjectPixels(c.args[0], why);
        if (!p)
            return Fail(c, why);
        Tap(p->x, p->y);
        return true;
    }
    if (n == "drag") {
        auto x1 = coord(0), y1 = coord(1), x2 = coord(2), y2 = coord(3);
        auto s = SecondsArg(c.args[4]);
        if (!x1 || !y1 || !x2 || !y2 || !s)
            return Fail(c, "expects X1 Y1 X2 Y2 S" + pointRange);
        Drag(RefPoint(*x1, *y1), RefPoint(*x2, *y2), *s);
        return true;
    }
    if (n == "drag-object") {
        auto s = SecondsArg(c.args[2]);
        if (!s)
            return Fail(c, "expects FROM TO S, S in seconds");
        std::string why;
        auto a = ObjectPixels(c.args[0], why);
        if (!a)
            return Fail(c, why);
        // Both ends are located before the finger goes down. The drag aims at where the target was
        // then and does not follow it if it moves.
        auto b = ObjectPixels(c.args[1], why);
        if (!b)
            return Fail(c, why);
        Drag(*a, *b, *s);
        return true;
    }
    if (n == "touch") {
        auto id = WholeNumber(c.args[0], MaxFinger);
        auto x = coord(2), y = coord(3);
        if (!id)
            return Fail(c, "expects a finger number from 0 to " + std::to_string(MaxFinger) + ", not " + c.args[0]);
        if (!x || !y)
            return Fail(c, "expects ID PHASE X Y" + pointRange);
        TouchPhase phase;
        const std::string& ph = c.args[1];
        if (ph == "began") phase = TouchPhase::Began;
        else if (ph == "moved") phase = TouchPhase::Moved;
        else if (ph == "stationary") phase = TouchPhase::Stationary;
        else if (ph == "ended") phase = TouchPhase::Ended;
        else if (ph == "canceled") phase = TouchPhase::Canceled;
        else return Fail(c, "unknown phase " + ph);
        // Sends a single phase and runs one frame. Nothing lifts the finger afterwards: the script
        // must send "ended" or "canceled" itself, which lets it hold several fingers at once.
        Input::FeedTouch(*id, phase, RefPoint(*x, *y));
        Frames(1);
        return true;
    }
    if (n == "mouse") {
        auto x = coord(1), y = coord(2);
        if (!x || !y)
            return Fail(c, "expects down|up|move X Y" + pointRange);
        Vec2 p = RefPoint(*x, *y);
        if (c.args[0] == "down") Input::FeedMouseButton(true, p);
        else if (c.args[0] == "up") Input::FeedMouseButton(false, p);
        else if (c.args[0] == "move") Input::FeedMouseMove(p);
        else return Fail(c, "expects down, up or move");
        Frames(1);
        return true;
    }
    if (n == "key") {
        if (c.args[0] != "back")
            return Fail(c, "the only key is back");
        Input::FeedBackKey();
        Frames(1);
        return true;
    }
    if (n == "expect-scene") {
        double seconds = 10;
        if (c.args.size() > 1) {
            auto s = SecondsArg(c.args[1]);
            if (!s)
                return Fail(c, "expects NAME [S] with S from 0 to " + std::to_string(int(MaxSeconds)));
            seconds = *s;
        }
        int limit = FramesFor(seconds);
        // The scene is compared before any frame runs, so a limit of 0 is a plain check of the
        // present moment, and a scene that arrives on the last allowed frame still passes. A
        // request to quit while waiting is a failure here, not a normal end.
        for (int i = 0; SceneManager::ActiveSceneName() != c.args[0]; ++i) {
            if (i >= limit || Platform::QuitRequested() || OverBudget())
                return Fail(c, "the active scene is \"" + SceneManager::ActiveSceneName() + "\", not \"" +
                                   c.args[0] + "\", after " + std::to_string(seconds) + " s");
            Frames(1);
        }
        return true;
    }
    if (n == "dump") {
        std::string line = Dump();
        std::fprintf(stdout, "%s\n", line.c_str());
        // Flushed at once, so that a program reading the output through a pipe gets the line while
        // the script is still running.
        std::fflush(stdout);
        return true;
    }
    if (n == "screenshot") {
        if (!_engine.Screenshot(c.args[0]))
            return Fail(c, "could not write " + c.args[0]);
        return true;
    }
    if (n == "load-scene") {
        if (!SceneManager::IsRegistered(c.args[0]))
            return Fail(c, "no scene named " + c.args[0]);
        SceneManager::LoadScene(c.args[0]);
        Frames(1);
        return true;
    }
    if (n == "quit") {
        // Only sets the flag; Run then stops with code 0 and the remaining commands are not
        // played.
        quit = true;
        return true;
    }
    // Parse turns unknown names away, so this is for command lists built by other means.
    return Fail(c, "unknown command");
}

std::string ScriptRunner::Dump() const
{
    JsonWriter w;
    w.BeginObject();
    w.Field("scene", SceneManager::ActiveSceneName());
    w.Field("frame", (long long)Time::frameCount());
    w.Field("time", Time::time());
    w.Field("language", _hooks.language ? _hooks.language() : std::string());
    // The object is written even without a hook, so a reader can count on the key being there.
    w.BeginObject("gm");
    if (_hooks.gm)
        _hooks.gm(w);
    w.EndObject();
    w.BeginObject("objects");
    std::map<std::string, int> seen;
    SceneManager::ForEachActive([&](GameObject* go) {
        std::string fields;
        for (auto& comp : go->components()) {
            if (!comp->isActiveAndEnabled())
                continue;
            // Each component writes into an object of its own, whose outer braces are then cut off
            // so the fields can be merged: {"a":1} becomes "a":1. An empty {} has length 2 and
            // adds nothing, not even a comma.
            JsonWriter one;
            one.BeginObject();
            comp->Inspect(one);
            one.EndObject();
            const std::string& s = one.str();
            if (s.size() > 2) {
                if (!fields.empty())
                    fields += ',';
                fields += s.substr(1, s.size() - 2);
            }
        }
        if (fields.empty())
            return;
        // Only objects that have something to show are counted, so numbering follows the dump, not
        // the scene: the second such "Coin" becomes "Coin#2". Without the suffix, equal names
        // would repeat a key.
        int count = ++seen[go->name()];
        std::string key = count == 1 ? go->name() : go->name() + "#" + std::to_string(count);
        w.RawObject(key, fields);
    });
    w.EndObject();
    w.EndObject();
    return w.str();
}

} // namespace engine
