#include "image/core/VuPictureWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

bool Fail(std::string& error, int code)
{
    error = std::strerror(code);
    return false;
}

// Writes all of `data` at the descriptor's position, retrying short writes.
bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(size_t(n));
    }
    return true;
}

// The descriptor closed on every path out.
struct TFd {
    int fd = -1;
    ~TFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool RewriteInPlace(const std::string& path, std::string_view data, std::string& error)
{
    TFd f{::open(path.c_str(), O_RDWR | O_CLOEXEC)};
    if (f.fd < 0)
        return Fail(error, errno);
    struct stat st{};
    if (::fstat(f.fd, &st) != 0)
        return Fail(error, errno);
    // The old content, to put back if the new one cannot be written whole.
    std::string old(size_t(st.st_size), '\0');
    size_t got = 0;
    while (got < old.size()) {
        const ssize_t n = ::pread(f.fd, old.data() + got, old.size() - got, off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Fail(error, n < 0 ? errno : EIO);
        got += size_t(n);
    }
    if (::lseek(f.fd, 0, SEEK_SET) == 0 && WriteAll(f.fd, data) && ::ftruncate(f.fd, off_t(data.size())) == 0 &&
        ::fsync(f.fd) == 0)
        return true;
    const int code = errno;
    if (::lseek(f.fd, 0, SEEK_SET) == 0 && WriteAll(f.fd, old))
        (void)!::ftruncate(f.fd, off_t(old.size()));
    ::fsync(f.fd);
    return Fail(error, code);
}

// Errors after which the folder, not the file, is what refused.
bool FolderRefused(int code)
{
    return code == EROFS || code == EACCES || code == EPERM || code == ENAMETOOLONG || code == EXDEV || code == EBUSY;
}

}  // namespace

bool ReplaceFileContent(const std::string& path, std::string_view data, std::string& error)
{
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved)
        return Fail(error, errno);
    const std::string target = resolved.get();
    struct stat st{};
    if (::stat(target.c_str(), &st) != 0)
        return Fail(error, errno);
    if (!S_ISREG(st.st_mode))
        return Fail(error, EINVAL);
    if (::access(target.c_str(), W_OK) != 0)
        return Fail(error, errno);

    const size_t slash = target.find_last_of('/');
    std::string temp = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".XXXXXX";
    TFd f{::mkstemp(temp.data())};
    if (f.fd < 0) {
        const int code = errno;
        return FolderRefused(code) ? RewriteInPlace(target, data, error) : Fail(error, code);
    }
    bool ok = WriteAll(f.fd, data);
    int code = errno;
    if (ok) {
        (void)!::fchown(f.fd, st.st_uid, st.st_gid);  // only where we may
        ok = ::fchmod(f.fd, st.st_mode & 07777) == 0 && ::fsync(f.fd) == 0;
        code = errno;
    }
    ::close(f.fd);
    f.fd = -1;
    if (!ok) {
        ::unlink(temp.c_str());
        return Fail(error, code);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        code = errno;
        ::unlink(temp.c_str());
        return FolderRefused(code) ? RewriteInPlace(target, data, error) : Fail(error, code);
    }
    // The rename itself reaches the disk with the folder.
    TFd dir{::open(target.substr(0, slash + 1).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0)
        ::fsync(dir.fd);
    return true;
}
