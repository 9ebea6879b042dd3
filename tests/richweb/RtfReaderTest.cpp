// The RTF reader checked on the model it builds, one small fixture per
// feature, plus the damaged inputs it must survive.
#include <gtest/gtest.h>

#include <string>

#include "richweb/core/RtfReader.h"

namespace {

constexpr const char* kPngHex =
    "89504e470d0a1a0a0000000d4948445200000002000000020802000000fdd49a730000001249444154789c63f8cfc0c000c20cff8100"
    "001fee05fb0bd9688b0000000049454e44ae426082";

// Joins the text of every run, so formatting boundaries inside a paragraph do not change the
// result.
std::u16string Text(const TRtfParagraph& p)
{
    std::u16string out;
    for (const auto& r : p.runs)
        out += r.text;
    return out;
}

// The document as a view reads it: one more top-level block at a time.
std::u16string PlainTextReadInParts(const std::string& rtf)
{
    // ReadSome is called with a limit of 1, 2, 3 and so on until it returns true; matching
    // ReadRtf's text shows that stopping and resuming between blocks loses or repeats nothing.
    TRtfReader reader(rtf);
    size_t blocks = 0;
    while (!reader.ReadSome(++blocks)) {
    }
    return reader.Document().PlainText();
}

// The EXPECT fails the test on a bad index, and at() then throws instead of reading out of range.
const TRtfParagraph& Para(const TRtfDocument& doc, size_t i)
{
    EXPECT_LT(i, doc.blocks.size());
    return doc.blocks.at(i).paragraph;
}

TEST(RtfReader, PlainTextOfFixtures)
{
    struct Case {
        const char* name;
        std::string rtf;
        std::u16string text;
    };
    const Case cases[] = {
        {"paragraphs", R"({\rtf1\ansi Hello\par World\par})", u"Hello\nWorld\n"},
        {"escapes", R"({\rtf1 a\{b\}c\\d\tab e\line f\~g\emdash\par})", u"a{b}c\\d\te\nf\u00A0g\u2014\n"},
        {"cp1252 bytes", R"({\rtf1\ansi\ansicpg1252 caf\'e9 \'80\par})", u"caf\u00E9 \u20AC\n"},
        {"cp1251 by ansicpg", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2\par})", u"Привет\n"},
        {"cp1251 by fcharset",
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}"
         "\\f0 \\'e9 \\f1 \\'e9\\par}",
         u"\u00E9 \u0439\n"},
        {"unicode with uc skip", R"({\rtf1\uc1\u1055?\u1088?{\uc2\u1080??}\u-10179?\u-8704?\par})",
         u"Пр\u0438\U0001F600\n"},
        {"uc0 skips nothing", R"({\rtf1\uc0\u233 x\par})", u"\u00E9x\n"},
        {"skipped destinations",
         R"({\rtf1{\info{\title T}{\author A}}{\stylesheet{\s0 Normal;}}{\*\generator Gen;}{\*\unknownthing secret}shown{\header H}\par})",
         u"shown\n"},
        {"hidden text", R"({\rtf1 a{\v hidden}b\par})", u"ab\n"},
        {"list text shown", R"({\rtf1{\listtext\'95\tab}Item\par})", u"\u2022\tItem\n"},
        {"after the document", R"({\rtf1 in\par} out)", u"in\n"},
        {"binary data skipped", "{\\rtf1 a\\bin3 {}\\b\\par}", u"ab\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRtfDocument doc = ReadRtf(c.rtf);
        EXPECT_EQ(doc.PlainText(), c.text);
        EXPECT_EQ(PlainTextReadInParts(c.rtf), c.text);
        // None of these well-formed inputs may set the damaged flag.
        EXPECT_FALSE(doc.damaged);
    }
}

