// The media panel over a scripted media library (its arithmetic, the end
// of a stream, stop while paused, the idle cursor), and over the real
// libmediaplr: an .mp3 plays under the panel and a picture opened next
// frees the stream.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "../media/TestMedia.h"
#include "TempDir.h"
#include "app/gui/Form1.h"
#include "app/gui/MediaPlrLibrary.h"
#include "text/core/VuViewerMsg.h"
#include "viewer/core/VuExtLists.h"
#include "viewer/gui/VuViewer.h"

namespace {

// A stream whose state the test sets; the calls the panel makes are noted.
class ScriptedMedia final : public TMediaLibrary {
public:
    void setWaveOutVolume(int v) override { volume = v; }
    int getWaveOutVolume() override { return volume; }
    // Freeing clears both flags, so MediaStreamAvailable() reports no stream afterwards.
    void freeMediaStream() override { loaded = playing = false; }
    bool VideoAvailable() override { return video; }
    // Only the size is kept; a test compares it with the viewer's size.
    void setVideoPos(int, int, int w, int h) override { videoSize = QSize(w, h); }
    void loadMediaFile(const QString&, QWidget*) override { loaded = true; }
    bool MediaStreamAvailable() override { return loaded; }
    int64_t getMediaStreamDuration() override { return duration; }
    int64_t getMediaStreamPos() override { return position; }
    // Seeks are logged with their position in stream units, so 4 seconds appears as "seek
    // 40000000".
    void setMediaStreamPos(int64_t p) override
    {
        position = p;
        calls << QStringLiteral("seek %1").arg(p);
    }
    bool MediaStreamPlayed() override { return playing; }
    void playMediaStream() override { playing = true; calls << QStringLiteral("play"); }
    void pauseMediaStream() override { playing = false; calls << QStringLiteral("pause"); }
    // Stopping goes back to the start, as libmediaplr does.
    void stopMediaStream() override
    {
        playing = false;
        position = 0;
        calls << QStringLiteral("stop");
    }

    // Tests set and read these fields directly. calls records play, pause, stop and seek in the
    // order the panel made them.
    int volume = 0;
    bool loaded = false, playing = false, video = false;
    int64_t duration = 0, position = 0;
    QSize videoSize;
    QStringList calls;
};

// Stream times run at 10,000,000 units per second, while the bar works in milliseconds: a position
// is divided by 10,000 for the bar.
constexpr int64_t kSecond = 10'000'000;

class Form1Media : public ::testing::Test {
protected:
    // Each test starts from the default extension lists, and viewer messages are gathered in
    // messages_ so tests can check what would have been shown.
    void SetUp() override
    {
        ResetExtensionLists();
        SetViewerMessageHandler([this](const std::u16string& text, const std::u16string&) {
            messages_ << QString::fromStdU16String(text);
        });
    }
    // The form is destroyed while the message handler is still set; the handler is cleared only
    // afterwards, so later tests do not write into this fixture's list.
    void TearDown() override
    {
        form_.reset();
        SetViewerMessageHandler({});
    }

    // Builds a shown 800x600 form over the given library, with the command line off, error reports
    // dropped and mediamode set to 2.
    TForm1& Make(TMediaLibrary* media)
    {
        TForm1Options o;
        o.appDir = QString::fromStdString(app_.path());
        o.useCommandLine = false;
        o.media = media;
        o.reportError = [](const QString&) {};
        form_ = std::make_unique<TForm1>(std::move(o));
        form_->mediamode = 2;
        form_->resize(800, 600);
        form_->show();
        return *form_;
    }

    // The file holds only "ID3". The scripted library never reads it, so only its name and
    // extension matter.
    QString Song() { return QString::fromStdString(files_.Write("song.mp3", "ID3")); }

