#include "text/core/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The process umask, from /proc (reading it with umask() would change it
// for a moment under any other thread creating files).
mode_t CurrentUmask()
{
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 022;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "Umask: %o", &mask) == 1)
                break;
        std::fclose(f);
        return static_cast<mode_t>(mask);
    }
    return 022;
}

bool Fail(std::string& error, int code)
{
    error = std::strerror(code);
    return false;
}

}  // namespace

TReplacementFile::~TReplacementFile()
{
    Abandon();
}

void TReplacementFile::Abandon()
{
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temp_.c_str());
        fd_ = -1;
    }
}

bool TReplacementFile::Create(const std::string& target, std::string& error)
{
    Abandon();
    renameFailed_ = false;
    target_ = target;
    char resolved[PATH_MAX];
    if (::realpath(target.c_str(), resolved) != nullptr)
        target_ = resolved;
    const size_t slash = target_.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    temp_ = dir + "." + base + ".XXXXXX";
    fd_ = ::mkstemp(temp_.data());
    if (fd_ < 0)
        return Fail(error, errno);
    return true;
}

bool TReplacementFile::Write(const char* data, size_t size, std::string& error)
{
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Fail(error, n < 0 ? errno : EIO);
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool TReplacementFile::Commit(std::string& error)
{
    if (::fsync(fd_) != 0)
        return Fail(error, errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temp_.c_str());
        return Fail(error, code);
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        const int code = errno;
        ::unlink(temp_.c_str());
        renameFailed_ = true;
        return Fail(error, code);
    }
    return true;
}

namespace {

bool WriteAllAt(int fd, const char* data, size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

bool ReadAllAt(int fd, std::string& out, size_t size)
{
    out.resize(size);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out.data() + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;  // shrank meanwhile: keep what is there
        done += static_cast<size_t>(n);
    }
    out.resize(done);
    return true;
}

// Closes the descriptor on every path out of RewriteFileInPlace.
struct TFdCloser {
    int fd;
    ~TFdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

}  // namespace

bool RewriteFileInPlace(const std::string& path, std::string_view data, std::string& error)
{
    // Non-blocking so a FIFO put in the file's place cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return Fail(error, errno);
    TFdCloser closer{fd};
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        return Fail(error, errno);
    if (!S_ISREG(st.st_mode))
        return Fail(error, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    std::string old;
    if (!ReadAllAt(fd, old, static_cast<size_t>(st.st_size)))
        return Fail(error, errno);

    if (WriteAllAt(fd, data.data(), data.size(), 0) &&
        ::ftruncate(fd, static_cast<off_t>(data.size())) == 0 && ::fsync(fd) == 0)
        return true;
    const int code = errno;
    // Put the old content back; it fits where it was before.
    if (WriteAllAt(fd, old.data(), old.size(), 0))
        (void)::ftruncate(fd, static_cast<off_t>(old.size()));
    (void)::fsync(fd);
    return Fail(error, code);
}

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error)
{
    struct stat st{};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode))
            return Fail(error, EISDIR);
        if (::access(path.c_str(), W_OK) != 0)
            return Fail(error, errno);
    }
    // Without a folder to make the temporary file in (or rename in), an
    // existing regular file can still take its new content in place.
    const bool canRewrite = exists && S_ISREG(st.st_mode);
    TReplacementFile file;
    if (!file.Create(path, error))
        return canRewrite ? RewriteFileInPlace(path, data, error) : false;
    const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    // An existing file keeps its owner where we may give it (as root);
    // otherwise the new file is ours, as any rewrite by its owner would be.
    if (exists)
        (void)!::fchown(file.Fd(), st.st_uid, st.st_gid);
    if (::fchmod(file.Fd(), mode) != 0)
        return Fail(error, errno);
    if (!file.Write(data.data(), data.size(), error))
        return false;
    if (file.Commit(error))
        return true;
    return canRewrite && file.RenameFailed() ? RewriteFileInPlace(path, data, error) : false;
}
