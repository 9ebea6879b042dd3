/*
 * Keeps one reader function per reader class in a process-wide, mutex-guarded registry, seeded
 * with the Qt-based readers on first use, and routes each file to a reader by its extension
 * through the format table. ReadPictureFile checks for an unknown extension or a missing reader,
 * builds the request, runs the reader and then normalises its result. A reader result with nothing
 * in it becomes a damage error unless the read was cancelled. An oversized raster becomes a size
 * error, and any error clears every payload.
 */
#include "image/gui/PictureReaders.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <mutex>

#include "image/gui/QtPictureReaders.h"
#include "text/gui/VuFileNames.h"

namespace {

// The readers are indexed by the reader class cast to size_t; an empty slot means no reader for
// that class.
struct Registry {
    std::mutex mutex;
    std::array<TPictureReaderFn, kPictureReaderClassCount> readers;
};

// The registry starts with the readers built on Qt's image plugins; other
// subsystems add or replace readers per class.
Registry& TheRegistry()
{
    // The static is initialised once, even when threads race, and is never deleted, so it stays
    // valid during shutdown. The seeding lambda takes no lock because no other thread can reach
    // the registry before the initialiser returns.
    static Registry* registry = [] {
        auto* r = new Registry;
        RegisterQtPictureReaders([r](TPictureReaderClass c, TPictureReaderFn fn) {
            r->readers[static_cast<size_t>(c)] = std::move(fn);
        });
        return r;
    }();
    return *registry;
}

// Returns a copy of the function made under the lock, so the caller runs the reader without
// holding the mutex and a later registration cannot change it mid-read.
TPictureReaderFn ReaderFor(TPictureReaderClass readerClass)
{
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return r.readers[static_cast<size_t>(readerClass)];
}

}  // namespace

void RegisterPictureReader(TPictureReaderClass readerClass, TPictureReaderFn reader)
{
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.readers[static_cast<size_t>(readerClass)] = std::move(reader);
}

bool HasPictureReader(TPictureReaderClass readerClass)
{
    // An empty std::function converts to false.
    return static_cast<bool>(ReaderFor(readerClass));
}

QString PictureTooLargeMessage(QSize size)
{
    return QStringLiteral("The picture is too large to show (%1 x %2 pixels)").arg(size.width()).arg(size.height());
}

namespace {

// The extension of the name part of `path`, as the table keys it.
std::string PictureExtensionOf(const QString& path)
{
    // Only the name part is looked at, so a dot in a folder name is never taken as the extension.
    return PictureExtension(FileNameStdBytes(QFileInfo(path).fileName()));
}

}  // namespace

const TPictureFormat* PictureFormatOf(const QString& path)
{
    return FindPictureFormat(PictureExtensionOf(path));
}

QString PictureReaderMissing(const QString& path)
{
    const std::string extension = PictureExtensionOf(path);
    // An unknown extension is reported before a missing reader.
    const TPictureFormat* format = FindPictureFormat(extension);
    if (!format)
        return QString::fromStdString(UnknownExtensionMessage(extension));
    if (!ReaderFor(format->readerClass))
        return QStringLiteral("No reader is available for %1 (.%2)")
            .arg(QString::fromLatin1(format->formatName), QString::fromStdString(extension));
    return {};
}

TPictureProgress::TPictureProgress(Sink sink) : sink_(std::move(sink))
{
    clock_.start();
}

bool TPictureProgress::Due() const
{
    const qint64 now = clock_.elapsed();
    // Before the first step, last_ is -1 and the time since construction counts. Example: with
    // last_ at 140 ms and now at 210 ms, 70 < 100, so the step is not due.
    return last_ < 0 ? now >= kFirstStepMs : now - last_ >= kStepEveryMs;
}

void TPictureProgress::Rows(const QImage& image, int rowsReady, QSize fullSize)
{
    // A skipped step leaves last_ unchanged, so the next one is due as soon as the interval has
    // passed.
    if (!Due() || rowsReady <= 0)
        return;
    Send(TPictureProgressStep{image, rowsReady, fullSize});
}

void TPictureProgress::Whole(QImage image, QSize fullSize, int rowsReady)
{
    // A negative rowsReady means all rows, and a larger one is clamped. Example: rowsReady 800 on
    // a 600-row image gives 600.
    const int rows = rowsReady < 0 ? image.height() : std::min(rowsReady, image.height());
    Send(TPictureProgressStep{std::move(image), rows, fullSize});
}

void TPictureProgress::Send(TPictureProgressStep step)
{
    // The time is recorded even without a sink, so throttling behaves the same.
    last_ = clock_.elapsed();
    if (sink_)
        sink_(std::move(step));
}

TPictureReadResult ReadPictureFile(const QString& path, QSize sizeHint, const std::atomic<bool>* cancelled,
                                   TPictureProgress* progress)
{
    TPictureReadResult result;
    result.error = PictureReaderMissing(path);
    if (!result.error.isEmpty())
        return result;
    const TPictureFormat* format = PictureFormatOf(path);
    // The reader is looked up again, so a registration since the check that left the class empty
    // still fails here instead of calling an empty function.
    const TPictureReaderFn reader = format ? ReaderFor(format->readerClass) : TPictureReaderFn();
    if (!reader) {
        result.error = QStringLiteral("Cannot read the picture");
        return result;
    }
    TPictureReadRequest request;
    request.path = path;
    request.formatName = QString::fromLatin1(format->formatName);
    request.readerClass = format->readerClass;
    request.sizeHint = sizeHint;
    request.cancelled = cancelled;
    request.progress = progress;
    result = reader(request);
    // A cancelled read may come back empty and stays without an error.
    if (result.error.isEmpty() && result.image.isNull() && result.svg.isEmpty() && !request.Cancelled())
        result.error = QStringLiteral("Damaged %1 file").arg(request.formatName);
    // fullSize counts when set, so a reduced decode is judged by the whole picture. Example: a
    // 40000 x 30000 picture needs 4.8e9 bytes, which is above 2^30, so it is refused.
    if (result.error.isEmpty() && !result.image.isNull() &&
        PictureBytes(result.fullSize.isEmpty() ? result.image.size() : result.fullSize) > kMaxPictureBytes) {
        result.error = PictureTooLargeMessage(result.fullSize.isEmpty() ? result.image.size() : result.fullSize);
        result.image = QImage();
    }
    // Keeps the rule that an error carries no image, SVG or animation.
    if (!result.error.isEmpty()) {
        result.image = QImage();
        result.svg.clear();
        result.animation.clear();
    }
    return result;
}
