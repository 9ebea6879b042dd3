// The plugin list, detect strings, show flags and search order: everything
// the host decides without loading a library.
#include <gtest/gtest.h>

#include <cstring>

#include "plugins/core/WlxDetect.h"
#include "plugins/core/WlxPluginList.h"

TEST(WlxPluginList, HoldsTwoHundredPluginsWithUniqueNames)
{
    TWlxPluginList list;
    for (int i = 1; i <= TWlxPluginList::MaxPlugins; ++i)
        ASSERT_TRUE(list.Add("/p/plugin" + std::to_string(i) + ".wlx", ""));
    EXPECT_FALSE(list.Add("/p/extra.wlx", ""));
    EXPECT_EQ(list.Count(), 200);
    EXPECT_EQ(list.At(200).fileName, "/p/plugin200.wlx");

    TWlxPluginList small;
    ASSERT_TRUE(small.Add("/p/Csv.wlx", "EXT=\"CSV\""));
    EXPECT_FALSE(small.Add("/P/cSV.WLX", "EXT=\"TXT\""));
    EXPECT_EQ(small.Count(), 1);
    EXPECT_EQ(small.At(1).detectString, "EXT=\"CSV\"");
    EXPECT_FALSE(small.IsValid(0));
    EXPECT_FALSE(small.IsValid(2));
}

TEST(WlxDetect, NormalisesBlanksAroundEquals)
{
    EXPECT_EQ(NormaliseDetectString("EXT = \"TXT\""), "EXT=\"TXT\"");
    // Repeated until none is left: "  =  " shrinks in two rounds.
    EXPECT_EQ(NormaliseDetectString("EXT  =  \"TXT\""), "EXT=\"TXT\"");
    // Only the one-blank form is touched.
    EXPECT_EQ(NormaliseDetectString("EXT =\"TXT\""), "EXT =\"TXT\"");

    TWlxPluginList list;
    ASSERT_TRUE(list.Add("/p/t.wlx", "EXT = \"TXT\""));
    EXPECT_EQ(list.At(1).detectString, "EXT=\"TXT\"");
}

TEST(WlxDetect, MatchesBySubstringOnly)
{
    struct Case {
        const char* file;
        const char* detect;
        bool force;
        bool matches;
    };
    const Case cases[] = {
        {"/d/readme.txt", "EXT=\"TXT\"", false, true},
        {"/d/README.TXT", "EXT=\"TXT\"", false, true},
        {"/d/README", "EXT=\"TXT\"", false, false},
        {"/d/readme.txt", "ext=\"txt\"", false, true},           // the string is upper-cased
        {"/d/a.txt.bak", "EXT=\"TXT\"", false, false},           // last extension only
        {"/dir.txt/readme", "EXT=\"TXT\"", false, false},        // a folder lends no extension
        {"/d/a.csv", "EXT=\"CSV\" | EXT=\"TSV\"", false, true},
        {"/d/a.tsv", "(EXT=\"CSV\" | EXT=\"TSV\") & SIZE<1000", false, true},
        {"/d/a.txt", "!(EXT=\"TXT\")", false, true},             // negation has no effect
        {"/d/a.doc", "MULTIMEDIA & SIZE>0", false, true},        // no EXT= takes every file
        {"/d/a.doc", "", false, true},
        {"/d/a.doc", "", true, true},
        {"/d/a.doc", "EXT=\"TXT\" | FORCE", false, false},       // FORCE only when forced
        {"/d/a.doc", "EXT=\"TXT\" | FORCE", true, true},
        {"/d/a.doc", "EXT=\"TXT\"", true, false},
        {"/d/noext", "EXT=\"\"", false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WlxDetectMatches(c.file, c.detect, c.force), c.matches)
            << c.file << " with " << c.detect << (c.force ? " forced" : "");
}

TEST(WlxDetect, ShowFlags)
{
    EXPECT_EQ(WlxShowFlags(false, false, false, false, true, false), 4u);
    EXPECT_EQ(WlxShowFlags(false, false, false, false, false, false), 8u);
    EXPECT_EQ(WlxShowFlags(true, true, true, true, true, true), 1u + 2 + 4 + 16 + 32 + 64);
    // Fitting only larger pictures means nothing without fitting.
    EXPECT_EQ(WlxShowFlags(false, true, false, false, false, false), 8u);
    EXPECT_EQ(WlxShowFlags(true, false, false, false, false, false), 2u + 8);
}

TEST(WlxDetect, DefaultParamsRecord)
{
    const PwListDefaultParams p = MakeDefaultParams("/home/u/.config/peekwell/plugins.ini");
    unsigned char bytes[sizeof p];
    std::memcpy(bytes, &p, sizeof p);
    ASSERT_EQ(sizeof bytes, 272u);
    const unsigned char head[12] = {16, 1, 0, 0, 50, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes, head, 12), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 12), "/home/u/.config/peekwell/plugins.ini");
    for (size_t i = 12 + std::strlen(p.iniPath); i < sizeof bytes; ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;

    // A path too long for the record is cut and still terminated.
    const PwListDefaultParams longPath = MakeDefaultParams(std::string(400, 'x'));
    EXPECT_EQ(std::strlen(longPath.iniPath), 259u);
}

TEST(WlxDetect, PluginName)
{
    EXPECT_EQ(WlxPluginName("/usr/lib/peekwell/plugins/csvview/csvview.wlx"), "csvview");
    EXPECT_EQ(WlxPluginName("noext"), "noext");
    EXPECT_EQ(WlxPluginName("/p/a.b.wlx"), "a.b");
}

TEST(WlxCandidateOrder, AutomaticAndForcedSearches)
{
    using V = std::vector<int>;
    EXPECT_EQ(WlxCandidateOrder(0, 0, true), V{});
    EXPECT_EQ(WlxCandidateOrder(4, 0, true), (V{1, 2, 3, 4}));
    EXPECT_EQ(WlxCandidateOrder(4, 0, false), (V{1, 2, 3, 4}));
    // Automatic with k active: k first (through ListLoad), then on round.
    EXPECT_EQ(WlxCandidateOrder(4, 3, true), (V{3, 4, 1, 2}));
    EXPECT_EQ(WlxCandidateOrder(4, 1, true), (V{1, 2, 3, 4}));
    EXPECT_EQ(WlxCandidateOrder(4, 4, true), (V{4, 1, 2, 3}));
    // Forced with k active: the next one first, k last.
    EXPECT_EQ(WlxCandidateOrder(4, 3, false), (V{4, 1, 2, 3}));
    EXPECT_EQ(WlxCandidateOrder(4, 4, false), (V{1, 2, 3, 4}));
    EXPECT_EQ(WlxCandidateOrder(1, 1, false), (V{1}));
    EXPECT_EQ(WlxCandidateOrder(1, 1, true), (V{1}));
    // A stale active slot beyond the list counts as none.
    EXPECT_EQ(WlxCandidateOrder(2, 7, false), (V{1, 2}));
}
