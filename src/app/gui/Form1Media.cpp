// TForm1: the media panel mediapanel1 — play/pause, stop, the position bar
// mediapos (milliseconds), the time label mlabel and the volume gauge
// volumepos — and timer1, which every 100 ms brings the panel in step with
// the media library, clicks stop at the end of the stream and hides the
// cursor over idle video.
#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "app/gui/Form1.h"
#include "media/core/MediaMath.h"
#include "media/gui/GlVideoWindow.h"
#include "text/core/VuViewerMsg.h"
#include "viewer/gui/VuViewer.h"

namespace {

// Sends left-button presses and drags on one of the panel's bars to `act`
// with the mouse's x in the bar.
class BarMouse : public QObject {
public:
    BarMouse(QWidget* bar, std::function<void(int x)> act) : QObject(bar), act_(std::move(act))
    {
        bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const bool left = event->type() == QEvent::MouseButtonPress ? mouse->button() == Qt::LeftButton
                                                                         : (mouse->buttons() & Qt::LeftButton) != 0;
            if (left) {
                act_(static_cast<int>(mouse->position().x()));
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int)> act_;
};

// Calls `act` whenever the watched widget receives an event of `type`
// (the event goes on as usual).
class EventWatch : public QObject {
public:
    EventWatch(QWidget* watched, QEvent::Type type, std::function<void()> act)
        : QObject(watched), type_(type), act_(std::move(act))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == type_ && watched == parent())
            act_();
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type type_;
    std::function<void()> act_;
};

}  // namespace

void TForm1::CreateMediaPanel()
{
    // Design size 330 x 40; the children keep their design places, the
    // bar stretches with the panel and the gauge keeps to its right edge.
    mediapanel1->resize(330, 40);
    // Native, so that it stays above the native window video is drawn in;
    // where video is painted with the window (Wayland) nothing is native:
    // there a native child keeps the rest of the window from painting.
    if (VideoInNativeWindow())
        mediapanel1->setAttribute(Qt::WA_NativeWindow);
    mediapanel1->setAutoFillBackground(true);

    playpause = new QToolButton(mediapanel1);
    playpause->setObjectName(QStringLiteral("playpause"));
    playpause->setGeometry(11, 18, 20, 20);
    playpause->setAutoRaise(true);
    playpause->setFocusPolicy(Qt::NoFocus);
    stop = new QToolButton(mediapanel1);
    stop->setObjectName(QStringLiteral("stop"));
    stop->setGeometry(38, 18, 20, 20);
    stop->setAutoRaise(true);
    stop->setFocusPolicy(Qt::NoFocus);
    stop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    ShowPlayPicture(true);

    mlabel = new QLabel(QStringLiteral("00:00:00/00:00:00"), mediapanel1);
    mlabel->setObjectName(QStringLiteral("mlabel"));
    mlabel->setGeometry(72, 20, 109, 16);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(13);
    mlabel->setFont(tahoma);

    volumepos = new QProgressBar(mediapanel1);
    volumepos->setObjectName(QStringLiteral("volumepos"));
    volumepos->setGeometry(203, 25, 120, 10);
    volumepos->setRange(0, 65535);
    volumepos->setFormat(QStringLiteral("%p%"));
    volumepos->setStyleSheet(QStringLiteral("QProgressBar#volumepos { font-size: 8px; text-align: center; color: #808080; }"
                                            "QProgressBar#volumepos::chunk { background: black; }"));

    mediapos = new QProgressBar(mediapanel1);
    mediapos->setObjectName(QStringLiteral("mediapos"));
    mediapos->setGeometry(0, 8, 329, 9);
    mediapos->setTextVisible(false);
    // A range of 0..0 would make the bar a busy indicator.
    mediapos->setRange(0, 1);
    mediapos->setValue(0);

    timer1 = new QTimer(this);
    timer1->setObjectName(QStringLiteral("timer1"));
    timer1->setInterval(100);

    connect(playpause, &QToolButton::clicked, this, &TForm1::playpauseClick);
    connect(stop, &QToolButton::clicked, this, &TForm1::stopClick);
    connect(timer1, &QTimer::timeout, this, &TForm1::timer1Timer);
    connect(volumepos, &QProgressBar::valueChanged, this, [this](int value) { media_->setWaveOutVolume(value); });
    new BarMouse(mediapos, [this](int x) {
        mediapos->setValue(static_cast<int>(media::BarValueAt(mediapos->maximum(), mediapos->width(), x)));
        mediaposChange();
    });
    new BarMouse(volumepos, [this](int x) { volumepos->setValue(media::GaugeValueAt(volumepos->width(), x)); });
    new EventWatch(viewer, QEvent::Resize, [this] { viewerResize(); });
    new EventWatch(mediapanel1, QEvent::MouseButtonPress, [this] { mediapanel1Click(); });
    new EventWatch(mediapanel1, QEvent::Resize, [this] {
        mediapos->setGeometry(0, 8, mediapanel1->width() - 1, 9);
        volumepos->move(mediapanel1->width() - 127, mediapanel1->height() - 15);
        mlabel->move(72, mediapanel1->height() - 20);
    });
}

