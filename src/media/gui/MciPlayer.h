// TMciPlayer: the plain player group (the viewer's vmmodeMCI kind): the
// picture in a display panel, and under it a 30-pixel bottom panel with
// Play, Pause and Stop buttons, a position track bar in milliseconds
// starting at x 90, and a small volume slider. A 1000 ms position timer
// moves the track bar and, at the end, seeks back to the start and stops.
#pragma once

#include <QWidget>

#include "viewer/gui/VuSubViews.h"

class QSlider;
class QTimer;
class QToolButton;
class TMpvView;

class TMciPlayer : public QWidget, public TVuMediaPlayerView {
    Q_OBJECT
public:
    explicit TMciPlayer(QWidget* parent = nullptr);
    ~TMciPlayer() override;

    bool Started() const;
    QString StartError() const;

    // The player's file; Open opens it (paused), Close lets it go.
    QString FileName() const { return fileName_; }
    void SetFileName(const QString& name) { fileName_ = name; }
    void Open();
    void Close();
    void Play();
    void Pause();
    void Stop();
    // Position and length in milliseconds.
    int64_t Position() const;
    int64_t Length() const;
    // Stopped: no file, stopped by the user or at the end.
    bool Stopped() const { return stopped_; }

    QWidget* BottomPanel() const { return bottom_; }
    QWidget* DisplayPanel() const { return display_; }
    QSlider* TrackBar() const { return trackBar_; }
    QTimer* PositionTimer() const { return positionTimer_; }
    TMpvView* View() const { return view_; }

    // TVuMediaPlayerView
    QWidget* Widget() override { return this; }
    QString Load(const TVuMediaLoad& load) override;
    void Release() override;
    int VolumeLevel() const override { return level_; }
    void SetVolumeLevel(int level) override;
    bool Mute() const override { return mute_; }
    bool SetFull(bool) override { return false; }
    void SetFit(bool on) override;
    void Place() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PositionTick();
    void Notify();

    QWidget* bottom_;
    QWidget* display_;
    TMpvView* view_;
    QToolButton* play_;
    QToolButton* pause_;
    QToolButton* stop_;
    QSlider* trackBar_;
    QSlider* volume_;
    QTimer* positionTimer_;
    QString fileName_;
    bool updating_ = false;  // the timer moves the track bar, not the user
    bool stopped_ = true;
    int level_ = 8;
    bool mute_ = false;
};
