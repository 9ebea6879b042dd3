// JPEG decoding at every DCT scale, the EXIF orientation, and damaged,
// truncated and cancelled input. Fixtures are encoded here with libjpeg.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "image/core/JpegDecoder.h"

namespace {

// A `w` x `h` JPEG: left half red, right half blue; with `app1`, an APP1
// segment of those bytes after the header.
std::vector<uint8_t> EncodeJpeg(int w, int h, const std::vector<uint8_t>& app1 = {}, bool progressive = false)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest allocates `out` and fills `size` by jpeg_finish_compress. Both are copied into
    // `bytes` before std::free releases the buffer.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    if (progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    // Written after jpeg_start_compress, so the APP1 lands after the markers the library writes
    // itself.
    if (!app1.empty())
        jpeg_write_marker(&c, JPEG_APP0 + 1, app1.data(), static_cast<unsigned>(app1.size()));
    // Every scanline is identical, so one row is built once and written h times.
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    for (int x = 0; x < w; ++x) {
        const bool left = x < w / 2;
        row[x * 3] = left ? 255 : 0;
        row[x * 3 + 1] = 0;
        row[x * 3 + 2] = left ? 0 : 255;
    }
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    return bytes;
}

// Result of one decode; w and h stay 0 and pixels stays empty when the header cannot be read.
struct Decoded {
    bool ok = false;
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    bool truncated = false;
};

Decoded Decode(const std::vector<uint8_t>& bytes, int denominator, const std::atomic<bool>* cancel = nullptr)
{
    Decoded d;
    TJpegDecoder decoder(bytes);
    if (!decoder.ReadHeader())
        return d;
    // The buffer is sized from ScaledExtent, which the first test expects to round up: 203 at 1/2
    // gives 102, and at 1/8 gives 26.
    d.w = TJpegDecoder::ScaledExtent(decoder.Info().width, denominator);
    d.h = TJpegDecoder::ScaledExtent(decoder.Info().height, denominator);
    d.pixels.assign(static_cast<size_t>(d.w) * d.h, 0);
    // Each pixel is one uint32_t, so the stride is w * 4 bytes with no padding.
    d.ok = decoder.Decode(denominator, reinterpret_cast<uint8_t*>(d.pixels.data()), static_cast<size_t>(d.w) * 4, cancel);
    // Read after Decode, so a short file that still decoded reports ok and truncated together.
    d.truncated = decoder.Truncated();
    return d;
}

// True when each of the low three bytes is within 24 of `rgb` and the top byte is 0xFF, so the
// decoder must write opaque alpha. For example, 0xFFF01408 is near 0xFF0000, since the differences
// 15, 20 and 8 are all at most 24.
bool Near(uint32_t pixel, uint32_t rgb)
{
    for (int shift : {0, 8, 16}) {
        const int a = (pixel >> shift) & 0xFF, b = (rgb >> shift) & 0xFF;
        if (std::abs(a - b) > 24)
            return false;
    }
    return (pixel >> 24) == 0xFF;
}

TEST(JpegDecoderTest, DecodesAtEveryScaleWithColoursInPlace)
{
    // Both encodings are decoded at every DCT denominator; 203 x 97 is odd, so every scaled size
    // rounds up.
    for (bool progressive : {false, true}) {
        const std::vector<uint8_t> jpeg = EncodeJpeg(203, 97, {}, progressive);
        for (int denominator : {1, 2, 4, 8}) {
            const Decoded d = Decode(jpeg, denominator);
            ASSERT_TRUE(d.ok) << denominator;
            EXPECT_EQ(d.w, (203 + denominator - 1) / denominator);
            EXPECT_EQ(d.h, (97 + denominator - 1) / denominator);
            // Pixel 0 lies in the red left half and the last pixel in the blue right half at every
            // scale.
            EXPECT_TRUE(Near(d.pixels[0], 0xFF0000)) << std::hex << d.pixels[0];
            EXPECT_TRUE(Near(d.pixels[static_cast<size_t>(d.h - 1) * d.w + d.w - 1], 0x0000FF));
            EXPECT_FALSE(d.truncated);
        }
    }
    // The header alone reports the progressive flag, without any decode.
    const std::vector<uint8_t> progressive = EncodeJpeg(16, 16, {}, true);
    TJpegDecoder header(progressive);
    ASSERT_TRUE(header.ReadHeader());
    EXPECT_TRUE(header.Info().progressive);
}

