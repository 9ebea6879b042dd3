#include "image/core/VuPictureWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "text/core/AtomicFile.h"

namespace {

bool Fail(std::string& error, int code)
{
    error = std::strerror(code);
    return false;
}

}  // namespace

bool ReplaceFileContent(const std::string& path, std::string_view data, std::string& error)
{
    // The picture's own file, through any link to it; a file that has gone
    // since it was shown is reported, never made anew.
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
    // The one replacing writer: temporary file and rename, or a rewrite in
    // place where only the folder refuses, with the old content kept on failure.
    return WriteFileAtomically(target, data, error);
}