    TempDir app_, files_;
    QStringList messages_;
    std::unique_ptr<TForm1> form_;
};

// Times show as mm:ss until a value reaches an hour and as hh:mm:ss after that: 3599 s reads
// 59:59, 3600 s reads 01:00:00 and 3725 s reads 01:02:05. The 75-second position stays 01:15 in
// the same label.
TEST_F(Form1Media, TimeTextsOfTheLabel)
{
    ScriptedMedia media;
    TForm1& f = Make(&media);
    f.openfile(Song(), false, true);
    const struct {
        int64_t position, duration;
        const char* label;
    } cases[] = {{0, 3599 * kSecond, "00:00/59:59"},
                 {0, 3600 * kSecond, "00:00/01:00:00"},
                 {75 * kSecond, 3725 * kSecond, "01:15/01:02:05"}};
    for (const auto& c : cases) {
        media.duration = c.duration;
        media.position = c.position;
        f.timer1Timer();
        EXPECT_EQ(f.mlabel->text(), QString::fromLatin1(c.label));
        // A position of 75 s is 750,000,000 units, so the bar reads 75,000.
        EXPECT_EQ(f.mediapos->value(), c.position / 10000);  // milliseconds
    }
    // No duration: bar and label stay as they were.
    media.duration = 0;
    media.position = 5 * kSecond;
    // With a zero duration the tick leaves the label at the previous text, even though the
    // position moved to 5 seconds.
    f.timer1Timer();
    EXPECT_EQ(f.mlabel->text(), QStringLiteral("01:15/01:02:05"));
}

// Opening the song starts playback, with picture 23 on the button. Picture 22, the play picture,
// shows while paused or stopped.
TEST_F(Form1Media, PlayPauseStopAndTheEndOfTheStream)
{
    ScriptedMedia media;
    media.duration = 10 * kSecond;
    TForm1& f = Make(&media);
    f.openfile(Song(), false, true);
    EXPECT_TRUE(media.playing);  // started by the play button
    EXPECT_TRUE(f.timer1->isActive());
    EXPECT_EQ(f.playpause->property("picture").toInt(), 23);

    // Pause, then stop while paused: nothing changes.
    media.position = 4 * kSecond;
    // This tick puts the bar at 4000 ms before the pause, which fixes the paused place.
    f.timer1Timer();
    f.playpause->click();
    EXPECT_FALSE(media.playing);
    EXPECT_FALSE(f.timer1->isActive());
    EXPECT_EQ(f.playpause->property("picture").toInt(), 22);
    media.calls.clear();
    // Stop while paused makes no library call, and the bar keeps 4000.
    f.stop->click();
    EXPECT_TRUE(media.calls.isEmpty());
    EXPECT_EQ(f.mediapos->value(), 4000);
    // Play resumes from the paused place.
    f.playpause->click();
    // Resuming plays first and then seeks to the bar's 4000 ms times 10,000, which is 40,000,000
    // units.
    EXPECT_EQ(media.calls, (QStringList{QStringLiteral("play"), QStringLiteral("seek 40000000")}));

    // At the end the timer clicks stop: bar at 0, the play picture back.
    media.position = media.duration;
    // A position equal to the duration counts as the end. The tick issues stop, which in the
    // scripted library also returns the position to 0.
    f.timer1Timer();
    EXPECT_EQ(media.calls.last(), QStringLiteral("stop"));
    EXPECT_FALSE(media.playing);
    EXPECT_EQ(f.mediapos->value(), 0);
    EXPECT_EQ(f.playpause->property("picture").toInt(), 22);
    EXPECT_FALSE(f.timer1->isActive());
}

// A press on the bar seeks to the value 10000 / width × (x + 3), rounded. For example, width 200
// and x 100 give 50 × 103 = 5150 ms, sought as 51,500,000 units.
TEST_F(Form1Media, MouseOnTheBarAndTheGauge)
{
    ScriptedMedia media;
    media.duration = 10 * kSecond;
    TForm1& f = Make(&media);
    f.openfile(Song(), false, true);
    f.timer1Timer();
    const int width = f.mediapos->width();
    QTest::mousePress(f.mediapos, Qt::LeftButton, {}, QPoint(width / 2, 4));
    const int64_t expected = std::llround(10000.0 / width * (width / 2 + 3));
    EXPECT_EQ(f.mediapos->value(), expected);
    EXPECT_EQ(media.calls.last(), QStringLiteral("seek %1").arg(expected * 10000));

    QTest::mousePress(f.volumepos, Qt::LeftButton, {}, QPoint(10, 5));
    // The gauge uses the same x + 3 rule: 65535 / width, integer-divided, times 13 for x = 10. For
    // example, width 100 gives 655 × 13 = 8515.
    EXPECT_EQ(media.volume, (65535 / f.volumepos->width()) * 13);
    // The timer follows the library's volume (a key or the wheel changed it).
    media.volume = 1234;
    f.timer1Timer();
    // The gauge value is the library volume itself, with no scaling.
    EXPECT_EQ(f.volumepos->value(), 1234);
}

// IdleCursorStep takes the point, the widget under it and a time in milliseconds. It hides the
// cursor only over idle video: the same point, the panel and toolbar hidden, and enough time since
// the last look.
TEST_F(Form1Media, TheCursorHidesOverIdleVideo)
{
    ScriptedMedia media;
    media.duration = 10 * kSecond;
    media.video = true;
    TForm1& f = Make(&media);
    f.openfile(Song(), false, true);
    // Opening a stream with video sizes the video area to the viewer.
    EXPECT_EQ(media.videoSize, f.viewer->size());
    f.mediapanel1->hide();
    f.ToolbarShown = false;
    // The widget under the point is the viewer's child at (1,1) when there is one, otherwise the
    // viewer itself.
    QWidget* video = f.viewer->childAt(1, 1) ? f.viewer->childAt(1, 1) : f.viewer;
    const QPoint at(300, 200);
    const qint64 t0 = 1'000'000;
    // The step at t0 records the point. At t0 + 1000 it is too early to look again, and at t0 +
    // 2000, with the point unchanged, the cursor hides.
    f.IdleCursorStep(at, video, t0);
    EXPECT_TRUE(f.CursorShown);
    f.IdleCursorStep(at, video, t0 + 1000);  // too early to look again
    EXPECT_TRUE(f.CursorShown);
    f.IdleCursorStep(at, video, t0 + 2000);
    EXPECT_FALSE(f.CursorShown);
    // Shown again by hand, so each of the next checks starts from a visible cursor.
    f.SetCursorShown(true);

    // Not while the panel shows, nor when the cursor moved or rests elsewhere.
    f.mediapanel1->show();
    // The steps here are 2000 ms apart, so only the shown panel, the moved point or the other
    // widget can keep the cursor visible.
    f.IdleCursorStep(at, video, t0 + 4000);
    EXPECT_TRUE(f.CursorShown);
    f.mediapanel1->hide();
    f.IdleCursorStep(at + QPoint(1, 0), video, t0 + 6000);
    EXPECT_TRUE(f.CursorShown);
    f.IdleCursorStep(at + QPoint(1, 0), f.mediapanel1, t0 + 8000);
    EXPECT_TRUE(f.CursorShown);
}

TEST_F(Form1Media, RealLibraryPlaysAnMp3AndAPictureStopsIt)
{
    // Null audio and video outputs let the real library play without sound or a window.
    qputenv("PEEKWELL_MPV_OPTIONS", "ao=null,vo=null");
    TMediaPlrLibrary library(QStringLiteral(MEDIAPLR_DIR "/"));
    // If the library does not load, the test stops here with the library's own error text.
    ASSERT_TRUE(library.Loaded()) << library.Error().toStdString();
    TForm1& f = Make(&library);
    const QString song = QString::fromStdString(testmedia::Tone());
    f.openfile(song, false, true);
    EXPECT_TRUE(library.MediaStreamAvailable());
    EXPECT_TRUE(library.MediaStreamPlayed());
    QElapsedTimer t;
    // Polls for up to 5 seconds until the label reads one second of a two-second stream.
    t.start();
    while (f.mlabel->text() != QStringLiteral("00:01/00:02") && t.elapsed() < 5000)
        QTest::qWait(20);
    EXPECT_EQ(f.mlabel->text(), QStringLiteral("00:01/00:02"));

    const QString photo = QString::fromStdString(files_.path() + "photo.jpg");
    QImage(8, 8, QImage::Format_RGB32).save(photo);
    // Opening a picture next frees the stream, hides the panel and stops the timer.
    f.openfile(photo, false, true);
    EXPECT_FALSE(library.MediaStreamAvailable());
    EXPECT_TRUE(f.mediapanel1->isHidden());
    EXPECT_FALSE(f.timer1->isActive());
}

// The form gets only an error text and no library. The song falls back to the viewer in
// vmmodeWMP64, and the error reaches the message handler once across two opens.
TEST_F(Form1Media, WithoutTheLibraryTheViewerPlaysAndTheReasonIsShownOnce)
{
    TForm1Options o;
    o.appDir = QString::fromStdString(app_.path());
    o.useCommandLine = false;
    o.mediaLibraryError = QStringLiteral("The media library is missing.");
    form_ = std::make_unique<TForm1>(std::move(o));
    form_->mediamode = 2;
    const QString song = Song();
    form_->openfile(song, false, true);
    // A second open of the same song must add no second message.
    form_->openfile(song, false, true);
    EXPECT_EQ(messages_, QStringList{QStringLiteral("The media library is missing.")});
    EXPECT_EQ(form_->viewer->FileName(), song);
    EXPECT_EQ(form_->viewer->MediaMode(), vmmodeWMP64);
}

}  // namespace
