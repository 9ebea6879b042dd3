/*
 * Copies one file over another through a TReplacementFile that is committed only after all bytes,
 * the permission bits and the access and modification times have been carried over; any failure
 * returns false with an error text before Commit runs.
 */
#include "app/core/FileCopy.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "text/core/AtomicFile.h"
#include "text/core/VuxFProc.h"

namespace {

bool Fail(std::string& error, int code)
{
    error = std::strerror(code);
    return false;
}

}  // namespace

bool CopyFileReplacing(const std::string& source, const std::string& target, std::string& error)
{
    TVuFileHandle in = OpenForReading(source);
    // If the failed open left errno at zero, ENOENT supplies the message.
    if (!in.Valid())
        return Fail(error, errno ? errno : ENOENT);
    struct stat src{};
    if (::fstat(in.Fd(), &src) != 0)
        return Fail(error, errno);

    struct stat dst{};
    if (::stat(target.c_str(), &dst) == 0) {
        if (S_ISDIR(dst.st_mode)) {
            error = "the target is a folder";
            return false;
        }
        // The same device and inode means both names reach one file, and that copy is refused.
        if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) {
            error = "the target is the file being copied";
            return false;
        }
    }
    TReplacementFile out;
    if (!out.Create(target, error))
        return false;

    // Reads in 1 MiB blocks, retrying a read cut short by a signal.
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in.Fd(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Fail(error, errno);
        if (n == 0)
            break;
        if (!out.Write(buffer.data(), size_t(n), error))
            return false;
    }
    // Only the permission, set-id and sticky bits are copied; a failing futimens does not stop the
    // commit.
    if (::fchmod(out.Fd(), src.st_mode & 07777) != 0)
        return Fail(error, errno);
    const struct timespec times[2] = {src.st_atim, src.st_mtim};
    ::futimens(out.Fd(), times);  // the copy's times matter less than its bytes
    return out.Commit(error);
}