TEST(RtfReader, RunsCarryCharacterFormatting)
{
    // The colour table opens with an empty entry, so it has three entries and index 0 is the
    // default.
    const TRtfDocument doc = ReadRtf(
        R"({\rtf1{\fonttbl{\f0 Times;}{\f1 Courier New;}}{\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
        R"(\f0\fs20 plain {\b bold}{\i\ul\cf1 red}{\strike\cb2 s}{\super 2}{\sub x}\f1\fs31 mono\par})");
    ASSERT_EQ(doc.fonts.size(), 2u);
    EXPECT_EQ(doc.fonts[1].name, u"Courier New");
    ASSERT_EQ(doc.colors.size(), 3u);
    EXPECT_EQ(doc.colors[1].red, 255);
    EXPECT_EQ(doc.colors[2].blue, 255);
    const auto& runs = Para(doc, 0).runs;
    // Seven runs: "plain ", "bold", "red", "s", "2", "x" and "mono", one per change of formatting.
    ASSERT_EQ(runs.size(), 7u);
    EXPECT_EQ(runs[0].text, u"plain ");
    EXPECT_EQ(runs[0].format.halfPoints, 20);
    EXPECT_TRUE(runs[1].format.bold);
    EXPECT_FALSE(runs[2].format.bold);  // the group restored it
    EXPECT_TRUE(runs[2].format.italic && runs[2].format.underline);
    EXPECT_EQ(runs[2].format.foreground, 1);
    EXPECT_TRUE(runs[3].format.strike);
    EXPECT_EQ(runs[3].format.background, 2);
    EXPECT_EQ(runs[4].format.vertical, TRtfVertical::Super);
    EXPECT_EQ(runs[5].format.vertical, TRtfVertical::Sub);
    EXPECT_EQ(runs[6].format.font, 1);
    // \fs is in half points, and an odd value such as 31 is kept as given.
    EXPECT_EQ(runs[6].format.halfPoints, 31);
}

TEST(RtfReader, ParagraphFormatting)
{
    // The second \pard resets paragraph formatting, which is why the right-aligned paragraph has a
    // left indent of 0.
    const TRtfDocument doc = ReadRtf(R"({\rtf1\pard\qc\li720\ri360\fi-240\sb120\sa60 centred\par\pard\qr right\par})");
    const TRtfParaFormat& f = Para(doc, 0).format;
    EXPECT_EQ(f.align, TRtfAlign::Center);
    EXPECT_EQ(f.leftIndent, 720);
    EXPECT_EQ(f.rightIndent, 360);
    EXPECT_EQ(f.firstIndent, -240);
    EXPECT_EQ(f.spaceBefore, 120);
    EXPECT_EQ(f.spaceAfter, 60);
    EXPECT_EQ(Para(doc, 1).format.align, TRtfAlign::Right);
    EXPECT_EQ(Para(doc, 1).format.leftIndent, 0);
}

TEST(RtfReader, TablesWithNestedCells)
{
    // The inner table is marked with \itap2 and \nestcell; the "." in \nonesttables never reaches
    // the text, and the top level holds a paragraph, a table and a paragraph.
    const TRtfDocument doc = ReadRtf(
        R"({\rtf1 before\par)"
        R"(\trowd\cellx1000\cellx3000\pard\intbl A1\cell B1\cell\row)"
        R"(\trowd\cellx1000\cellx3000\pard\intbl A2\cell)"
        R"(\pard\intbl\itap2 inner\nestcell{\*\nesttableprops\trowd\cellx500\nestrow}{\nonesttables .}\pard\intbl\itap1\cell\row)"
        R"(\pard after\par})");
    ASSERT_EQ(doc.blocks.size(), 3u);
    EXPECT_EQ(Text(Para(doc, 0)), u"before");
    ASSERT_TRUE(doc.blocks[1].IsTable());
    const TRtfTable& t = *doc.blocks[1].table;
    ASSERT_EQ(t.rows.size(), 2u);
    ASSERT_EQ(t.rows[0].cells.size(), 2u);
    EXPECT_EQ(Text(t.rows[0].cells[1].blocks.at(0).paragraph), u"B1");
    EXPECT_EQ(t.rows[0].cells[0].rightEdge, 1000);
    EXPECT_EQ(t.rows[0].cells[1].rightEdge, 3000);
    // The nested table becomes the first block of the second cell in the second row, not a block
    // of its own.
    const TRtfCell& nestedHolder = t.rows[1].cells.at(1);
    ASSERT_FALSE(nestedHolder.blocks.empty());
    ASSERT_TRUE(nestedHolder.blocks[0].IsTable());
    const TRtfTable& inner = *nestedHolder.blocks[0].table;
    EXPECT_EQ(Text(inner.rows.at(0).cells.at(0).blocks.at(0).paragraph), u"inner");
    EXPECT_EQ(inner.rows[0].cells[0].rightEdge, 500);
    EXPECT_EQ(Text(Para(doc, 2)), u"after");
}

