// Picture operations benchmark on a 6000 × 4000 picture already decoded:
// every operation of the image command, on the plain bitmap and on the
// picture's raster as the image box holds it, against one memcpy of the
// bitmap and ImageMagick's convert on the same pixels held as raw RGB; and
// the lossless quarter turn of a 24 MP JPEG, whole process, against
// jpegtran -rotate 90.
//
//   image_ops_bench [--dir DIR] [--quick]
//
// DIR (or PEEKWELL_BENCH_DIR, default /tmp) takes the raw and JPEG files;
// they are deleted at the end. --quick uses a 1500 × 1000 picture.
// The JPEG rows time image_jpeg_turn (beside this program), which turns a
// file a quarter clockwise in place as the save button does, as a whole
// process, and the same save inside this process.
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "image/core/VuImageOp.h"
#include "image/core/VuImageSave.h"
#include "image/core/VuJpegCodec.h"
#include "image/gui/VuImageOps.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void Figure(const std::string& name, double value, const char* unit)
{
    std::printf("%s: %.3f %s\n", name.c_str(), value, unit);
    std::fflush(stdout);
}

int missed = 0;
void Ratio(const std::string& name, double value, double atMost)
{
    std::printf("%s: %.2f x (target <= %.2f)\n", name.c_str(), value, atMost);
    std::fflush(stdout);
    if (!(value <= atMost))
        ++missed;
}

// Something like a photograph: smooth shading with fine grain, so JPEG
// sizes and blur costs are realistic.
TVuBitmap Photo(int w, int h)
{
    TVuBitmap b(w, h);
    uint32_t seed = 1;
    for (int y = 0; y < h; ++y) {
        uint8_t* p = b.ScanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 28) - 8;
            p[0] = uint8_t(std::clamp(x * 255 / w + grain, 0, 255));
            p[1] = uint8_t(std::clamp(y * 255 / h + grain, 0, 255));
            p[2] = uint8_t(std::clamp((x + y) * 255 / (w + h) + grain, 0, 255));
        }
    }
    return b;
}

template <typename F>
double Best(int runs, F&& f)
{
    double best = 1e30;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = Clock::now();
        f();
        best = std::min(best, Seconds(t0));
    }
    return best;
}

double RunCommand(const std::string& command, int runs)
{
    return Best(runs, [&] {
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "failed: %s\n", command.c_str());
            std::exit(2);
        }
    });
}

}  // namespace

