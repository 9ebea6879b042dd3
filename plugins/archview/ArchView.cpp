// archview: a Lister plugin listing what an archive holds (zip, tar and its
// compressed forms, 7z, rar, iso, cpio, deb ...) as a folder tree with
// sizes and dates, read through libarchive on a background thread.
#define PW_LISTER_PLUGIN
#include "peekwell/listerplugin.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMetaObject>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include "ArchiveList.h"

namespace {

// Decodes with the explicit length, so an embedded NUL byte does not cut the text short.
QString Text(const std::string& s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Sorts sizes by value and keeps folders before files in the name column.
class EntryItem final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // By name, a folder sorts before a file whatever the order of the names. Size and Modified
    // compare the numbers stored under Qt::UserRole, so 9 sorts before 10, where text would put 10
    // first. Other columns compare their text, ignoring case.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // An item not yet in a tree compares as if the tree were sorted by name.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const bool folder = data(0, Qt::UserRole + 1).toBool();
        const bool otherFolder = other.data(0, Qt::UserRole + 1).toBool();
        if (folder != otherFolder && column == 0)
            return folder;
        if (column == 1 || column == 2)
            return data(column, Qt::UserRole).toLongLong() < other.data(column, Qt::UserRole).toLongLong();
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

// Holds the tree and status line for one archive and owns the reader thread that fills them.
// Batches come back through queued calls and are dropped when they belong to an earlier load.
class ArchWindow final : public QWidget {
public:
    explicit ArchWindow(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("archview"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        tree_ = new QTreeWidget(this);
        tree_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Modified"),
                                QStringLiteral("Kind")});
        tree_->setUniformRowHeights(true);
        tree_->header()->setSectionResizeMode(QHeaderView::Interactive);
        tree_->header()->resizeSection(0, 260);
        tree_->header()->resizeSection(1, 110);
        tree_->header()->resizeSection(2, 150);
        status_ = new QLabel(this);
        status_->setContentsMargins(6, 2, 6, 2);
        layout->addWidget(tree_, 1);
        layout->addWidget(status_);
        setFocusProxy(tree_);
    }

    // Stops and joins the reader before the members it uses are destroyed.
    ~ArchWindow() override { Stop(); }

    // Lists the file named by the bytes `path` (as the viewer hands them
    // over, UTF-8 or not); false when libarchive does not recognise it.
    bool Load(const std::string& path, int showFlags)
    {
        // Probing comes before any reset, so a refused file leaves the current listing and reader
        // as they were.
        std::string error;
        if (!ProbeArchive(path, &error))
            return false;
        // The old reader is joined before the counters are cleared. Calls it has already queued
        // may still arrive, but they carry an older generation.
        Stop();
        tree_->setSortingEnabled(false);
        tree_->clear();
        folders_.clear();
        files_ = 0;
        folderCount_ = 0;
        total_ = 0;
        error_.clear();
        format_.clear();
        reading_ = true;
        ApplyFlags(showFlags);
        // Each load gets a new number. For example, a batch from load 3 that arrives after load 4
        // has started fails the check in Add and is ignored.
        const int generation = ++generation_;
        QPointer<ArchWindow> self(this);
        // The thread keeps its own copy of the path and touches no widget. It reaches the window
        // only through queued calls, which run on the GUI thread.
        reader_ = std::thread([this, path, generation] {
            auto batch = [this, generation](std::vector<ArchiveEntry> entries) {
                QMetaObject::invokeMethod(
                    this, [this, e = std::move(entries), generation]() mutable { Add(e, generation); },
                    Qt::QueuedConnection);
            };
            std::string format;
            const std::string failure = ReadArchive(path, stop_, batch, &format);
            // Finish is queued after every batch from the same thread, so it runs after each Add
            // of this load.
            QMetaObject::invokeMethod(
                this, [this, failure, format, generation] { Finish(failure, format, generation); },
                Qt::QueuedConnection);
        });
        // Shows zero counts with the reading marker while the thread runs.
        UpdateStatus();
        return true;
    }

    // Only the wrap bit is read. With wrapping, row heights can differ, so uniform heights are
    // turned off; without it, long names are elided in the middle.
    void ApplyFlags(int showFlags)
    {
        const bool wrap = showFlags & PW_LIST_SHOW_WRAP;
        tree_->setWordWrap(wrap);
        tree_->setTextElideMode(wrap ? Qt::ElideNone : Qt::ElideMiddle);
        tree_->setUniformRowHeights(!wrap);
    }

private:
    void Stop()
    {
        stop_ = true;
        if (reader_.joinable())
            reader_.join();
        // Clearing the flag after the join keeps the next reader from stopping at once.
        stop_ = false;
    }

    // Creates missing parents first: for "a/b/c" it asks for "a/b", which asks for "a", which
    // hangs under the invisible root. folders_ makes sure each path is created once.
    QTreeWidgetItem* Folder(const QString& path)
    {
        if (path.isEmpty())
            return tree_->invisibleRootItem();
        if (QTreeWidgetItem* item = folders_.value(path))
            return item;
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        QTreeWidgetItem* parent = Folder(slash < 0 ? QString() : path.left(slash));
        auto* item = new EntryItem(parent);
        item->setText(0, slash < 0 ? path : path.mid(slash + 1));
        item->setText(3, QStringLiteral("Folder"));
        item->setData(0, Qt::UserRole + 1, true);
        // A size key of -1 puts folders below every file of size 0 or more when sorted by size.
        item->setData(1, Qt::UserRole, qlonglong(-1));
        item->setData(2, Qt::UserRole, qlonglong(0));
        folders_.insert(path, item);
        ++folderCount_;
        return item;
    }

    void Add(const std::vector<ArchiveEntry>& entries, int generation)
    {
        if (generation != generation_)
            return;
        const QLocale locale;
        for (const ArchiveEntry& e : entries) {
            QString path = Text(e.path);
            // Stripping turns "./dir/" into "dir", so both spellings map to one key in folders_.
            // Entries that reduce to nothing or "." are skipped.
            while (path.startsWith(QLatin1String("./")))
                path.remove(0, 2);
            while (path.endsWith(QLatin1Char('/')))
                path.chop(1);
            if (path.isEmpty() || path == QLatin1String("."))
                continue;
            QTreeWidgetItem* item = nullptr;
            // When a file inside this folder came first, the folder item already exists and is
            // reused, so each folder appears once.
            if (e.kind == 'd') {
                item = Folder(path);
            } else {
                const int slash = path.lastIndexOf(QLatin1Char('/'));
                // Parent folders are made on demand, since an archive may list a file before its
                // folder, or list no folder entry at all.
                item = new EntryItem(Folder(slash < 0 ? QString() : path.left(slash)));
                item->setText(0, slash < 0 ? path : path.mid(slash + 1));
                item->setData(0, Qt::UserRole + 1, false);
                item->setText(3, e.kind == 'l' ? QStringLiteral("Link to ") + Text(e.linkTarget)
                                 : e.kind == 'f' ? QStringLiteral("File")
                                                 : QStringLiteral("Special"));
                ++files_;
            }
            // Folder sizes are not shown or counted. An unknown size (-1) leaves the cell empty
            // but still sorts by its -1 key below.
            if (e.size >= 0 && e.kind != 'd') {
                item->setText(1, locale.toString(qlonglong(e.size)));
                item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
                total_ += e.size;
            }
            item->setData(1, Qt::UserRole, qlonglong(e.size));
            // An mtime of 0 stands for unknown and leaves the cell empty.
            if (e.mtime != 0)
                item->setText(2, QDateTime::fromSecsSinceEpoch(e.mtime).toString(QStringLiteral("yyyy-MM-dd HH:mm")));
            item->setData(2, Qt::UserRole, qlonglong(e.mtime));
        }
        UpdateStatus();
    }

    void Finish(const std::string& failure, const std::string& format, int generation)
    {
        if (generation != generation_)
            return;
        // Queuing this call is the thread's last step, so the join waits only for its lambda to
        // return.
        if (reader_.joinable())
            reader_.join();
        reading_ = false;
        error_ = Text(failure);
        format_ = Text(format);
        // Sorting stays off while batches arrive and is turned on once here, so items are not
        // reordered with every batch.
        tree_->setSortingEnabled(true);
        tree_->sortByColumn(0, Qt::AscendingOrder);
        // A single top folder is opened to show what it holds.
        if (tree_->topLevelItemCount() == 1)
            tree_->topLevelItem(0)->setExpanded(true);
        UpdateStatus();
    }

    // Counts come from the fields that Add updates, so the line grows as batches arrive.
    void UpdateStatus()
    {
        const QLocale locale;
        QString text = QStringLiteral("%1 files, %2 folders, %3").arg(files_).arg(folderCount_).arg(locale.formattedDataSize(total_));
        if (!format_.isEmpty())
            text += QStringLiteral(" - ") + format_;
        if (reading_)
            text += QStringLiteral(" - reading...");
        if (!error_.isEmpty())
            text += QStringLiteral(" - damaged: ") + error_;
        status_->setText(text);
    }

    QTreeWidget* tree_ = nullptr;
    QLabel* status_ = nullptr;
    QHash<QString, QTreeWidgetItem*> folders_;
    int files_ = 0;
    int folderCount_ = 0;
    qint64 total_ = 0;
    bool reading_ = false;
    QString error_;
    QString format_;
    int generation_ = 0;
    // Set by Stop on the GUI thread and read by the worker inside ReadArchive, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

}  // namespace

extern "C" {

void ListGetDetectString(char* detect, int maxlen)
{
    // Copies at most maxlen-1 bytes into the caller's zero-filled buffer, so the string stays NUL
    // terminated even when it is cut short.
    std::strncpy(detect,
                 "EXT=\"ZIP\" | EXT=\"JAR\" | EXT=\"TAR\" | EXT=\"TGZ\" | EXT=\"GZ\" | EXT=\"TBZ\" | EXT=\"BZ2\" | "
                 "EXT=\"TXZ\" | EXT=\"XZ\" | EXT=\"ZST\" | EXT=\"7Z\" | EXT=\"RAR\" | EXT=\"ISO\" | EXT=\"CPIO\" | "
                 "EXT=\"DEB\" | EXT=\"AR\" | EXT=\"CAB\" | EXT=\"LHA\" | EXT=\"LZH\" | EXT=\"XAR\"",
                 size_t(maxlen) - 1);
}

void* ListLoad(void* parent, const char* fileName, int showFlags)
{
    // The unique_ptr owns the window until Load succeeds, so a refused file deletes it and NULL is
    // returned.
    auto window = std::make_unique<ArchWindow>(static_cast<QWidget*>(parent));
    if (!window->Load(fileName, showFlags))
        return nullptr;
    return window.release();
}

int ListLoadNext(void* /*parent*/, void* window, const char* fileName, int showFlags)
{
    // The same window is reused. On a refusal its previous listing stays in place until Peekwell
    // closes it.
    return static_cast<ArchWindow*>(window)->Load(fileName, showFlags) ? PW_LIST_OK : 1;
}

void ListCloseWindow(void* window)
{
    // Deleting runs the destructor, which stops and joins any reader still running.
    delete static_cast<ArchWindow*>(window);
}

int ListSendCommand(void* window, int command, int parameter)
{
    // Only the wrap flag of the new word changes anything; the result is ignored by the caller.
    if (command == PW_LIST_CMD_NEWPARAMS)
        static_cast<ArchWindow*>(window)->ApplyFlags(parameter);
    return 0;
}

}  // extern "C"
