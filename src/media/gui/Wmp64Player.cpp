/*
 * Joins a TMpvView and a TPlayerControls row into a player that keeps the viewer's units. Volume
 * is held in centibels and converted by CentibelsToMpvVolume for the engine and the slider; it
 * comes back through MpvVolumeToCentibels when the user moves the slider. The play state changes
 * only in SetPlayState, which emits the old and new state and calls OnStopped on a stop unless
 * told not to. Engine reports arrive in StateChanged, where stopped_ keeps a stop made by the user
 * or at the end from turning back into playing. Each engine call checks view_->Engine(), so a core
 * that failed to start leaves the player inert.
 */
#include "media/gui/Wmp64Player.h"

#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "media/core/MediaMath.h"
#include "media/gui/MpvView.h"
#include "media/gui/PlayerControls.h"

TWmp64Player::TWmp64Player(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("wmp64"));
    view_ = new TMpvView(this);
    controls_ = new TPlayerControls(this);
    // The default -200 centibels is converted and rounded to the slider's integer scale.
    controls_->ShowVolume(static_cast<int>(std::lround(media::CentibelsToMpvVolume(volume_))), mute_);
    connect(view_, &TMpvView::StateChanged, this, &TWmp64Player::StateChanged);
    connect(view_, &TMpvView::Ended, this, &TWmp64Player::Ended);
    // A failed load goes to stopped without calling OnStopped, then passes the message to OnError
    // if one is set.
    connect(view_, &TMpvView::LoadFailed, this, [this](const QString& message) {
        SetPlayState(psStopped, false);
        if (OnError)
            OnError(message);
    });
    // A click while paused or stopped plays; only a click while playing pauses.
    connect(controls_, &TPlayerControls::PlayPauseClicked, this, [this] {
        if (playState_ == psPlaying)
            Pause();
        else
            Play();
    });
    connect(controls_, &TPlayerControls::StopClicked, this, &TWmp64Player::Stop);
    connect(controls_, &TPlayerControls::SeekRequested, this, [this](double s) {
        if (auto* e = view_->Engine())
            e->Seek(s);
    });
    connect(controls_, &TPlayerControls::VolumeRequested, this,
            [this](int v) { SetVolume(media::MpvVolumeToCentibels(v)); });
    connect(controls_, &TPlayerControls::MuteRequested, this, [this](bool on) { SetMute(on); });
    // These settings reach the core only if it started; otherwise the setters just store their
    // values.
    if (auto* e = view_->Engine()) {
        e->SetVolume(media::CentibelsToMpvVolume(volume_));
        e->SetFit(true);
    }
    Layout();
}

TWmp64Player::~TWmp64Player() = default;

bool TWmp64Player::Started() const
{
    return view_->Engine() != nullptr;
}

QString TWmp64Player::StartError() const
{
    return view_->StartError();
}

void TWmp64Player::SetShowControls(bool on)
{
    showControls_ = on;
    Layout();
}

void TWmp64Player::SetDisplaySize(int size)
{
    displaySize_ = size;
    // Only 0 turns fitting off; any other size fits, not just 4.
    if (auto* e = view_->Engine())
        e->SetFit(size != 0);
}

void TWmp64Player::SetVolume(int centibels)
{
    // Out-of-range values clamp: -12000 becomes -10000 and 50 becomes 0.
    volume_ = std::clamp(centibels, -10000, 0);
    if (auto* e = view_->Engine())
        e->SetVolume(media::CentibelsToMpvVolume(volume_));
    // ShowVolume blocks the slider's signals, so this does not loop back through VolumeRequested
    // into SetVolume.
    controls_->ShowVolume(static_cast<int>(std::lround(media::CentibelsToMpvVolume(volume_))), mute_);
}

void TWmp64Player::SetMute(bool on)
{
    mute_ = on;
    if (auto* e = view_->Engine())
        e->SetMute(on);
    controls_->ShowVolume(static_cast<int>(std::lround(media::CentibelsToMpvVolume(volume_))), mute_);
}

void TWmp64Player::SetPlayCount(int count)
{
    playCount_ = count;
    if (auto* e = view_->Engine())
        e->SetPlayCount(count);
}

void TWmp64Player::SetVideoBorder3D(bool on)
{
    border3D_ = on;
    Layout();
}

