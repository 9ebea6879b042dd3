// TVuImage: the windowless picture control of the image box. It draws its
// picture stretched into its bounds with the fast, unsmoothed drawing; with
// Resample on it draws it again smoothed once ordinary paints have stopped
// for ResampleDelay ms (never for a metafile, which is drawn as vectors).
// An animated GIF plays here, frame by frame, with the file's own delays,
// disposal and loop count. While a picture decodes, its progress steps
// come in through ProgressStep; with IncrementalDisplay on each is painted
// at once, so the picture is drawn as it arrives.
#pragma once

#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "image/core/ImageLayout.h"
#include "image/gui/VuPicture.h"

class QBuffer;
class QMovie;

class TVuImage : public QWidget {
    Q_OBJECT
public:
    explicit TVuImage(QWidget* parent = nullptr);
    ~TVuImage() override;

    // The shown picture; setting it copies `picture` and starts a GIF's
    // animation when it has more than one frame.
    const TVuPicture& Picture() const { return picture_; }
    TVuPicture& MutablePicture() { return picture_; }
    void SetPicture(const TVuPicture& picture);
    // Runs the picture-changed step after the picture was changed in place.
    void PictureChanged();

    bool Stretch() const { return stretch_; }
    void SetStretch(bool on);
    bool Proportional() const { return proportional_; }
    void SetProportional(bool on);
    bool Center() const { return center_; }
    void SetCenter(bool on);
    // Drawn with the picture's own transparency (not for icons and
    // metafiles, which are always drawn as they are).
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);
    bool Resample() const { return resample_; }
    void SetResample(bool on) { resample_ = on; }
    int ResampleDelay() const { return resampleTimer_.interval(); }
    void SetResampleDelay(int ms) { resampleTimer_.setInterval(ms); }
    QColor ResampleBackColor() const { return resampleBackColor_; }
    void SetResampleBackColor(QColor color);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    // Repaint while a picture is still decoding (off by default).
    bool IncrementalDisplay() const { return incrementalDisplay_; }
    void SetIncrementalDisplay(bool on) { incrementalDisplay_ = on; }

    // A decoding progress step: `partial` is the picture as far as it is
    // decoded (TVuPicture::Partial). With IncrementalDisplay on it becomes
    // the shown picture and is painted at once; off, nothing changes on
    // screen until the whole picture is set. OnProgress is raised either
    // way.
    void ProgressStep(const TVuPicture& partial);

    // Where the picture is drawn in the control.
    TDrawRect DrawRect() const;

    // Makes the picture a 24-bit bitmap over `backColor`; false leaves the
    // picture as it was.
    bool MakeOpaqueBitmap(QColor backColor);

    // True while the smoothed pass is waiting to run.
    bool ResamplePending() const { return resampleTimer_.isActive(); }
    // The smoothed drawing is what the control shows now.
    bool Resampled() const { return resampled_; }
    // The animation's player; nullptr for a still picture.
    QMovie* Movie() const { return movie_.get(); }

    // Raised after each smoothed paint pass.
    std::function<void()> OnPaint;
    // Raised after each decoding progress step.
    std::function<void()> OnProgress;
    // Raised after every paint that drew a picture (the time a picture
    // first shows is measured with it).
    std::function<void()> OnPainted;
    // Mouse handlers the box installs.
    std::function<void(QMouseEvent*)> OnMouseDown, OnMouseMove, OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ResamplePaint();
    void StopAnimation();
    void DropResampled();

    TVuPicture picture_;
    bool stretch_ = false, proportional_ = false, center_ = false, transparent_ = false;
    bool resample_ = false, autoSize_ = false, incrementalDisplay_ = false;
    QColor resampleBackColor_ = Qt::white;
    QTimer resampleTimer_;
    // The smoothed picture at the drawn size, made by the resample pass.
    QImage resampled_image_;
    bool resampled_ = false;
    std::unique_ptr<QBuffer> movieBuffer_;
    std::unique_ptr<QMovie> movie_;
};
