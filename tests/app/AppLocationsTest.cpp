// Where the program folder, the settings and the user's own files are
// found, and what the command line asks for.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "app/TempDir.h"
#include "app/core/AppLocations.h"
#include "app/core/CommandLine.h"

namespace {

// A fixed environment for one case.
EnvLookup Env(std::map<std::string, std::string> values)
{
    auto shared = std::make_shared<std::map<std::string, std::string>>(std::move(values));
    return [shared](const char* name) -> const char* {
        auto it = shared->find(name);
        return it == shared->end() ? nullptr : it->second.c_str();
    };
}

TEST(AppLocationsTest, ProgramFolderFromTheExecutable)
{
    TempDir dir;
    dir.Write("usr/bin/peekwell", "x");
    dir.Write("usr/lib/peekwell/Languages/english.lng", "x");
    dir.Write("build/bin/peekwell", "x");
    // Installed: the folder named from bin/, as a plain path.
    EXPECT_EQ(ProgramFolder(dir.path() + "usr/bin/", "../lib/peekwell"), dir.path() + "usr/lib/peekwell/");
    EXPECT_EQ(ProgramFolder(dir.path() + "usr/./bin", "../lib/peekwell"), dir.path() + "usr/lib/peekwell/");
    // A build tree or unpacked copy has no such folder: the executable's own.
    EXPECT_EQ(ProgramFolder(dir.path() + "build/bin/", "../lib/peekwell"), dir.path() + "build/bin/");
    EXPECT_EQ(ProgramFolder(dir.path() + "build/bin", ""), dir.path() + "build/bin/");
    // A file of that name is not a folder.
    dir.Write("odd/lib/peekwell", "x");
    EXPECT_EQ(ProgramFolder(dir.path() + "odd/bin/", "../lib/peekwell"), dir.path() + "odd/bin/");
}

TEST(AppLocationsTest, XdgFoldersAndTheirFallbacks)
{
    const struct {
        std::map<std::string, std::string> env;
        std::string config;
        std::string data;
    } cases[] = {
        {{{"HOME", "/home/ann"}}, "/home/ann/.config", "/home/ann/.local/share"},
        {{{"HOME", "/home/ann/"}, {"XDG_CONFIG_HOME", "/cfg//"}, {"XDG_DATA_HOME", "/data"}}, "/cfg", "/data"},
        // A relative value is not a base folder (the XDG rules ignore it).
        {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_DATA_HOME", ""}}, "/home/ann/.config",
         "/home/ann/.local/share"},
        {{{"HOME", "/"}}, "/.config", "/.local/share"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XdgBaseFolder("XDG_CONFIG_HOME", ".config", Env(c.env)), c.config);
        EXPECT_EQ(XdgBaseFolder("XDG_DATA_HOME", ".local/share", Env(c.env)), c.data);
    }
}

TEST(AppLocationsTest, SettingsBesideAPortableCopyElseInTheConfigFolder)
{
    TempDir dir;
    const std::string app = dir.path() + "app/";
    dir.Write("app/Languages/english.lng", "x");
    const EnvLookup env = Env({{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", dir.path() + "cfg"}});

    AppLocations where = FindAppLocations(app, env);
    EXPECT_FALSE(where.portable);
    EXPECT_EQ(where.programDir, app);
    EXPECT_EQ(where.settingsDir, dir.path() + "cfg/peekwell/");
    EXPECT_EQ(where.userDataDir, "/home/ann/.local/share/peekwell/");
    // Finding the folders creates nothing.
    EXPECT_NE(::access((dir.path() + "cfg").c_str(), F_OK), 0);

    for (const char* held : {"conf.ini", "plugins/disabled.ini"}) {
        TempDir copy;
        copy.Write(held, "");
        where = FindAppLocations(copy.path(), env);
        EXPECT_TRUE(where.portable) << held;
        EXPECT_EQ(where.settingsDir, copy.path()) << held;
    }

    // A folder named conf.ini is not a settings file.
    TempDir odd;
    ::mkdir((odd.path() + "conf.ini").c_str(), 0700);
    EXPECT_FALSE(FindAppLocations(odd.path(), env).portable);

    // A read-only copy (a system-wide install someone wrote conf.ini into)
    // keeps the settings in the user's folder. Root may write anywhere.
    if (::geteuid() != 0) {
        TempDir locked;
        locked.Write("conf.ini", "");
        ::chmod(locked.path().c_str(), 0555);
        EXPECT_FALSE(FindAppLocations(locked.path(), env).portable);
        EXPECT_EQ(FindAppLocations(locked.path(), env).settingsDir, dir.path() + "cfg/peekwell/");
    }
}

TEST(CommandLineTest, OptionsAndFiles)
{
    using A = TCommandLine::Action;
    const struct {
        std::vector<std::string> args;
        A action;
        std::vector<std::string> files;
    } cases[] = {
        {{}, A::Run, {}},
        {{"notes.txt", "b.txt"}, A::Run, {"notes.txt", "b.txt"}},
        {{"notes.txt", "--help"}, A::Help, {}},
        {{"-h"}, A::Help, {}},
        {{"--version", "--help"}, A::Version, {}},
        // After "--" everything is a file; "-" and "-x" are file names.
        {{"--", "--help", "--version"}, A::Run, {"--help", "--version"}},
        {{"-", "-notes.txt"}, A::Run, {"-", "-notes.txt"}},
        {{"--verbose", "a"}, A::BadOption, {}},
    };
    for (const auto& c : cases) {
        const TCommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.action, c.action) << testing::PrintToString(c.args);
        if (c.action == A::Run) {
            EXPECT_EQ(line.files, c.files) << testing::PrintToString(c.args);
        }
    }
    EXPECT_EQ(ParseCommandLine({"--verbose"}).badOption, "--verbose");
    EXPECT_EQ(CommandLineVersion(), "Peekwell 1.1.6 (Tarnwick)\n");
}

}  // namespace
