// Abracadino — opening the game's own files safely.
#include "engine/core/SafeFile.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

const char* KindOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a plain file";
}

std::string Describe(mode_t mode)
{
    std::string kind = KindOf(mode);
    return S_ISLNK(mode) ? kind + ", which the game does not follow" : kind + ", not a regular file";
}

} // namespace

std::string OddFileKind(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return {};
    return Describe(info.st_mode);
}

int OpenRegularFile(const std::string& path, int flags, mode_t mode, bool followLinks, std::string& why)
{
    // Non-blocking so that opening a FIFO returns at once instead of waiting for its other end.
    int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW), mode);
    if (fd < 0) {
        int error = errno;
        struct stat info {};
        // ELOOP is a refused link; ENXIO a FIFO opened for writing with nobody reading.
        if ((error == ELOOP || error == ENXIO || error == EISDIR) && ::lstat(path.c_str(), &info) == 0
            && !S_ISREG(info.st_mode))
            why = Describe(info.st_mode);
        else
            why = std::strerror(error);
        return -1;
    }
    struct stat info {};
    bool known = ::fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        why = known ? Describe(info.st_mode) : std::string(std::strerror(errno));
        ::close(fd);
        return -1;
    }
    // A regular file never blocks; the flag is dropped so reads and writes behave as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

void ReportFolderOpenToOthers(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || (info.st_mode & 077) == 0)
        return;
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", unsigned(info.st_mode & 07777));
    Log::Warning("the data folder " + path + " has mode " + mode
                 + ": other users may read the child's progress; chmod 700 makes it private");
}

} // namespace engine
