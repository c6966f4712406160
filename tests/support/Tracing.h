// Abracadino — the tracing game played through the binary: its strokes are read from `dump` (the
// active stroke's checkpoints as reference-screen points) and traced with raw touches.
#pragma once

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/RunProgram.h"

namespace test {

inline std::string LastDump(const std::string& out)
{
    auto lines = DumpLines(out);
    return lines.empty() ? std::string() : lines.back();
}

// The active stroke's checkpoints in a dump, as reference-screen points.
inline std::vector<std::pair<int, int>> StrokePoints(const std::string& dump)
{
    std::vector<std::pair<int, int>> out;
    auto at = dump.find("\"puntos\":[");
    if (at == std::string::npos)
        return out;
    std::istringstream in(dump.substr(at + 10, dump.find(']', at) - at - 10));
    std::string x, y;
    while (std::getline(in, x, ',') && std::getline(in, y, ','))
        out.emplace_back(std::stoi(x), std::stoi(y));
    return out;
}

// A finger down on the first checkpoint, through the others a few pixels at a time, and up.
inline std::string TraceStroke(const std::vector<std::pair<int, int>>& pts)
{
    std::ostringstream s;
    s << "touch 0 began " << pts[0].first << " " << pts[0].second << "\n";
    for (size_t k = 1; k < pts.size(); ++k)
        for (int i = 1; i <= 4; ++i) {
            int x = pts[k - 1].first + (pts[k].first - pts[k - 1].first) * i / 4;
            int y = pts[k - 1].second + (pts[k].second - pts[k - 1].second) * i / 4;
            s << "touch 0 moved " << x << " " << y << "\n";
        }
    s << "touch 0 ended " << pts.back().first << " " << pts.back().second << "\n" << "frames 3\n";
    return s.str();
}

// The script lines that win both rounds of the tracing game which `before` (a script) leaves just
// loaded. `run` plays a script from a fresh data folder; it is called once per stroke to read the
// next one. The letter comes back to the same place every round, so strokes read once serve both.
inline std::string WinTracing(const std::function<ProgramResult(const std::string&)>& run, const std::string& before)
{
    std::string traced;
    for (int s = 0; s < 8; ++s) {
        auto r = run(before + "wait 5\n" + traced + "wait 0.5\ndump\n");
        auto pts = StrokePoints(LastDump(r.out));
        if (r.exitCode != 0 || pts.size() < 2)
            break;
        traced += TraceStroke(pts);
    }
    return "wait 5\n" + traced + "wait 6\n" + traced + "wait 4.5\n";
}

} // namespace test

namespace test {

// The number after "field": in a dump line, or -1.
inline int DumpInt(const std::string& dump, const std::string& object, const std::string& field)
{
    auto at = dump.find("\"" + object + "\":{");
    if (at == std::string::npos)
        return -1;
    auto f = dump.find("\"" + field + "\":", at);
    if (f == std::string::npos)
        return -1;
    return std::atoi(dump.c_str() + f + field.size() + 3);
}

// The script lines that place every piece of the transformation which `before` leaves just loaded,
// each dragged from the witch's tray onto her, as a child does; the scene then goes back by itself.
inline std::string WinTransformation(const std::function<ProgramResult(const std::string&)>& run,
                                     const std::string& before)
{
    auto r = run(before + "wait 0.5\ndump\n");
    std::string dump = LastDump(r.out);
    int bruja = DumpInt(dump, "EdicionManager", "BrujaSeleccionada");
    int estado = DumpInt(dump, "EdicionManager", "EstadoBruja");
    int piezas = DumpInt(dump, "EdicionManager", "piezas");
    std::string mundo = "Mundo" + std::to_string(bruja);
    std::ostringstream s;
    s << "wait 0.5\n";
    for (int k = 1; k <= piezas; ++k)
        s << "drag-object " << mundo << "/Parte" << estado << "_" << k << " " << mundo << "/Bruja" << bruja
          << " 0.6\nwait 1.5\n";
    return s.str();
}

} // namespace test
