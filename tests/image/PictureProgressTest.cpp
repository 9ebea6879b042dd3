// A picture drawn while it decodes: the progress steps of a decode reach
// the image control, which paints the rows that are ready when its
// incremental display is on and raises OnProgress either way; a step of a
// load the user left never shows.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>

#include "GifBytes.h"
#include "image/gui/QtPictureReaders.h"
#include "image/gui/VuImageBox.h"

namespace {

constexpr QRgb kBlue = 0xFF0000FFu;
constexpr int kSide = 64;

// A reader standing in for a slow decoder: it writes the top half of a blue
// picture and reports it as a step, then waits for the test to let it go,
// writes the rest, reports once more and returns the whole picture.
struct HeldReader {
    std::atomic<bool> released{false};
    std::atomic<bool> done{false};

    static bool WaitUntil(const std::function<bool()>& ready)
    {
        for (int i = 0; i < 1000 && !ready(); ++i)
            QThread::msleep(5);
        return ready();
    }

    TPictureReadResult Read(const TPictureReadRequest& request)
    {
        QImage image(kSide, kSide, QImage::Format_RGB32);
        uint8_t* bits = image.bits();
        auto fill = [&](int from, int to) {
            for (int y = from; y < to; ++y)
                std::fill_n(reinterpret_cast<QRgb*>(bits + y * image.bytesPerLine()), kSide, kBlue);
        };
        fill(0, kSide / 2);
        if (request.progress && WaitUntil([&] { return request.progress->Due(); }))
            request.progress->Rows(image, kSide / 2);
        WaitUntil([&] { return released.load(); });
        fill(kSide / 2, kSide);
        if (request.progress && WaitUntil([&] { return request.progress->Due(); }))
            request.progress->Rows(image, kSide);
        TPictureReadResult result;
        result.image = image;
        done = true;
        return result;
    }
};

class PictureProgressTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterPictureReader(TPictureReaderClass::PPM,
                              [this](const TPictureReadRequest& r) { return reader.Read(r); });
        box.resize(400, 300);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        TVuImageLook look;
        look.background = 0x00FF00;  // green as a TColor
        box.SetLook(look);
        QFile f(dir.filePath(QStringLiteral("slow.ppm")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("P6 1 1 255\n\1\2\3");
        slow = f.fileName();
        TVuImage* image = box.ImageControl();
        boxAnswer = image->OnProgress;
        image->OnProgress = [this] {
            ++progressSteps;
            boxAnswer();
        };
        image->OnPainted = [this] { ++paints; };
    }
    void TearDown() override
    {
        reader.released = true;
        EXPECT_TRUE(QTest::qWaitFor([&] { return reader.done.load(); }, 5000));
        RegisterQtPictureReaders([](TPictureReaderClass c, TPictureReaderFn fn) { RegisterPictureReader(c, fn); });
    }
    // The colour shown at a row of the picture's place in the box.
    QRgb ShownAt(int row)
    {
        const QImage shown = box.viewport()->grab().toImage();
        const QRect at = box.ImageControl()->geometry();
        return shown.pixel(at.left() + at.width() / 2, at.top() + row) & 0xFFFFFFu;
    }

    HeldReader reader;
    TVuImageBox box;
    QTemporaryDir dir;
    QString slow;
    std::function<void()> boxAnswer;
    int progressSteps = 0, paints = 0;
};

TEST_F(PictureProgressTest, StepsAreDrawnOnlyWithIncrementalDisplay)
{
    for (bool incremental : {true, false}) {
        SCOPED_TRACE(incremental ? "incremental" : "not incremental");
        reader.released = false;
        reader.done = false;
        progressSteps = 0;
        paints = 0;
        box.ImageControl()->SetIncrementalDisplay(incremental);
        ASSERT_TRUE(box.LoadPicture(slow, nullptr).isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return progressSteps > 0; }, 5000));
        const TVuPicture& shown = box.ImageControl()->Picture();
        if (incremental) {
            EXPECT_TRUE(shown.IsPartial());
            EXPECT_EQ(shown.Size(), QSize(kSide, kSide));
            EXPECT_EQ(ShownAt(2), 0x0000FFu) << "top rows drawn";
            EXPECT_EQ(ShownAt(kSide - 3), 0x00FF00u) << "rows to come show the box colour";
            EXPECT_GT(paints, 0);
        } else {
            EXPECT_TRUE(shown.IsEmpty());
            EXPECT_EQ(paints, 0) << "no repaint before the end";
        }
        reader.released = true;
        ASSERT_TRUE(box.WaitForPicture());
        EXPECT_FALSE(box.ImageControl()->Picture().IsPartial());
        EXPECT_EQ(box.SourceWidth(), kSide);
        EXPECT_EQ(ShownAt(kSide - 3), 0x0000FFu);
    }
}

TEST_F(PictureProgressTest, AStepOfAPictureLeftIsNeverShown)
{
    ASSERT_TRUE(box.LoadPicture(slow, nullptr).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return progressSteps > 0; }, 5000));
    // Stepping on: the slow decode still runs and reports once more.
    QFile f(dir.filePath(QStringLiteral("next.gif")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const std::vector<uint8_t> gif = GifBytes({{true, false, 0}});
    f.write(reinterpret_cast<const char*>(gif.data()), qsizetype(gif.size()));
    f.close();
    box.LoadPicture(f.fileName(), nullptr);
    const int stepsBefore = progressSteps;
    reader.released = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.done.load(); }, 5000));
    ASSERT_TRUE(box.WaitForPicture());
    QTest::qWait(50);
    EXPECT_EQ(progressSteps, stepsBefore);
    EXPECT_EQ(box.ImageControl()->Picture().FileName(), f.fileName());
    EXPECT_FALSE(box.ImageControl()->Picture().IsPartial());
    EXPECT_NE(ShownAt(0), 0x0000FFu);
}

}  // namespace
