// Abracadino — the automation mode.
#include "engine/automation/ScriptRunner.h"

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

struct CommandShape {
    const char* name;
    int minArgs, maxArgs;
};

constexpr CommandShape Commands[] = {
    {"wait", 1, 1},        {"frames", 1, 1},     {"tap", 2, 2},        {"tap-object", 1, 1},
    {"drag", 5, 5},        {"touch", 4, 4},      {"mouse", 3, 3},      {"key", 1, 1},
    {"expect-scene", 1, 2}, {"dump", 0, 0},      {"screenshot", 1, 1}, {"quit", 0, 0},
    {"load-scene", 1, 1},
};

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

int FramesFor(double seconds) { return std::max(0, int(std::lround(seconds / Engine::FixedStep))); }

Vec2 RefPoint(double x, double y) { return Camera::ReferenceToOutput({float(x), float(y)}); }

} // namespace

ScriptRunner::ScriptRunner(Engine& engine, DumpHooks hooks) : _engine(engine), _hooks(std::move(hooks)) {}

std::optional<std::vector<ScriptCommand>> ScriptRunner::Parse(std::istream& in, std::string& error)
{
    std::vector<ScriptCommand> out;
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        if (auto hash = text.find('#'); hash != std::string::npos)
            text.resize(hash);
        std::istringstream words(text);
        ScriptCommand cmd;
        cmd.line = lineNo;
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

bool ScriptRunner::Fail(const ScriptCommand& command, const std::string& why)
{
    std::fprintf(stderr, "script line %d (%s): %s\n", command.line, command.name.c_str(), why.c_str());
    return false;
}

void ScriptRunner::Tap(float x, float y)
{
    Input::FeedTouch(0, TouchPhase::Began, {x, y});
    _engine.RunFrames(2);
    Input::FeedTouch(0, TouchPhase::Ended, {x, y});
    _engine.RunFrames(1);
}

int ScriptRunner::Run(const std::vector<ScriptCommand>& commands)
{
    for (auto& c : commands) {
        bool quit = false;
        if (!Execute(c, quit))
            return 3;
        if (quit || Platform::QuitRequested())
            return 0;
    }
    return 0;
}

bool ScriptRunner::Execute(const ScriptCommand& c, bool& quit)
{
    auto num = [&](size_t i) { return Number(c.args.at(i)); };
    const std::string& n = c.name;
    if (n == "wait" || n == "frames") {
        auto v = num(0);
        if (!v || *v < 0)
            return Fail(c, "expects a non-negative number");
        _engine.RunFrames(n == "wait" ? FramesFor(*v) : int(*v));
        return true;
    }
    if (n == "tap") {
        auto x = num(0), y = num(1);
        if (!x || !y)
            return Fail(c, "expects X Y");
        Vec2 p = RefPoint(*x, *y);
        Tap(p.x, p.y);
        return true;
    }
    if (n == "tap-object") {
        GameObject* go = SceneManager::Find(c.args[0]);
        if (!go)
            return Fail(c, "no active object named " + c.args[0]);
        Vec2 world = go->transform()->position().xy();
        Vec2 p;
        auto* r = go->GetComponent<Renderer>();
        if (r && r->space == DrawSpace::Screen) {
            View v = Camera::main() ? Camera::main()->MakeView(Camera::outputWidth(), Camera::outputHeight()) : View{};
            p = v.screenToPixels.Apply(world);
        } else if (Camera* cam = Camera::main()) {
            p = cam->WorldToScreen(world);
        } else {
            return Fail(c, "no camera to place " + c.args[0] + " on the screen");
        }
        Tap(p.x, p.y);
        return true;
    }
    if (n == "drag") {
        auto x1 = num(0), y1 = num(1), x2 = num(2), y2 = num(3), s = num(4);
        if (!x1 || !y1 || !x2 || !y2 || !s || *s < 0)
            return Fail(c, "expects X1 Y1 X2 Y2 S");
        Vec2 a = RefPoint(*x1, *y1), b = RefPoint(*x2, *y2);
        Input::FeedTouch(0, TouchPhase::Began, a);
        _engine.RunFrames(1);
        int frames = std::max(1, FramesFor(*s));
        for (int i = 1; i <= frames; ++i) {
            Input::FeedTouch(0, TouchPhase::Moved, a + (b - a) * (float(i) / float(frames)));
            _engine.RunFrames(1);
        }
        Input::FeedTouch(0, TouchPhase::Ended, b);
        _engine.RunFrames(1);
        return true;
    }
    if (n == "touch") {
        auto id = num(0), x = num(2), y = num(3);
        if (!id || !x || !y)
            return Fail(c, "expects ID PHASE X Y");
        TouchPhase phase;
        const std::string& ph = c.args[1];
        if (ph == "began") phase = TouchPhase::Began;
        else if (ph == "moved") phase = TouchPhase::Moved;
        else if (ph == "stationary") phase = TouchPhase::Stationary;
        else if (ph == "ended") phase = TouchPhase::Ended;
        else if (ph == "canceled") phase = TouchPhase::Canceled;
        else return Fail(c, "unknown phase " + ph);
        Input::FeedTouch(int(*id), phase, RefPoint(*x, *y));
        _engine.RunFrames(1);
        return true;
    }
    if (n == "mouse") {
        auto x = num(1), y = num(2);
        if (!x || !y)
            return Fail(c, "expects down|up|move X Y");
        Vec2 p = RefPoint(*x, *y);
        if (c.args[0] == "down") Input::FeedMouseButton(true, p);
        else if (c.args[0] == "up") Input::FeedMouseButton(false, p);
        else if (c.args[0] == "move") Input::FeedMouseMove(p);
        else return Fail(c, "expects down, up or move");
        _engine.RunFrames(1);
        return true;
    }
    if (n == "key") {
        if (c.args[0] != "back")
            return Fail(c, "the only key is back");
        Input::FeedBackKey();
        _engine.RunFrames(1);
        return true;
    }
    if (n == "expect-scene") {
        double seconds = 10;
        if (c.args.size() > 1) {
            auto s = num(1);
            if (!s || *s < 0)
                return Fail(c, "expects NAME [S]");
            seconds = *s;
        }
        int limit = FramesFor(seconds);
        for (int i = 0; SceneManager::ActiveSceneName() != c.args[0]; ++i) {
            if (i >= limit || Platform::QuitRequested())
                return Fail(c, "the active scene is \"" + SceneManager::ActiveSceneName() + "\", not \"" +
                                   c.args[0] + "\", after " + std::to_string(seconds) + " s");
            _engine.RunFrames(1);
        }
        return true;
    }
    if (n == "dump") {
        std::string line = Dump();
        std::fprintf(stdout, "%s\n", line.c_str());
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
        _engine.RunFrames(1);
        return true;
    }
    if (n == "quit") {
        quit = true;
        return true;
    }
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
        int count = ++seen[go->name()];
        std::string key = count == 1 ? go->name() : go->name() + "#" + std::to_string(count);
        w.RawObject(key, fields);
    });
    w.EndObject();
    w.EndObject();
    return w.str();
}

} // namespace engine
