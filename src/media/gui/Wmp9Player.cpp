/*
 * Places a TMpvView above a slim TPlayerControls row, with stop and the time text hidden. It maps
 * the viewer's load, volume, fit and full-screen requests onto a settings struct whose volume is
 * already the 0..100 scale the engine and slider use. The play state runs 1..3 and changes only in
 * SetPlayState, which emits the new state and calls OnStopped on a stop unless told not to.
 * stopped_ marks stops made by the user or at the end, so StateChanged keeps reporting stopped
 * while mpv still holds the file. Engine calls are skipped when the core did not start.
 */
#include "media/gui/Wmp9Player.h"

#include <QLabel>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>

#include "media/core/MediaMath.h"
#include "media/gui/MpvView.h"
#include "media/gui/PlayerControls.h"

TWmp9Player::TWmp9Player(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("wmp9"));
    view_ = new TMpvView(this);
    controls_ = new TPlayerControls(this);
    // The slim row: no stop button and no time text.
    controls_->StopButton()->hide();
    controls_->TimeLabel()->hide();
    // The slider starts at the default settings volume, 80.
    controls_->ShowVolume(settings_.volume, settings_.mute);
    connect(view_, &TMpvView::StateChanged, this, &TWmp9Player::StateChanged);
    // At the end the core is always stopped, since there is no rewind setting here. stopped_ keeps
    // later engine reports at stopped.
    connect(view_, &TMpvView::Ended, this, [this] {
        stopped_ = true;
        if (auto* e = view_->Engine())
            e->Stop();
        SetPlayState(wmppsStopped);
    });
    connect(view_, &TMpvView::LoadFailed, this, [this](const QString& message) {
        SetPlayState(wmppsStopped, false);
        if (OnError)
            OnError(message);
    });
    connect(controls_, &TPlayerControls::PlayPauseClicked, this, [this] {
        if (playState_ == wmppsPlaying)
            Pause();
        else
            Play();
    });
    connect(controls_, &TPlayerControls::SeekRequested, this, [this](double s) {
        if (auto* e = view_->Engine())
            e->Seek(s);
    });
    connect(controls_, &TPlayerControls::VolumeRequested, this, &TWmp9Player::SetSettingsVolume);
    connect(controls_, &TPlayerControls::MuteRequested, this, &TWmp9Player::SetSettingsMute);
    if (auto* e = view_->Engine())
        e->SetVolume(settings_.volume);
    Layout();
}

TWmp9Player::~TWmp9Player() = default;

bool TWmp9Player::Started() const
{
    return view_->Engine() != nullptr;
}

QString TWmp9Player::StartError() const
{
    return view_->StartError();
}

void TWmp9Player::SetSettingsVolume(int volume)
{
    // Out-of-range values clamp: 120 becomes 100 and -5 becomes 0.
    settings_.volume = std::clamp(volume, 0, 100);
    if (auto* e = view_->Engine())
        e->SetVolume(settings_.volume);
    controls_->ShowVolume(settings_.volume, settings_.mute);
}

void TWmp9Player::SetSettingsMute(bool on)
{
    settings_.mute = on;
    if (auto* e = view_->Engine())
        e->SetMute(on);
    controls_->ShowVolume(settings_.volume, settings_.mute);
}

void TWmp9Player::SetSettingsPlayCount(int count)
{
    settings_.playCount = count;
    if (auto* e = view_->Engine())
        e->SetPlayCount(count);
}

void TWmp9Player::SetFullScreen(bool on)
{
    fullScreen_ = on;
    Layout();
}

void TWmp9Player::SetStretchToFit(bool on)
{
    stretchToFit_ = on;
    // The flag is stored even without a core, but it reaches mpv only through this call.
    if (auto* e = view_->Engine())
        e->SetFit(on);
}

void TWmp9Player::SetURL(const QString& url)
{
    url_ = url;
    if (url.isEmpty()) {
        view_->Free();
        stopped_ = true;
        SetPlayState(wmppsStopped, false);
    } else {
        // With autoStart off, the opened file counts as stopped, so StateChanged will not report
        // it as playing.
        stopped_ = !settings_.autoStart;
        view_->Load(url, settings_.autoStart);
        // Opening a file is not the end of playback, so the viewer is not told of this stop.
        SetPlayState(settings_.autoStart ? wmppsPlaying : wmppsStopped, false);
    }
    controls_->ShowState(view_->State());
}

void TWmp9Player::Play()
{
    if (auto* e = view_->Engine()) {
        stopped_ = false;
        e->Play();
        SetPlayState(wmppsPlaying);
    }
}

void TWmp9Player::Pause()
{
    // Pause works only while playing; when stopped or already paused, nothing happens.
    if (auto* e = view_->Engine(); e && playState_ == wmppsPlaying) {
        e->Pause();
        SetPlayState(wmppsPaused);
    }
}

void TWmp9Player::Stop()
{
    if (auto* e = view_->Engine()) {
        stopped_ = true;
        e->Stop();
        SetPlayState(wmppsStopped);
    }
}

void TWmp9Player::StateChanged()
{
    const media::TMpvEngine::TState s = view_->State();
    controls_->ShowState(s);
    // With nothing loaded, only the row is refreshed and the play state is kept.
    if (!s.loaded)
        return;
    if (stopped_ || s.eof)
        SetPlayState(wmppsStopped);
    else
        SetPlayState(s.paused ? wmppsPaused : wmppsPlaying);
}

void TWmp9Player::SetPlayState(int state, bool tellViewer)
{
    // Setting the same state again sends no signal and does not call OnStopped.
    if (state == playState_)
        return;
    playState_ = state;
    emit PlayStateChange(state);
    if (state == wmppsStopped && tellViewer && OnStopped)
        OnStopped();
}

void TWmp9Player::Layout()
{
    QRect area = rect();
    // In full screen the row hides and the view takes the whole rect; there is no border inset.
    controls_->setVisible(!fullScreen_);
    if (!fullScreen_) {
        const int h = controls_->sizeHint().height();
        controls_->setGeometry(area.left(), area.bottom() - h + 1, area.width(), h);
        area.setBottom(area.bottom() - h);
    }
    view_->setGeometry(area);
}

void TWmp9Player::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

QString TWmp9Player::Load(const TVuMediaLoad& load)
{
    // Settings and fit are applied and the layout placed before SetURL, so the file opens with
    // them. Unlike the other player, fit comes from load.fit.
    if (!Started())
        return view_->StartError();
    SetEnableContextMenu(false);
    show();
    SetSettingsVolume(media::LevelToVolume9(load.volumeLevel));
    SetSettingsMute(load.mute);
    SetSettingsPlayCount(load.playCount);
    SetSettingsAutoStart(load.autoPlay);
    SetStretchToFit(load.fit);
    Place();
    SetURL(load.fileName);
    return {};
}

void TWmp9Player::Release()
{
    // Only an open URL is closed, so a second Release does nothing.
    if (!url_.isEmpty())
        SetURL(QString());
}

int TWmp9Player::VolumeLevel() const
{
    return media::Volume9ToLevel(settings_.volume);
}

void TWmp9Player::SetVolumeLevel(int level)
{
    SetSettingsVolume(media::LevelToVolume9(level));
}

bool TWmp9Player::SetFull(bool on)
{
    // Always reports success; full screen only hides the row.
    SetFullScreen(on);
    Place();
    return true;
}

void TWmp9Player::SetFit(bool on)
{
    SetStretchToFit(on);
}

void TWmp9Player::Place()
{
    Layout();
}
