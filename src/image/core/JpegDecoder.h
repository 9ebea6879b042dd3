// JPEG decoding with libjpeg-turbo into 32-bit pixels, at full size or at a
// DCT scale of 1/2, 1/4 or 1/8 (the library decodes only what that scale
// needs, so a reduced picture costs a fraction of the full one).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

struct TJpegInfo {
    int width = 0, height = 0;  // as stored (before the orientation)
    int orientation = 1;        // EXIF orientation, 1 when none
    bool progressive = false;
};

// The steps of a decode that is shown as it goes. `due` is asked between
// rows and between the scans of a progressive file; when it says yes the
// decoder reports what it has:
// - a sequential picture: `rows` with the count of rows written from the
//   top; they stay as they are;
// - a progressive picture (when `scanBuffer` is set): the scans read so far
//   are decoded into the buffer `scanBuffer` hands out (null skips the
//   step), then `scan` is called; the final picture is decoded into the
//   caller's rows once all scans are in.
struct TJpegProgress {
    std::function<bool()> due;
    std::function<void(int rowsReady)> rows;
    std::function<uint8_t*(size_t& stride)> scanBuffer;
    std::function<void()> scan;
};

class TJpegDecoder {
public:
    // `data` is the whole file; it must outlive the decoder.
    explicit TJpegDecoder(std::span<const uint8_t> data);
    ~TJpegDecoder();
    TJpegDecoder(const TJpegDecoder&) = delete;
    TJpegDecoder& operator=(const TJpegDecoder&) = delete;

    // Reads the header and the EXIF orientation. False with Error() when
    // the data is not a JPEG or is damaged before the first frame.
    bool ReadHeader();
    const TJpegInfo& Info() const { return info_; }

    // The smallest of 1/8, 1/4, 1/2, 1/1 at which the picture still covers
    // a `fitWidth` x `fitHeight` area when fitted proportionally into it (in
    // stored orientation); the denominator (8, 4, 2 or 1).
    static int CoveringScale(int width, int height, int fitWidth, int fitHeight);
    // The decoded extent of `extent` pixels at 1/`denominator`.
    static int ScaledExtent(int extent, int denominator) { return (extent + denominator - 1) / denominator; }

    // Decodes at 1/`denominator` into rows of 32-bit pixels 0xFFRRGGBB (the
    // machine's word order) starting at `pixels`, `stride` bytes apart; the
    // buffer holds ScaledExtent(height) rows. Result: false with Error() on
    // damage before any row was decoded or when `cancelled` was set; data
    // that ends early or breaks part way gives the rows decoded and true,
    // with Truncated() set. Call once, after ReadHeader. With `progress`
    // the decode reports its steps there (see TJpegProgress).
    bool Decode(int denominator, uint8_t* pixels, size_t stride, const std::atomic<bool>* cancelled,
                const TJpegProgress* progress = nullptr);
    bool Truncated() const { return truncated_; }
    // Rows Decode wrote from the top; the rows below it never touched.
    int RowsDecoded() const { return rowsDecoded_; }

    const std::string& Error() const { return error_; }

private:
    struct State;
    // Reads the rows of one output pass into `pixels`; `rows` counts them.
    bool ReadRows(uint8_t* pixels, size_t stride, const std::atomic<bool>* cancelled, const TJpegProgress* progress,
                  volatile unsigned& rows);
    std::unique_ptr<State> state_;
    TJpegInfo info_;
    bool truncated_ = false;
    int rowsDecoded_ = 0;
    std::string error_;
};
