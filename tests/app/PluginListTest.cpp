// Which plugin files are found and which disabled.ini switches off.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

#include "TempDir.h"
#include "app/core/PluginList.h"

namespace {

std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Only regular files ending in .wlx count, in any letter case and even when hidden, while a folder
// named folder.wlx and a file named just "wlx" do not.
TEST(PluginListTest, FindsRegularWlxFilesOnly)
{
    TempDir dir;
    dir.Write("plugins/Image.wlx", "x");
    dir.Write("plugins/.hidden.wlx", "x");
    dir.Write("plugins/UPPER.WLX", "x");
    dir.Write("plugins/readme.txt", "x");
    dir.Write("plugins/wlx", "x");
    std::filesystem::create_directory(dir.path() + "plugins/folder.wlx");
    // A read-only plugin file (mode 0444) is still listed.
    const std::string ro = dir.Write("plugins/ro.wlx", "x");
    ::chmod(ro.c_str(), 0444);
    // Sorted makes the check independent of the order in which the folder yields its entries.
    EXPECT_EQ(Sorted(EnumeratePlugins(dir.path() + "plugins/")),
              (std::vector<std::string>{".hidden.wlx", "Image.wlx", "UPPER.WLX", "ro.wlx"}));
    // A folder that does not exist gives an empty list, not a failure.
    EXPECT_TRUE(EnumeratePlugins(dir.path() + "missing/").empty());
}

TEST(PluginListTest, DisabledNamesIgnoreLetterCase)
{
    TempDir dir;
    dir.Write("plugins/ImageView.wlx", "x");
    dir.Write("plugins/Office.wlx", "x");
    // IMAGEVIEW.WLX matches ImageView.wlx despite letter case, and gone.wlx names no file, so it
    // adds no item: two items, only Office.wlx enabled.
    dir.Write("plugins/disabled.ini", "IMAGEVIEW.WLX\r\ngone.wlx\r\n");
    std::vector<PluginItem> items = ListPlugins(dir.path() + "plugins/");
    ASSERT_EQ(items.size(), 2u);
    for (const PluginItem& item : items)
        EXPECT_EQ(item.enabled, item.name == "Office.wlx") << item.name;
}

TEST(PluginListTest, NoDisabledFileDisablesNothing)
{
    TempDir dir;
    dir.Write("plugins/a.wlx", "x");
    std::vector<PluginItem> items = ListPlugins(dir.path() + "plugins/");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].enabled);
    EXPECT_TRUE(ListPlugins(dir.path() + "nothing/").empty());
}

TEST(PluginListTest, ProgramAndUserFoldersShareOneDisabledList)
{
    TempDir dir;
    dir.Write("app/plugins/a.wlx", "x");
    dir.Write("app/plugins/disabled.ini", "a.wlx\r\n");  // not the list in use
    dir.Write("own/plugins/b.wlx", "x");
    dir.Write("own/plugins/shared.wlx", "x");
    // This file, passed explicitly, is the only list consulted, so SHARED.wlx switches off own's
    // shared.wlx while app's a.wlx stays enabled.
    dir.Write("cfg/plugins/disabled.ini", "SHARED.wlx\r\n");
    const std::vector<PluginItem> items =
        ListPlugins({dir.path() + "app/plugins/", dir.path() + "own/plugins/", dir.path() + "missing/"},
                    dir.path() + "cfg/plugins/disabled.ini");
    ASSERT_EQ(items.size(), 3u);
    // Items follow the folder order: app's single plugin first, then own's two, and the missing
    // folder adds none.
    EXPECT_EQ(items[0].name, "a.wlx");
    EXPECT_EQ(items[0].folder, dir.path() + "app/plugins/");
    EXPECT_TRUE(items[0].enabled);
    for (std::size_t i = 1; i < items.size(); ++i) {
        EXPECT_EQ(items[i].folder, dir.path() + "own/plugins/");
        EXPECT_EQ(items[i].enabled, items[i].name == "b.wlx") << items[i].name;
    }
}

TEST(PluginListTest, DisabledListLines)
{
    TempDir dir;
    // CR LF, bare LF and a last line without an ending all yield the bare names.
    const std::string path = dir.Write("disabled.ini", "a.wlx\r\nb.wlx\nc.wlx");
    EXPECT_EQ(ReadDisabledList(path), (std::vector<std::string>{"a.wlx", "b.wlx", "c.wlx"}));
    EXPECT_TRUE(IsPluginDisabled("B.Wlx", ReadDisabledList(path)));
    // A name matches only as a whole, ignoring case, so b.wlx2 is not b.wlx.
    EXPECT_FALSE(IsPluginDisabled("b.wlx2", ReadDisabledList(path)));
}

}  // namespace
