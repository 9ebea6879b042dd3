// What decoding in the isolated helper costs: a 1-megapixel Targa and PCX
// (written by convert) read through the picture loader as the viewer reads
// them (ReadPictureFile, the helper's reader, the pixels as a QImage),
// against the same reader called in this process and turned into a QImage
// the same way. Each figure is
// the best of several runs after one warm-up; the target is at most 15 ms
// extra per picture.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>

#include <QString>

#include "image/core/ImgDecodeClient.h"
#include "image/decoder/ImgDecoders.h"
#include "image/gui/HelperPictureReaders.h"
#include "image/gui/PictureReaders.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRuns = 9;
constexpr double kTargetExtraMs = 15.0;

// Best time of `run` over kRuns runs after a warm-up; `pauseMs` of rest
// before each run are not timed.
double BestMs(const std::function<bool()>& run, int pauseMs = 0) {
    run();
    double best = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        if (pauseMs > 0) usleep(useconds_t(pauseMs) * 1000);
        const auto t0 = std::chrono::steady_clock::now();
        if (!run()) return -1;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        best = std::min(best, ms);
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    const fs::path exe = fs::canonical("/proc/self/exe");
    // The helper sits in the program folder of the build: build/bin/.
    std::string helper = ImgHelperPath((exe.parent_path().parent_path().parent_path() / "bin").string() + "/");
    if (argc > 1) helper = argv[1];
    RegisterHelperPictureReaders(QString::fromStdString(helper.substr(0, helper.rfind('/') + 1)));
    const char* dirEnv = std::getenv("PEEKWELL_BENCH_DIR");
    const fs::path dir = fs::path(dirEnv ? dirEnv : "/tmp") / ("peekwell-imgbench-" + std::to_string(getpid()));
    fs::create_directories(dir);

    struct TCase {
        const char* name;
        const char* ext;
        const char* coder;
        TImgDecoderFormat format;
    } const cases[] = {{"tga", "tga", "TGA", TImgDecoderFormat::TGA}, {"pcx", "pcx", "PCX", TImgDecoderFormat::PCX}};

    int missed = 0;
    for (const auto& c : cases) {
        const fs::path file = dir / (std::string("picture.") + c.ext);
        // A photo-like 1000 x 1000 picture: a plasma fractal with a fixed seed.
        const std::string cmd = std::string("convert -seed 1 -size 1000x1000 plasma:fractal ") + c.coder + ":'" +
                                file.string() + "' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "convert could not write %s\n", file.c_str());
            return 2;
        }
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::string error;
        if (!ImgPrepareDecoder(c.format, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        const double inProcess = BestMs([&] {
            auto out = ImgDecode(c.format, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
            return out.Kind == TImgDecodeOutput::TKind::Raster && !RasterToImage(std::move(out.Raster)).isNull();
        });
        // As in the viewer, a spare helper is waiting when a picture is
        // opened: the pause between runs lets the one started after the
        // previous picture finish loading its libraries (about a second on
        // a busy machine).
        const double helperMs = BestMs(
            [&] {
                const TPictureReadResult out = ReadPictureFile(QString::fromStdString(file.string()));
                if (!out.error.isEmpty()) std::fprintf(stderr, "%s: %s\n", c.name, out.error.toUtf8().constData());
                return out.error.isEmpty() && !out.image.isNull();
            },
            1500);
        if (inProcess < 0 || helperMs < 0) return 2;
        const double extra = helperMs - inProcess;
        std::printf("%s_1mp_in_process: %.1f ms\n", c.name, inProcess);
        std::printf("%s_1mp_helper: %.1f ms\n", c.name, helperMs);
        std::printf("%s_1mp_helper_extra: %.1f ms\n", c.name, extra);
        if (extra > kTargetExtraMs) ++missed;
    }
    fs::remove_all(dir);
    std::printf("targets_missed: %d count\n", missed);
    return missed == 0 ? 0 : 1;
}
