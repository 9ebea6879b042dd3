// The video picture on screen, every way it gets there: mpv drawing into a
// window it is handed (X11), the program drawing mpv's pictures through
// OpenGL into a window of its own (PEEKWELL_MPV_RENDER=gl), or off screen
// and painted as an image with the window (Wayland; PEEKWELL_MPV_RENDER=image
// takes that path on X11 too). A video shown in a player's view and through
// the media library comes out whole, upright and centred, also after a
// resize. Runs under Xvfb, once each way, OpenGL from Mesa's software
// renderer (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "TestMedia.h"
#include "app/gui/MediaPlrLibrary.h"
#include "media/gui/GlVideoWindow.h"
#include "media/gui/MpvView.h"

namespace {

bool WaitUntil(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(10);
    return done();
}

// A 16:9 blue picture inside a yellow frame 8 pixels wide, with a red mark
// near its top left corner (to tell up from down).
std::string FramedVideo()
{
    const auto path = testmedia::Folder() / "framed.mp4";
    if (!std::filesystem::exists(path))
        testmedia::Run("ffmpeg -y -f lavfi -i 'color=c=blue:s=320x180:r=25,drawbox=x=0:y=0:w=320:h=180:color=yellow:t=8,"
                       "drawbox=x=40:y=30:w=60:h=40:color=red:t=fill' "
                       "-t 2 -c:v libx264 -pix_fmt yuv420p '" + path.string() + "'");
    return path.string();
}

// Where the yellow frame lies in `image`; empty when there is none.
QRect FrameBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() > 180 && c.blue() < 100)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// The picture fitted into `size` with black bars, centred.
QRect Fitted(QSize size)
{
    const QSize fit = QSize(16, 9).scaled(size, Qt::KeepAspectRatio);
    return QRect(QPoint((size.width() - fit.width()) / 2, (size.height() - fit.height()) / 2), fit);
}

// The picture as shown: what the OpenGL window drew, or what the X server
// shows of the window mpv draws into.
QImage Shot(TGlVideoWindow* gl, QWidget* surface)
{
    if (gl)
        return gl->Grab();
    return QGuiApplication::primaryScreen()->grabWindow(surface->winId()).toImage();
}

// Grabs the picture until it fills the place it should have in a surface
// of `size`, then checks it: whole, centred, upright, blue inside.
void ExpectWholeAndCentred(TGlVideoWindow* gl, QWidget* surface, QSize size)
{
    const QRect want = Fitted(size);
    QImage shot;
    QRect got;
    WaitUntil([&] {
        shot = Shot(gl, surface);
        got = FrameBox(shot);
        return shot.size() == size && qAbs(got.width() - want.width()) <= 3 && qAbs(got.left() - want.left()) <= 3 &&
               qAbs(got.top() - want.top()) <= 3;
    });
    ASSERT_EQ(shot.size(), size);
    EXPECT_NEAR(got.left(), want.left(), 3) << "in " << size.width() << "x" << size.height();
    EXPECT_NEAR(got.right(), want.right(), 3);
    EXPECT_NEAR(got.top(), want.top(), 3);
    EXPECT_NEAR(got.bottom(), want.bottom(), 3);
    const QColor middle = shot.pixelColor(want.center());
    EXPECT_GT(middle.blue(), 150);
    EXPECT_LT(middle.red(), 80);
    const QColor mark = shot.pixelColor(want.left() + want.width() * 70 / 320, want.top() + want.height() * 50 / 180);
    EXPECT_GT(mark.red(), 150);
    EXPECT_LT(mark.blue(), 80);
    // The bars beside the picture stay black.
    const QColor bar = shot.pixelColor(size.width() / 2, 0);
    const QColor side = shot.pixelColor(0, size.height() / 2);
    EXPECT_EQ((want.top() > 2 ? bar : side).value(), 0);
}

class Picture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            GTEST_SKIP() << "needs a display (run under Xvfb or Wayland)";
    }
};

TEST_F(Picture, PlayerViewShowsTheWholePictureCentred)
{
    TMpvView view;
    view.resize(400, 400);
    view.show();
    ASSERT_EQ(view.SurfaceKind(), UseGlVideo() ? QStringLiteral("render") : QStringLiteral("x11"));
    view.Load(QString::fromStdString(FramedVideo()), false);
    ASSERT_TRUE(WaitUntil([&] { return view.State().presented; })) << view.State().error;
    for (const QSize size : {QSize(400, 400), QSize(600, 200)}) {
        view.resize(size);
        ExpectWholeAndCentred(view.GlWindow(), view.Surface(), size);
    }
}

TEST_F(Picture, MediaLibraryShowsTheWholePictureCentred)
{
    TMediaPlrLibrary library(QStringLiteral(MEDIAPLR_DIR));
    ASSERT_TRUE(library.Loaded()) << library.Error().toStdString();
    QWidget host;
    host.resize(500, 300);
    host.show();
    library.loadMediaFile(QString::fromStdString(FramedVideo()), &host);
    library.setVideoPos(0, 0, 500, 300);
    ASSERT_TRUE(WaitUntil([&] { return library.MediaStreamPresented(); })) << library.StreamError().toStdString();
    ASSERT_NE(library.VideoSurface(), nullptr);
    ASSERT_EQ(library.GlWindow() != nullptr, UseGlVideo());
    ExpectWholeAndCentred(library.GlWindow(), library.VideoSurface(), QSize(500, 300));
    library.setVideoPos(0, 0, 300, 300);
    ExpectWholeAndCentred(library.GlWindow(), library.VideoSurface(), QSize(300, 300));
    library.freeMediaStream();
}

}  // namespace

::testing::Environment* const cleanup = ::testing::AddGlobalTestEnvironment(new testmedia::Cleanup);
