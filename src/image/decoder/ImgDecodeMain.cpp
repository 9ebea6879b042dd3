// peekwell-imgdecode: decodes one picture of a rare format for the viewer,
// confined (see ImgDecodeProtocol.h for the command line and the reply).
//
// Order matters: the format's library is prepared (it may read its own
// files), then the limits and the seccomp filter go up, and only then is
// the picture's first byte read.

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "image/core/ImgDecodeProtocol.h"
#include "image/decoder/ImgDecoders.h"
#include "image/decoder/ImgSandbox.h"

namespace {

// Writes the whole reply; false when the reply channel fails.
bool Reply(TImgReplyKind kind, const TImgDecodeOutput* out, const std::string& message) {
    TImgReplyHeader h{};
    std::memcpy(h.Magic, kImgReplyMagic, sizeof h.Magic);
    h.Kind = uint32_t(kind);
    h.MessageSize = uint32_t(message.size());
    const void* payload = nullptr;
    if (out && kind == TImgReplyKind::Raster) {
        h.Width = out->Raster.Width;
        h.Height = out->Raster.Height;
        h.HasAlpha = out->Raster.HasAlpha;
        h.PayloadSize = out->Raster.Pixels.size() * 4;
        payload = out->Raster.Pixels.data();
    } else if (out && kind == TImgReplyKind::Svg) {
        h.PayloadSize = out->Svg.size();
        payload = out->Svg.data();
    } else if (out && kind == TImgReplyKind::PostScript) {
        h.Offset = out->Offset;
        h.Length = out->Length;
    }
    const auto put = [](const void* data, size_t size, off_t at) {
        const char* p = static_cast<const char*>(data);
        while (size > 0) {
            const ssize_t n = pwrite(kImgHelperReplyFd, p, size, at);
            if (n <= 0) return false;
            p += n;
            size -= size_t(n);
            at += n;
        }
        return true;
    };
    return put(&h, sizeof h, 0) && put(message.data(), message.size(), sizeof h) &&
           (!payload || put(payload, h.PayloadSize, off_t(sizeof h + message.size())));
}

int Error(const std::string& message) { return Reply(TImgReplyKind::Error, nullptr, message) ? 0 : 3; }

// Test-only behaviours, active only when the test environment variable is
// set: a picture starting with one of these marks makes the helper crash,
// run past its time limit, exceed its memory limit or attempt a forbidden
// call, so the viewer's handling of each can be seen.
int RunTestMark(std::span<const uint8_t> file) {
    const std::string_view head(reinterpret_cast<const char*>(file.data()), std::min<size_t>(file.size(), 32));
    if (head.starts_with("PEEKWELL-TEST-ABORT")) std::abort();
    if (head.starts_with("PEEKWELL-TEST-SPIN")) {
        volatile uint64_t n = 0;
        for (;;) n = n + 1;
    }
    if (head.starts_with("PEEKWELL-TEST-GREEDY")) {
        std::vector<std::vector<char>> hog;
        for (;;) hog.emplace_back(64u << 20, 1);
    }
    if (head.starts_with("PEEKWELL-TEST-EXEC")) {
        execl("/bin/true", "true", static_cast<char*>(nullptr));
        return Error("exec was allowed");
    }
    return -1;
}

// A spare: everything is loaded first, then one request is awaited on the
// socket at descriptor 3 ("FORMAT CPU_SECONDS MEMORY_MB" with the picture's
// and the reply's descriptors), which are put where a helper started for
// the request finds them. False when the viewer went away instead.
bool AwaitRequest(std::string& request) {
    ImgPreloadDecoders();
    // A fresh process pays a page fault for every page a decode first
    // touches, which for a megapixel picture costs more than the decode's
    // own work. The spare touches a heap arena while it waits and keeps it
    // (no trimming, large blocks from the heap rather than fresh mappings),
    // so the decode finds its memory ready as a long-running process would.
    constexpr size_t kWarmBytes = size_t(32) << 20;
    mallopt(M_MMAP_THRESHOLD, int(kWarmBytes));
    mallopt(M_TRIM_THRESHOLD, int(kWarmBytes * 2));
    if (char* warm = static_cast<char*>(std::malloc(kWarmBytes))) {
        for (size_t i = 0; i < kWarmBytes; i += 4096) static_cast<volatile char*>(warm)[i] = 1;
        std::free(warm);
    }
    char text[128];
    iovec data{text, sizeof text - 1};
    alignas(cmsghdr) char control[CMSG_SPACE(3 * sizeof(int))];
    msghdr msg{};
    msg.msg_iov = &data;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    const ssize_t n = recvmsg(kImgHelperFileFd, &msg, MSG_CMSG_CLOEXEC);
    const cmsghdr* c = n > 0 ? CMSG_FIRSTHDR(&msg) : nullptr;
    if (!c || c->cmsg_type != SCM_RIGHTS) return false;
    int fds[3] = {-1, -1, -1};
    if (c->cmsg_len == CMSG_LEN(3 * sizeof(int))) std::memcpy(fds, CMSG_DATA(c), 3 * sizeof(int));
    else if (c->cmsg_len == CMSG_LEN(2 * sizeof(int))) std::memcpy(fds, CMSG_DATA(c), 2 * sizeof(int));
    else return false;
    // The socket moves to the done descriptor; the received descriptors
    // (above 3, as the socket held 3) go where a helper started for the
    // request finds them.
    const int socket = fcntl(kImgHelperFileFd, F_DUPFD, 10);
    close(kImgHelperFileFd);
    if (socket < 0 || dup2(fds[0], kImgHelperFileFd) < 0 || dup2(fds[1], kImgHelperReplyFd) < 0 ||
        dup2(socket, kImgHelperDoneFd) < 0 || (fds[2] >= 0 && dup2(fds[2], kImgHelperPaletteFd) < 0))
        return false;
    for (int fd : {fds[0], fds[1], fds[2], socket})
        if (fd > kImgHelperPaletteFd) close(fd);
    request.assign(text, size_t(n));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 1 || args[0] != "--spare") {
        // Only a spare has a done descriptor; whatever else sits there was
        // inherited by mistake and must not be written to.
        close(kImgHelperDoneFd);
    } else {
        std::string request;
        if (!AwaitRequest(request)) return 0;
        args.clear();
        for (size_t at = 0; at < request.size();) {
            const size_t end = std::min(request.find(' ', at), request.size());
            args.push_back(request.substr(at, end - at));
            at = end + 1;
        }
    }
    if (args.size() != 4) return 2;
    // Only a palette the viewer announced is read.
    const bool havePalette = args[3] == "1";
    if (!havePalette) close(kImgHelperPaletteFd);
    TImgDecoderFormat format;
    if (!ImgDecoderFormatFromName(args[0], format)) return Error("Unknown decoder format " + args[0]);
    const int seconds = std::atoi(args[1].c_str());
    const int megabytes = std::atoi(args[2].c_str());
    if (seconds <= 0 || megabytes <= 0) return 2;
    const bool testMarks = std::getenv("PEEKWELL_IMGDECODE_TEST") != nullptr;