TEST(RtfReader, HyperlinkFieldsMarkTheirResult)
{
    // The \o switch and its tip are left out of the link; \l turns "part2" into the fragment
    // "#part2".
    const TRtfDocument doc = ReadRtf(
        R"({\rtf1 see {\field{\*\fldinst{HYPERLINK "https://example.org/a b" \\o "tip"}}{\fldrslt{\ul\cf1 the site}}} and )"
        R"({\field{\*\fldinst HYPERLINK \\l "part2"}{\fldrslt here}}{\field{\*\fldinst PAGE}{\fldrslt 7}}\par})");
    const auto& runs = Para(doc, 0).runs;
    ASSERT_GE(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, u"see ");
    EXPECT_TRUE(runs[0].link.empty());
    EXPECT_EQ(runs[1].text, u"the site");
    EXPECT_EQ(runs[1].link, u"https://example.org/a b");
    EXPECT_EQ(runs[3].text, u"here");
    EXPECT_EQ(runs[3].link, u"#part2");
    EXPECT_EQ(runs[4].text, u"7");  // other fields show their result only
    EXPECT_TRUE(runs[4].link.empty());
    EXPECT_EQ(doc.PlainText(), u"see the site and here7\n");
}

TEST(RtfReader, PicturesKeepPngAndJpegOnly)
{
    // The \shppict picture is kept; the \nonshppict alternative, the wmetafile and the emfblip
    // picture are dropped, leaving one picture.
    const std::string rtf = std::string(R"({\rtf1 a{\*\shppict{\pict\pngblip\picw2\pich2\picwgoal300\pichgoal150\picscalex200 )") +
                            kPngHex + R"(}}{\nonshppict{\pict\wmetafile8 0102}}{\pict\emfblip 0102}b\par})";
    const TRtfDocument doc = ReadRtf(rtf);
    ASSERT_EQ(doc.pictures.size(), 1u);
    const TRtfPicture& pic = doc.pictures[0];
    EXPECT_EQ(pic.kind, TRtfPictureKind::Png);
    ASSERT_EQ(pic.data.size(), 75u);
    EXPECT_EQ(pic.data[1], 'P');
    // \picscalex200 doubles the goal width of 300 to 600 twips; the height has no scale and stays
    // 150.
    EXPECT_EQ(pic.widthTwips, 600);
    EXPECT_EQ(pic.heightTwips, 150);
    const auto& runs = Para(doc, 0).runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].picture, 0);
    EXPECT_EQ(runs[2].text, u"b");
}

TEST(RtfReader, BrokenInputKeepsWhatWasRead)
{
    struct Case {
        const char* name;
        std::string rtf;
        std::u16string text;
        bool damaged;
    };
    // kRtfMaxGroupDepth + 50 nested groups, each adding one "x"; the expected text keeps
    // kRtfMaxGroupDepth - 1 of them, one less than the limit, leaving room for the outer document
    // group.
    std::string deep = "{\\rtf1 top";
    for (int i = 0; i < kRtfMaxGroupDepth + 50; ++i)
        deep += "{x";
    for (int i = 0; i < kRtfMaxGroupDepth + 50; ++i)
        deep += "}";
    deep += " end\\par}";
    const Case cases[] = {
        {"truncated in a group", "{\\rtf1 one\\par{\\b two", u"one\ntwo\n", true},
        {"truncated in a word", "{\\rtf1 one\\pa", u"one\n", true},
        {"truncated in hex", "{\\rtf1 x\\'4", u"x4\n", true},
        {"lone backslash at end", "{\\rtf1 x\\", u"x\n", true},
        {"extra closing braces", "}}{\\rtf1 x\\par}", u"x\n", false},
        {"absurd parameters", "{\\rtf1\\fs99999999999999\\li-99999999999\\uc99999\\u99999999 abcdefghijklmnopqrstu\\par}",
         u"\uFFFDqrstu\n", false},
        {"binary beyond the end", "{\\rtf1 a\\bin99999999 x", u"a\n", true},
        {"table never closed", "{\\rtf1\\intbl A\\cell B", u"A\tB\t\n", true},
        {"row without cells", "{\\rtf1\\row\\nestrow\\nestcell x\\par}", u"\t\nx\n", false},
        {"deep nesting", deep, u"top" + std::u16string(static_cast<size_t>(kRtfMaxGroupDepth - 1), u'x') + u" end\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRtfDocument doc = ReadRtf(c.rtf);
        // Each broken input is also read in parts and must give the same text, so the read
        // stopping early behaves the same in both paths.
        EXPECT_EQ(doc.PlainText(), c.text);
        EXPECT_EQ(PlainTextReadInParts(c.rtf), c.text);
        EXPECT_EQ(doc.damaged, c.damaged);
    }
}

}  // namespace
