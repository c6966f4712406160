// Abracadino — runs a program of ours and collects its exit code and output, for scenario tests.
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>

namespace test {

struct ProgramResult {
    int exitCode = -1;
    std::string out;   // standard output
    std::string err;   // standard error
};

// Runs a shell command line built only from our own paths and fixed words.
inline ProgramResult RunProgram(const std::string& commandLine)
{
    namespace fs = std::filesystem;
    static int counter = 0;
    fs::path dir = fs::temp_directory_path() / ("abra-run-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(dir);
    std::string errFile = (dir / "stderr").string();
    ProgramResult r;
    std::string full = commandLine + " 2>" + errFile;
    FILE* p = popen(full.c_str(), "r");
    if (!p)
        return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream e(errFile);
    r.err.assign(std::istreambuf_iterator<char>(e), {});
    fs::remove_all(dir);
    return r;
}

// The automation mode's dump lines in a program's output, in order.
inline std::vector<std::string> DumpLines(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] == '{')
            lines.push_back(l);
    return lines;
}

inline std::string WriteScript(const std::string& name, const std::string& text)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::path(ABRA_TEST_OUT);
    fs::create_directories(dir);
    fs::path file = dir / name;
    std::ofstream(file) << text;
    return file.string();
}

// A fresh data folder under the build's test output.
inline std::string FreshDataDir(const std::string& name)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::path(ABRA_TEST_OUT) / "data" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

} // namespace test
