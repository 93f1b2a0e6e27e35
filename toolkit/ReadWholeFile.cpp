/*
 * Loads a file through POSIX calls: it opens the path, takes the reported size as a mere
 * allocation hint, then appends chunks of up to 64 KiB until a read returns zero. Failures come
 * back as an error built from errno, and the descriptor is closed on both ways out of the loop.
 */
#include "toolkit/detail/ReadWholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Brisko::detail {

namespace {

engine::Error ErrnoError(const char* what, const std::string& path) {
    // Saved first, because the string building below may itself change errno.
    int e = errno;
    return {std::error_code(e, std::generic_category()), std::string(what) + " '" + path + "': " + std::strerror(e)};
}

}  // namespace

std::optional<engine::Error> ReadWholeFile(const std::string& path, std::vector<std::byte>& bytesOut) {
    bytesOut.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ErrnoError("cannot open", path);

    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) bytesOut.reserve(static_cast<std::size_t>(info.st_size));
    // Read to the end rather than trusting the size: the file may change while it is read.
    std::byte chunk[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // Built before the close, which could overwrite errno.
            engine::Error error = ErrnoError("cannot read", path);
            ::close(fd);
            bytesOut.clear();
            return error;
        }
        bytesOut.insert(bytesOut.end(), chunk, chunk + n);
    }
    ::close(fd);
    return std::nullopt;
}

}  // namespace Brisko::detail
