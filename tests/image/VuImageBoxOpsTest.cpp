// The image box running operations on real pictures and saving them back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "image/core/VuImageOp.h"
#include "image/gui/Fsel255.h"
#include "image/gui/VuImageBox.h"
#include "image/gui/VuPicture.h"
#include "text/gui/VuFileNames.h"

namespace {

// Each test gets a fresh temporary directory and a box sized 300 by 200 before anything loads.
class ImageBoxOps : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TVuImageBox box;

    void SetUp() override { box.resize(300, 200); }

    // Loads `path` and waits for it in full.
    void Load(const QString& path)
    {
        // LoadPicture returns an empty string on success; the pending events are processed so the
        // image control holds the picture before it is checked.
        ASSERT_TRUE(box.LoadPicture(path, nullptr).isEmpty());
        ASSERT_TRUE(box.WaitForPicture());
        QApplication::processEvents();
        ASSERT_FALSE(box.ImageControl()->Picture().IsEmpty());
    }
    const QImage& Shown() const { return box.ImageControl()->Picture().Image(); }
    // Raw bytes let the tests read the BMP header: offset 28 is the bits-per-pixel field, and its
    // low byte is enough for values up to 32.
    QByteArray Bytes(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

// Presses the apply button of the next slider dialog at `value`.
void ApplyDialogAt(int value)
{
    // The click is queued with a zero timer because ApplyImageOp waits in the modal dialog; the
    // queued call runs inside that dialog's event loop, sets the slider and presses OK.
    QTimer::singleShot(0, [value] {
        auto* dialog = qobject_cast<Tfsel255*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->sTrackBar1->setValue(value);
        dialog->btnok->click();
    });
}

}  // namespace

TEST_F(ImageBoxOps, APaletteBitmapIsSavedAsTwentyFourBitsAfterAnOperation)
{
    QImage indexed(5, 3, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 50)});
    indexed.fill(0);
    indexed.setPixel(0, 0, 1);
    const QString path = dir.filePath("p.bmp");
    ASSERT_TRUE(indexed.save(path, "BMP"));
    // At most 8 bits per pixel means the bitmap has a palette.
    ASSERT_LE(uint8_t(Bytes(path)[28]), 8);  // a palette bitmap
    Load(path);

    ASSERT_TRUE(box.ApplyImageOp(ioRotateCW, 0x808080));
    // A clockwise turn swaps the sides: 5 by 3 becomes 3 by 5.
    EXPECT_EQ(box.SourceWidth(), 3);
    EXPECT_EQ(box.SourceHeight(), 5);
    ASSERT_TRUE(box.SavePicture(path).isEmpty());
    const QByteArray saved = Bytes(path);
    EXPECT_EQ(uint8_t(saved[28]), 24);
    const QImage back(path);
    EXPECT_EQ(back.size(), QSize(3, 5));
    // Clockwise, (0, 0) moves to (new width - 1, 0) = (2, 0).
    EXPECT_EQ(back.pixel(2, 0), qRgb(200, 100, 50));  // the top-left went to the top-right
}

TEST_F(ImageBoxOps, PosterizeThenSaveWritesAThirtyTwoBitBitmap)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(qRgb(100, 160, 20));
    const QString path = dir.filePath("q.BMP");
    ASSERT_TRUE(image.save(path, "BMP"));
    Load(path);
    // Queued before ApplyImageOp so it is waiting when the slider dialog opens.
    ApplyDialogAt(255);
    ASSERT_TRUE(box.ApplyImageOp(ioPosterize, 0x808080));
    // At 255 each channel ends at 0 or 255: 100 and 20 go to 0, 160 to 255.
    EXPECT_EQ(Shown().pixel(1, 1), qRgb(0, 255, 0));
    ASSERT_TRUE(box.SavePicture(path).isEmpty());
    EXPECT_EQ(uint8_t(Bytes(path)[28]), 32);
    EXPECT_EQ(QImage(path).pixel(3, 3), qRgb(0, 255, 0));
}

TEST_F(ImageBoxOps, AMetafileTurnsIntoABitmapOverTheMediaColour)
{
    TPictureReadResult result;
    result.svg = "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                 "<rect x='0' y='0' width='10' height='10' fill='#ff0000'/></svg>";
    box.LoadPicture(QString(), nullptr);
    const TVuPicture metafile = TVuPicture::FromResult(result, TPictureReaderClass::Metafile, dir.filePath("m.wmf"));
    ASSERT_TRUE(metafile.IsMetafile());
    box.LoadPicture(QString(), &metafile);
    ASSERT_TRUE(box.ApplyImageOp(ioRotateCW, 0x808080));
    EXPECT_FALSE(box.IsMetafile());
    // The 40 by 20 drawing, turned, becomes 20 wide and 40 tall.
    ASSERT_EQ(Shown().size(), QSize(20, 40));
    // The bottom-left lies outside the red square and takes the colour passed to ApplyImageOp.
    EXPECT_EQ(Shown().pixel(0, 39), qRgb(0x80, 0x80, 0x80));  // empty background
    // The 10 by 10 square at the top-left lands at x 10 to 19, y 0 to 9 after a clockwise turn.
    EXPECT_EQ(Shown().pixel(15, 2), qRgb(255, 0, 0));         // the red corner, now top-right
    // Saving a file of another kind writes nothing.
    EXPECT_TRUE(box.SavePicture(dir.filePath("m.wmf")).isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("m.wmf")));
}

TEST_F(ImageBoxOps, AJpeIsTurnedButNotSavedAndNothingIsSavedBeforeAnOperation)
{
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString jpe = dir.filePath("a.jpe");
    ASSERT_TRUE(image.save(jpe, "JPEG"));
    const QByteArray before = Bytes(jpe);
    Load(jpe);
    // Loaded and unchanged: nothing to write.
    EXPECT_TRUE(box.SavePicture(jpe).isEmpty());
    ASSERT_TRUE(box.ApplyImageOp(ioRotateCCW, 0));
    EXPECT_EQ(box.SourceWidth(), 8);
    EXPECT_TRUE(box.SavePicture(jpe).isEmpty());
    // Although the turn was applied and the save returned no error, the .jpe file keeps its
    // original bytes.
    EXPECT_EQ(Bytes(jpe), before);
}

// A picture whose name is not UTF-8 is read, turned and written back under
// that same name.
TEST_F(ImageBoxOps, APictureNamedInBytesThatAreNotUtf8IsSavedBackInPlace)
{
    QImage image(8, 16, QImage::Format_RGB32);
    image.fill(qRgb(0, 128, 255));
    const QString plain = dir.filePath("plain.jpg");
    ASSERT_TRUE(image.save(plain, "JPEG"));
    // A lone 0xFF byte is not valid UTF-8; std::rename takes the name as raw bytes.
    const std::string bytes = dir.filePath("p").toStdString() + "\xFF.jpg";
    ASSERT_EQ(std::rename(plain.toStdString().c_str(), bytes.c_str()), 0);
    const QString path = FileNameFromBytes(bytes);
    Load(path);
    ASSERT_TRUE(box.ApplyImageOp(ioRotateCW, 0x808080));
    ASSERT_TRUE(box.SavePicture(path).isEmpty());
    QFile saved;
    ASSERT_TRUE(OpenFileByName(saved, path));
    // The 8 by 16 picture, turned, comes back 16 by 8.
    EXPECT_EQ(QImage::fromData(saved.readAll(), "JPEG").size(), QSize(16, 8));
}
