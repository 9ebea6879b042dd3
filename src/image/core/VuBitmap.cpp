/*
 * Implements the bitmap's storage: every constructor and SetSize go through Allocate, which works
 * out the row size with RowBytes, keeps the block in a shared owner and points data_ into it. Wrap
 * instead adopts an outside pointer and owner without copying. Copies are deep through a fresh
 * block; SetPixelFormat builds a new bitmap and moves it in. The padding at the end of each 24-bit
 * row is set to 0 on allocation, which lets operator== compare whole buffers with memcmp.
 */
#include "image/core/VuBitmap.h"

#include <algorithm>
#include <cstring>

TVuBitmap::TVuBitmap(int width, int height, TVuPixelFormat format) : format_(format)
{
    Allocate(width, height, true);
}

TVuBitmap::TVuBitmap(int width, int height, TVuPixelFormat format, TUninitialised) : format_(format)
{
    Allocate(width, height, false);
}

// The unset allocation is enough because the memcpy below overwrites every byte, padding included;
// a copy of a wrapped bitmap gets its own block.
TVuBitmap::TVuBitmap(const TVuBitmap& other) : format_(other.format_)
{
    Allocate(other.width_, other.height_, false);
    if (ByteSize())
        std::memcpy(data_, other.data_, ByteSize());
}

TVuBitmap& TVuBitmap::operator=(const TVuBitmap& other)
{
    // Copy into a temporary, then move it in; the self-check avoids a needless copy of the whole
    // picture.
    if (this != &other)
        *this = TVuBitmap(other);
    return *this;
}

// Sizes below 0 count as 0; `data` is taken as given and must hold Height rows of RowBytes bytes
// each.
TVuBitmap TVuBitmap::Wrap(uint8_t* data, int width, int height, TVuPixelFormat format, std::shared_ptr<void> owner)
{
    TVuBitmap b;
    b.format_ = format;
    b.width_ = std::max(width, 0);
    b.height_ = std::max(height, 0);
    b.rowBytes_ = RowBytes(b.width_, format);
    b.data_ = data;
    b.owner_ = std::move(owner);
    return b;
}

bool TVuBitmap::operator==(const TVuBitmap& other) const
{
    // An empty bitmap compares only on size and format, so memcmp is never called with a null data
    // pointer.
    return width_ == other.width_ && height_ == other.height_ && format_ == other.format_ &&
           (ByteSize() == 0 || std::memcmp(data_, other.data_, ByteSize()) == 0);
}

void TVuBitmap::Allocate(int width, int height, bool zero)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    rowBytes_ = RowBytes(width_, format_);
    const size_t size = rowBytes_ * size_t(height_);
    // new[] without () leaves the bytes unset: a fresh large block costs
    // nothing until written.
    std::shared_ptr<uint8_t[]> block(size ? new uint8_t[size] : nullptr);
    data_ = block.get();
    owner_ = std::move(block);
    if (zero) {
        if (size)
            std::memset(data_, 0, size);
        return;
    }
    // Only 24-bit rows can have padding: at width 5, 15 bytes are used of 16, so one byte per row
    // is set to 0.
    const size_t used = size_t(width_) * size_t(BytesPerPixel());
    if (used < rowBytes_)
        for (int y = 0; y < height_; ++y)
            std::memset(data_ + size_t(y) * rowBytes_ + used, 0, rowBytes_ - used);
}

size_t TVuBitmap::RowBytes(int width, TVuPixelFormat format)
{
    if (width <= 0)
        return 0;
    if (format == TVuPixelFormat::pf32bit)
        return size_t(width) * 4;
    // Rounds 24 bits per pixel up to a whole number of 32-bit words: width 5 gives (120 + 31) / 32
    // = 4 words = 16 bytes, width 4 gives 12.
    return ((size_t(width) * 24 + 31) / 32) * 4;
}

void TVuBitmap::SetSize(int width, int height)
{
    Allocate(width, height, true);
}

void TVuBitmap::SetPixelFormat(TVuPixelFormat format)
{
    if (format == format_)
        return;
    // The new bitmap's padding is already 0 from Allocate, and the loop writes every pixel, so the
    // unset allocation is enough; the old block is released by the move.
    TVuBitmap converted(width_, height_, format, kUninitialised);
    const int inStep = BytesPerPixel();
    const int outStep = converted.BytesPerPixel();
    for (int y = 0; y < height_; ++y) {
        const uint8_t* s = ScanLine(y);
        uint8_t* d = converted.ScanLine(y);
        for (int x = 0; x < width_; ++x, s += inStep, d += outStep) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            if (outStep == 4)
                d[3] = 0;
        }
    }
    *this = std::move(converted);
}

void TVuBitmap::Fill(TVuColorRef color)
{
    // The colour is 0x00BBGGRR, so blue is the top byte: 0x0000FF gives b = 0, g = 0, r = 0xFF.
    const uint8_t b = uint8_t(color >> 16), g = uint8_t(color >> 8), r = uint8_t(color);
    if (Empty())
        return;
    // Build one row, then copy it to the others.
    uint8_t* first = ScanLine(0);
    const int step = BytesPerPixel();
    for (int x = 0; x < width_; ++x) {
        uint8_t* p = first + size_t(x) * step;
        p[0] = b;
        p[1] = g;
        p[2] = r;
        if (step == 4)
            p[3] = 0;
    }
    // Whole rows are copied, padding included; row 0's padding is 0 from allocation, so every
    // row's padding stays 0.
    for (int y = 1; y < height_; ++y)
        std::memcpy(ScanLine(y), first, rowBytes_);
}

TVuColorRef TVuBitmap::Pixel(int x, int y) const
{
    const uint8_t* p = ScanLine(y) + size_t(x) * BytesPerPixel();
    // Rebuilds 0x00BBGGRR from the B, G, R bytes in memory.
    return TVuColorRef(p[2]) | (TVuColorRef(p[1]) << 8) | (TVuColorRef(p[0]) << 16);
}

void TVuBitmap::SetPixel(int x, int y, TVuColorRef color)
{
    // Only the first three bytes are written; the fourth byte of a 32-bit pixel keeps its value.
    uint8_t* p = ScanLine(y) + size_t(x) * BytesPerPixel();
    p[0] = uint8_t(color >> 16);
    p[1] = uint8_t(color >> 8);
    p[2] = uint8_t(color);
}
