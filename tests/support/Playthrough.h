// Abracadino — the scenes a child plays through, played through the binary as a child would: what
// to touch is read from `dump` (the tracing game's strokes, where an answer stands, the offered
// piece) by playing the same script from a fresh data folder, then touched or dragged.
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

namespace test {

// The numbers of an array field of a dump ("respuesta":[206,419]).
inline std::vector<int> DumpNumbers(const std::string& dump, const std::string& field)
{
    std::vector<int> out;
    auto at = dump.find("\"" + field + "\":[");
    if (at == std::string::npos)
        return out;
    at += field.size() + 4;
    std::istringstream in(dump.substr(at, dump.find(']', at) - at));
    for (std::string n; std::getline(in, n, ',');)
        out.push_back(std::stoi(n));
    return out;
}

// The initials game: each round, the button that says whether the word has the letter.
inline std::string WinInitials(const std::function<ProgramResult(const std::string&)>& run, const std::string& before)
{
    std::string played = "wait 5.5\n";
    for (int round = 0; round < 4; ++round) {
        std::string dump = LastDump(run(before + played + "dump\n").out);
        if (dump.find("\"respondida\":false") == std::string::npos)
            break;
        bool yes = dump.find("\"respuestaCorrecta\":true") != std::string::npos;
        played += std::string("tap-object ") + (yes ? "OpcionIzquierda" : "OpcionDerecha") + "\nwait 5.5\n";
    }
    return played;
}

// The repeated-letter game: each round, the letter found on both cards.
inline std::string WinRepeated(const std::function<ProgramResult(const std::string&)>& run, const std::string& before)
{
    std::string played = "wait 4.5\n";
    for (int round = 0; round < 8; ++round) {
        auto answer = DumpNumbers(LastDump(run(before + played + "dump\n").out), "respuesta");
        if (answer.size() != 2)
            break;
        played += "tap " + std::to_string(answer[0]) + " " + std::to_string(answer[1]) + "\nwait 3.6\n";
    }
    return played;
}

// The word-building game: each tile dragged onto its slot.
inline std::string WinWordBuilding(const std::function<ProgramResult(const std::string&)>& run,
                                   const std::string& before)
{
    std::string played = "wait 5\n";
    for (int i = 0; i < 10; ++i) {
        auto next = DumpNumbers(LastDump(run(before + played + "dump\n").out), "siguiente");
        if (next.size() != 4)
            break;
        std::ostringstream drag;
        drag << "drag " << next[0] << " " << next[1] << " " << next[2] << " " << next[3] << " 0.4\nwait 0.5\n";
        played += drag.str();
    }
    return played;
}

// Whichever exercise `before` leaves just loaded, won.
inline std::string WinExercise(const std::function<ProgramResult(const std::string&)>& run, const std::string& before,
                               const std::string& scene)
{
    if (scene == "Caligrafia")
        return WinTracing(run, before);
    if (scene == "Iniciales")
        return WinInitials(run, before);
    if (scene == "Semejanza")
        return WinRepeated(run, before);
    return WinWordBuilding(run, before);
}

} // namespace test
