/*
 * Lets a window accept files dragged onto it. An event filter on the window accepts a drag only
 * while it carries at least one local file that is not a folder. On a drop it raises and activates
 * the window and emits those files' paths.
 */
#include "app/gui/DropFiles.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "text/gui/VuFileNames.h"

// Parenting to the window ties the filter's lifetime to the window's.
TDropFiles::TDropFiles(QWidget* window) : QObject(window), window_(window)
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

QStringList TDropFiles::DroppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        // The URL's own bytes: toLocalFile loses a name that is not UTF-8.
        const QString path = FileNameOfUrl(url);
        if (path.isEmpty() || StatFileName(path).isDir)
            continue;
        files << path;
    }
    return files;
}

bool TDropFiles::eventFilter(QObject* watched, QEvent* event)
{
    // Events of any other watched object pass through untouched.
    if (watched != window_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (DroppedFiles(drag->mimeData()).isEmpty())
            drag->ignore();
        else
            drag->acceptProposedAction();
        // The event is handled here either way, so the window's own drag handling never runs.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = DroppedFiles(drop->mimeData());
        if (files.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        window_->raise();
        window_->activateWindow();
        emit DropFiles(files);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
