// Replacing a file in one step, and rewriting it in place when its folder
// does not allow a replacement.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../app/TempDir.h"
#include "text/core/AtomicFile.h"

namespace {

ino_t Inode(const std::string& path)
{
    struct stat st{};
    ::stat(path.c_str(), &st);
    return st.st_ino;
}

TEST(AtomicFileTest, ReplacesAndKeepsPermissions)
{
    TempDir dir;
    const std::string path = dir.Write("conf.ini", "old");
    ::chmod(path.c_str(), 0640);
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "new contents", error)) << error;
    EXPECT_EQ(dir.Read("conf.ini"), "new contents");
    struct stat st{};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary file is left beside it.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(AtomicFileTest, FollowsASymbolicLink)
{
    TempDir dir;
    const std::string real = dir.Write("real.ini", "old");
    const std::string link = dir.path() + "conf.ini";
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(link, "new", error)) << error;
    EXPECT_EQ(dir.Read("real.ini"), "new");
    struct stat st{};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(AtomicFileTest, ReadOnlyFileIsRefusedReadOnlyFolderRewrittenInPlace)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes through permission bits";
    TempDir dir;
    const std::string path = dir.Write("conf.ini", "old");
    ::chmod(path.c_str(), 0444);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(path, "new", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(dir.Read("conf.ini"), "old");

    // A read-only folder with a writable file: rewritten in place.
    ::chmod(path.c_str(), 0644);
    ::chmod(dir.path().c_str(), 0555);
    EXPECT_TRUE(WriteFileAtomically(path, "new", error)) << error;
    EXPECT_EQ(dir.Read("conf.ini"), "new");
}

TEST(AtomicFileTest, MissingFolderIsAnError)
{
    TempDir dir;
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(dir.path() + "no/such/conf.ini", "x", error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;

    std::filesystem::create_directory(dir.path() + "conf.ini");  // even root cannot replace a folder
    EXPECT_FALSE(WriteFileAtomically(dir.path() + "conf.ini", "x", error));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "conf.ini"));
}

TEST(AtomicFileTest, RewritesInPlaceWhenNoTemporaryFileCanBeMade)
{
    // A name so long that the temporary name beside it cannot exist stands
    // for a folder that refuses new entries (which root would get through).
    TempDir dir;
    const std::string name(250, 'c');
    const std::string path = dir.Write(name, "old content that is longer");
    const std::string link = dir.path() + "hard";
    ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
    const ino_t before = Inode(path);
    for (const std::string& content : {std::string("short"), std::string(100000, 'x'), std::string()}) {
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(path, content, error)) << error;
        EXPECT_EQ(dir.Read(name), content);
        EXPECT_EQ(dir.Read("hard"), content);  // the same file, rewritten
        EXPECT_EQ(Inode(path), before);
    }
}

TEST(AtomicFileTest, FailedRewriteInPlacePutsTheOldContentBack)
{
    TempDir dir;
    const std::string path = dir.Write("conf.ini", "old");
    // Writes past 1000 bytes fail with EFBIG instead of a signal.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ::getrlimit(RLIMIT_FSIZE, &oldLimit);
    rlimit limit = oldLimit;
    limit.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    const bool written = RewriteFileInPlace(path, std::string(5000, 'n'), error);
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(dir.Read("conf.ini"), "old");
}

TEST(AtomicFileTest, RewriteInPlaceTakesOnlyRegularFiles)
{
    TempDir dir;
    const std::string fifo = dir.path() + "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    EXPECT_FALSE(RewriteFileInPlace(fifo, "x", error));  // and does not wait for a reader
    EXPECT_FALSE(RewriteFileInPlace(dir.path() + "missing", "x", error));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "missing"));
}

}  // namespace
