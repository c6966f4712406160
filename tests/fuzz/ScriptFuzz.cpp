// Abracadino — fuzzes the automation script parser with arbitrary text.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/automation/ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    auto commands = engine::ScriptRunner::Parse(in, error);
    if (!commands && error.empty())
        __builtin_trap(); // a refused script must say why
    return 0;
}
