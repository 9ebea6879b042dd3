// Reading and writing INI text: syntax, types, keeping what is not ours,
// and damage.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "TempDir.h"
#include "app/core/IniDocument.h"

namespace {

// Section and key names match without regard to case, blanks around a value are trimmed, and
// surrounding double quotes are removed.
TEST(IniDocumentTest, NamesAreCaseInsensitiveValuesTrimmed)
{
    IniDocument ini = IniDocument::Parse("[Window]\r\n  LEFT = 12 \r\nname=\"quoted value\"\r\n");
    EXPECT_EQ(ini.ReadInteger("window", "left", -1), 12);
    EXPECT_EQ(ini.ReadString("WINDOW", "Name", ""), "quoted value");
    EXPECT_EQ(ini.ReadString("window", "missing", "def"), "def");
    EXPECT_EQ(ini.ReadString("nosection", "left", "def"), "def");
}

TEST(IniDocumentTest, FirstOfDuplicatesWins)
{
    // Only the first k and only the first [a] count; a write changes only that first line.
    IniDocument ini = IniDocument::Parse("[a]\nk=1\nk=2\n[A]\nk=3\nj=4\n");
    EXPECT_EQ(ini.ReadInteger("a", "k", 0), 1);
    EXPECT_EQ(ini.ReadInteger("a", "j", 0), 0);  // only the first [a] is read
    ini.WriteInteger("a", "k", 9);
    EXPECT_EQ(ini.Text(), "[a]\nk=9\nk=2\n[A]\nk=3\nj=4\n");
}

TEST(IniDocumentTest, IntegersAndBooleans)
{
    // Hex is read with either a $ or a 0x prefix; trailing junk, overflow past int32 and an empty
    // value all give the default.
    IniDocument ini = IniDocument::Parse(
        "[v]\ndec=-42\nhex=$FF000005\nhex2=0x1F\nbad=12abc\nhuge=99999999999\nempty=\n"
        "t1=1\nt7=7\nneg=-1\nf0=0\nword=yes\n");
    EXPECT_EQ(ini.ReadInteger("v", "dec", 0), -42);
    // 0xFF000005 is above INT32_MAX, so it is compared as a wrapped, negative int32.
    EXPECT_EQ(ini.ReadInteger("v", "hex", 0), static_cast<int32_t>(0xFF000005u));
    EXPECT_EQ(ini.ReadInteger("v", "hex2", 0), 31);
    EXPECT_EQ(ini.ReadInteger("v", "bad", 5), 5);
    EXPECT_EQ(ini.ReadInteger("v", "huge", 5), 5);
    EXPECT_EQ(ini.ReadInteger("v", "empty", 5), 5);
    EXPECT_TRUE(ini.ReadBool("v", "t1", false));
    EXPECT_TRUE(ini.ReadBool("v", "t7", false));  // any non-zero integer is true
    EXPECT_TRUE(ini.ReadBool("v", "neg", false));
    EXPECT_FALSE(ini.ReadBool("v", "f0", true));
    EXPECT_TRUE(ini.ReadBool("v", "word", true));  // not an integer: the default
    EXPECT_FALSE(ini.ReadBool("v", "word", false));

    IniDocument out;
    out.WriteBool("v", "on", true);
    out.WriteBool("v", "off", false);
    out.WriteInteger("v", "colour", static_cast<int32_t>(0xFF000005u));
    // Values are written as signed decimal: 0xFF000005 is 4278190085, and 4278190085 − 4294967296
    // = −16777211.
    EXPECT_EQ(out.Text(), "[v]\non=1\noff=0\ncolour=-16777211\n");
}

TEST(IniDocumentTest, WritingKeepsWhatItDoesNotOwn)
{
    const std::string original =
        "; my notes about this file\r\n"
        "[window]\r\n"
        "left=5\r\n"
        "; keep this comment\r\n"
        "theme = dark\r\n"
        "\r\n"
        "[mine]\r\n"
        "anything=goes\r\n";
    // Comments, foreign keys and blank lines are kept where they are; new lines take the file's
    // CRLF endings.
    IniDocument ini = IniDocument::Parse(original);
    ini.WriteInteger("window", "left", 7);
    ini.WriteInteger("window", "top", 8);   // new key: after the section's last key
    ini.WriteString("ext", "text", "c,h");  // new section: at the end
    // The new key goes before the blank line that ends [window], and the new section is set off by
    // a blank line of its own.
    EXPECT_EQ(ini.Text(),
              "; my notes about this file\r\n"
              "[window]\r\n"
              "left=7\r\n"
              "; keep this comment\r\n"
              "theme = dark\r\n"
              "top=8\r\n"
              "\r\n"
              "[mine]\r\n"
              "anything=goes\r\n"
              "\r\n"
              "[ext]\r\n"
              "text=c,h\r\n");
}

TEST(IniDocumentTest, LinesNotWrittenComeBackByteForByte)
{
    // This line is longer than kMaxLineLength, so it counts as damaged.
    const std::string longLine = "top=" + std::string(IniDocument::kMaxLineLength + 10, '9');
    // The explicit length keeps the NUL byte.
    const std::string nul("width=\0\x01garbage", 15);
    const std::string cases[] = {
        "[a]\r\nk=1\nj=2\r\n",                 // mixed endings
        "[a]\nk=one\rtwo\n\r\n",               // a lone CR inside a line
        "[a]\nk=1",                            // no ending after the last line
        "[a]\nk=1\r",                          // a CR that ends no line
        "\xEF\xBB\xBF[a]\nk=1\n",              // byte-order mark
        nul + "\n[window]\nleft=3\n",          // damage at the top
        "[window]\n" + longLine + "\n" + nul + "\nleft=3\n",
    };
    for (const std::string& text : cases) {
        IniDocument ini = IniDocument::Parse(text);
        // A parse followed by Text changes no byte of the input.
        EXPECT_EQ(ini.Text(), text);
        // Writing one key changes that line only.
        ini.WriteInteger("window", "left", 4);
        IniDocument again = IniDocument::Parse(ini.Text());
        EXPECT_EQ(again.ReadInteger("window", "left", 0), 4);
        again.WriteInteger("window", "left", 3);
        // Only texts that already held left=3 have a line that can return to its bytes; the other
        // texts gained a key or a section.
        if (text.find("left=3") != std::string::npos) {
            EXPECT_EQ(again.Text(), text);
        }
    }
}

TEST(IniDocumentTest, OwnValuesRoundTripExactly)
{
    // Carriage returns, quotes, outer blanks, tabs, backslashes and text that looks like a comment
    // or a section must all come back exactly.
    const std::string values[] = {"plain", "", "a\rb", "ends in CR\r", "\"\"x\"\"", "\"x\"", "'q'", "\"",
                                  " padded ", "\ttab", "c:\\dir\\", "=", "; not a comment", "[not a section]"};
    for (const std::string& value : values) {
        IniDocument ini = IniDocument::Parse("[a]\r\nk=old\r\n");
        ASSERT_TRUE(ini.WriteString("a", "k", value));
        // Several saves in a row: nothing is lost on any of them.
        for (int save = 0; save < 3; ++save) {
            ini = IniDocument::Parse(ini.Text());
            EXPECT_EQ(ini.ReadString("a", "k", "?"), value) << save;
            ini.WriteString("a", "k", ini.ReadString("a", "k", "?"));
        }
    }
    IniDocument ini = IniDocument::Parse("[a]\nk=old\n");
    // A newline cannot fit in one line, so WriteString returns false and leaves the text as it
    // was.
    EXPECT_FALSE(ini.WriteString("a", "k", "one\ntwo"));  // cannot be one line: kept as it was
    EXPECT_EQ(ini.Text(), "[a]\nk=old\n");
}

TEST(IniDocumentTest, DamagedLinesReadAsMissing)
{
    std::string text = "[window]\nleft=3\n";
    text += "top=" + std::string(IniDocument::kMaxLineLength + 10, '9') + "\n";
    text += std::string("width=\0\x01\x02garbage", 16) + "\n";
    text += "height=\x81\x82\x83\n";
    text += "[other]\nkeep=me\n";
    // Overlong lines, NUL bytes and high bytes make a key read as missing, while later sections
    // are still read.
    IniDocument ini = IniDocument::Parse(text);
    EXPECT_EQ(ini.ReadInteger("window", "left", 0), 3);
    EXPECT_EQ(ini.ReadInteger("window", "top", 77), 77);
    EXPECT_EQ(ini.ReadInteger("window", "width", 800), 800);
    EXPECT_EQ(ini.ReadInteger("window", "height", 600), 600);
    EXPECT_EQ(ini.ReadString("other", "keep", ""), "me");

    // Writing a damaged key replaces its line with a readable one.
    ini.WriteInteger("window", "top", 1);
    EXPECT_EQ(IniDocument::Parse(ini.Text()).ReadInteger("window", "top", 0), 1);
}

TEST(IniDocumentTest, LoadReadsLargeFilesWholeAndRefusesNonFiles)
{
    TempDir dir;
    std::string big = "[a]\nk=1\n";
    // 20 MiB of comment lines, read whole.
    while (big.size() < 20u * 1024 * 1024)
        big += "; " + std::string(1000, 'x') + "\n";
    bool readable = false;
    EXPECT_EQ(IniDocument::Load(dir.Write("big.ini", big), &readable).Text(), big);
    EXPECT_TRUE(readable);

    const std::string huge = dir.Write("huge.ini", "");
    // The file is made one byte larger than kMaxFileSize without writing its contents.
    std::filesystem::resize_file(huge, IniDocument::kMaxFileSize + 1);
    const std::string fifo = dir.path() + "fifo.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {huge, fifo, std::string("/dev/zero")}) {
        // readable is set to true before each Load, so a false can only come from Load.
        readable = true;
        EXPECT_EQ(IniDocument::Load(path, &readable).Text(), "");  // and no wait on the FIFO
        EXPECT_FALSE(readable) << path;
    }
}

TEST(IniDocumentTest, BinaryGarbageFileGivesDefaults)
{
    std::string garbage;
    // Bytes from a fixed formula, the same on every run.
    for (int i = 0; i < 5000; ++i)
        garbage += static_cast<char>((i * 7919) & 0xFF);
    TempDir dir;
    bool readable = false;
    IniDocument ini = IniDocument::Load(dir.Write("conf.ini", garbage), &readable);
    // A file of garbage is still readable; it just holds no keys, so defaults apply.
    EXPECT_TRUE(readable);
    EXPECT_EQ(ini.ReadInteger("window", "width", 800), 800);
}

TEST(IniDocumentTest, MissingFileIsAFirstStart)
{
    TempDir dir;
    bool readable = false;
    // A missing file reads as readable and empty, so the program treats it as a first start.
    IniDocument ini = IniDocument::Load(dir.path() + "conf.ini", &readable);
    EXPECT_TRUE(readable);
    EXPECT_EQ(ini.Text(), "");
}

}  // namespace
