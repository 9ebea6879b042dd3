// The whole picture table: every registered extension, written in mixed
// letter case, reads the known picture (fixtures of ImgToolFixtures: the
// Debian tool that writes the format, or our own writer) through the picture
// loader, with the rare formats decoded in the real helper. Also: .scr is
// shown as a picture once it is added to the images list, and .pal, listed
// but without a reader, says so.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "ImgToolFixtures.h"
#include "image/core/PictureFormats.h"
#include "image/gui/HelperPictureReaders.h"
#include "image/gui/PictureReaders.h"
#include "image/gui/VuPicture.h"
#include "viewer/core/VuDetect.h"
#include "viewer/core/VuExtLists.h"

namespace {

// "tga" -> "TgA": every extension is looked up whatever its case.
QString MixedCase(const std::string& ext) {
    QString s = QString::fromStdString(ext);
    for (int i = 0; i < s.size(); i += 2) s[i] = s[i].toUpper();
    return s;
}

class PictureTableContract : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterHelperPictureReaders(QStringLiteral(PEEKWELL_APP_DIR)); }

    // Writes the fixture for `ext` under `name` and reads it as the viewer does.
    TPictureReadResult Read(const std::string& ext, const QString& name, TFixtureExpect& expect, QString& path) {
        path = dir_.filePath(name);
        std::string error;
        EXPECT_TRUE(MakeFixture(ext, QFile::encodeName(path).toStdString(), expect, error)) << error;
        return ReadPictureFile(path);
    }
    QTemporaryDir dir_;
};

TEST_F(PictureTableContract, EveryExtensionShowsTheKnownPicture) {
    for (const TPictureFormat& format : PictureFormats()) {
        const std::string ext = format.extension;
        SCOPED_TRACE(ext);
        TFixtureExpect expect;
        QString path;
        const TPictureReadResult r = Read(ext, QStringLiteral("picture.") + MixedCase(ext), expect, path);
        ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        const TVuPicture picture = TVuPicture::FromResult(r, format.readerClass, path);
        QImage shown;
        if (expect.Vector) {
            // Metafiles stay vectors; drawn at their own size they show the
            // rectangle they fill.
            ASSERT_EQ(picture.Kind(), TVuPictureKind::Metafile);
            EXPECT_NEAR(picture.Width(), expect.Width, 1);
            EXPECT_NEAR(picture.Height(), expect.Height, 1);
            shown = picture.RenderMetafile(picture.Size(), Qt::white);
            const QRgb centre = shown.pixel(shown.width() / 2, shown.height() / 2);
            EXPECT_TRUE(FixtureColorMatches(centre, 0xFFFF0000, TFixtureExpect{})) << std::hex << centre;
            continue;
        }
        ASSERT_FALSE(picture.IsEmpty());
        shown = r.image.convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(shown.width(), expect.Width);
        ASSERT_EQ(shown.height(), expect.Height);
        for (int qy : {1, 3})
            for (int qx : {1, 3}) {
                const int x = expect.Width * qx / 4, y = expect.Height * qy / 4;
                EXPECT_TRUE(FixtureColorMatches(shown.pixel(x, y), FixtureColorAt(x, y, expect.Width, expect.Height), expect))
                    << "at " << x << "," << y << ": " << std::hex << shown.pixel(x, y);
            }
    }
}

TEST_F(PictureTableContract, FaxCodedTiffsReadPixelForPixel) {
    // A bilevel pattern of an odd width (rows end inside a byte), written as
    // plain PBM and coded by ImageMagick as CCITT Group 3 and Group 4.
    constexpr int w = 173, h = 61;
    auto black = [](int x, int y) { return (x / 3 + y / 5) % 2 == 0 || x == y; };
    QByteArray pbm = QByteArray("P1\n") + QByteArray::number(w) + ' ' + QByteArray::number(h) + '\n';
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            pbm += black(x, y) ? "1 " : "0 ";
        pbm += '\n';
    }
    const QString source = dir_.filePath(QStringLiteral("pattern.pbm"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pbm);
    file.close();
    struct Row {
        const char* coding;
        const char* name;
    } rows[] = {{"Fax", "g3.fax"}, {"Group4", "g4.FAX"}, {"Fax", "g3.tif"}, {"Group4", "g4.Tiff"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString path = dir_.filePath(QString::fromLatin1(r.name));
        const std::string command = "convert '" + source.toStdString() + "' -compress " + r.coding + " 'TIFF:" +
                                    path.toStdString() + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const TPictureReadResult read = ReadPictureFile(path);
        ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        ASSERT_EQ(read.image.size(), QSize(w, h));
        EXPECT_EQ(read.sourceBitsPerPixel, 1);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                wrong += (qGray(read.image.pixel(x, y)) < 128) != black(x, y);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(PictureTableContract, ScrIsAPictureOnceListedAndPalHasNoReader) {
    const QString scr = dir_.filePath(QStringLiteral("screen.SCR"));
    TFixtureExpect expect;
    std::string error;
    ASSERT_TRUE(MakeFixture("scr", QFile::encodeName(scr).toStdString(), expect, error)) << error;
    ResetExtensionLists();
    TVuDetectSettings settings;
    settings.TextDetect = false;
    TVuDetectResult mode;
    DetectMode(QFile::encodeName(scr).toStdString(), settings, nullptr, mode);
    EXPECT_NE(mode.Mode, vmodeMedia); // not in the default images list
    ExtImagesList += ",scr";
    DetectMode(QFile::encodeName(scr).toStdString(), settings, nullptr, mode);
    EXPECT_EQ(mode.Mode, vmodeMedia);
    const TPictureReadResult r = ReadPictureFile(scr);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.image.size(), QSize(expect.Width, expect.Height));
    ResetExtensionLists();

    QFile pal(dir_.filePath(QStringLiteral("colours.pal")));
    ASSERT_TRUE(pal.open(QIODevice::WriteOnly));
    pal.write("JASC-PAL\r\n0100\r\n0\r\n");
    pal.close();
    EXPECT_EQ(ReadPictureFile(pal.fileName()).error, QStringLiteral("Unknown picture file extension (.pal)"));
}

TEST_F(PictureTableContract, ADamagedRarePictureGivesTheHelpersMessage) {
    QFile bad(dir_.filePath(QStringLiteral("broken.Psd")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("8BPS\0\1", 6);
    bad.close();
    const TPictureReadResult r = ReadPictureFile(bad.fileName());
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Damaged Photoshop image"))) << r.error.toStdString();
    EXPECT_TRUE(r.image.isNull());
}

} // namespace
