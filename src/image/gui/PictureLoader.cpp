#include "image/gui/PictureLoader.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <mutex>
#include <optional>

#include "image/core/JpegDecoder.h"
#include "text/gui/VuFileNames.h"

// The newest progress step of a decode, left by the worker for the
// user-interface thread; an older step not taken yet is replaced.
struct TProgressSlot {
    std::mutex mutex;
    std::optional<TPictureProgressStep> step;
    int count = 0;
};

struct TPictureLoader::Job {
    QString fileName;
    qint64 fileSize = -1;
    QDateTime modified;
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<QFutureWatcher<TPictureReadResult>> watcher;
    std::shared_ptr<TProgressSlot> progress = std::make_shared<TProgressSlot>();
    // Results in arrival order, and how many of them the owner has seen.
    std::vector<TPictureReadResult> results;
    size_t delivered = 0;
    bool finished = false;

    ~Job()
    {
        cancelled->store(true);
        if (watcher)
            watcher->disconnect();
    }
};

namespace {

// A picture decoded at full size and at least twice the fitted box gets a
// reduced copy at the largest of 1/2, 1/4, 1/8 that still covers the box,
// averaged so that it keeps the picture's detail (the same scales a JPEG is
// decoded at). Runs on the worker.
void AddPreview(TPictureReadResult& result, QSize hint)
{
    const QImage& image = result.image;
    if (!result.error.isEmpty() || image.isNull() || !result.fullSize.isEmpty() || !result.animation.isEmpty() ||
        !hint.isValid() || hint.isEmpty())
        return;
    const int d = TJpegDecoder::CoveringScale(image.width(), image.height(), hint.width(), hint.height());
    if (d == 1)
        return;
    result.preview = image.scaled(TJpegDecoder::ScaledExtent(image.width(), d),
                                  TJpegDecoder::ScaledExtent(image.height(), d), Qt::IgnoreAspectRatio,
                                  Qt::SmoothTransformation);
}

// The worker: the first read (reduced when the reader can), then the full
// picture when the first was reduced.
void ReadJob(QPromise<TPictureReadResult>& promise, const QString& fileName, QSize hint,
             const std::shared_ptr<std::atomic<bool>>& cancelled, const std::shared_ptr<TProgressSlot>& slot)
{
    // A step is left in the slot and announced through the future's
    // progress value, which reaches the loader's thread in order with the
    // results (and not at all once the watcher is gone).
    TPictureProgress progress([&promise, &slot](TPictureProgressStep step) {
        int count = 0;
        {
            std::lock_guard lock(slot->mutex);
            slot->step = std::move(step);
            count = ++slot->count;
        }
        promise.setProgressValue(count);
    });
    // Only the first read is shown as it goes: the full picture behind a
    // reduced one decodes out of sight.
    TPictureReadResult first = ReadPictureFile(fileName, hint, cancelled.get(), &progress);
    const bool reduced = first.error.isEmpty() && !first.fullSize.isEmpty();
    if (cancelled->load())
        return;
    AddPreview(first, hint);
    if (cancelled->load())
        return;
    promise.addResult(std::move(first));
    if (!reduced)
        return;
    TPictureReadResult full = ReadPictureFile(fileName, QSize(), cancelled.get());
    if (!cancelled->load())
        promise.addResult(std::move(full));
}

bool SameFileState(const TFileNameInfo& info, qint64 size, const QDateTime& modified)
{
    return info.exists && info.size == size && info.modified == modified;
}

}  // namespace

TPictureLoader::TPictureLoader(QObject* parent) : QObject(parent) {}

TPictureLoader::~TPictureLoader() = default;

std::unique_ptr<TPictureLoader::Job> TPictureLoader::Start(const QString& fileName, QSize hint)
{
    auto job = std::make_unique<Job>();
    job->fileName = fileName;
    const TFileNameInfo info = StatFileName(fileName);
    job->fileSize = info.size;
    job->modified = info.modified;
    job->watcher = std::make_unique<QFutureWatcher<TPictureReadResult>>();
    Job* raw = job.get();
    connect(job->watcher.get(), &QFutureWatcherBase::resultReadyAt, this, [this, raw](int index) { Arrived(raw, index); });
    connect(job->watcher.get(), &QFutureWatcherBase::finished, this, [this, raw] {
        raw->finished = true;
        if (raw == current_.get() && raw->delivered == raw->results.size() && OnResult) {
            // A load that was dropped by its reader delivers nothing more;
            // the last result already went out, or none came at all.
            if (raw->results.empty()) {
                TPictureReadResult none;
                none.error = QStringLiteral("Cannot read the picture");
                raw->results.push_back(none);
                Deliver(raw, 0);
            }
        }
    });
    connect(job->watcher.get(), &QFutureWatcherBase::progressValueChanged, this, [this, raw](int) { ProgressArrived(raw); });
    job->watcher->setFuture(QtConcurrent::run(ReadJob, fileName, hint, job->cancelled, job->progress));
    return job;
}

void TPictureLoader::Arrived(Job* job, int index)
{
    while (job->results.size() <= static_cast<size_t>(index))
        job->results.push_back(job->watcher->resultAt(static_cast<int>(job->results.size())));
    if (job == current_.get())
        while (job->delivered < job->results.size())
            Deliver(job, job->delivered);
}

void TPictureLoader::ProgressArrived(Job* job)
{
    std::optional<TPictureProgressStep> step;
    {
        std::lock_guard lock(job->progress->mutex);
        step.swap(job->progress->step);
    }
    // A read-ahead shows nothing until it is loaded, and nothing partial
    // comes after the picture itself.
    if (step && job == current_.get() && job->delivered == 0 && job->results.empty() && OnProgress)
        OnProgress(*step);
}

void TPictureLoader::Deliver(Job* job, size_t index)
{
    job->delivered = index + 1;
    const TPictureReadResult& r = job->results[index];
    // The first result is final unless it was reduced; the second always is.
    const bool final = index > 0 || !r.error.isEmpty() || r.fullSize.isEmpty();
    if (OnResult)
        OnResult(r, final);
}

void TPictureLoader::Load(const QString& fileName, QSize hint)
{
    current_.reset();
    if (ahead_ && ahead_->fileName == fileName && SameFileState(StatFileName(fileName), ahead_->fileSize, ahead_->modified)) {
        current_ = std::move(ahead_);
        Job* job = current_.get();
        while (job == current_.get() && job->delivered < job->results.size())
            Deliver(job, job->delivered);
        return;
    }
    // The user went elsewhere: what was read ahead is not wanted.
    ahead_.reset();
    current_ = Start(fileName, hint);
}

void TPictureLoader::Preload(const QString& fileName, QSize hint)
{
    if ((current_ && current_->fileName == fileName) || (ahead_ && ahead_->fileName == fileName))
        return;
    ahead_ = Start(fileName, hint);
}

void TPictureLoader::Cancel()
{
    current_.reset();
}

void TPictureLoader::CancelPreload()
{
    ahead_.reset();
}

bool TPictureLoader::Busy() const
{
    if (!current_)
        return false;
    if (current_->delivered == 0)
        return !current_->finished;
    const TPictureReadResult& last = current_->results[current_->delivered - 1];
    const bool final = current_->delivered > 1 || !last.error.isEmpty() || last.fullSize.isEmpty();
    return !final && !current_->finished;
}

QString TPictureLoader::PreloadedFile() const
{
    return ahead_ ? ahead_->fileName : QString();
}

bool TPictureLoader::WaitForFinal(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (Busy() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (Busy())
            QThread::msleep(1);
    }
    return !Busy();
}