TEST(JpegDecoderTest, StepsReportRowsOrScansAndEndInTheSamePicture)
{
    struct Row {
        bool progressive;
        int denominator;
    } rows[] = {{false, 1}, {false, 4}, {true, 1}, {true, 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "progressive " << r.progressive << " 1/" << r.denominator);
        const std::vector<uint8_t> jpeg = EncodeJpeg(203, 97, {}, r.progressive);
        const Decoded plain = Decode(jpeg, r.denominator);
        ASSERT_TRUE(plain.ok);
        std::vector<int> reported;
        std::vector<std::vector<uint32_t>> scans;
        std::vector<uint32_t> scan;
        TJpegProgress steps;
        // A `due` that is always true makes the decoder report every step it can.
        steps.due = [] { return true; };
        steps.rows = [&](int n) { reported.push_back(n); };
        // Each scan gets a freshly zeroed buffer of the plain picture's size, and `scan` copies
        // it, so every entry of `scans` is a separate snapshot.
        steps.scanBuffer = [&](size_t& stride) {
            scan.assign(plain.pixels.size(), 0);
            stride = static_cast<size_t>(plain.w) * 4;
            return reinterpret_cast<uint8_t*>(scan.data());
        };
        steps.scan = [&] { scans.push_back(scan); };
        TJpegDecoder decoder(jpeg);
        ASSERT_TRUE(decoder.ReadHeader());
        std::vector<uint32_t> pixels(plain.pixels.size(), 0);
        ASSERT_TRUE(decoder.Decode(r.denominator, reinterpret_cast<uint8_t*>(pixels.data()),
                                   static_cast<size_t>(plain.w) * 4, nullptr, &steps));
        EXPECT_EQ(pixels, plain.pixels) << "the steps change nothing of the picture";
        // Progressive input reports only scans, and baseline input only rows. Row counts are
        // cumulative, one call per row, from 1 up to the scaled height.
        if (r.progressive) {
            EXPECT_TRUE(reported.empty());
            ASSERT_GE(scans.size(), 2u) << "one coarse picture per scan taken in";
            EXPECT_TRUE(Near(scans.front()[0], 0xFF0000)) << "even the first scan has the colours";
        } else {
            EXPECT_TRUE(scans.empty());
            ASSERT_EQ(reported.size(), static_cast<size_t>(plain.h));
            EXPECT_EQ(reported.front(), 1);
            EXPECT_EQ(reported.back(), plain.h);
        }
    }
}

TEST(JpegDecoderTest, CoveringScaleIsTheSmallestThatStillFills)
{
    EXPECT_EQ(TJpegDecoder::CoveringScale(6000, 4000, 1280, 900), 4);  // fitted 1266 x 844 < 1500 x 1000
    // Fitted into 700 x 500, the picture is 700 x 467, and 1/8 (750 x 500) still covers it.
    EXPECT_EQ(TJpegDecoder::CoveringScale(6000, 4000, 700, 500), 8);
    // 2000 x 2000 fits 2000 x 1333; 1/4 (1500 x 1000) falls short, while 1/2 (3000 x 2000) covers
    // it.
    EXPECT_EQ(TJpegDecoder::CoveringScale(6000, 4000, 2000, 2000), 2);
    EXPECT_EQ(TJpegDecoder::CoveringScale(6000, 4000, 4000, 4000), 1);
    EXPECT_EQ(TJpegDecoder::CoveringScale(4000, 6000, 1280, 900), 4);  // portrait: the height decides
    // A zero target width falls back to full size.
    EXPECT_EQ(TJpegDecoder::CoveringScale(6000, 4000, 0, 900), 1);
}

TEST(JpegDecoderTest, ReadsTheExifOrientation)
{
    // "Exif\0\0", little-endian TIFF header, one entry: orientation 6.
    const std::vector<uint8_t> exif{'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
                                    0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> jpeg = EncodeJpeg(32, 16, exif);
    TJpegDecoder decoder(jpeg);
    ASSERT_TRUE(decoder.ReadHeader());
    // ReadHeader takes the orientation from the APP1 segment; the stored width stays 32 and is not
    // swapped.
    EXPECT_EQ(decoder.Info().orientation, 6);
    EXPECT_EQ(decoder.Info().width, 32);
}

TEST(JpegDecoderTest, DamagedTruncatedAndCancelled)
{
    const std::vector<uint8_t> jpeg = EncodeJpeg(256, 256);
    // Cutting at half keeps the top rows, where pixel 0 lies.
    std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2));
    const Decoded half = Decode(cut, 1);
    EXPECT_TRUE(half.ok) << "what decoded is kept";
    EXPECT_TRUE(half.truncated);
    EXPECT_TRUE(Near(half.pixels[0], 0xFF0000));

    const std::vector<uint8_t> noise(300, 0x5A), nothing;
    TJpegDecoder garbage(noise);
    EXPECT_FALSE(garbage.ReadHeader());
    // A failed header read leaves a message in Error().
    EXPECT_FALSE(garbage.Error().empty());
    TJpegDecoder empty(nothing);
    EXPECT_FALSE(empty.ReadHeader());
    // Twenty bytes hold the start of the header but no scan data; Decode reports failure whether
    // ReadHeader or the decode itself stops it.
    std::vector<uint8_t> headerOnly(jpeg.begin(), jpeg.begin() + 20);
    EXPECT_FALSE(Decode(headerOnly, 1).ok);

    // Cancellation requested before the decode starts makes it fail.
    std::atomic<bool> cancel{true};
    EXPECT_FALSE(Decode(jpeg, 1, &cancel).ok);
}

}  // namespace
