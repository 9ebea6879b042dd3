// The image box as the viewer and the user drive it: fit and zoom with the
// numbers of its step table, keys, wheel and drag, icons, metafiles, GIF
// transparency and pictures read in the background.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <stdexcept>

#include "GifBytes.h"
#include "image/gui/VuImageBox.h"

namespace {

// Builds a single-colour opaque picture, so the geometry tests depend only on its width and
// height.
TVuPicture Solid(int w, int h, QRgb colour = 0xFF336699u)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return TVuPicture::FromImage(image);
}

// Each test gets a fresh 800 × 600 box shown on screen, with a red background look so that grabs
// can tell the box colour from the picture's own pixels.
class ImageBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        box.resize(800, 600);
        box.show();
        // Waiting for exposure makes viewport sizes and grabs real before any test reads them; if
        // the window never appears, the test stops here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        TVuImageLook look;
        look.background = 0x0000FF;  // red as a TColor
        box.SetLook(look);
    }
    // A picture passed by pointer with an empty name is checked right after this call without
    // WaitForPicture, so the tests rely on it being shown at once; fit is set afterwards so the
    // layout checked is the fitted or unfitted one asked for.
    void Show(const TVuPicture& picture, bool fit)
    {
        box.LoadPicture(QString(), &picture);
        box.SetImageFitToWindow(fit);
    }
    // Current horizontal scroll offset in pixels.
    int H() { return box.horizontalScrollBar()->value(); }
    // Current vertical scroll offset in pixels.
    int V() { return box.verticalScrollBar()->value(); }
    // keyClick sends both press and release to the box itself, not to its viewport or image
    // control.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(&box, Qt::Key(key), mods); }
    // Builds a vertical wheel event near the viewport's top-left corner; sendEvent delivers it
    // synchronously, so its effect can be checked on the next line.
    void Wheel(int delta, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButtons buttons = Qt::NoButton)
    {
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), buttons, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box.viewport(), &e);
    }

    // A member of the fixture, so each test starts from a new box with no picture and the default
    // zoom.
    TVuImageBox box;
};

// Worked numbers: 1000 × 1000 in 800 × 600 is limited by height, 600 / 1000 = 60 %, centred at
// (800 − 600) / 2 = 100. A 300 × 200 picture is not enlarged and stays at 100 %, centred at (250,
// 200). 1600 × 400 is limited by width, 800 / 1600 = 50 %, giving 800 × 200.
TEST_F(ImageBoxTest, FitsIntoTheBoxWithTheZoomItStandsFor)
{
    Show(Solid(1000, 1000), true);
    EXPECT_EQ(box.ImageControl()->geometry(), QRect(100, 0, 600, 600));
    EXPECT_EQ(box.ImageZoom(), 60);
    // SourceWidth reports the picture's own width, not the width it is drawn at.
    EXPECT_EQ(box.SourceWidth(), 1000);
    Show(Solid(300, 200), true);
    EXPECT_EQ(box.ImageControl()->geometry(), QRect(250, 200, 300, 200));
    EXPECT_EQ(box.ImageZoom(), 100);
    Show(Solid(1600, 400), true);
    EXPECT_EQ(box.ImageControl()->size(), QSize(800, 200));
    EXPECT_EQ(box.ImageZoom(), 50);
}

// 500 × 1600 fitted is 600 / 1600 = 37.5 %, reported as 37. One step up lands on the table's next
// value 40 (200 × 640), leaves fit mode and fires OnOptionsChange exactly once.
TEST_F(ImageBoxTest, ZoomStepsLeaveFitModeAndBadValuesFail)
{
    Show(Solid(500, 1600), true);
    ASSERT_EQ(box.ImageZoom(), 37);
    int changes = 0;
    box.OnOptionsChange = [&] { ++changes; };
    box.StepZoom(true);
    EXPECT_EQ(box.ImageZoom(), 40);
    EXPECT_FALSE(box.FitToWindow());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box.ImageControl()->size(), QSize(200, 640));

    // Per the asserts, stepping stops at 1600 going up and at 7 going down.
    box.SetImageZoom(1600);
    box.StepZoom(true);
    EXPECT_EQ(box.ImageZoom(), 1600);
    box.SetImageZoom(7);
    box.StepZoom(false);
    EXPECT_EQ(box.ImageZoom(), 7);
    // Out-of-range values throw std::logic_error with this message and leave the previous zoom of
    // 7 in place.
    for (int bad : {32767, -1}) {
        try {
            box.SetImageZoom(bad);
            ADD_FAILURE() << bad << " accepted";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Invalid scale value");
        }
        EXPECT_EQ(box.ImageZoom(), 7);
    }
    // Zero is accepted and draws the picture at no size at all.
    box.SetImageZoom(0);
    EXPECT_EQ(box.ImageControl()->size(), QSize(0, 0));
}

