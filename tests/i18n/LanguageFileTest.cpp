/*
 * Tests how TLanguageTranslations reads language files from text or from disk: the signature line,
 * the Codepage and Humanize headers, form sections, marked lines and the RESOURCESTRINGS section
 * that fills a TResStringer. Each test builds a Loader, which captures every report message in
 * order, and checks three things: what LoadText or LoadFile returns, the sections and resource
 * strings left behind, and the exact wording of the reports. Several tests load more than once
 * into one Loader to show what a later file keeps or replaces.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <fstream>
#include <string>
#include <vector>

#include "i18n/core/LanguageFile.h"

namespace {

// The signature is followed by CRLF, so the text appended after it starts on the next line.
const std::string kSig = std::string(kLanguageFileSignature) + "\r\n";

// Bundles a resource string table with a translation set that uses default code page 1251, and
// collects the reports instead of showing them.
struct Loader {
    TResStringer strings;
    // tr is declared after strings, so strings is already constructed when tr is built from it.
    TLanguageTranslations tr{1251, strings};
    std::vector<std::u16string> reports;
    Loader()
    {
        // The lambda captures this, so each Loader is used where it was built and is never copied.
        tr.SetReport([this](const std::u16string& m) { reports.push_back(m); });
    }
    // The name "test.lng" appears in the report texts that the tests compare.
    bool Load(const std::string& text) { return tr.LoadText(text, "test.lng"); }
    // Value of entry `path` in the first section `form`, or "<none>".
    std::u16string Value(std::u16string_view form, std::u16string_view path) const
    {
        // FindForm gives the first section with this name, and the loop returns the value of the
        // first matching path.
        if (const TResForm* f = tr.FindForm(form))
            for (std::size_t j = 0; j < f->Paths.size(); ++j)
                if (f->Paths[j] == path)
                    return f->Values[j];
        return u"<none>";
    }
};

}  // namespace

TEST(LanguageFile, MissingFileReportsAndLoadsNothing)
{
    // A good load comes first, so the test can show that a failed LoadFile leaves no sections
    // behind.
    Loader l;
    ASSERT_TRUE(l.Load(kSig + "[TForm1]\nbtn.Caption=x\n"));
    EXPECT_FALSE(l.tr.LoadFile("/nonexistent/dir/russian"));
    EXPECT_TRUE(l.tr.Forms().empty());
    ASSERT_EQ(l.reports.size(), 1u);
    // The name was given without an extension, so ".lng" is appended; the system's error text
    // follows after CRLF.
    EXPECT_EQ(l.reports[0],
              u"Error while loading language file \"/nonexistent/dir/russian.lng\"\r\nNo such file or directory");
}

TEST(LanguageFile, OnlyRegularFilesUpToTheBoundAreRead)
{
    // A FIFO would block the open, a link to /dev/zero would grow without
    // end, a file past the bound is no language file.
    const std::string dir = ::testing::TempDir() + "/i18n_bound";
    std::filesystem::create_directories(dir);
    const std::string fifo = dir + "/fifo.lng";
    const std::string zero = dir + "/zero.lng";
    const std::string huge = dir + "/huge.lng";
    // mkfifo and create_symlink fail on an existing path, so leftovers from an earlier run are
    // removed; the huge file is instead truncated by ofstream.
    std::filesystem::remove(fifo);
    std::filesystem::remove(zero);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", zero);
    std::ofstream(huge, std::ios::binary) << kSig;
    // One byte past kMaxLanguageFileSize is enough to be refused, whatever the bytes contain.
    std::filesystem::resize_file(huge, kMaxLanguageFileSize + 1);
    const std::pair<std::string, std::u16string> cases[] = {
        {fifo, u"Not a regular file"}, {zero, u"Not a regular file"}, {huge, u"Larger than 4 MB"}};
    for (const auto& [name, why] : cases) {
        Loader l;
        ASSERT_TRUE(l.Load(kSig + "[TForm1]\nbtn.Caption=x\n"));
        EXPECT_FALSE(l.tr.LoadFile(name));
        ASSERT_EQ(l.reports.size(), 1u);
        // Only a substring is checked, because the report also carries the file name.
        EXPECT_NE(l.reports[0].find(why), std::u16string::npos);
    }
    std::filesystem::remove_all(dir);
}

TEST(LanguageFile, ReadsFileFromDiskAndKeepsGivenExtension)
{
    // The name already has an extension, in upper case, and LoadFile opens it without appending
    // ".lng".
    const std::string name = ::testing::TempDir() + "/i18n_read.LNG";
    std::ofstream(name, std::ios::binary) << kSig << "Humanize=1\n[TForm1]\nbtn.Caption=ok\n";
    Loader l;
    EXPECT_TRUE(l.tr.LoadFile(name));
    EXPECT_EQ(l.Value(u"TForm1", u"btn.Caption"), u"ok");
    std::remove(name.c_str());
}

// Only the exact signature is accepted, with or without a full UTF-8 byte order mark; a trailing
// space, a partial mark or other text is refused.
TEST(LanguageFile, SignatureWithOrWithoutByteOrderMark)
{
    struct Case {
        std::string first;
        bool ok;
    } cases[] = {
        {std::string(kLanguageFileSignature), true},
        {"\xEF\xBB\xBF" + std::string(kLanguageFileSignature), true},
        {"; morvath's quillon localizer language file.", false},
        {std::string(kLanguageFileSignature) + " ", false},
        {"\xEF\xBB" + std::string(kLanguageFileSignature), false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Loader l;
        EXPECT_EQ(l.Load(c.first + "\n[TForm1]\nHumanize=1\nCaption=T\n"), c.ok);
        // A refused signature loads no section at all.
        EXPECT_EQ(l.tr.Forms().size(), c.ok ? 1u : 0u);
        if (!c.ok) {
            EXPECT_EQ(l.reports, std::vector<std::u16string>{u"Bad signature in language file \"test.lng\""});
        }
    }
    Loader empty;
    EXPECT_FALSE(empty.Load(""));
}

TEST(LanguageFile, CodepageHeader)
{
    // Without "Codepage" the bytes are read in the default code page (1251
    // here); the key may stand anywhere, in any letter case.
    Loader l;
    ASSERT_TRUE(l.Load(kSig + "Humanize=1\n[TForm1]\nCaption=\xCF\xF0\xE8\n"));
    EXPECT_EQ(l.Value(u"TForm1", u"Caption"), u"При");
    // The key stands after the section and in upper case, yet 0xC0 before it is still read in
    // 1252, giving "À".
    ASSERT_TRUE(l.Load(kSig + "Humanize=1\n[TForm1]\nCaption=\xC0\nCODEPAGE=1252\n"));
    EXPECT_EQ(l.Value(u"TForm1", u"Caption"), u"À");
    // Byte order mark and code page 65001: the two bytes decode as UTF-8 into one letter.
    ASSERT_TRUE(l.Load("\xEF\xBB\xBF" + kSig + "Codepage=65001\nHumanize=1\n[TForm1]\nCaption=\xD0\x9F\n"));
    EXPECT_EQ(l.Value(u"TForm1", u"Caption"), u"П");
    EXPECT_TRUE(l.reports.empty());

    // A code page that is not a number gets its own message, and the load yields no sections.
    EXPECT_FALSE(l.Load(kSig + "Codepage=cyrillic\n[TForm1]\nCaption='x'\n"));
    EXPECT_TRUE(l.tr.Forms().empty());
    EXPECT_EQ(l.reports.back(), u"Bad codepage in language file \"test.lng\"");
    // A number that the converter does not know is reported as an error while loading.
    EXPECT_FALSE(l.Load(kSig + "Codepage=4242\n[TForm1]\nCaption='x'\n"));
    EXPECT_EQ(l.reports.back(), u"Error while loading language file \"test.lng\"\r\nCode page 4242 is not supported");
}

TEST(LanguageFile, HumanizedValues)
{
    Loader l;
    // In humanized mode a backslash in a form value becomes CR, while in a resource string it
    // becomes CR LF.
    ASSERT_TRUE(l.Load(kSig + "Humanize=1\n[TForm1]\nlbl.Caption=a\\b\n[RESOURCESTRINGS]\n7_X=c\\d\n"));
    EXPECT_EQ(l.Value(u"TForm1", u"lbl.Caption"), u"a\rb");
    EXPECT_EQ(l.strings.FindResString(7), u"c\r\nd");
    // HumanizeDivider replaces the backslash as the line divider, and the backslash is then kept
    // literally.
    ASSERT_TRUE(l.Load(kSig + "Humanize=1\nHumanizeDivider=<br>\n[TForm1]\nlbl.Caption=a<br>b\\c\n"));
    EXPECT_EQ(l.Value(u"TForm1", u"lbl.Caption"), u"a\rb\\c");
    // Any value but "1" selects literal values.
    ASSERT_TRUE(l.Load(kSig + "Humanize=yes\n[TForm1]\nlbl.Caption='a'#13'b'\n"));
    // Literal values join quoted pieces with #-codes, so 'a'#13'b' becomes "a\rb".
    EXPECT_EQ(l.Value(u"TForm1", u"lbl.Caption"), u"a\rb");
}

TEST(LanguageFile, EntriesAndMarkedLines)
{
    Loader l;
    // This text is loaded in literal mode. The line before any section is dropped without a
    // report. Comments and blank lines are skipped, and {remark} is cut from the path. Lines
    // marked (x) and (!) are reported and dropped, and (?) is dropped silently. A line without =
    // gets an empty value, and the first = splits path from value.
    ASSERT_TRUE(l.Load(kSig +
                       "orphan.Caption='before any section'\n"
                       "[TForm1]\n"
                       "; comment\n"
                       "\n"
                       "btn.Caption{remark}='Open'\n"
                       "(x)old.Caption='gone'\n"
                       "(!)new.Caption='todo'\n"
                       "(?)other.Caption='quiet'\n"
                       "novalue\n"
                       "a=b='c=d'\n"));
    ASSERT_EQ(l.tr.Forms().size(), 1u);
    const TResForm& f = l.tr.Forms()[0];
    EXPECT_EQ(f.Paths, (std::vector<std::u16string>{u"btn.Caption", u"novalue", u"a"}));
    EXPECT_EQ(f.Values[0], u"Open");
    EXPECT_EQ(f.Values[1], u"");
    EXPECT_EQ(f.Values[2], u"\r\rc=d");  // b and = are stray characters
    EXPECT_EQ(l.reports, (std::vector<std::u16string>{
                             u"Obsolete line in language file:\r\n\"(x)old.Caption='gone'\"\r\nYou have to remove it!",
                             u"Untranslated line in language file:\r\n\"(!)new.Caption='todo'\"\r\nYou have to translate it!"}));
}

// A deleted section, an empty path or an unterminated quote makes the load return false with one
// report; sections read before it stay, and later ones are never read.
TEST(LanguageFile, ProblemsThatStopLoadingKeepWhatWasRead)
{
    struct Case {
        const char* name;
        std::string tail;
        std::u16string report;
    } cases[] = {
        {"DeletedForm", "[(x)TOld]\n", u"Deleted component in language file:\r\n\"[(x)TOld]\"\r\nYou have to remove it!"},
        {"EmptyPath", "{x}='y'\n", u"Bad line in language file: \"{x}='y'\""},
        {"BadLiteral", "lbl.Caption='open\n",
         u"Error while loading language file \"test.lng\"\r\nBad decoded string: \"'open\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Loader l;
        EXPECT_FALSE(l.Load(kSig + "[TForm1]\nCaption='One'\n[TForm2]\n" + c.tail + "[TForm3]\nCaption='Three'\n"));
        EXPECT_EQ(l.Value(u"TForm1", u"Caption"), u"One");
        EXPECT_EQ(l.tr.FindForm(u"TForm3"), nullptr);
        EXPECT_EQ(l.reports, std::vector<std::u16string>{c.report});
    }
}

TEST(LanguageFile, SectionNamedTwiceFindsTheFirst)
{
    Loader l;
    // Duplicate names are kept as separate sections, and lookup by name is case sensitive, so
    // tform1 is a third, distinct section.
    ASSERT_TRUE(l.Load(kSig + "[TForm1]\nCaption='first'\n[tform1]\nCaption='other case'\n[TForm1]\nCaption='second'\n"));
    EXPECT_EQ(l.tr.Forms().size(), 3u);
    EXPECT_EQ(l.Value(u"TForm1", u"Caption"), u"first");
    EXPECT_EQ(l.Value(u"tform1", u"Caption"), u"other case");
}

TEST(LanguageFile, LineEndings)
{
    Loader l;
    // CR, LF and CRLF each end a line, and a last line without an ending is still read.
    ASSERT_TRUE(l.Load(std::string(kLanguageFileSignature) + "\r[TForm1]\r\nA='1'\nB='2'\rC='3'"));
    EXPECT_EQ(l.tr.Forms()[0].Paths, (std::vector<std::u16string>{u"A", u"B", u"C"}));
}

TEST(LanguageFile, ResourceStrings)
{
    Loader l;
    // Resource ids are the digits before the underscore. Both entries for id 10 are stored, but
    // FindResString returns the first. An (x) line is reported with "delete" wording, a
    // non-numeric id is reported and skipped, and a later form section still loads.
    ASSERT_TRUE(l.Load(kSig +
                       "[RESOURCESTRINGS]\n"
                       "(x)1_Old='x'\n"
                       "10_First='ten'\n"
                       "10_Again='ten again'\n"
                       "abc_Bad='never'\n"
                       "20_Twenty=='starts with ='\n"
                       "[TForm1]\n"
                       "Caption='after'\n"));
    EXPECT_EQ(l.strings.FindResString(10), u"ten");
    // The extra = is a stray character before the quote and becomes CR, just as in the form value
    // test above.
    EXPECT_EQ(l.strings.FindResString(20), u"\rstarts with =");
    EXPECT_EQ(l.strings.Entries().size(), 3u);
    EXPECT_EQ(l.Value(u"TForm1", u"Caption"), u"after");
    EXPECT_EQ(l.reports, (std::vector<std::u16string>{
                             u"Obsolete line in language file:\r\n\"(x)1_Old='x'\"\r\nYou have to delete it!",
                             u"Bad resource ID in language file: \"abc\""}));
}

TEST(LanguageFile, ResourceStringsOutOfOrderMayBeMissed)
{
    Loader l;
    // The section name matches in lower case too; with ids 5, 3, 9 out of ascending order, only 9
    // is found.
    ASSERT_TRUE(l.Load(kSig + "[resourcestrings]\n5_A='five'\n3_B='three'\n9_C='nine'\n"));
    EXPECT_EQ(l.strings.FindResString(9), u"nine");
    EXPECT_EQ(l.strings.FindResString(3), std::nullopt);
    EXPECT_EQ(l.strings.FindResString(5), std::nullopt);
}

TEST(LanguageFile, SecondFileWithoutResourceStringsKeepsTheFirsts)
{
    Loader l;
    ASSERT_TRUE(l.Load(kSig + "[RESOURCESTRINGS]\n1_A='one'\n"));
    ASSERT_TRUE(l.Load(kSig + "[TForm1]\nCaption='x'\n"));
    // A file without RESOURCESTRINGS reports none, yet leaves the table from the earlier file in
    // place.
    EXPECT_FALSE(l.tr.HadResStrings());
    EXPECT_EQ(l.strings.FindResString(1), u"one");
    // An empty section empties them; a later file with entries brings
    // translation back.
    ASSERT_TRUE(l.Load(kSig + "[RESOURCESTRINGS]\n; nothing\n"));
    EXPECT_FALSE(l.strings.Active());
    ASSERT_TRUE(l.Load(kSig + "[RESOURCESTRINGS]\n2_B='two'\n"));
    EXPECT_TRUE(l.strings.Active());
    EXPECT_EQ(l.strings.FindResString(2), u"two");
}

TEST(LanguageFile, BadValueInResourceStringsKeepsEntriesBeforeIt)
{
    Loader l;
    // The unterminated value of id 2 stops loading, so id 1 is kept and id 3 is never read.
    EXPECT_FALSE(l.Load(kSig + "[RESOURCESTRINGS]\n1_A='one'\n2_B='two\n3_C='three'\n"));
    EXPECT_EQ(l.strings.Entries().size(), 1u);
    EXPECT_EQ(l.strings.FindResString(1), u"one");
}

TEST(LanguageFile, ThrowingReportAbortsLoading)
{
    Loader l;
    // The exception leaves LoadText at the (!) line, so A stays loaded and C is never reached.
    l.tr.SetReport([](const std::u16string&) { throw std::runtime_error("raised"); });
    EXPECT_THROW(l.Load(kSig + "[TForm1]\nA='1'\n(!)B='2'\nC='3'\n"), std::runtime_error);
    EXPECT_EQ(l.tr.Forms()[0].Paths, std::vector<std::u16string>{u"A"});
}
