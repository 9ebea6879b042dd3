// TVuImageBox: the scrolling container the viewer shows pictures in. It
// owns one TVuImage and places it at its own size, zoomed by a percentage
// or fitted into the visible area, centred or at the top-left corner
// (LayoutImage, image/core/ImageLayout). It scrolls with its bars, keys,
// the wheel and by dragging the picture, and zooms through ZoomSteps.
//
// Pictures read from files arrive from TPictureLoader: LoadPicture returns
// at once and the picture appears when decoded (a JPEG first at the DCT
// scale that covers the box, then in full behind it). The image control has
// IncrementalDisplay on: a picture that takes a while is drawn as it
// decodes (rows from the top, or the coarse scans of a progressive JPEG),
// and the box invalidates itself on each progress step.
#pragma once

#include <QAbstractScrollArea>
#include <QCursor>
#include <QLabel>
#include <functional>

#include "image/core/VuImageEdits.h"
#include "image/gui/PictureLoader.h"
#include "image/gui/VuImage.h"
#include "viewer/gui/VuSubViews.h"

class TVuImageBox : public QAbstractScrollArea, public TVuImageView {
    Q_OBJECT
public:
    explicit TVuImageBox(QWidget* parent = nullptr);
    ~TVuImageBox() override;

    // --- The box's options ------------------------------------------------------------
    bool Focusable() const { return focusable_; }
    void SetFocusable(bool on) { focusable_ = on; }
    bool ImageFitToWindow() const { return fit_; }
    void SetImageFitToWindow(bool on);
    bool ImageFitOnlyBig() const { return fitOnlyBig_; }
    void SetImageFitOnlyBig(bool on);
    bool ImageCenter() const { return center_; }
    void SetImageCenter(bool on);
    bool ImageKeepPosition() const { return keepPosition_; }
    void SetImageKeepPosition(bool on) { keepPosition_ = on; }
    bool ImageDrag() const { return drag_; }
    void SetImageDrag(bool on) { drag_ = on; }
    QCursor ImageDragCursor() const { return dragCursor_; }
    void SetImageDragCursor(const QCursor& c) { dragCursor_ = c; }
    QCursor ImageScaleCursor() const { return scaleCursor_; }
    void SetImageScaleCursor(const QCursor& c) { scaleCursor_ = c; }

    // Zoom in percent, 0..kMaxImageZoom. Outside that range: std::logic_error
    // "Invalid scale value", nothing changed. Setting it leaves fit mode
    // and raises OnOptionsChange.
    int ImageZoom() const { return zoom_; }
    void SetImageZoom(int zoom);
    // One step of ZoomSteps in or out; nothing at either end.
    void StepZoomBox(bool zoomIn);

    int SourceWidth() const { return sourceWidth_; }
    int SourceHeight() const { return sourceHeight_; }
    TVuImage* ImageControl() const { return image_; }
    QLabel* OverlayLabel() const { return overlay_; }

    // Re-reads the picture's size after it was loaded, replaced, cleared or
    // changed: zoom 100, an icon made an opaque bitmap over the box colour,
    // then a layout from the top-left corner.
    void RefreshImageSize();
    // Places the picture (see image/core/ImageLayout.h).
    void LayoutImage(bool resetPosition);
    // The last layout.
    const TImageLayout& Layout() const { return layout_; }

    // The box colour (around the picture); invalid: not filled.
    void SetBoxColor(QColor color);
    QColor BoxColor() const { return boxColor_; }

    // Waits until the picture being read arrived in full (tests and
    // operations that need every pixel). True when nothing is pending.
    bool WaitForPicture(int timeoutMs = 30000);
    // Reads `fileName` ahead for the next LoadPicture.
    void PreloadPicture(const QString& fileName);

    // Raised after every scroll by bar, key or wheel (not by drag).
    std::function<void()> OnScroll;

    // --- TVuImageView --------------------------------------------------------------
    QWidget* Widget() override { return this; }
    void SetLook(const TVuImageLook& look) override;
    void SetBorder(QFrame::Shape shape) override;
    QString LoadPicture(const QString& fileName, const TVuPicture* picture) override;
    bool HasPicture() const override;
    void ClearPicture() override;
    bool IsIcon() const override;
    bool IsMetafile() const override;
    bool FitToWindow() const override { return fit_; }
    void SetFitToWindow(bool on) override { SetImageFitToWindow(on); }
    bool FitOnlyBig() const override { return fitOnlyBig_; }
    void SetFitOnlyBig(bool on) override { SetImageFitOnlyBig(on); }
    bool Center() const override { return center_; }
    void SetCenter(bool on) override { SetImageCenter(on); }
    void SetKeepPosition(bool on) override { keepPosition_ = on; }
    void StepZoom(bool in) override { StepZoomBox(in); }
    // Runs the operation (image/gui/VuImageOps) once the picture is there
    // in full, then RefreshImageSize.
    bool ApplyImageOp(int op, TColor background) override;
    QString SavePicture(const QString& fileName) override;
    void Preload(const QString& fileName) override { PreloadPicture(fileName); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowPicture(const TVuPicture& picture);
    void PictureArrived(const TPictureReadResult& result, bool final);
    void PictureProgress(const TPictureProgressStep& step);
    void ScrollNotify();
    void PlaceImageControl();
    QSize BoxArea() const;
    void ImageMouseDown(QMouseEvent* event);
    void ImageMouseMove(QMouseEvent* event);
    void ImageMouseUp(QMouseEvent* event);
    void SetScreenCursor(const QCursor& cursor);
    void RestoreScreenCursor();

    TVuImage* image_ = nullptr;
    QLabel* overlay_ = nullptr;
    TPictureLoader loader_;
    TVuImageLook look_;
    // What the image operations did to the shown picture (for a save).
    TVuImageEdits edits_;
    QString loadingFile_;
    TPictureReaderClass loadingClass_ = TPictureReaderClass::Bitmap;
    QColor boxColor_;

    bool focusable_ = true, fit_ = false, fitOnlyBig_ = true, center_ = true, keepPosition_ = true, drag_ = true;
    QCursor dragCursor_{Qt::SizeAllCursor};
    QCursor scaleCursor_{Qt::SizeVerCursor};
    int zoom_ = 100;
    int sourceWidth_ = 0, sourceHeight_ = 0;
    TImageLayout layout_;
    bool laying_ = false;
    bool leftHeld_ = false, dragging_ = false;
    QPoint grab_;
    bool cursorSet_ = false;
};

// Registers the image box as the viewer's image view maker.
void RegisterImageViewMaker(TVuSubViewMakers& makers);
