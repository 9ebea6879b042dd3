/*
 * Builds the plain player: a display panel holding a TMpvView above a bottom bar of three buttons,
 * a track bar in milliseconds and a 0 to 10 volume slider, all laid out by Place from the widget's
 * size. Load opens a file through the view and passes volume, mute, play count and fit to the
 * core. A one-second timer moves the track bar to the core's position and stops the core once the
 * position reaches the length. The view's signals feed back: StateChanged sets the track bar's
 * maximum from the duration, Ended calls Notify, and LoadFailed marks the player stopped and calls
 * OnError.
 */
#include "media/gui/MciPlayer.h"

#include <QResizeEvent>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "media/core/MediaMath.h"
#include "media/gui/MpvView.h"

namespace {

// Buttons and sliders are kBottomHeight - 4 tall at y 2, which leaves a 2-pixel margin above and
// below them.
constexpr int kBottomHeight = 30;
// The third button ends at 60 + 28 = 88, so the track bar starts 2 pixels to its right.
constexpr int kTrackLeft = 90;
constexpr int kVolumeWidth = 80;

// Each button is 28 wide; the left edges 2, 31 and 60 leave a 1-pixel gap between them.
QToolButton* Button(QWidget* parent, const QString& name, QStyle::StandardPixmap icon, int left)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setAutoRaise(true);
    b->setGeometry(left, 2, 28, kBottomHeight - 4);
    return b;
}

}  // namespace

TMciPlayer::TMciPlayer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mcigroup"));
    display_ = new QWidget(this);
    display_->setObjectName(QStringLiteral("mcidisplay"));
    view_ = new TMpvView(display_);
    bottom_ = new QWidget(this);
    bottom_->setObjectName(QStringLiteral("mcibottom"));
    play_ = Button(bottom_, QStringLiteral("mciplay"), QStyle::SP_MediaPlay, 2);
    pause_ = Button(bottom_, QStringLiteral("mcipause"), QStyle::SP_MediaPause, 31);
    stop_ = Button(bottom_, QStringLiteral("mcistop"), QStyle::SP_MediaStop, 60);
    trackBar_ = new QSlider(Qt::Horizontal, bottom_);
    trackBar_->setObjectName(QStringLiteral("mcitrackbar"));
    trackBar_->setPageStep(10);
    trackBar_->setTickPosition(QSlider::NoTicks);
    // The range stays empty until the view reports a duration through StateChanged.
    trackBar_->setRange(0, 0);
    volume_ = new QSlider(Qt::Horizontal, bottom_);
    volume_->setObjectName(QStringLiteral("mcivolume"));
    // Levels 0 to 10; LevelToVolume9 turns a level into the core's volume.
    volume_->setRange(0, 10);
    volume_->setValue(level_);
    positionTimer_ = new QTimer(this);
    positionTimer_->setInterval(1000);
    positionTimer_->start();

    connect(play_, &QToolButton::clicked, this, &TMciPlayer::Play);
    connect(pause_, &QToolButton::clicked, this, &TMciPlayer::Pause);
    connect(stop_, &QToolButton::clicked, this, &TMciPlayer::Stop);
    connect(positionTimer_, &QTimer::timeout, this, &TMciPlayer::PositionTick);
    // A change the user makes on the track bar seeks. While the thumb is
    // dragged each move jumps to the nearest earlier key frame, which shows
    // a picture at once; letting go seeks to the exact position.
    connect(trackBar_, &QSlider::valueChanged, this, [this](int ms) {
        // updating_ is set while the timer calls setValue, which also emits valueChanged; without
        // this check every tick would seek. Milliseconds become seconds, so 12500 seeks to 12.5.
        if (!updating_ && isVisible() && isEnabled())
            if (auto* e = view_->Engine())
                e->Seek(ms / 1000.0, !trackBar_->isSliderDown());
    });
    connect(trackBar_, &QSlider::sliderReleased, this, [this] {
        if (!updating_ && isVisible() && isEnabled())
            if (auto* e = view_->Engine())
                e->Seek(trackBar_->value() / 1000.0);
    });
    connect(volume_, &QSlider::valueChanged, this, [this](int level) { SetVolumeLevel(level); });
    connect(view_, &TMpvView::StateChanged, this, [this] {
        const auto s = view_->State();
        // setMaximum can clamp the current value and emit valueChanged; blocking signals keeps
        // that from seeking.
        const QSignalBlocker block(trackBar_);
        trackBar_->setMaximum(static_cast<int>(std::lround(s.duration * 1000)));
    });
    connect(view_, &TMpvView::Ended, this, &TMciPlayer::Notify);
    connect(view_, &TMpvView::LoadFailed, this, [this](const QString& message) {
        // Marked stopped, so a later Stop neither stops the core nor reports again.
        stopped_ = true;
        trackBar_->setEnabled(false);
        if (OnError)
            OnError(message);
    });
    if (auto* e = view_->Engine())
        e->SetVolume(media::LevelToVolume9(level_));
}