TEST_F(ImageBoxTest, KeysScrollAndCtrlJumpsToTheEdges)
{
    // 2000 × 2000 unfitted at 100 % overflows the box both ways, so both scroll bars have range.
    Show(Solid(2000, 2000), false);
    const int maxH = box.horizontalScrollBar()->maximum();
    ASSERT_GT(maxH, 0);
    // Ctrl+Right jumps to the far edge, and the image control moves left by the same amount, so
    // scrolling is done by moving the child widget.
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(H(), maxH);
    EXPECT_EQ(box.ImageControl()->x(), -maxH);
    Key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(H(), 0);
    // With Shift the arrow leaves the offset alone.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(H(), 0) << "Shift+arrow is not the box's";
    // A plain arrow moves 50 pixels. End and Home move horizontally by a page of the viewport
    // width, and Home comes back to 50 rather than to 0.
    Key(Qt::Key_Right);
    EXPECT_EQ(H(), 50);
    Key(Qt::Key_End);
    EXPECT_EQ(H(), 50 + PageStep(box.viewport()->width()));
    Key(Qt::Key_Home);
    EXPECT_EQ(H(), 50);
    EXPECT_EQ(V(), 0);
    // PageDown pages vertically by the viewport height; Ctrl+Down then jumps to the bottom.
    Key(Qt::Key_PageDown);
    EXPECT_EQ(V(), PageStep(box.viewport()->height()));
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(V(), box.verticalScrollBar()->maximum());
}

TEST_F(ImageBoxTest, CentredOrTopLeft)
{
    // A 300 × 200 picture at 100 % fits inside, so it is centred at (250, 200) and both scroll
    // ranges are zero; with centring off it moves to the top-left.
    Show(Solid(300, 200), false);
    EXPECT_EQ(box.ImageControl()->pos(), QPoint(250, 200));
    EXPECT_EQ(box.horizontalScrollBar()->maximum() + box.verticalScrollBar()->maximum(), 0);
    box.SetImageCenter(false);
    EXPECT_EQ(box.ImageControl()->pos(), QPoint(0, 0));
}

