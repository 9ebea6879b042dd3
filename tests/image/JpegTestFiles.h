// JPEG fixtures made in the test: coded by libjpeg-turbo (an IJG-style
// encoder, so the quality estimate must give back exactly what it was
// given), with an EXIF block put in by hand.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "image/core/VuBitmap.h"
#include "image/core/VuJpegCodec.h"

inline std::string Jpeg(const TVuBitmap& b, int quality, bool progressive, int subsampling = -1)
{
    std::string error;
    const auto data = EncodeJpeg(b, TVuJpegOptions{quality, progressive, subsampling}, error);
    EXPECT_TRUE(data) << error;
    return data.value_or(std::string());
}

// `jpeg` with an APP1 EXIF block right after its start marker whose first
// directory holds one entry: orientation `orientation`.
inline std::string WithExif(const std::string& jpeg, int orientation, bool bigEndian)
{
    const auto u16 = [&](unsigned v) {
        return bigEndian ? std::string{char(v >> 8), char(v & 0xFF)} : std::string{char(v & 0xFF), char(v >> 8)};
    };
    const auto u32 = [&](unsigned v) { return bigEndian ? u16(v >> 16) + u16(v & 0xFFFF) : u16(v & 0xFFFF) + u16(v >> 16); };
    std::string tiff = std::string(bigEndian ? "MM" : "II") + u16(42) + u32(8);
    tiff += u16(1);                                               // one entry
    tiff += u16(0x0112) + u16(3) + u32(1) + u16(unsigned(orientation)) + u16(0);
    tiff += u32(0);                                               // no next directory
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    const size_t len = body.size() + 2;
    std::string app1 = {char(0xFF), char(0xE1), char(len >> 8), char(len & 0xFF)};
    return jpeg.substr(0, 2) + app1 + body + jpeg.substr(2);
}

// The largest difference of any byte of two bitmaps of one size; 256 when
// the sizes differ.
inline int MaxDifference(const TVuBitmap& a, const TVuBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat())
        return 256;
    int most = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (size_t i = 0; i < size_t(a.Width()) * size_t(a.BytesPerPixel()); ++i)
            most = std::max(most, std::abs(int(a.ScanLine(y)[i]) - int(b.ScanLine(y)[i])));
    return most;
}

// The mean difference of all bytes of two bitmaps of one size.
inline double MeanDifference(const TVuBitmap& a, const TVuBitmap& b)
{
    double sum = 0;
    size_t count = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (size_t i = 0; i < size_t(a.Width()) * size_t(a.BytesPerPixel()); ++i, ++count)
            sum += std::abs(int(a.ScanLine(y)[i]) - int(b.ScanLine(y)[i]));
    return count ? sum / double(count) : 0;
}
