// Contract of the picture loader for every extension this subsystem reads:
// each decodes through the reader of its class whatever the letter case,
// and empty, damaged, unknown and oversized files give a message.
// Fixtures are written by the test (Qt's writers, or built byte by byte).
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QThread>

#include "GifBytes.h"
#include "image/gui/PictureReaders.h"
#include "image/gui/VuPicture.h"

namespace {

QImage Sample()
{
    // 6 x 4: red left half, blue right half.
    QImage image(6, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            image.setPixel(x, y, x < 3 ? 0xFFFF0000u : 0xFF0000FFu);
    return image;
}

// Encodes `image` into memory with Qt's writer for `format`. A failure fails the test but still
// returns whatever bytes were written.
QByteArray Written(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format << writer.errorString().toStdString();
    return bytes;
}

// A 2 x 1 run-length encoded 8-bit bitmap: one run of two pixels of index 1
// (green), end of line, end of bitmap.
QByteArray RleBitmap()
{
    QByteArray d;
    // Little-endian writers, as the BMP headers need.
    auto u16 = [&](int v) { d.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&](qint64 v) { u16(int(v & 0xFFFF)); u16(int((v >> 16) & 0xFFFF)); };
    const QByteArray rle("\x02\x01\x00\x00\x00\x01", 6);
    d.append("BM");
    // File header: the file size (14-byte file header, 40-byte info header, 8-byte palette, then
    // the run data), a reserved zero, and the offset of the run data.
    u32(14 + 40 + 8 + rle.size());
    u32(0);
    u32(14 + 40 + 8);
    // Info header: its own size 40, width 2, height 1, one plane, 8 bits per pixel.
    u32(40);
    u32(2);
    u32(1);
    u16(1);
    u16(8);
    u32(1);  // BI_RLE8
    // Then the size of the compressed data, the resolution in both directions, two palette colours
    // used, and zero important colours.
    u32(rle.size());
    u32(2835);
    u32(2835);
    u32(2);
    u32(0);
    d.append(QByteArray("\x00\x00\xFF\x00\x00\xFF\x00\x00", 8));  // red, green (BGRx)
    d.append(rle);
    return d;
}


QByteArray Bytes(const std::vector<uint8_t>& v)
{
    // Copies the bytes into a new QByteArray.
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

// One file of the round-trip table; topLeft holds only the RGB part, since Near ignores alpha.
struct Fixture {
    const char* fileName;
    QByteArray bytes;
    TVuPictureKind kind;
    QSize size;
    QRgb topLeft;  // expected colour of pixel (0, 0)
};

class PictureReadersTest : public testing::Test {
protected:
    // Writes into the temporary folder. The file closes when `f` leaves scope, so the bytes are on
    // disk before the path is read.
    QString Put(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir_;
};

// True when red, green and blue each differ by less than 40; alpha is not compared.
bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 && std::abs(qBlue(a) - qBlue(b)) < 40;
}

TEST_F(PictureReadersTest, EveryExtensionReadsInAnyCase)
{
    const QImage sample = Sample();
    // The monochrome, grey and indexed copies feed the pbm, pgm, fax and palette TIFF fixtures.
    QImage mono = sample.convertToFormat(QImage::Format_Mono);
    QImage grey = sample.convertToFormat(QImage::Format_Grayscale8);
    QImage indexed = sample.convertToFormat(QImage::Format_Indexed8);
    const QSize size = sample.size();
    // The file names mix letter case; each extension must still reach its reader.
    const Fixture fixtures[] = {
        {"a.bmp", Written(sample, "bmp"), TVuPictureKind::Bitmap, size, 0xFF0000},
        {"b.DIB", Written(sample, "bmp"), TVuPictureKind::Bitmap, size, 0xFF0000},
        {"c.Rle", RleBitmap(), TVuPictureKind::Bitmap, QSize(2, 1), 0x00FF00},
        {"d.ICO", Written(sample, "ico"), TVuPictureKind::Icon, size, 0xFF0000},
        {"e.jpg", Written(sample, "jpeg"), TVuPictureKind::Bitmap, size, 0xFF0000},
        {"f.JPEG", Written(sample, "jpeg"), TVuPictureKind::Bitmap, size, 0xFF0000},
        {"g.Jfif", Written(sample, "jpeg"), TVuPictureKind::Bitmap, size, 0xFF0000},
        {"h.jpE", Written(sample, "jpeg"), TVuPictureKind::Bitmap, size, 0xFF0000},
        {"i.PNG", Written(sample, "png"), TVuPictureKind::Bitmap, size, 0xFF0000},
        {"j.Gif", Bytes(GifBytes({{true, false, 1}})), TVuPictureKind::Gif, QSize(1, 1), 0x00FF00},
        {"k.ppm", Written(sample, "ppm"), TVuPictureKind::Bitmap, size, 0xFF0000},
        {"l.PGM", Written(grey, "pgm"), TVuPictureKind::Bitmap, size, QColor(grey.pixel(0, 0)).rgb() & 0xFFFFFF},
        {"m.Pbm", Written(mono, "pbm"), TVuPictureKind::Bitmap, size, mono.pixel(0, 0) & 0xFFFFFF},
        {"n.tif", Written(sample, "tiff"), TVuPictureKind::Bitmap, size, 0xFF0000},
        {"o.TIFF", Written(indexed, "tiff"), TVuPictureKind::Bitmap, size, 0xFF0000},
        {"p.Fax", Written(mono, "tiff"), TVuPictureKind::Bitmap, size, mono.pixel(0, 0) & 0xFFFFFF},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.fileName);
        const QString path = Put(QString::fromLatin1(f.fileName), f.bytes);
        TPictureReadResult r = ReadPictureFile(path);
        ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        EXPECT_EQ(r.image.size(), f.size);
        EXPECT_TRUE(Near(r.image.pixel(0, 0), f.topLeft)) << std::hex << r.image.pixel(0, 0);
        // The kind is derived from the reader class found through the file's extension, so the
        // table's class for each extension is checked here too.
        const TPictureFormat* format = FindPictureFormat(PictureExtension(f.fileName));
        const TVuPicture picture = TVuPicture::FromResult(r, format->readerClass, path);
        EXPECT_EQ(picture.Kind(), f.kind);
        EXPECT_EQ(picture.Size(), f.size);
        EXPECT_EQ(picture.FileName(), path);
    }
}

TEST_F(PictureReadersTest, BadFilesGiveTheReadersMessage)
{
    // An extension outside the table is refused by name, with its case as written; a name with no
    // dot shows an empty extension as (.).
    EXPECT_EQ(ReadPictureFile(Put("x.pal", "JASC-PAL")).error, QStringLiteral("Unknown picture file extension (.pal)"));
    EXPECT_EQ(PictureReaderMissing(dir_.filePath("y.PAL")), QStringLiteral("Unknown picture file extension (.PAL)"));
    EXPECT_EQ(ReadPictureFile(Put("noext", "x")).error, QStringLiteral("Unknown picture file extension (.)"));
    // For each reader, an empty file gives a message mentioning "empty", and 512 bytes of one
    // repeated value give an error with a null image.
    for (const char* name : {"e.bmp", "e.ico", "e.jpg", "e.png", "e.gif", "e.ppm", "e.tif"}) {
        const TPictureReadResult empty = ReadPictureFile(Put(QString::fromLatin1(name), QByteArray()));
        EXPECT_TRUE(empty.error.contains(QLatin1String("empty"))) << name << ": " << empty.error.toStdString();
        const TPictureReadResult garbage =
            ReadPictureFile(Put(QStringLiteral("g") + QString::fromLatin1(name), QByteArray(512, '\x5a')));
        EXPECT_FALSE(garbage.error.isEmpty()) << name;
        EXPECT_TRUE(garbage.image.isNull()) << name;
    }
    // The header declares 30000 x 30000, and the message gives that size even though only three
    // pixel bytes follow.
    const TPictureReadResult huge = ReadPictureFile(Put("huge.ppm", "P6 30000 30000 255\n\x01\x02\x03"));
    EXPECT_EQ(huge.error, QStringLiteral("The picture is too large to show (30000 x 30000 pixels)"));
}

TEST_F(PictureReadersTest, TruncatedFilesShowWhatDecodedOrSaySo)
{
    // A flat green 64 x 64 picture, cut to half of its encoded size.
    QImage big(64, 64, QImage::Format_RGB32);
    big.fill(0xFF00FF00u);
    for (const char* format : {"jpeg", "png"}) {
        QByteArray bytes = Written(big, format);
        bytes.truncate(bytes.size() / 2);
        const TPictureReadResult r =
            ReadPictureFile(Put(QStringLiteral("cut.") + QString::fromLatin1(format == std::string("jpeg") ? "jpg" : format), bytes));
        // Either outcome is allowed. An error must come with a null image, and a success must give
        // the full size and the green of the top rows.
        EXPECT_TRUE(!r.error.isEmpty() || r.image.size() == big.size()) << format;
        EXPECT_TRUE(r.error.isEmpty() == !r.image.isNull()) << format;
        if (r.error.isEmpty()) {
            EXPECT_TRUE(Near(r.image.pixel(0, 0), 0x00FF00)) << format;
        }
    }
}

TEST_F(PictureReadersTest, ATruncatedPngShowsItsTopRows)
{
    // Scrambled pixels, so the rows are spread evenly through the file.
    QImage noisy(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            noisy.setPixel(x, y, 0xFF000000u | ((uint32_t(x * 131 + y * 71) * 2654435761u) >> 8));
    QByteArray bytes = Written(noisy, "png");
    bytes.truncate(bytes.size() / 2);
    const TPictureReadResult r = ReadPictureFile(Put("cut.png", bytes));
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    ASSERT_EQ(r.image.size(), noisy.size());
    // Half of a lossless file, so the top 8 rows must come back exactly, compared in the reader's
    // own pixel format.
    EXPECT_EQ(r.image.copy(0, 0, 64, 8), noisy.copy(0, 0, 64, 8).convertToFormat(r.image.format()));
    EXPECT_EQ(r.image.pixel(10, 63), 0xFF808080u) << "the rows the file lacks are grey";
}

// The sample as a JPEG with an EXIF APP1 saying "turn clockwise to show"
// (orientation 6) right after the start-of-image marker.
QByteArray RotatedJpeg(const QImage& image)
{
    const QByteArray jpeg = Written(image, "jpeg");
    const QByteArray exif("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 32);
    QByteArray segment("\xFF\xE1", 2);
    // The length field counts itself but not the marker: two bytes, high byte 0, low byte 32 + 2 =
    // 34.
    segment.append(char(0)).append(char(exif.size() + 2)).append(exif);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

TEST_F(PictureReadersTest, JpegIsTurnedUprightAndDecodedReducedForAHint)
{
    QImage wide(64, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            wide.setPixel(x, y, x < 32 ? 0xFFFF0000u : 0xFF0000FFu);
    const QString path = Put("turned.jpg", RotatedJpeg(wide));
    const TPictureReadResult r = ReadPictureFile(path);
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.orientation, 6);
    // The result is already turned: width and height swap from 64 x 32.
    EXPECT_EQ(r.image.size(), QSize(32, 64));
    // Turned clockwise, the red left half is now on top.
    EXPECT_TRUE(Near(r.image.pixel(16, 4), 0xFF0000));
    EXPECT_TRUE(Near(r.image.pixel(16, 60), 0x0000FF));
    const TVuPicture picture = TVuPicture::FromResult(r, TPictureReaderClass::JPEG, path);
    // The picture built from the result records that the turn was already applied.
    EXPECT_TRUE(picture.OrientationApplied());

    // Fitted into 10 x 20 (shown orientation), 1/4 still covers it.
    const TPictureReadResult reduced = ReadPictureFile(path, QSize(10, 20));
    ASSERT_TRUE(reduced.error.isEmpty());
    // 32 x 64 fitted into 10 x 20 is 10 x 20; 1/4 (8 x 16) falls short.
    EXPECT_EQ(reduced.image.size(), QSize(16, 32));
    // fullSize keeps the upright size of the full decode; the preview reports that as its Size
    // while holding the 16 x 32 image.
    EXPECT_EQ(reduced.fullSize, QSize(32, 64));
    TVuPicture preview = TVuPicture::FromResult(reduced, TPictureReaderClass::JPEG, path);
    EXPECT_TRUE(preview.IsPreview());
    EXPECT_EQ(preview.Size(), QSize(32, 64));
    // Handing in the full decode ends the preview state.
    preview.SetFullImage(r.image);
    EXPECT_FALSE(preview.IsPreview());
}

TEST_F(PictureReadersTest, ReadersReportProgressStepsOnlyOnceTheyAreDue)
{
    // 320 x 400 quadrants: red, green / blue, white.
    QImage picture(320, 400, QImage::Format_RGB32);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 320; ++x)
            picture.setPixel(x, y, y < 200 ? (x < 160 ? 0xFFFF0000u : 0xFF00FF00u) : (x < 160 ? 0xFF0000FFu : 0xFFFFFFFFu));
    // A progressive JPEG of the same picture, written as scans.
    QByteArray progressive;
    {
        QBuffer buffer(&progressive);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(picture));
    }
    enum class Step { None, Rows, Whole };
    struct Row {
        const char* name;
        QByteArray bytes;
        QSize hint;
        bool due;  // a step is due from the start
        Step expect;
    } rows[] = {
        {"quick.png", Written(picture, "png"), {}, false, Step::None},
        {"rows.png", Written(picture, "png"), {}, true, Step::Rows},
        {"rows.jpg", Written(picture, "jpeg"), {}, true, Step::Rows},
        {"reduced.jpg", Written(picture, "jpeg"), QSize(80, 100), true, Step::Rows},
        {"scans.jpg", progressive, {}, true, Step::Whole},
        {"turned.jpg", RotatedJpeg(picture), {}, true, Step::None},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<TPictureProgressStep> steps;
        // Each step is moved into `steps` as it arrives.
        TPictureProgress progress([&](TPictureProgressStep step) { steps.push_back(std::move(step)); });
        // Sleeping past kFirstStepMs before the read makes the first step due from the start.
        // quick.png skips the sleep, and its decode is expected to end before any step is due.
        if (r.due)
            QThread::msleep(TPictureProgress::kFirstStepMs + 10);
        // The hint makes reduced.jpg decode reduced, and its steps must match that reduced size.
        const TPictureReadResult read = ReadPictureFile(Put(QString::fromLatin1(r.name), r.bytes), r.hint, nullptr, &progress);
        ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        if (r.expect == Step::None) {
            EXPECT_TRUE(steps.empty()) << "a quick decode, or a turned picture, shows only when whole";
            continue;
        }
        ASSERT_FALSE(steps.empty());
        const TPictureProgressStep& first = steps.front();
        EXPECT_EQ(first.image.size(), read.image.size());
        EXPECT_EQ(first.fullSize, read.fullSize);
        // Row steps hand out the result image itself with only some rows ready. Scan steps hand
        // out a separate whole image whose quadrant centres already carry the final colours.
        if (r.expect == Step::Rows) {
            EXPECT_GE(first.rowsReady, 1);
            EXPECT_LT(first.rowsReady, read.image.height()) << "the first rows, as soon as a step was due";
            EXPECT_EQ(first.image.cacheKey(), read.image.cacheKey()) << "rows are shared, not copied";
        } else {
            EXPECT_EQ(first.rowsReady, read.image.height()) << "a scan is a whole coarse picture";
            EXPECT_NE(first.image.cacheKey(), read.image.cacheKey());
            // These points are the centres of the four 160 x 200 quadrants.
            for (QPoint at : {QPoint(80, 100), QPoint(240, 100), QPoint(80, 300), QPoint(240, 300)})
                EXPECT_TRUE(Near(first.image.pixel(at), read.image.pixel(at))) << at.x() << "," << at.y();
        }
    }
}

TEST_F(PictureReadersTest, ARegisteredReaderServesEveryExtensionOfItsClass)
{
    // A one-byte file: the test needs only the missing-reader message and, later, the registered
    // reader's answer.
    const QString tga = Put("a.TGA", "x");
    // Before registration, the message names the class's format.
    EXPECT_TRUE(ReadPictureFile(tga).error.startsWith(QLatin1String("No reader is available for Truevision images")));
    RegisterPictureReader(TPictureReaderClass::Targa, [](const TPictureReadRequest& r) {
        TPictureReadResult out;
        // The width is 3 only when the request carries "Truevision images", so b.icb getting 3 x 2
        // shows it is passed that same name.
        out.image = QImage(r.formatName == QLatin1String("Truevision images") ? 3 : 1, 2, QImage::Format_RGB32);
        out.image.fill(Qt::black);
        return out;
    });
    EXPECT_EQ(ReadPictureFile(tga).image.size(), QSize(3, 2));
    EXPECT_EQ(ReadPictureFile(Put("b.icb", "x")).image.size(), QSize(3, 2));
    // Registering an empty function removes the reader again, so later tests see no reader for
    // Targa.
    RegisterPictureReader(TPictureReaderClass::Targa, {});
    EXPECT_FALSE(HasPictureReader(TPictureReaderClass::Targa));
}

}  // namespace
