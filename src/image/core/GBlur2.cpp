#include "image/core/GBlur2.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <thread>

namespace {

constexpr int kMaxKernel = 100;

// The channel value of a weighted sum: below 0 gives 0, above 255 gives 255,
// otherwise truncated toward zero.
inline uint8_t ClampChannel(double v)
{
    if (v < 0)
        return 0;
    if (v > 255)
        return 255;
    return uint8_t(v);
}

// One line of `n` pixels, 3 interleaved channels, extended by `size` copies
// of its end pixels on both sides, as doubles: the kernel then never needs
// to clamp an index.
void Extend(const uint8_t* line, size_t stride, int n, int size, std::vector<double>& out)
{
    out.resize(size_t(n + 2 * size) * 3);
    double* d = out.data();
    for (int i = -size; i < n + size; ++i, d += 3) {
        const uint8_t* s = line + size_t(std::clamp(i, 0, n - 1)) * stride;
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
    }
}

// acc[i] = Σ w[k] × ext[i + 3 (size - k)] over the whole line: the kernel is
// symmetric, so each pair of taps costs one multiplication.
void Convolve(const std::vector<double>& ext, const TVuBlurKernel& kernel, int n, std::vector<double>& acc)
{
    const int size = kernel.size;
    const size_t count = size_t(n) * 3;
    acc.assign(count, 0.0);
    double* a = acc.data();
    const double* centre = ext.data() + size_t(size) * 3;
    const double w0 = kernel.weights[size_t(size)];
    for (size_t i = 0; i < count; ++i)
        a[i] = w0 * centre[i];
    for (int k = 1; k <= size; ++k) {
        const double wk = kernel.weights[size_t(size + k)];
        const double* left = centre - size_t(k) * 3;
        const double* right = centre + size_t(k) * 3;
        for (size_t i = 0; i < count; ++i)
            a[i] += wk * (left[i] + right[i]);
    }
}

// Runs f(begin, end) over 0..count split among the processor's cores; the
// lines of one pass are independent of each other. An exception in any
// part is passed on once all have finished.
template <typename F>
void ParallelRanges(int count, F&& f)
{
    const int cores = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    if (cores == 1 || count < 2 * cores) {
        f(0, count);
        return;
    }
    const int per = (count + cores - 1) / cores;
    std::vector<std::exception_ptr> errors(static_cast<size_t>(cores));
    std::vector<std::thread> workers;
    for (int t = 1; t < cores; ++t) {
        const int b = t * per, e = std::min(count, b + per);
        if (b >= e)
            break;
        workers.emplace_back([&f, &errors, t, b, e] {
            try {
                f(b, e);
            } catch (...) {
                errors[size_t(t)] = std::current_exception();
            }
        });
    }
    try {
        f(0, std::min(count, per));
    } catch (...) {
        errors[0] = std::current_exception();
    }
    for (std::thread& w : workers)
        w.join();
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);
}

}  // namespace

TVuBlurKernel BuildBlurKernel(double radius)
{
    float w[2 * kMaxKernel + 1];
    float sum = 0;
    for (int k = -kMaxKernel; k <= kMaxKernel; ++k) {
        const double r = k / radius;
        w[k + kMaxKernel] = float(std::exp(-r * r / 2));
        sum += w[k + kMaxKernel];
    }
    for (float& v : w)
        v /= sum;
    int size = kMaxKernel;
    double acc = 0;
    while (acc < 1.0 / (2 * 255) && size > 1) {
        acc += 2 * w[size + kMaxKernel];
        --size;
    }
    TVuBlurKernel kernel;
    kernel.size = size;
    kernel.weights.assign(w + kMaxKernel - size, w + kMaxKernel + size + 1);
    float used = 0;
    for (float v : kernel.weights)
        used += v;
    for (float& v : kernel.weights)
        v /= used;
    return kernel;
}

void GBlur(TVuBitmap& bitmap, double radius)
{
    if (bitmap.PixelFormat() != TVuPixelFormat::pf24bit)
        throw std::runtime_error("GBlur может работать только с 24-битными изображениями");
    if (!(radius > 0) || bitmap.Empty())
        return;
    const TVuBlurKernel kernel = BuildBlurKernel(radius);
    const int w = bitmap.Width(), h = bitmap.Height();

    ParallelRanges(h, [&](int y0, int y1) {
        std::vector<double> ext, acc;
        for (int y = y0; y < y1; ++y) {
            uint8_t* row = bitmap.ScanLine(y);
            Extend(row, 3, w, kernel.size, ext);
            Convolve(ext, kernel, w, acc);
            for (size_t i = 0; i < acc.size(); ++i)
                row[i] = ClampChannel(acc[i]);
        }
    });

    // The columns are taken in strips a few pixels wide: a strip's column
    // runs transposed into one line, so the same convolution serves, and
    // the rows it reads stay in the cache.
    constexpr int kStrip = 16;
    const int strips = (w + kStrip - 1) / kStrip;
    ParallelRanges(strips, [&](int s0, int s1) {
        std::vector<double> ext, acc;
        std::vector<uint8_t> column(size_t(h) * 3);
        for (int x = s0 * kStrip; x < std::min(s1 * kStrip, w); ++x) {
            for (int y = 0; y < h; ++y)
                std::memcpy(&column[size_t(y) * 3], bitmap.ScanLine(y) + size_t(x) * 3, 3);
            Extend(column.data(), 3, h, kernel.size, ext);
            Convolve(ext, kernel, h, acc);
            for (int y = 0; y < h; ++y) {
                uint8_t* p = bitmap.ScanLine(y) + size_t(x) * 3;
                p[0] = ClampChannel(acc[size_t(y) * 3]);
                p[1] = ClampChannel(acc[size_t(y) * 3 + 1]);
                p[2] = ClampChannel(acc[size_t(y) * 3 + 2]);
            }
        }
    });
}
