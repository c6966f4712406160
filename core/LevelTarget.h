// Abracadino — the target score of a level file, read without placing the level.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The menu and the start-up need a level's "Target" long before a run places the level; the
// number form is the level files' own, shared with the loader.
namespace LevelTarget {
// The level a run plays when its own file is missing or is not XML.
inline constexpr std::string_view DefaultLevel = "Levels/default";
// Reads only the level's "Target" into GameManager::ObjetivoNivel. A file that is not XML counts
// as the default level's, as the run then plays the default level.
void Load(std::string_view path);
// A level's "Target": a whole number from 0 up; nothing when it does not parse or is negative.
std::optional<int> ParseTarget(std::string_view text);
// A 32-bit whole number with white space around and a leading sign; nothing otherwise.
std::optional<int> ParseInteger(std::string_view text);
// White space as the invariant culture counts it around a number.
bool IsWhite(char c);
bool IsDigit(char c);
// Only NUL characters left from i on: the number ended there.
bool OnlyNulsFrom(std::string_view s, size_t i);
} // namespace LevelTarget
