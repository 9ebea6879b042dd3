// The window-level behaviour of the main window: showing, keeping the
// saved bounds on move and resize, the maximum size, the toolbar row's
// place, and closing.
#include "app/gui/Form1.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QSystemTrayIcon>
#include <QFrame>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "app/gui/SpeedButton.h"
#include "viewer/gui/VuViewer.h"

bool TForm1::KeepsBounds() const
{
    return isVisible() && !isMaximized() && !isFullScreen() && !FullScreen &&
           !(windowState() & Qt::WindowMinimized);
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    ApplyMaximumSize();
    if (windowHandle() && !shownOnce_)
        connect(windowHandle(), &QWindow::screenChanged, this, [this] { ApplyMaximumSize(); });
    shownOnce_ = true;
    FormShow();
}

void TForm1::FormShow()
{
    viewer->setFocus();
    if (!options_.parameters.isEmpty() && !StartupFileOpened) {
        StartupFileOpened = true;
        // Only the first parameter is used. It is opened once the window
        // is on the screen, so that a message about it (a file not found)
        // comes up over the window rather than over an empty screen.
        startupOpenPending_ = true;
        OpenWhenExposed(options_.parameters.first(), 0);
    }
}

void TForm1::OpenWhenExposed(const QString& name, int waitedMs)
{
    constexpr int kStepMs = 10;
    // A window that is never exposed (started minimized, no compositor
    // answering) still gets its file after a while.
    constexpr int kLongestWaitMs = 2000;
    const bool exposed = windowHandle() && windowHandle()->isExposed();
    if (!exposed && waitedMs < kLongestWaitMs) {
        QTimer::singleShot(kStepMs, this, [this, name, waitedMs] { OpenWhenExposed(name, waitedMs + kStepMs); });
        return;
    }
    // One more pass of the event loop paints the window first.
    QTimer::singleShot(0, this, [this, name] {
        startupOpenPending_ = false;
        openfile(name, true, true);
    });
}

void TForm1::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (KeepsBounds())
        SavedBounds.moveTopLeft(pos());
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TForm1::FormResize()
{
    if (KeepsBounds())
        SavedBounds.setSize(size());

    if (media_->VideoAvailable())
        media_->setVideoPos(0, 0, viewer->width(), viewer->height());
    if (!pAbout->isHidden())
        pAbout->move(width() / 2 - pAbout->width() / 2, height() / 2 - pAbout->height() / 2);
    viewer->ResizePlugins(QRect(0, 0, viewer->width(), viewer->height()));

    // The toolbar row stays centred at the top of the window.
    btnprew->move(width() / 2 - 40, btnprew->y());
    btnnext->move(width() / 2, btnnext->y());
    leftpanel->move(btnprew->x() - 110, leftpanel->y());
    rightpanel->move(btnnext->x() + 40, rightpanel->y());
}

void TForm1::ApplyMaximumSize()
{
    // The client area alone may cover the whole screen (full-screen view),
    // but the window grows no larger.
    if (QScreen* s = screen())
        setMaximumSize(s->size());
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    trayicon->hide();
    event->accept();
}

void TForm1::CloseForSignal()
{
    closingForSignal_ = true;
    close();
}