    std::string error;
    if (!ImgPrepareDecoder(format, error)) return Error("The picture decoder cannot start: " + error);
    if (!ImgSetLimits(seconds, megabytes, error) || !ImgEnterSandbox(error))
        return Error("The picture decoder cannot start: " + error);

    // From here on the process leaves through _exit: exit handlers (a
    // sanitizer's leak check, libraries' clean-up) may need calls the
    // sandbox forbids.
    struct stat st{};
    if (fstat(kImgHelperFileFd, &st) != 0) _exit(Error("The picture cannot be read"));
    std::span<const uint8_t> file;
    void* map = MAP_FAILED;
    if (st.st_size > 0) {
        map = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, kImgHelperFileFd, 0);
        if (map == MAP_FAILED) _exit(Error("The picture cannot be read"));
        file = std::span<const uint8_t>(static_cast<const uint8_t*>(map), size_t(st.st_size));
    }
    std::span<const uint8_t> palette;
    if (havePalette && fstat(kImgHelperPaletteFd, &st) == 0 && st.st_size > 0 && st.st_size < (1 << 20)) {
        void* pal = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, kImgHelperPaletteFd, 0);
        if (pal != MAP_FAILED) palette = std::span<const uint8_t>(static_cast<const uint8_t*>(pal), size_t(st.st_size));
    }
    TImgDecodeOutput out;
    try {
        if (testMarks) {
            const int rc = RunTestMark(file);
            if (rc >= 0) _exit(rc);
        }
        // A file cut short while mapped raises SIGBUS on access: the viewer
        // reports that as a crash on a damaged file, which it is.
        out = ImgDecode(format, file, palette);
    } catch (const std::bad_alloc&) {
        _exit(Error("The picture needs more memory than the decoder may use (" + std::to_string(megabytes) + " MB)"));
    }
    int rc;
    switch (out.Kind) {
    case TImgDecodeOutput::TKind::Raster: rc = Reply(TImgReplyKind::Raster, &out, {}) ? 0 : 3; break;
    case TImgDecodeOutput::TKind::Svg: rc = Reply(TImgReplyKind::Svg, &out, {}) ? 0 : 3; break;
    case TImgDecodeOutput::TKind::PostScript: rc = Reply(TImgReplyKind::PostScript, &out, {}) ? 0 : 3; break;
    default: rc = Error(out.Error.empty() ? "The picture could not be decoded" : out.Error);
    }
    // The reply is complete: a spare says so at once (the viewer reads the
    // reply without waiting for the process to end); the libraries'
    // clean-up and freeing the picture would only delay it.
    if (rc == 0) {
        const char done = 1;
        [[maybe_unused]] const ssize_t n = write(kImgHelperDoneFd, &done, 1);
    }
    _exit(rc);
}
