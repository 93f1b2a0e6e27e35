/*
 * Replaces a file in one step: Write fills a temporary file beside the target, syncs it, lets an
 * optional hook run, then renames it. The order matters, because the rename is the only step that
 * touches the target. IsTemporaryOf recognises the leftovers by the same name prefix that Write
 * uses.
 */
#include "platform/core/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

namespace engine {

namespace {

Error ErrnoError(const std::string& what, const std::filesystem::path& path) {
    // Read errno first, since building the message can change it.
    int e = errno;
    return {std::error_code(e, std::generic_category()), what + " '" + path.string() + "': " + std::strerror(e)};
}

std::string TempPrefix(const std::filesystem::path& target) { return target.filename().string() + ".tmp-"; }

}  // namespace

bool AtomicFile::IsTemporaryOf(const std::filesystem::path& candidate, const std::filesystem::path& target) {
    // Folders are compared as written: "a/x" and "./a/x" have different parents here.
    return candidate.parent_path() == target.parent_path() &&
           candidate.filename().string().starts_with(TempPrefix(target));
}

std::optional<Error> AtomicFile::Write(const std::filesystem::path& target, std::span<const std::byte> bytes,
                                       const std::function<void(const std::filesystem::path&)>& beforeRename) {
    // The process id separates processes and the counter separates calls within one, giving names
    // such as save.json.tmp-4711-0.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path dir = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    std::filesystem::path temp =
        dir / (TempPrefix(target) + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));

    // O_EXCL refuses a file that already exists instead of overwriting it.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return ErrnoError("cannot create", temp);

    // Callers pass an error that is already built, so the clean-up cannot disturb its errno.
    auto fail = [&](Error err) -> std::optional<Error> {
        if (fd >= 0) ::close(fd);
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return err;
    };

    const std::byte* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(ErrnoError("cannot write", temp));
        }
        // A write may take fewer bytes than asked; continue with the rest.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // Sync before the rename, or a crash could leave the target's name on incomplete data.
    if (::fsync(fd) != 0) return fail(ErrnoError("cannot sync", temp));
    if (::close(fd) != 0) {
        // The descriptor must not be closed again after a failed close.
        fd = -1;
        return fail(ErrnoError("cannot close", temp));
    }
    fd = -1;

    try {
        // An exception from the hook cancels the replacement while the target still has its old
        // content.
        if (beforeRename) beforeRename(temp);
    } catch (const std::exception& e) {
        return fail(
            {std::make_error_code(std::errc::interrupted), std::string("interrupted before rename: ") + e.what()});
    }

    if (::rename(temp.c_str(), target.c_str()) != 0) return fail(ErrnoError("cannot replace", target));

    // The target is already replaced, so a failure to sync the folder is not reported.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return std::nullopt;
}

}  // namespace engine