void TWmp64Player::SetFileName(const QString& fileName)
{
    fileName_ = fileName;
    // stopped_ is set before the load, so StateChanged reports during loading stay stopped when
    // AutoStart is off.
    stopped_ = !autoStart_;
    // Opening or closing a file is not the end of playback: the state
    // changes without telling the viewer.
    if (fileName.isEmpty()) {
        view_->Free();
        stopped_ = true;
        SetPlayState(psStopped, false);
    } else {
        view_->Load(fileName, autoStart_);
        SetPlayState(autoStart_ ? psPlaying : psStopped, false);
    }
    controls_->ShowState(view_->State());
}

void TWmp64Player::Play()
{
    if (auto* e = view_->Engine()) {
        stopped_ = false;
        e->Play();
        SetPlayState(psPlaying);
    }
}

void TWmp64Player::Pause()
{
    // Pause works only while playing; when stopped or already paused, nothing happens.
    if (auto* e = view_->Engine(); e && playState_ == psPlaying) {
        e->Pause();
        SetPlayState(psPaused);
    }
}

void TWmp64Player::Stop()
{
    if (auto* e = view_->Engine()) {
        stopped_ = true;
        e->Stop();
        SetPlayState(psStopped);
    }
}

void TWmp64Player::Ended()
{
    // At the end the picture goes back to the start when AutoRewind is on;
    // either way the player is stopped.
    if (auto* e = view_->Engine(); e && autoRewind_)
        e->Stop();
    // Without AutoRewind the core is not stopped and the picture stays on its last frame. stopped_
    // still keeps later reports at stopped.
    stopped_ = true;
    SetPlayState(psStopped);
}

void TWmp64Player::StateChanged()
{
    // The row is updated even when nothing is loaded, so it greys out after Free.
    const media::TMpvEngine::TState s = view_->State();
    controls_->ShowState(s);
    if (!s.loaded)
        return;
    if (stopped_ || s.eof)
        SetPlayState(psStopped);
    else
        SetPlayState(s.paused ? psPaused : psPlaying);
}

void TWmp64Player::SetPlayState(int state, bool tellViewer)
{
    // Setting the same state again does nothing: no signal, no OnStopped and no relayout.
    if (state == playState_)
        return;
    const int old = playState_;
    playState_ = state;
    emit PlayStateChange(old, state);
    // The viewer waits MediaPlaylistPause after the player stops.
    if (state == psStopped && tellViewer && OnStopped)
        OnStopped();
    Place();
}

void TWmp64Player::Layout()
{
    // The 3D border takes 2 pixels on each side, and the controls take their hinted height at the
    // bottom. For example, at 400x300 with the border and h = 30, the controls cover y 268..297
    // and the view ends at y 267.
    const int inset = border3D_ ? 2 : 0;
    QRect area = rect().adjusted(inset, inset, -inset, -inset);
    controls_->setVisible(showControls_);
    if (showControls_) {
        const int h = controls_->sizeHint().height();
        controls_->setGeometry(area.left(), area.bottom() - h + 1, area.width(), h);
        area.setBottom(area.bottom() - h);
    }
    view_->setGeometry(area);
}

void TWmp64Player::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

QString TWmp64Player::Load(const TVuMediaLoad& load)
{
    // Returns the core's start error, or an empty string on success. Volume, mute, play count and
    // AutoStart are set before SetFileName so the file opens with them. DisplaySize is always 4,
    // whatever the load asks.
    if (!Started())
        return view_->StartError();
    SetVideoBorder3D(load.border);
    SetShowStatusBar(false);
    SetEnableContextMenu(false);
    show();
    SetVolume(media::LevelToVolume64(load.volumeLevel));
    SetMute(load.mute);
    SetPlayCount(load.playCount);
    SetAutoStart(load.autoPlay);
    SetDisplaySize(4);
    SetFileName(load.fileName);
    Place();
    return {};
}

void TWmp64Player::Release()
{
    // Only an open file is closed, so a second Release does not free the view again.
    if (!fileName_.isEmpty())
        SetFileName(QString());
}

int TWmp64Player::VolumeLevel() const
{
    return media::Volume64ToLevel(volume_);
}

void TWmp64Player::SetVolumeLevel(int level)
{
    SetVolume(media::LevelToVolume64(level));
}

bool TWmp64Player::SetFull(bool on)
{
    // Full view simply hides the controls; this always reports success.
    SetShowControls(!on);
    Place();
    return true;
}

void TWmp64Player::SetFit(bool on)
{
    SetDisplaySize(on ? 4 : 0);
}

void TWmp64Player::Place()
{
    Layout();
}
