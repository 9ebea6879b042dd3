/*
 * Checks the conversion between file-name bytes and UTF-16 text. Valid UTF-8 becomes its
 * characters. Each byte that is not part of a valid sequence becomes U+DC00 plus the byte, so 0xFF
 * becomes U+DCFF, and converting back gives the exact bytes again. Further checks cover the
 * display form, where each such escape shows as U+FFFD, and surrogates that no byte could have
 * made.
 */
#include "text/core/VuxFileNames.h"

#include <gtest/gtest.h>

namespace {

// One table row: the label shown by SCOPED_TRACE, the raw bytes, and the UTF-16 text those bytes
// must convert to.
struct Case {
    const char* what;
    std::string bytes;
    std::u16string text;
};

// \xNN in the bytes; u"\xDCNN" where a byte is kept as its escape.
const Case kCases[] = {
    {"ASCII", "a.txt", u"a.txt"},
    {"two-byte UTF-8", "\xC3\xA4.txt", u"\u00E4.txt"},
    {"three-byte UTF-8", "\xE2\x82\xAC", u"\u20AC"},
    {"four-byte UTF-8 (a pair)", "\xF0\x9F\x98\x80", u"\U0001F600"},
    {"four-byte whose low half looks like an escape", "\xF0\x90\x82\x80", u"\U00010080"},
    {"lone 0xFF and 0xFE", "a\xFF\xFE.txt", u"a\xDCFF\xDCFE.txt"},
    {"lone continuation bytes", "\x80\xBF", u"\xDC80\xDCBF"},
    {"overlong slash C0 AF", "\xC0\xAF", u"\xDCC0\xDCAF"},
    {"overlong E0 80 AF", "\xE0\x80\xAF", u"\xDCE0\xDC80\xDCAF"},
    {"encoded surrogate ED A0 80", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
    {"encoded escape ED B3 BF", "\xED\xB3\xBF", u"\xDCED\xDCB3\xDCBF"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
    {"sequence cut by the end", "x\xE2\x82", u"x\xDCE2\xDC82"},
    {"sequence cut by ASCII", "\xE2\x82" "A\xC3\xA4", u"\xDCE2\xDC82" u"A\u00E4"},
    {"Latin-1 name", "caf\xE9.txt", u"caf\xDCE9.txt"},
};

TEST(FileNames, BytesToTextAndBackKeepEveryByte)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FileNameToUtf16(c.bytes), c.text);
        EXPECT_EQ(FileNameFromUtf16(c.text), c.bytes);
        // Escapes are present exactly when the display form differs; e.g. the Latin-1 case gives
        // "caf" plus U+DCE9, which displays as U+FFFD.
        const bool escaped = FileNameToUtf16(c.bytes) != FileNameForDisplay(c.text);
        EXPECT_EQ(FileNameHasByteEscapes(c.text), escaped);
    }
}

// The byte zero is skipped throughout. Each pair is followed by a continuation byte and then
// ASCII, so a lead byte meets a tail it may or may not fit; this covers 255 x 255 = 65025 strings.
TEST(FileNames, EveryByteAndEveryPairOfBytesRoundTrips)
{
    for (int a = 1; a < 256; ++a) {
        const std::string one(1, char(a));
        ASSERT_EQ(FileNameFromUtf16(FileNameToUtf16(one)), one) << a;
        for (int b = 1; b < 256; ++b) {
            const std::string two = {char(a), char(b), char(0x80), 'z'};
            ASSERT_EQ(FileNameFromUtf16(FileNameToUtf16(two)), two) << a << ' ' << b;
        }
    }
}

TEST(FileNames, DisplayShowsEachForeignByteAsReplacementCharacter)
{
    EXPECT_EQ(FileNameForDisplay(u"a\xDCFF\xDCFE.txt"), u"a\uFFFD\uFFFD.txt");
    // U+10080 has the low surrogate U+DC80, which alone would read as an escape; paired with its
    // high surrogate it must be left as it is.
    EXPECT_EQ(FileNameForDisplay(u"\U00010080\u00E4"), u"\U00010080\u00E4");
}

// A lone high surrogate, and U+DC7F (it would stand for an ASCII byte, which is never escaped),
// both become the UTF-8 bytes of U+FFFD.
TEST(FileNames, SurrogatesNoByteMakesBecomeReplacementCharacter)
{
    EXPECT_EQ(FileNameFromUtf16(u"a\xD800" u"b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(FileNameFromUtf16(u"\xDC7F"), "\xEF\xBF\xBD");
}

}  // namespace