int main(int argc, char** argv)
{
    std::string dir = std::getenv("PEEKWELL_BENCH_DIR") ? std::getenv("PEEKWELL_BENCH_DIR") : "/tmp";
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--dir" && i + 1 < argc)
            dir = argv[++i];
        else if (a == "--quick")
            quick = true;
    }
    const int w = quick ? 1504 : 6000, h = quick ? 1008 : 4000;  // whole JPEG blocks
    const TVuBitmap photo = Photo(w, h);
    const auto fixed = [](int value) { return TVuAskImageParam([value](int) { return std::optional<int>(value); }); };

    // The floor: one copy of the 24-bit bitmap into a new block, as every
    // operation makes its result in a new bitmap.
    const double memcpyTime = Best(5, [&] {
        std::unique_ptr<uint8_t[]> copy(new uint8_t[photo.ByteSize()]);
        std::memcpy(copy.get(), photo.Data(), photo.ByteSize());
        asm volatile("" : : "r"(copy.get()) : "memory");  // the copy is used
    });
    Figure("memcpy_24bit", memcpyTime * 1000, "ms");

    struct Op {
        const char* name;
        TVuImageOp op;
        int value;
        const char* magick;  // convert's option, or nullptr
        bool nearMemcpy;     // within 4× of the copy
    };
    const Op ops[] = {
        {"rotate_cw", ioRotateCW, 0, "-rotate 90", true},
        {"rotate_ccw", ioRotateCCW, 0, "-rotate -90", true},
        {"flip_vertical", ioFlipVertical, 0, "-flip", true},
        {"flip_horizontal", ioFlipHorizontal, 0, "-flop", true},
        {"negative", ioNegative, 0, "-negate", true},
        {"greyscale", ioGrayscale, 0, "-colorspace gray", true},
        {"blur_10", ioBlur, 10, "-blur 0x10", false},
        {"pixelate_20", ioPixelate, 20, nullptr, false},
        {"posterize_64", ioPosterize, 64, nullptr, false},
        {"noise_32", ioNoise, 32, nullptr, false},
        {"frost", ioFrost, 0, nullptr, false},
        {"waves_10", ioWaves, 10, nullptr, false},
        {"blocks", ioBlocks, 0, nullptr, false},
    };

    // ImageMagick reads and writes raw RGB; its net time is the run with
    // the operation less the run without one.
    const std::string raw = dir + "/peekwell-bench-photo.rgb";
    const std::string rawOut = dir + "/peekwell-bench-out.rgb";
    {
        std::ofstream out(raw, std::ios::binary);
        std::vector<char> row(size_t(w) * 3);
        for (int y = 0; y < h; ++y) {
            const uint8_t* p = photo.ScanLine(y);
            for (int x = 0; x < w; ++x) {
                row[size_t(x) * 3] = char(p[x * 3 + 2]);
                row[size_t(x) * 3 + 1] = char(p[x * 3 + 1]);
                row[size_t(x) * 3 + 2] = char(p[x * 3]);
            }
            out.write(row.data(), std::streamsize(row.size()));
        }
    }
    const std::string convert = "/usr/bin/convert -size " + std::to_string(w) + "x" + std::to_string(h) +
                                " -depth 8 rgb:" + raw + " ";
    const double magickBase = RunCommand(convert + "rgb:" + rawOut, 5);
    Figure("magick_no_op", magickBase * 1000, "ms");

    const QImage picture = ImageFromBitmap(photo);
    for (const Op& o : ops) {
        const int runs = o.op == ioBlur ? 2 : 5;
        const double core = Best(runs, [&] { RunImageOp(photo, o.op, fixed(o.value)); });
        Figure(std::string("ours_") + o.name, core * 1000, "ms");
        // The image box's path: the picture's raster to a bitmap, the
        // operation, and the result back into the picture.
        const double boxed = Best(runs, [&] {
            QImage image = picture;
            TVuOpPicture pic{[&] { return image.size(); }, [&](QColor) { return image; }, [&] { return image; },
                             [&](const QImage& i) { image = i; }};
            TVuImageEdits edits;
            edits.converted = true;
            ApplyImageOpTo(pic, o.op, Qt::white, edits, nullptr, fixed(o.value));
        });
        Figure(std::string("ours_") + o.name + "_picture", boxed * 1000, "ms");
        if (o.nearMemcpy)
            Ratio(std::string(o.name) + "_vs_memcpy", core / memcpyTime, 4.0);
        if (o.magick) {
            const double magick = RunCommand(convert + o.magick + " rgb:" + rawOut, o.op == ioBlur ? 1 : 5) - magickBase;
            Figure(std::string("magick_") + o.name + "_net", magick * 1000, "ms");
            Ratio(std::string(o.name) + "_picture_vs_magick", boxed / std::max(magick, 1e-6), 1.0);
        }
    }
    std::remove(raw.c_str());
    std::remove(rawOut.c_str());

    // The lossless quarter turn of a JPEG, each a whole process.
    std::string error;
    const auto jpeg = EncodeJpeg(photo, TVuJpegOptions{90, false, -1}, error);
    if (!jpeg) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    const std::string file = dir + "/peekwell-bench-photo.jpg";
    const std::string turned = dir + "/peekwell-bench-turned.jpg";
    std::ofstream(file, std::ios::binary).write(jpeg->data(), std::streamsize(jpeg->size()));
    const double jpegtran = RunCommand("jpegtran -rotate 90 -outfile " + turned + " " + file, 3);
    Figure("jpegtran_rotate_90", jpegtran * 1000, "ms");
    std::string self = argv[0];
    const std::string helper = self.substr(0, self.find_last_of('/') + 1) + "image_jpeg_turn";
    const double ours = RunCommand("'" + helper + "' " + file, 3);
    Figure("ours_jpeg_lossless_turn_process", ours * 1000, "ms");
    Ratio("jpeg_lossless_turn_process_vs_jpegtran", ours / jpegtran, 1.2);
    const double inside = Best(3, [&] {
        TVuImageEdits edits;
        edits.Record(ioRotateCW);
        const TVuSaveResult r = SavePictureOver(file, photo, edits, 1);
        if (!r.ok || !r.lossless) {
            std::fprintf(stderr, "lossless save failed: %s\n", r.error.c_str());
            std::exit(2);
        }
    });
    Figure("ours_jpeg_lossless_save", inside * 1000, "ms");
    Ratio("jpeg_lossless_save_vs_jpegtran", inside / jpegtran, 1.2);
    std::remove(file.c_str());
    std::remove(turned.c_str());

    std::printf("targets_missed: %d count\n", missed);
    return missed == 0 ? 0 : 1;
}
