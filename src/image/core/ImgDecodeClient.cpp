#include "image/core/ImgDecodeClient.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "image/core/ImgChildProcess.h"
#include "image/core/ImgDecodeProtocol.h"
#include "image/core/ImgHelperSpare.h"
#include "image/core/ImgPortableMap.h"

namespace {

constexpr char kHelperName[] = "peekwell-imgdecode";
constexpr char kGhostscript[] = "/usr/bin/gs";
// The PostScript of an EPS is handed to Ghostscript through a memfd copy;
// larger sections are refused rather than copied.
constexpr uint64_t kMaxPostScript = uint64_t(256) << 20;

// Owns a descriptor for the length of a decode.
class TFd {
public:
    explicit TFd(int fd = -1) : fd_(fd) {}
    ~TFd() { if (fd_ >= 0) close(fd_); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return fd_; }
    // Moves the descriptor above the numbers the children use, so placing
    // one on 3 or 4 cannot overwrite the other.
    bool Raise() {
        const int high = fcntl(fd_, F_DUPFD_CLOEXEC, 10);
        if (high < 0) return false;
        close(fd_);
        fd_ = high;
        return true;
    }

private:
    int fd_;
};

// A read-only view of a descriptor's whole contents.
class TMapping {
public:
    explicit TMapping(int fd) {
        struct stat st{};
        if (fstat(fd, &st) != 0 || st.st_size <= 0) return;
        void* p = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) return;
        data_ = static_cast<const uint8_t*>(p);
        size_ = size_t(st.st_size);
    }
    ~TMapping() { if (data_) munmap(const_cast<uint8_t*>(data_), size_); }
    TMapping(const TMapping&) = delete;
    TMapping& operator=(const TMapping&) = delete;
    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

TImgDecoded Error(std::string text) {
    TImgDecoded d;
    d.Error = std::move(text);
    return d;
}

// The message for a helper (or Ghostscript) that did not finish normally.
std::string FailureText(const TImgChildOutcome& o, const TImgDecodeLimits& limits, const char* who) {
    const std::string seconds = std::to_string(limits.TimeoutSeconds);
    if (o.TimedOut || o.Signal == SIGXCPU)
        return std::string("The picture was not decoded within the time limit of ") + seconds + " s; " + who + " was stopped";
    if (o.Signal == SIGSYS)
        return std::string("The picture could not be decoded: ") + who + " attempted an operation it is not allowed";
    if (o.Signal != 0)
        return std::string("The picture could not be decoded: ") + who + " crashed on it (" + strsignal(o.Signal) +
               "); the file is probably damaged";
    return std::string("The picture could not be decoded: ") + who + " failed (exit code " + std::to_string(o.ExitCode) + ")";
}

// The helper's answer; an EPS without a raster preview comes back as the
// place of its PostScript section, which is rendered here.
struct TReply {
    TImgDecoded Decoded;
    bool PostScript = false;
    uint64_t Offset = 0, Length = 0;
    TReply(TImgDecoded d = {}) : Decoded(std::move(d)) {}
};

TReply ReadReply(int replyFd) {
    // Shared: a raster's pixels are handed on in place, and the mapping
    // lives as long as they are used.
    auto mapping = std::make_shared<TMapping>(replyFd);
    const TMapping& reply = *mapping;
    if (reply.Size() < sizeof(TImgReplyHeader)) return Error("The picture could not be decoded: the decoder gave no answer");
    TImgReplyHeader h;
    std::memcpy(&h, reply.Data(), sizeof h);
    const uint64_t room = reply.Size() - sizeof h;
    if (std::memcmp(h.Magic, kImgReplyMagic, sizeof h.Magic) != 0 || h.MessageSize > room ||
        h.PayloadSize > room - h.MessageSize)
        return Error("The picture could not be decoded: the decoder's answer is damaged");
    const char* message = reinterpret_cast<const char*>(reply.Data() + sizeof h);
    const uint8_t* payload = reply.Data() + sizeof h + h.MessageSize;

    TImgDecoded d;
    switch (TImgReplyKind(h.Kind)) {
    case TImgReplyKind::Error:
        d.Error.assign(message, h.MessageSize);
        if (d.Error.empty()) d.Error = "The picture could not be decoded";
        return d;
    case TImgReplyKind::Raster:
        if (!ImgSizeAcceptable(h.Width, h.Height) || h.PayloadSize != uint64_t(h.Width) * h.Height * 4)
            return Error("The picture could not be decoded: the decoder's answer is damaged");
        d.Kind = TImgDecoded::TKind::Raster;
        d.Raster.Width = h.Width;
        d.Raster.Height = h.Height;
        d.Raster.HasAlpha = h.HasAlpha != 0;
        // The payload starts at 64 + MessageSize, which the helper keeps a
        // multiple of 4 for a raster (no message), so it is aligned.
        if (h.MessageSize % 4 != 0) return Error("The picture could not be decoded: the decoder's answer is damaged");
        d.MappedPixels = reinterpret_cast<const uint32_t*>(payload);
        d.Mapped = mapping;
        return d;
    case TImgReplyKind::Svg:
        d.Kind = TImgDecoded::TKind::Svg;
        d.Svg.assign(reinterpret_cast<const char*>(payload), h.PayloadSize);
        return d;
    case TImgReplyKind::PostScript: {
        TReply r;
        r.PostScript = true;
        r.Offset = h.Offset;
        r.Length = h.Length;
        return r;
    }
    }
    return Error("The picture could not be decoded: the decoder's answer is damaged");
}

// Renders the PostScript section [offset, offset + length) of `fileFd`
// with Ghostscript at 72 dpi, cropped to the bounding box.
TImgDecoded RenderPostScript(int fileFd, uint64_t offset, uint64_t length, const TImgDecodeLimits& limits) {
    if (length == 0 || length > kMaxPostScript)
        return Error("The EPS picture's PostScript part is empty or larger than 256 MB");
    if (access(kGhostscript, X_OK) != 0)
        return Error("EPS pictures without a preview need Ghostscript (gs), which is not installed");
    TFd input(memfd_create("peekwell-eps", MFD_CLOEXEC));
    TFd output(memfd_create("peekwell-eps-raster", MFD_CLOEXEC));
    if (input.Get() < 0 || output.Get() < 0 || !input.Raise() || !output.Raise())
        return Error("The EPS picture could not be prepared for Ghostscript");
    std::unique_ptr<char[]> buffer(new char[1 << 16]);
    for (uint64_t done = 0; done < length;) {
        const size_t chunk = size_t(std::min<uint64_t>(length - done, 1 << 16));
        const ssize_t n = pread(fileFd, buffer.get(), chunk, off_t(offset + done));
        if (n <= 0) return Error("The EPS picture's PostScript part ends early");
        if (write(input.Get(), buffer.get(), size_t(n)) != n) return Error("The EPS picture could not be prepared for Ghostscript");
        done += uint64_t(n);
    }
    lseek(input.Get(), 0, SEEK_SET);

    TImgChildLimits child;
    child.TimeoutSeconds = limits.TimeoutSeconds;
    child.CpuSeconds = limits.TimeoutSeconds;
    child.MemoryBytes = long(limits.MemoryMegabytes) << 20;
    const auto outcome = RunImgChild(kGhostscript,
                                     {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-r72",
                                      "-dFirstPage=1", "-dLastPage=1", "-sDEVICE=ppmraw",
                                      "-sOutputFile=/dev/fd/4", "-f", "/dev/fd/3"},
                                     {{input.Get(), 3}, {output.Get(), 4}}, child);
    if (!outcome.Started) return Error("Ghostscript could not be started: " + outcome.StartError);
    if (outcome.TimedOut || outcome.Signal != 0 || outcome.ExitCode != 0)
        return Error(FailureText(outcome, limits, "Ghostscript"));
    TMapping ppm(output.Get());
    TImgReadResult read = ReadPortablePixmap(std::span<const uint8_t>(ppm.Data(), ppm.Size()));
    if (!read.Ok()) return Error("Ghostscript gave no picture for this EPS file");
    TImgDecoded d;
    d.Kind = TImgDecoded::TKind::Raster;
    d.Raster = std::move(read.Raster);
    return d;
}

// The palette file of a Dr. Halo picture: the same name with .PAL, .pal or
// .Pal instead of its extension, opened read-only; -1 when there is none.
int OpenPalette(const std::string& fileName) {
    const auto slash = fileName.rfind('/');
    const auto dot = fileName.rfind('.');
    const std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? fileName.substr(0, dot) : fileName;
    for (const char* ext : {".PAL", ".pal", ".Pal"}) {
        const int fd = open((base + ext).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st{};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
        close(fd);
    }
    return -1;
}

} // namespace

std::string ImgHelperPath(const std::string& programDir) { return programDir + kHelperName; }

TImgDecoded DecodeInHelper(const std::string& helperPath, const std::string& fileName, const std::string& format,
                           const TImgDecodeLimits& limits) {
    TFd file(open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.Get() < 0) return Error("The picture cannot be opened: " + std::string(std::strerror(errno)));
    struct stat st{};
    if (fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return Error("The picture is not a regular file");
    if (access(helperPath.c_str(), X_OK) != 0)
        return Error("The picture decoder (" + helperPath + ") is not installed; pictures of this kind cannot be shown");
    TFd reply(memfd_create("peekwell-picture", MFD_CLOEXEC));
    if (reply.Get() < 0 || !file.Raise() || !reply.Raise())
        return Error("The picture decoder could not be prepared: " + std::string(std::strerror(errno)));

    // A Dr. Halo picture's colours are in a palette file of the same name
    // beside it, when there is one.
    TFd palette(format == "CUT" ? OpenPalette(fileName) : -1);
    if (palette.Get() >= 0 && !palette.Raise()) return Error("The picture's palette file could not be prepared");
    const std::string withPalette = palette.Get() >= 0 ? "1" : "0";

    TImgChildLimits child;
    child.TimeoutSeconds = limits.TimeoutSeconds;
    const std::string seconds = std::to_string(limits.TimeoutSeconds), megabytes = std::to_string(limits.MemoryMegabytes);
    // The waiting spare if there is one, else a helper started now. A fresh
    // spare for the next picture starts once this one is decoded, so the two
    // do not compete for the processor.
    TImgChildOutcome outcome;
    int doneFd = -1;
    const int spare =
        ImgUseSpareHelper(helperPath, format + " " + seconds + " " + megabytes + " " + withPalette, file.Get(),
                          reply.Get(), palette.Get(), doneFd);
    if (spare > 0) {
        TFd done(doneFd);
        outcome = WaitImgChildOrDone(spare, done.Get(), child);
    } else {
        std::vector<std::pair<int, int>> fds = {{file.Get(), kImgHelperFileFd}, {reply.Get(), kImgHelperReplyFd}};
        if (palette.Get() >= 0) fds.push_back({palette.Get(), kImgHelperPaletteFd});
        outcome = RunImgChild(helperPath, {kHelperName, format, seconds, megabytes, withPalette}, fds, child);
    }
    ImgStartSpareHelper(helperPath);
    if (!outcome.Started) return Error("The picture decoder could not be started: " + outcome.StartError);
    if (outcome.TimedOut || outcome.Signal != 0 || outcome.ExitCode != 0)
        return Error(FailureText(outcome, limits, "the picture decoder"));

    TReply r = ReadReply(reply.Get());
    if (r.PostScript) return RenderPostScript(file.Get(), r.Offset, r.Length, limits);
    return std::move(r.Decoded);
}
