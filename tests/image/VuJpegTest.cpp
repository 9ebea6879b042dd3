// JPEG markers (quality, progressive flag, EXIF orientation), the composed
// turns, and lossless turns of coded blocks.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ImageTestBitmaps.h"
#include "image/core/VuImageOp.h"
#include "image/core/VuJpegCodec.h"
#include "image/core/VuJpegInfo.h"
#include "image/core/VuOrientation.h"
#include "image/core/VuxBitmapProc.h"
#include "JpegTestFiles.h"

// Each of the six qualities is coded both baseline and progressive, twelve encodes in all, and
// ReadJpegInfo must give back the exact quality passed to Jpeg together with the mode flag and the
// 64 × 48 size.
TEST(JpegInfo, QualityAndProgressiveAreReadBackAsCoded)
{
    const TVuBitmap src = NumberedBitmap(64, 48);
    for (int q : {50, 77, 90, 95, 100, 10})
        for (bool progressive : {false, true}) {
            const std::string jpeg = Jpeg(src, q, progressive);
            const TVuJpegInfo info = ReadJpegInfo(jpeg);
            ASSERT_TRUE(info.valid);
            // The streamed text names the mode, so a failure shows which of the two passes of one
            // quality went wrong.
            EXPECT_EQ(info.quality, q) << (progressive ? "progressive" : "baseline");
            EXPECT_EQ(info.progressive, progressive) << q;
            EXPECT_EQ(info.width, 64);
            EXPECT_EQ(info.height, 48);
        }
}

TEST(JpegInfo, DamagedDataIsNotReadBeyondItsEnd)
{
    const std::string jpeg = Jpeg(NumberedBitmap(16, 16), 80, false);
    // Prefixes of 0, 3, 20 and 100 bytes must each read as invalid; std::string_view::substr
    // clamps a count that runs past the end, so no cut reaches outside the data.
    for (size_t cut : {size_t(0), size_t(3), size_t(20), size_t(100)})
        EXPECT_FALSE(ReadJpegInfo(std::string_view(jpeg).substr(0, cut)).valid) << cut;
    std::string garbage = jpeg;
    garbage[4] = char(0xFF);  // a segment length far beyond the data
    // With both bytes set the length reads 0xFFFF, which the reader must check against the bytes
    // it actually has.
    garbage[5] = char(0xFF);
    EXPECT_FALSE(ReadJpegInfo(garbage).valid);
    // The orientation reader answers 1, the EXIF default of an upright picture, instead of failing
    // when the data is damaged.
    EXPECT_EQ(JpegExifOrientation(garbage), 1);
}

TEST(JpegInfo, ExifOrientationIsReadAndResetInBothByteOrders)
{
    for (bool bigEndian : {false, true}) {
        // The same orientation 6 is written once in little-endian and once in big-endian EXIF byte
        // order, so both readings of the tag are covered.
        std::string jpeg = WithExif(Jpeg(NumberedBitmap(16, 16), 80, false), 6, bigEndian);
        EXPECT_EQ(JpegExifOrientation(jpeg), 6);
        const size_t size = jpeg.size();
        EXPECT_TRUE(ResetJpegExifOrientation(jpeg));
        // The reset rewrites the value in place; an unchanged size shows that no segment was
        // inserted or removed.
        EXPECT_EQ(jpeg.size(), size);
        EXPECT_EQ(JpegExifOrientation(jpeg), 1);
    }
    std::string plain = Jpeg(NumberedBitmap(16, 16), 80, false);
    // A JPEG with no EXIF block has nothing to reset, so the call reports false.
    EXPECT_FALSE(ResetJpegExifOrientation(plain));
}

TEST(Orientation, TurnsComposeLikeThePixelOperations)
{
    TVuOrientation o;
    for (int i = 0; i < 4; ++i)
        o = o.Then(ioRotateCW);
    EXPECT_TRUE(o.IsIdentity());
    EXPECT_TRUE(TVuOrientation().Then(ioFlipVertical).Then(ioFlipVertical).IsIdentity());
    // One clockwise turn equals EXIF 6, one counter-clockwise turn EXIF 8, two clockwise turns
    // EXIF 3, and a horizontal mirror followed by a counter-clockwise turn EXIF 5.
    EXPECT_EQ(TVuOrientation().Then(ioRotateCW), TVuOrientation::FromExif(6));
    EXPECT_EQ(TVuOrientation().Then(ioRotateCCW), TVuOrientation::FromExif(8));
    EXPECT_EQ(TVuOrientation().Then(ioRotateCW).Then(ioRotateCW), TVuOrientation::FromExif(3));
    EXPECT_EQ(TVuOrientation().Then(ioFlipHorizontal).Then(ioRotateCCW), TVuOrientation::FromExif(5));
    // Greyscale is not geometric, so Then leaves the orientation as it was.
    EXPECT_EQ(TVuOrientation().Then(ioGrayscale), TVuOrientation());
}

TEST(JpegTransform, EachTurnMatchesTheTurnedPicture)
{
    // 4:2:0 blocks are 16 × 16; 1008 × 752 has no partial block.
    const std::string jpeg = Jpeg(NumberedBitmap(1008, 752), 90, false);
    std::string error;
    // The decoded original is the reference that each pixel turn is applied to, for comparison
    // with the losslessly turned JPEG.
    const TVuBitmap shown = *DecodeJpeg(jpeg, error);
    struct Row {
        int op;
        std::unique_ptr<TVuBitmap> (*apply)(const TVuBitmap&);
    };
    const Row rows[] = {
        {ioRotateCW, [](const TVuBitmap& b) { return RotateBitmapCW(b); }},
        {ioRotateCCW, [](const TVuBitmap& b) { return RotateBitmapCCW(b); }},
    };
    for (const Row& r : rows) {
        // The orientation passed on is the identity followed by the one operation of the row.
        const auto moved = TransformJpeg(jpeg, TVuOrientation().Then(r.op), error);
        ASSERT_TRUE(moved) << error;
        const auto decoded = DecodeJpeg(*moved, error);
        ASSERT_TRUE(decoded);
        // The same coefficients, decoded in another order: chroma upsampling
        // and the inverse transform round differently by a few levels at most.
        const auto turned = r.apply(shown);
        EXPECT_LE(MaxDifference(*decoded, *turned), 3) << r.op;
        EXPECT_LT(MeanDifference(*decoded, *turned), 0.5) << r.op;
    }
    // A size that is not whole blocks on a moved edge is refused.
    const std::string odd = Jpeg(NumberedBitmap(1000, 750), 90, false);
    EXPECT_FALSE(TransformJpeg(odd, TVuOrientation().Then(ioRotateCW), error));
}
