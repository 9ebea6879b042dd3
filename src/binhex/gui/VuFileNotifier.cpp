/*
 * Watches a directory or a single file on a TDirThread and turns the thread's callbacks into
 * OnChanged signals on this object's thread. The watcher thread calls RequestHandOver, which sets
 * changeRecorded_ under handOverLock_ and queues HandOver only when the flag was clear, so a burst
 * of changes queues one call. HandOver takes and clears the flag, then starts the single-shot
 * timer, and Tick emits OnChanged after kHandOverMs. Changes that arrive during that wait join it
 * rather than restarting it.
 */
#include "binhex/gui/VuFileNotifier.h"

#include <QFile>
#include <QMessageBox>

#include "text/gui/VuFileNames.h"

// Single-shot, so each started wait yields at most one OnChanged.
TVuFileNotification::TVuFileNotification(QObject* parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    timer_.setInterval(kHandOverMs);
    connect(&timer_, &QTimer::timeout, this, &TVuFileNotification::Tick);
}

TVuFileNotification::~TVuFileNotification()
{
    StopWatching();
}

void TVuFileNotification::SetDirectory(const QString& directory)
{
    if (directory == directory_)
        return;
    // A directory clears the file name and SetFileName clears the directory, so the last setter
    // wins. A running watch is not changed; the next StartWatching uses the new target.
    directory_ = directory;
    fileName_.clear();
}

void TVuFileNotification::SetFileName(const QString& fileName)
{
    if (fileName == fileName_)
        return;
    fileName_ = fileName;
    directory_.clear();
}

void TVuFileNotification::StartWatching()
{
    bool failed = false;
    {
        std::lock_guard guard(lock_);
        if (watching_)
            return;
        try {
            TDirThreadSettings settings;
            settings.Directory = FileNameStdBytes(directory_);
            settings.FileName = FileNameStdBytes(fileName_);
            settings.Subtree = subtree_;
            settings.Mask = FileNotifyMask(options_);
            // The callbacks run on the watcher thread: a change calls RequestHandOver, and a wait
            // failure queues ReportWaitFailure onto this object's thread.
            thread_ = std::make_unique<TDirThread>(
                std::move(settings), [this] { RequestHandOver(); },
                [this] { QMetaObject::invokeMethod(this, "ReportWaitFailure", Qt::QueuedConnection); });
            watching_ = true;
        } catch (...) {
            // watching_ stays false, so a later StartWatching tries again.
            failed = true;
        }
    }
    // Shown outside the lock: the box runs a nested event loop in which an
    // OnChanged handler may start or stop watching.
    if (failed)
        ShowError(QStringLiteral("Exception while creating thread"));
}

void TVuFileNotification::StopWatching()
{
    bool failed = false;
    {
        std::lock_guard guard(lock_);
        if (!watching_)
            return;
        try {
            thread_->Terminate();
        } catch (...) {
            failed = true;
        }
        // The thread object is dropped and watching_ is cleared even when Terminate threw.
        thread_.reset();
        watching_ = false;
        // A hand-over the joined thread queued now finds nothing to do, and
        // the next watch queues its own.
        {
            std::lock_guard handOver(handOverLock_);
            changeRecorded_ = false;
        }
        // A pending delay is cancelled, so no OnChanged follows a stop.
        timer_.stop();
    }
    if (failed)
        ShowError(QStringLiteral("Exception while terminating thread"));
}

void TVuFileNotification::SetWatching(bool watching)
{
    // Read without lock_; StartWatching and StopWatching check watching_ again under it.
    if (watching == watching_)
        return;
    if (watching)
        StartWatching();
    else
        StopWatching();
}

bool TVuFileNotification::Active() const
{
    // Reports the thread's own state, which can differ from watching_.
    return thread_ && thread_->Active();
}

void TVuFileNotification::RequestHandOver()
{
    bool queue = false;
    {
        std::lock_guard handOver(handOverLock_);
        queue = !changeRecorded_;
        changeRecorded_ = true;
    }
    // Only the call is queued, no data: the recorded flag is handed over
    // under the lock, where the thread checker (and any reader) can see it.
    if (queue)
        QMetaObject::invokeMethod(this, "HandOver", Qt::QueuedConnection);
}

void TVuFileNotification::HandOver()
{
    bool recorded = false;
    {
        std::lock_guard handOver(handOverLock_);
        recorded = changeRecorded_;
        changeRecorded_ = false;
    }
    // The watching_ test drops a hand-over that arrived after a stop, and an active timer means a
    // wait is already running.
    if (recorded && watching_ && !timer_.isActive())
        timer_.start();
}

void TVuFileNotification::ReportWaitFailure()
{
    ShowError(QStringLiteral("Exception while waiting for notification"));
}

void TVuFileNotification::Tick()
{
    timer_.stop();
    emit OnChanged();
}

void TVuFileNotification::ShowError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text);
    box.exec();
}