TMciPlayer::~TMciPlayer() = default;

bool TMciPlayer::Started() const
{
    return view_->Engine() != nullptr;
}

QString TMciPlayer::StartError() const
{
    return view_->StartError();
}

void TMciPlayer::Open()
{
    // The file opens paused and counts as stopped until Play.
    stopped_ = true;
    view_->Load(fileName_, false);
}

void TMciPlayer::Close()
{
    view_->Free();
    stopped_ = true;
    fileName_.clear();
    // A maximum of 0 also pulls the thumb back to 0.
    trackBar_->setMaximum(0);
}

void TMciPlayer::Play()
{
    // Play needs a file name. Clearing stopped_ lets the next Stop act and report.
    if (auto* e = view_->Engine(); e && !fileName_.isEmpty()) {
        stopped_ = false;
        e->Play();
    }
}

void TMciPlayer::Pause()
{
    if (auto* e = view_->Engine())
        e->Pause();
}

void TMciPlayer::Stop()
{
    // Stop acts only while playing, so OnStopped is reported once for each run.
    if (auto* e = view_->Engine(); e && !stopped_) {
        stopped_ = true;
        e->Stop();
        Notify();
    }
}

int64_t TMciPlayer::Position() const
{
    const auto s = view_->State();
    // At the end of the file the duration is reported, so the thumb rests at the full length; a
    // duration of 12.3456 s gives 12346.
    return std::llround((s.eof ? s.duration : s.position) * 1000);
}

int64_t TMciPlayer::Length() const
{
    return std::llround(view_->State().duration * 1000);
}

void TMciPlayer::Notify()
{
    // The player reports once it has stopped; the viewer then waits
    // MediaPlaylistPause before telling the window.
    stopped_ = true;
    if (OnStopped)
        OnStopped();
}

void TMciPlayer::PositionTick()
{
    if (!isVisible() || !isEnabled() || fileName_.isEmpty())
        return;
    updating_ = true;
    const int64_t length = Length();
    // With no duration known yet the length is 0; without this check a position of 0 would already
    // count as the end.
    if (length > 0 && Position() >= length) {
        if (auto* e = view_->Engine())
            e->Stop();
        stopped_ = true;
    }
    // Keeps the value inside the slider's range when the position runs past the maximum.
    trackBar_->setValue(static_cast<int>(std::min<int64_t>(Position(), trackBar_->maximum())));
    updating_ = false;
}

QString TMciPlayer::Load(const TVuMediaLoad& load)
{
    // An empty string means the file was loaded; any other text is the reason the core did not
    // start.
    if (!Started())
        return view_->StartError();
    show();
    // The panels get their geometry from the current size before the file opens.
    Place();
    fileName_ = load.fileName;
    Open();
    setEnabled(true);
    trackBar_->setEnabled(true);
    if (auto* e = view_->Engine()) {
        e->SetVolume(media::LevelToVolume9(level_));
        e->SetMute(load.mute);
        e->SetPlayCount(load.playCount);
        e->SetFit(load.fit);
    }
    mute_ = load.mute;
    if (load.autoPlay)
        Play();
    return {};
}

void TMciPlayer::Release()
{
    if (!fileName_.isEmpty())
        Close();
}

void TMciPlayer::SetVolumeLevel(int level)
{
    // Out-of-range levels are clamped, e.g. 12 becomes 10 and -3 becomes 0.
    level_ = std::clamp(level, 0, 10);
    {
        // Without the blocker, setValue would emit valueChanged and call SetVolumeLevel again.
        const QSignalBlocker block(volume_);
        volume_->setValue(level_);
    }
    if (auto* e = view_->Engine())
        e->SetVolume(media::LevelToVolume9(level_));
}

void TMciPlayer::SetFit(bool on)
{
    if (auto* e = view_->Engine())
        e->SetFit(on);
}

void TMciPlayer::Place()
{
    const int w = width();
    bottom_->setGeometry(0, height() - kBottomHeight, w, kBottomHeight);
    // The display takes whatever height is left above the bottom bar, and never less than 0.
    display_->setGeometry(0, 0, w, std::max(0, height() - kBottomHeight));
    view_->setGeometry(display_->rect());
    // The volume slider width and two 4-pixel gaps are subtracted, with 20 as the least width: at
    // w 400 the track is 222 wide and the volume slider starts at x 316.
    const int trackWidth = std::max(20, w - kTrackLeft - kVolumeWidth - 8);
    trackBar_->setGeometry(kTrackLeft, 2, trackWidth, kBottomHeight - 4);
    volume_->setGeometry(kTrackLeft + trackWidth + 4, 2, kVolumeWidth, kBottomHeight - 4);
}

void TMciPlayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Place();
}
