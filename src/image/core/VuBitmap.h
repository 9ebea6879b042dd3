// The plain bitmap the pixel operations work on: blue, green, red bytes per
// pixel (and a fourth byte in the 32-bit format), rows top to bottom.
//
//   row y starts at Data() + y * RowBytes()
//   24-bit: RowBytes = ((Width * 24 + 31) / 32) * 4   (padded to 4 bytes)
//   32-bit: RowBytes = Width * 4
//
// The padding bytes of a 24-bit row are kept zero by every operation here,
// so two bitmaps with equal pixels compare equal byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// A colour as the settings hold it: 0x00BBGGRR.
using TVuColorRef = uint32_t;

enum class TVuPixelFormat : uint8_t { pf24bit = 24, pf32bit = 32 };

class TVuBitmap {
public:
    // For results an operation fills completely: only the row padding is
    // set to 0, sparing a pass over a large picture.
    struct TUninitialised {};
    static constexpr TUninitialised kUninitialised{};

    TVuBitmap() = default;
    // A bitmap of `width` × `height` pixels, every byte 0. A negative size
    // counts as 0.
    TVuBitmap(int width, int height, TVuPixelFormat format = TVuPixelFormat::pf24bit);
    // The same, the pixels left unset (padding 0).
    TVuBitmap(int width, int height, TVuPixelFormat format, TUninitialised);
    // Copies are deep; moves hand the pixels over.
    TVuBitmap(const TVuBitmap& other);
    TVuBitmap& operator=(const TVuBitmap& other);
    TVuBitmap(TVuBitmap&&) noexcept = default;
    TVuBitmap& operator=(TVuBitmap&&) noexcept = default;

    // A bitmap over pixels someone else holds (a decoded picture), laid out
    // as above; `owner` is kept alive as long as the bitmap, whose pixels
    // must not be written while the owner shares them. No copy is made.
    static TVuBitmap Wrap(uint8_t* data, int width, int height, TVuPixelFormat format, std::shared_ptr<void> owner);
    // The keeper of the pixels (for handing them on without a copy).
    const std::shared_ptr<void>& Owner() const { return owner_; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    TVuPixelFormat PixelFormat() const { return format_; }
    int BytesPerPixel() const { return format_ == TVuPixelFormat::pf24bit ? 3 : 4; }
    // True when the bitmap has no pixel.
    bool Empty() const { return width_ <= 0 || height_ <= 0; }

    // The bytes of one row of `width` pixels in `format`, padding included.
    static size_t RowBytes(int width, TVuPixelFormat format);
    size_t RowBytes() const { return rowBytes_; }

    // Row `y` (0 = top). Not checked: the caller keeps 0 <= y < Height().
    uint8_t* ScanLine(int y) { return data_ + size_t(y) * rowBytes_; }
    const uint8_t* ScanLine(int y) const { return data_ + size_t(y) * rowBytes_; }
    uint8_t* Data() { return data_; }
    const uint8_t* Data() const { return data_; }
    size_t ByteSize() const { return rowBytes_ * size_t(height_); }

    // New size; every byte becomes 0 (the old pixels are not kept).
    void SetSize(int width, int height);
    // Changes the format in place, keeping the pixels: 24 → 32 sets the
    // fourth byte to 0, 32 → 24 drops it.
    void SetPixelFormat(TVuPixelFormat format);
    // Every pixel becomes `color` (0x00BBGGRR; the fourth byte of a 32-bit
    // pixel becomes 0).
    void Fill(TVuColorRef color);

    // The pixel at (x, y) as 0x00BBGGRR (the fourth byte ignored).
    TVuColorRef Pixel(int x, int y) const;
    void SetPixel(int x, int y, TVuColorRef color);

    // Same size, format and bytes (padding included).
    bool operator==(const TVuBitmap& other) const;

private:
    void Allocate(int width, int height, bool zero);

    int width_ = 0;
    int height_ = 0;
    TVuPixelFormat format_ = TVuPixelFormat::pf24bit;
    size_t rowBytes_ = 0;
    uint8_t* data_ = nullptr;
    std::shared_ptr<void> owner_;
};

// The colour "none" of a kept-colour parameter.
constexpr TVuColorRef clNoneColor = 0x1FFFFFFF;
