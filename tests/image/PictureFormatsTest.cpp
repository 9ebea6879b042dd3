// The picture table: every extension in any case, the names that hold for
// extensions registered twice, and the message for an unknown one.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "image/core/ExifOrientation.h"
#include "image/core/Orientation.h"
#include "image/core/PictureFormats.h"

namespace {

TEST(PictureFormatsTest, LooksUpInAnyCaseWithOrWithoutTheDot)
{
    // Letter case and a leading dot are ignored; all four spellings find a format with the same
    // class and name.
    for (const char* ext : {"JPG", ".jpg", "Jpg", "jpg"}) {
        const TPictureFormat* f = FindPictureFormat(ext);
        ASSERT_NE(f, nullptr) << ext;
        EXPECT_EQ(f->readerClass, TPictureReaderClass::JPEG);
        EXPECT_STREQ(f->formatName, "JPG images");
    }
    // JPEG has its own entry, with a name different from JPG's.
    EXPECT_STREQ(FindPictureFormat("JPEG")->formatName, "JPEG images");
    EXPECT_STREQ(FindPictureFormat("fax")->formatName, "GFI fax images");
    EXPECT_EQ(FindPictureFormat("Scr")->readerClass, TPictureReaderClass::PCX);
    EXPECT_STREQ(ReaderClassName(FindPictureFormat("eps")->readerClass), "TEPSGraphic");
    EXPECT_STREQ(ReaderClassDescription(TPictureReaderClass::TIFF), "Tagged image file format images");
    // pal is not in the table, and the empty string finds nothing.
    EXPECT_EQ(FindPictureFormat("pal"), nullptr);
    EXPECT_EQ(FindPictureFormat(""), nullptr);
}

TEST(PictureFormatsTest, EveryExtensionOnceAndFoundByItself)
{
    std::set<std::string> seen;
    for (const TPictureFormat& f : PictureFormats()) {
        // insert().second is false for a repeated extension, and the lookup must return the
        // address of this very entry.
        EXPECT_TRUE(seen.insert(f.extension).second) << f.extension;
        EXPECT_EQ(FindPictureFormat(f.extension), &f);
    }
    EXPECT_EQ(seen.size(), 40u);
}

TEST(PictureFormatsTest, ExtensionAndUnknownMessage)
{
    // The extension is the text after the last dot of the file name, with its case kept; a dot in
    // a folder name does not count.
    EXPECT_EQ(PictureExtension("/a.b/photo.JPG"), "JPG");
    EXPECT_EQ(PictureExtension("/a.b/noext"), "");
    EXPECT_EQ(PictureExtension("arch.tar.gz"), "gz");
    EXPECT_EQ(UnknownExtensionMessage("pal"), "Unknown picture file extension (.pal)");
}

TEST(OrientationTest, StepsForEveryValue)
{
    // Values outside 1..8, here 0 and 9, give the identity, the same as 1.
    EXPECT_TRUE(OrientationSteps(1).IsIdentity());
    EXPECT_TRUE(OrientationSteps(0).IsIdentity());
    EXPECT_TRUE(OrientationSteps(9).IsIdentity());
    EXPECT_EQ(OrientationSteps(6).clockwise, 90);
    EXPECT_EQ(OrientationSteps(8).clockwise, 270);
    EXPECT_TRUE(OrientationSteps(8).SwapsSides());
    EXPECT_FALSE(OrientationSteps(3).SwapsSides());
    EXPECT_TRUE(OrientationSteps(2).mirror);
    // 5 and 7 combine a mirror with a turn. 8 turns by 270 and so swaps the sides, while 3 does
    // not.
    EXPECT_TRUE(OrientationSteps(5).mirror && OrientationSteps(5).clockwise == 270);
    EXPECT_TRUE(OrientationSteps(7).mirror && OrientationSteps(7).clockwise == 90);
}

// A TIFF block as an EXIF APP1 holds it: header, one directory.
std::vector<uint8_t> ExifBlock(bool bigEndian, uint16_t tag, uint16_t type, uint16_t value)
{
    // Writes a 16-bit value in the chosen byte order.
    auto w16 = [&](std::vector<uint8_t>& d, uint16_t v) {
        if (bigEndian) {
            d.push_back(v >> 8);
            d.push_back(v & 0xFF);
        } else {
            d.push_back(v & 0xFF);
            d.push_back(v >> 8);
        }
    };
    std::vector<uint8_t> d{'E', 'x', 'i', 'f', 0, 0};
    d.push_back(bigEndian ? 'M' : 'I');
    d.push_back(bigEndian ? 'M' : 'I');
    w16(d, 42);
    // A 32-bit value is written as two zero halves, then its low byte is set: the last byte in
    // big-endian order, the first of the four in little-endian order.
    w16(d, 0);  // offset 8 as a 32-bit value, in two halves
    w16(d, 0);
    if (bigEndian)
        d[d.size() - 1] = 8;
    else
        d[d.size() - 4] = 8;
    w16(d, 1);  // one entry
    w16(d, tag);
    w16(d, type);
    // Entry layout: tag, type, a 32-bit count (set to 1 the same way as the offset), the value,
    // then two bytes of padding.
    w16(d, 0);
    w16(d, 0);
    if (bigEndian)
        d[d.size() - 1] = 1;
    else
        d[d.size() - 4] = 1;  // count 1
    w16(d, value);
    w16(d, 0);
    return d;
}

TEST(ExifOrientationTest, ReadsTheTagInBothByteOrdersAndRejectsDamage)
{
    EXPECT_EQ(ExifOrientationFromApp1(ExifBlock(false, 0x0112, 3, 6)), 6);
    EXPECT_EQ(ExifOrientationFromApp1(ExifBlock(true, 0x0112, 3, 8)), 8);
    // Each rejected case falls back to 1, the identity orientation.
    EXPECT_EQ(ExifOrientationFromApp1(ExifBlock(false, 0x0110, 3, 6)), 1) << "another tag";
    EXPECT_EQ(ExifOrientationFromApp1(ExifBlock(false, 0x0112, 4, 6)), 1) << "not a SHORT";
    EXPECT_EQ(ExifOrientationFromApp1(ExifBlock(false, 0x0112, 3, 9)), 1) << "out of range";
    std::vector<uint8_t> cut = ExifBlock(false, 0x0112, 3, 6);
    // Dropping six bytes removes the padding, the value and half of the count.
    cut.resize(cut.size() - 6);
    EXPECT_EQ(ExifOrientationFromApp1(cut), 1) << "entry cut short";
    std::vector<uint8_t> far = ExifBlock(true, 0x0112, 3, 6);
    // Byte 7 of the TIFF block is the low byte of the big-endian directory offset; 0xF0 points to
    // 240, well past the block's 28 bytes.
    far[6 + 7] = 0xF0;  // directory offset beyond the data
    EXPECT_EQ(ExifOrientationFromApp1(far), 1);
    // A block without the Exif prefix is not read.
    EXPECT_EQ(ExifOrientationFromApp1(std::vector<uint8_t>{'J', 'F', 'I', 'F', 0, 0}), 1);
}

}  // namespace
