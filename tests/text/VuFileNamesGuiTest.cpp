// Names that are not UTF-8 between the window and the system: opened,
// examined, listed and put in file URLs through their bytes.
#include "text/gui/VuFileNames.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Shared by both tests: each name holds bytes that naive URL or UTF-8 handling would alter, such
// as the '#' and '%20' that must stay literal in a file URL.
const std::string kNames[] = {"a\xFF.txt", "\xC3\xA4 #%20.txt", "caf\xE9", "\xED\xA0\x80"};

// Each name must come back unchanged from its file URL, and also from that URL's fully encoded
// text parsed again.
TEST(FileNamesGui, UrlsCarryTheBytesBothWays)
{
    for (const std::string& name : kNames) {
        SCOPED_TRACE(name);
        const QString path = FileNameFromBytes("/tmp/" + name);
        const QUrl url = FileNameUrl(path);
        EXPECT_TRUE(url.isLocalFile());
        EXPECT_EQ(FileNameOfUrl(url), path);
        // As a file manager hands it over: the URL's text parsed again.
        EXPECT_EQ(FileNameOfUrl(QUrl(url.toString(QUrl::FullyEncoded))), path);
    }
    // A non-file URL gives an empty name, and an ordinary Unicode path built by Qt itself comes
    // back unchanged.
    EXPECT_EQ(FileNameOfUrl(QUrl(QStringLiteral("https://example.org/a.txt"))), QString());
    EXPECT_EQ(FileNameOfUrl(QUrl::fromLocalFile(QStringLiteral(u"/tmp/\u00E4.txt"))), QStringLiteral(u"/tmp/\u00E4.txt"));
}

TEST(FileNamesGui, FilesAreOpenedStatedAndListedByTheirBytes)
{
    // mkdtemp replaces the X's in the buffer with a unique suffix and creates the folder.
    char tmpl[] = "/tmp/peekwell-names-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = std::string(tmpl) + "/";
    for (const std::string& name : kNames)
        std::ofstream(dir + name, std::ios::binary) << name;
    std::filesystem::create_directory(dir + "sub\xFE");

    // Listed names are compared as bytes after sorting, because the order of a folder listing is
    // not fixed.
    std::vector<std::string> listed;
    for (const TFolderEntry& e : ReadFolderEntries(FileNameFromBytes(dir))) {
        listed.push_back(FileNameStdBytes(e.name));
        // Every entry here is either a plain file or a folder, so the two flags must be opposite.
        EXPECT_EQ(e.isDir, !e.isFile) << listed.back();
    }
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected(std::begin(kNames), std::end(kNames));
    expected.push_back("sub\xFE");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);

    for (const std::string& name : kNames) {
        SCOPED_TRACE(name);
        const QString path = FileNameFromBytes(dir + name);
        const TFileNameInfo info = StatFileName(path);
        EXPECT_TRUE(info.exists);
        // Each file holds its own name as content, so its size is the name's byte count.
        EXPECT_EQ(info.size, qint64(name.size()));
        EXPECT_TRUE(IsExistingFileName(path));
        EXPECT_EQ(CanonicalFileName(path), path);
        QFile file;
        ASSERT_TRUE(OpenFileByName(file, path));
        EXPECT_EQ(file.readAll().toStdString(), name);
    }
    EXPECT_TRUE(StatFileName(FileNameFromBytes(dir + "sub\xFE")).isDir);
    // The folder is seen by StatFileName but does not count as an existing file name.
    EXPECT_FALSE(IsExistingFileName(FileNameFromBytes(dir + "sub\xFE")));
    QFile missing;
    QString error;
    EXPECT_FALSE(OpenFileByName(missing, FileNameFromBytes(dir + "gone\xFF"), QIODevice::ReadOnly, &error));
    // The error text is the system's message for a missing file.
    EXPECT_EQ(error, QStringLiteral("No such file or directory"));
    EXPECT_EQ(DisplayFileName(FileNameFromBytes("a\xFF.txt")), QStringLiteral(u"a\uFFFD.txt"));
    std::filesystem::remove_all(dir);
}

TEST(FileNamesGui, AProgramIsStartedWithTheNamesBytes)
{
    char tmpl[] = "/tmp/peekwell-names-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = std::string(tmpl) + "/";
    std::ofstream(dir + "a\xFF.txt", std::ios::binary) << "copied";
    const QString from = FileNameFromBytes(dir + "a\xFF.txt");
    const QString to = FileNameFromBytes(dir + "b\xFE.txt");
    ASSERT_TRUE(StartDetachedProgram(QStringLiteral("cp"), {from, to}));
    // Detached: the copy is made by a process that is not ours to wait for.
    for (int i = 0; i < 500 && !IsExistingFileName(to); ++i)
        ::usleep(10000);
    QFile copy;
    ASSERT_TRUE(OpenFileByName(copy, to));
    EXPECT_EQ(copy.readAll(), QByteArray("copied"));
    // A program that cannot be found gives false.
    EXPECT_FALSE(StartDetachedProgram(QStringLiteral("peekwell-no-such-program"), {from}));
    std::filesystem::remove_all(dir);
}

}  // namespace
