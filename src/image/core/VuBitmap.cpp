#include "image/core/VuBitmap.h"

#include <algorithm>
#include <cstring>

TVuBitmap::TVuBitmap(int width, int height, TVuPixelFormat format) : format_(format)
{
    SetSize(width, height);
}

size_t TVuBitmap::RowBytes(int width, TVuPixelFormat format)
{
    if (width <= 0)
        return 0;
    if (format == TVuPixelFormat::pf32bit)
        return size_t(width) * 4;
    return ((size_t(width) * 24 + 31) / 32) * 4;
}

void TVuBitmap::SetSize(int width, int height)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    rowBytes_ = RowBytes(width_, format_);
    data_.assign(rowBytes_ * size_t(height_), 0);
}

void TVuBitmap::SetPixelFormat(TVuPixelFormat format)
{
    if (format == format_)
        return;
    TVuBitmap converted(width_, height_, format);
    const int inStep = BytesPerPixel();
    const int outStep = converted.BytesPerPixel();
    for (int y = 0; y < height_; ++y) {
        const uint8_t* s = ScanLine(y);
        uint8_t* d = converted.ScanLine(y);
        for (int x = 0; x < width_; ++x, s += inStep, d += outStep) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
    *this = std::move(converted);
}

void TVuBitmap::Fill(TVuColorRef color)
{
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
    for (int y = 1; y < height_; ++y)
        std::memcpy(ScanLine(y), first, rowBytes_);
}

TVuColorRef TVuBitmap::Pixel(int x, int y) const
{
    const uint8_t* p = ScanLine(y) + size_t(x) * BytesPerPixel();
    return TVuColorRef(p[2]) | (TVuColorRef(p[1]) << 8) | (TVuColorRef(p[0]) << 16);
}

void TVuBitmap::SetPixel(int x, int y, TVuColorRef color)
{
    uint8_t* p = ScanLine(y) + size_t(x) * BytesPerPixel();
    p[0] = uint8_t(color >> 16);
    p[1] = uint8_t(color >> 8);
    p[2] = uint8_t(color);
}