TEST_F(ImageBoxTest, WheelScrollsAndZoomsWithCtrlOrTheLeftButtonHeld)
{
    Show(Solid(2000, 2000), false);
    // One notch down scrolls 50 pixels vertically, and with Shift horizontally; with Ctrl one
    // notch up zooms from 100 to 125.
    Wheel(-120);
    EXPECT_EQ(V(), 50);
    Wheel(-120, Qt::ShiftModifier);
    EXPECT_EQ(H(), 50);
    Wheel(120, Qt::ControlModifier);
    EXPECT_EQ(box.ImageZoom(), 125);

    // A left press on the image sets a move cursor. A wheel turn while the button is held zooms
    // from 125 back to 100 and switches to the vertical-size cursor. Release removes the override
    // cursor.
    QTest::mousePress(box.ImageControl(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
    Wheel(-120, Qt::NoModifier, Qt::LeftButton);
    EXPECT_EQ(box.ImageZoom(), 100);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeVerCursor);
    QTest::mouseRelease(box.ImageControl(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ImageBoxTest, DraggingMovesTheGrabbedPointWithTheMouse)
{
    Show(Solid(2000, 2000), false);
    // Grabbed at (300, 300) and moved to (260, 230), the picture follows the mouse: the offsets
    // grow by the 40 and 70 pixels the mouse went back, and the control sits at the negated
    // offsets.
    QTest::mousePress(box.ImageControl(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    // The move carries the left button in its held buttons, so the box treats it as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(260, 230), box.ImageControl()->mapToGlobal(QPointF(260, 230)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.ImageControl(), &move);
    EXPECT_EQ(H(), 40);
    EXPECT_EQ(V(), 70);
    EXPECT_EQ(box.ImageControl()->pos(), QPoint(-40, -70));
    QTest::mouseRelease(box.ImageControl(), Qt::LeftButton, Qt::NoModifier, QPoint(260, 230));
}

TEST_F(ImageBoxTest, AnIconIsMadeOpaqueOverTheBoxColour)
{
    // A 4 × 4 icon that is transparent apart from one opaque green pixel at (0, 0).
    QImage icon(4, 4, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    icon.setPixel(0, 0, 0xFF00FF00u);
    TPictureReadResult r;
    r.image = icon;
    // Reading it through the Icon reader class marks the picture as an icon.
    const TVuPicture picture = TVuPicture::FromResult(r, TPictureReaderClass::Icon, QString());
    ASSERT_TRUE(picture.IsIcon());
    box.LoadPicture(QString(), &picture);
    EXPECT_TRUE(box.IsIcon());
    const TVuPicture& shown = box.ImageControl()->Picture();
    // The shown copy is a 24-bit bitmap with no alpha: transparent pixels take the red box colour
    // set in SetUp, and the opaque pixel keeps its green.
    EXPECT_EQ(shown.Kind(), TVuPictureKind::Bitmap);
    EXPECT_EQ(shown.Image().format(), QImage::Format_RGB888);
    EXPECT_EQ(shown.Image().pixel(3, 3), 0xFFFF0000u) << "box colour behind";
    EXPECT_EQ(shown.Image().pixel(0, 0), 0xFF00FF00u);
}

TEST_F(ImageBoxTest, ResamplingRunsAfterPaintsStopButNeverForAMetafile)
{
    TVuImageLook look;
    look.resample = true;
    box.SetLook(look);
    // A 20 ms delay keeps the wait for resampling short.
    box.ImageControl()->SetResampleDelay(20);
    // Fitted at 60 %, the picture is drawn scaled, so a paint leaves a resample pending that later
    // completes.
    Show(Solid(1000, 1000), true);
    box.ImageControl()->repaint();
    EXPECT_TRUE(box.ImageControl()->ResamplePending());
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.ImageControl()->Resampled(); }, 2000));

    TPictureReadResult r;
    // A 100 × 50 SVG filled blue.
    r.svg = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'><rect width='100' height='50' fill='blue'/></svg>";
    const TVuPicture metafile = TVuPicture::FromResult(r, TPictureReaderClass::Metafile, QString());
    ASSERT_TRUE(metafile.IsMetafile());
    Show(metafile, true);
    // The source width comes from the SVG's width attribute.
    EXPECT_EQ(box.SourceWidth(), 100);
    box.ImageControl()->repaint();
    // A metafile is drawn from its vectors: the repaint starts no resample, and after three times
    // the 20 ms delay none has run.
    EXPECT_FALSE(box.ImageControl()->ResamplePending());
    QTest::qWait(60);
    EXPECT_FALSE(box.ImageControl()->Resampled());
    const QImage drawn = box.ImageControl()->grab().toImage();
    // The centre of the drawn metafile is blue, 0xFF0000FF as ARGB.
    EXPECT_EQ(drawn.pixel(drawn.width() / 2, drawn.height() / 2), 0xFF0000FFu);
}

class ImageBoxFilesTest : public ImageBoxTest {
protected:
    // Writes the bytes into the temporary folder and returns the full path. The file closes when f
    // goes out of scope, before the box reads it.
    QString Put(const QString& name, const std::vector<uint8_t>& bytes)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        return f.fileName();
    }
    // QTemporaryDir removes the folder and everything in it when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(ImageBoxFilesTest, GifTransparencyFollowsTheRule)
{
    // Per the rows, a still GIF counts as transparent only when it has transparency and the option
    // is set, while an animated GIF counts as transparent when the option is set or one of its
    // frames has transparency.
    struct Row {
        const char* name;
        std::vector<GifFrameSpec> frames;
        bool option, expected;
    } rows[] = {
        {"still opaque", {{true, false, 1}}, false, false},
        {"still transparent", {{true, true, 1}}, false, false},
        {"still transparent, option", {{true, true, 1}}, true, true},
        {"animated opaque", {{true, false, 0}, {true, false, 1}}, false, false},
        {"animated transparent", {{true, false, 0}, {true, true, 1}}, false, true},
        {"animated opaque, option", {{true, false, 0}, {true, false, 1}}, true, true},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TVuImageLook look;
        look.transparent = r.option;
        box.SetLook(look);
        // Numbered names keep each row's file distinct. The upper-case .GIF is still accepted, as
        // the empty return on the next line shows.
        const QString path = Put(QStringLiteral("t%1.GIF").arg(n++), GifBytes(r.frames));
        // An empty return means the read was started. The picture arrives later, so WaitForPicture
        // must come before anything looks at it.
        ASSERT_TRUE(box.LoadPicture(path, nullptr).isEmpty());
        ASSERT_TRUE(box.WaitForPicture());
        const TVuPicture& shown = box.ImageControl()->Picture();
        ASSERT_TRUE(shown.IsGif());
        EXPECT_EQ(shown.FrameCount(), int(r.frames.size()));
        EXPECT_EQ(shown.GifTransparent(), r.expected);
        // A movie is created only for GIFs with more than one frame.
        EXPECT_EQ(box.ImageControl()->Movie() != nullptr, r.frames.size() > 1);
    }
}

TEST_F(ImageBoxFilesTest, AStillGifDrawnOpaqueShowsItsTransparentColour)
{
    // One pixel of index 0 (red), which is also the transparent index.
    const QString path = Put("clear.gif", GifBytes({{true, true, 0}}));
    // Without the option, the red of the transparent index shows at the centre; with it, 0x808080
    // shows instead. The alpha byte is masked off before comparing.
    for (bool option : {false, true}) {
        TVuImageLook look;
        look.transparent = option;
        box.SetLook(look);
        box.LoadPicture(path, nullptr);
        ASSERT_TRUE(box.WaitForPicture());
        // The grab is of the viewport, not the image control, so whatever the box draws behind the
        // picture is included.
        const QImage drawn = box.viewport()->grab().toImage();
        const QPoint at = box.ImageControl()->geometry().center();
        EXPECT_EQ(drawn.pixel(at) & 0xFFFFFFu, option ? 0x808080u : 0xFF0000u) << "option " << option;
    }
}

TEST_F(ImageBoxFilesTest, ANewerLoadDropsTheOlderAndErrorsArriveAsMessages)
{
    const QString first = Put("first.gif", GifBytes({{true, false, 0}}));
    const QString second = Put("second.gif", GifBytes({{true, false, 1}, {true, false, 0}}));
    QStringList arrived;
    box.OnLoaded = [&](const QString& error) { arrived << (error.isEmpty() ? box.ImageControl()->Picture().FileName() : error); };
    // Two loads in a row: only the second reaches OnLoaded. The extra 50 ms gives a late callback
    // for the first a chance to arrive if one were sent.
    box.LoadPicture(first, nullptr);
    box.LoadPicture(second, nullptr);
    ASSERT_TRUE(box.WaitForPicture());
    QTest::qWait(50);
    EXPECT_EQ(arrived, QStringList{second});

    arrived.clear();
    // 100 bytes of 0x42 are not a PNG. The read still starts (empty return), the failure comes
    // through OnLoaded as a message, and no picture is left.
    const QString broken = Put("broken.png", std::vector<uint8_t>(100, 0x42));
    EXPECT_TRUE(box.LoadPicture(broken, nullptr).isEmpty());
    ASSERT_TRUE(box.WaitForPicture());
    ASSERT_EQ(arrived.size(), 1);
    EXPECT_TRUE(arrived[0].startsWith(QLatin1String("Cannot read Portable network graphic images file")));
    EXPECT_FALSE(box.HasPicture());
    // An unknown extension fails at once, with the message returned by LoadPicture itself.
    EXPECT_EQ(box.LoadPicture(Put("x.pal", {1}), nullptr), QStringLiteral("Unknown picture file extension (.pal)"));
}

TEST_F(ImageBoxFilesTest, ATruncatedPngShowsItsTopRowsAndNoMessage)
{
    // Scrambled pixels, so the rows are spread evenly through the file.
    QImage noisy(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            noisy.setPixel(x, y, 0xFF000000u | ((uint32_t(x * 131 + y * 71) * 2654435761u) >> 8));
    const QString whole = dir.filePath(QStringLiteral("whole.png"));
    ASSERT_TRUE(noisy.save(whole));
    QFile in(whole);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    // Only the first half of the encoded bytes is kept.
    const QString cut = Put("cut.png", std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2));
    QStringList arrived;
    box.OnLoaded = [&](const QString& error) { arrived << error; };
    ASSERT_TRUE(box.LoadPicture(cut, nullptr).isEmpty());
    ASSERT_TRUE(box.WaitForPicture());
    // A truncated file still counts as a success: OnLoaded gets exactly one empty message.
    EXPECT_EQ(arrived, QStringList{QString()});
    const QImage shown = box.viewport()->grab().toImage();
    const QPoint at = box.ImageControl()->geometry().topLeft();
    // The size still comes out as the full 64 × 64, even though only half the data is present.
    ASSERT_EQ(box.ImageControl()->size(), QSize(64, 64));
    // Row 2 lies within the half that was kept and matches the source; row 63 is missing and shows
    // grey.
    for (int x : {0, 17, 63})
        EXPECT_EQ(shown.pixel(at + QPoint(x, 2)), noisy.pixel(x, 2)) << x;
    EXPECT_EQ(shown.pixel(at + QPoint(10, 63)) & 0xFFFFFFu, 0x808080u) << "the rows the file lacks";
}

TEST_F(ImageBoxFilesTest, ALargePictureFittedIsDrawnFromAReducedCopy)
{
    // 2000 x 1600, red left half and blue right half, fitted into 800 x 600:
    // the loader adds a half-size copy, which the fast and the smoothed
    // passes draw from; the picture itself stays full size.
    QImage big(2000, 1600, QImage::Format_RGB32);
    big.fill(0xFF0000FFu);
    for (int y = 0; y < big.height(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(big.scanLine(y)), 1000, 0xFFFF0000u);
    const QString path = dir.filePath(QStringLiteral("big.png"));
    ASSERT_TRUE(big.save(path));
    TVuImageLook look;
    look.fit = true;
    look.resample = true;
    box.SetLook(look);
    box.ImageControl()->SetResampleDelay(20);
    // Fit is set before the load, so the first layout is already fitted.
    box.SetImageFitToWindow(true);
    ASSERT_TRUE(box.LoadPicture(path, nullptr).isEmpty());
    ASSERT_TRUE(box.WaitForPicture());
    const TVuPicture& shown = box.ImageControl()->Picture();
    // The picture and its raster keep the full 2000 × 1600 size and are not marked as a preview.
    EXPECT_EQ(shown.Size(), QSize(2000, 1600));
    EXPECT_EQ(shown.Image().size(), QSize(2000, 1600));
    EXPECT_FALSE(shown.IsPreview());
    const TDrawRect r = box.ImageControl()->DrawRect();
    // At the fitted draw size, SourceFor picks the 1000 × 800 half copy; at full size it returns
    // the raster itself, at the same address.
    EXPECT_EQ(shown.SourceFor(QSizeF(r.width, r.height)).size(), QSize(1000, 800));
    EXPECT_EQ(&shown.SourceFor(QSizeF(2000, 1600)), &shown.Image()) << "zoomed in, the full raster";
    // Both the fast paint and the smoothed paint, once resampling has finished, show red at a
    // quarter of the drawn width and blue at three quarters.
    for (bool smoothed : {false, true}) {
        if (smoothed) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return box.ImageControl()->Resampled(); }, 2000));
        }
        const QImage drawn = box.ImageControl()->grab().toImage();
        const int y = r.top + r.height / 2;
        EXPECT_EQ(drawn.pixel(r.left + r.width / 4, y) & 0xFFFFFFu, 0xFF0000u) << "smoothed " << smoothed;
        EXPECT_EQ(drawn.pixel(r.left + r.width * 3 / 4, y) & 0xFFFFFFu, 0x0000FFu) << "smoothed " << smoothed;
    }
}

TEST_F(ImageBoxFilesTest, APreloadedFileShowsWithoutWaiting)
{
    const QString next = Put("next.gif", GifBytes({{true, false, 1}}));
    // The 200 ms wait gives the read-ahead time to finish, so the following LoadPicture shows the
    // picture at once.
    box.PreloadPicture(next);
    QTest::qWait(200);
    box.LoadPicture(next, nullptr);
    EXPECT_FALSE(box.ImageControl()->Picture().IsEmpty()) << "shown inside LoadPicture";

    // Going elsewhere drops what was read ahead.
    const QString other = Put("other.gif", GifBytes({{true, false, 0}}));
    const QString later = Put("later.gif", GifBytes({{true, false, 0}}));
    box.PreloadPicture(later);
    QTest::qWait(200);
    box.LoadPicture(other, nullptr);
    ASSERT_TRUE(box.WaitForPicture());
    box.LoadPicture(later, nullptr);
    EXPECT_TRUE(box.ImageControl()->Picture().IsEmpty()) << "read again, not taken from before";
    ASSERT_TRUE(box.WaitForPicture());
    EXPECT_EQ(box.ImageControl()->Picture().FileName(), later);
}

}  // namespace
