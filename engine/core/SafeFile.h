// Abracadino — opening the game's own files without hanging on, or writing through, something strange.
#pragma once

#include <string>
#include <sys/types.h>

namespace engine {

// Opens path with the open(2) flags given (close-on-exec always) and makes sure it is a plain
// file: a FIFO, a device or a folder there never blocks the game, and a symbolic link is refused
// unless followLinks is set. Returns the descriptor, or -1 with why set to a short reason
// ("a FIFO, not a regular file", "a symbolic link", or the system's message).
int OpenRegularFile(const std::string& path, int flags, mode_t mode, bool followLinks, std::string& why);

// What lstat finds at path when it is not a plain file: "a symbolic link", "a FIFO", ...; empty
// for a regular file or nothing at all.
std::string OddFileKind(const std::string& path);

// Logs a warning when the folder exists and others than its user may read, write or enter it.
void ReportFolderOpenToOthers(const std::string& path);

} // namespace engine