void TForm1::ShowPlayPicture(bool play)
{
    playpause->setIcon(style()->standardIcon(play ? QStyle::SP_MediaPlay : QStyle::SP_MediaPause));
    playpause->setProperty("picture", play ? 22 : 23);
}

void TForm1::PlaceMediaPanel()
{
    mediapanel1->setGeometry(viewer->x(), viewer->height() - mediapanel1->height(), viewer->width(),
                             mediapanel1->height());
}

void TForm1::playpauseClick()
{
    if (media_->MediaStreamPlayed()) {
        timer1->stop();
        media_->pauseMediaStream();
        ShowPlayPicture(true);
        mediaposChange();
    } else if (media_->MediaStreamAvailable()) {
        timer1->start();
        if (media_->VideoAvailable())
            media_->setVideoPos(0, 0, viewer->width(), viewer->height());
        ShowPlayPicture(false);
        media_->playMediaStream();
        mediaposChange();
    }
}

void TForm1::stopClick()
{
    // Only a playing stream stops; while paused nothing changes.
    if (!media_->MediaStreamPlayed())
        return;
    mediapos->setValue(0);
    mediaposChange();
    timer1Timer();
    timer1->stop();
    ShowPlayPicture(true);
    media_->stopMediaStream();
}

void TForm1::mediaposChange()
{
    if (!TimerBusy)
        media_->setMediaStreamPos(static_cast<int64_t>(mediapos->value()) * 10000);
}

void TForm1::timer1Timer()
{
    if (TimerBusy)
        return;
    TimerBusy = true;

    const QPoint cursor = QCursor::pos();
    IdleCursorStep(cursor, QApplication::widgetAt(cursor), QDateTime::currentMSecsSinceEpoch());

    // A file the library could not play: say so once and stop.
    if (!media_->MediaStreamAvailable()) {
        const QString error = media_->StreamError();
        timer1->stop();
        ShowPlayPicture(true);
        if (!error.isEmpty()) {
            mlabel->setText(error);
            TimerBusy = false;
            ViewerMessage(error.toStdU16String());
            return;
        }
    }

    const int64_t duration = media_->getMediaStreamDuration();
    if (duration > 0) {
        int64_t position = media_->getMediaStreamPos();
        if (position == duration) {
            // The end: stop goes back to the start, and the bar with it.
            stop->click();
            position = media_->getMediaStreamPos();
        }
        // The bar counts milliseconds.
        mediapos->setMaximum(static_cast<int>(std::max<int64_t>(duration / 10000, 1)));
        mediapos->setValue(static_cast<int>(position / 10000));
        mlabel->setText(QString::fromStdString(media::PanelTimeLabel(mediapos->value(), duration)));
    }
    if (media_->getWaveOutVolume() != volumepos->value())
        volumepos->setValue(media_->getWaveOutVolume());
    TimerBusy = false;
}

void TForm1::IdleCursorStep(const QPoint& cursor, QWidget* underCursor, qint64 nowMs)
{
    // The cursor rests over idle video: hide it once it has stayed put
    // between two looks two seconds apart.
    if (nowMs - lastIdleCheck_ >= 2000) {
        lastIdleCheck_ = nowMs;
        QWidget* viewerCorner = viewer->childAt(1, 1);
        if (!viewerCorner)
            viewerCorner = viewer;
        if (cursor == SampledCursorPos && CursorShown && mediapanel1->isHidden() && !ToolbarShown &&
            underCursor == viewerCorner)
            SetCursorShown(false);
    }
    SampledCursorPos = cursor;
}

void TForm1::viewerResize()
{
    if (mediapanel1->isVisible())
        PlaceMediaPanel();
}

void TForm1::mediapanel1Click()
{
    if (viewer->focusPolicy() != Qt::NoFocus && viewer->isEnabled())
        viewer->setFocus();
}
