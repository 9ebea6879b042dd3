/*
 * Keeps the file rows of one folder in entries_, which a read on a worker thread fills.
 * setRootPath clears the rows, moves the watcher to the new folder and calls Read. Read tags each
 * worker run with a generation number, and Apply runs on the model's thread, dropping any result
 * whose generation or folder is stale. When there are no rows yet, a result replaces them in one
 * reset. A later result, started when the watcher fires and its 100 ms single-shot timer runs out,
 * is merged row by row and then re-sorted. sort reorders entries_ with the same SortByColumn and
 * moves persistent indexes by file name.
 */
#include "app/gui/FolderListModel.h"

#include <QCollator>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "i18n/core/MessageStrings.h"
#include "app/gui/FileIcons.h"
#include "text/gui/VuFileNames.h"

namespace {

using Entry = TFolderListModel::Entry;

// The order of a column; rows equal in it follow their names. Runs on the
// reader's thread too, so it holds no state of the model.
void SortByColumn(std::vector<Entry>& entries, int column, Qt::SortOrder order)
{
    // QLocale() is the default locale, so names sort by the user's language; numeric mode puts
    // "file2" before "file10".
    QCollator collator{QLocale()};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QString> types;
    // Type names are worked out once per entry, not in every comparison; `types` is indexed like
    // `entries`.
    if (column == TFolderListModel::TypeColumn)
        for (const Entry& e : entries)
            types.push_back(FileTypeOfName(e.name));
    // compare(), not sort keys: in the C locale Qt's keys ignore the
    // letter case the collator is told to ignore.
    auto byName = [&](size_t a, size_t b) { return collator.compare(entries[a].name, entries[b].name) < 0; };
    // rank holds each entry's place in name order and breaks every tie below. For names b, a, c,
    // byNames becomes [1, 0, 2] and rank becomes [1, 0, 2].
    std::vector<size_t> rank(entries.size());
    {
        std::vector<size_t> byNames(entries.size());
        for (size_t i = 0; i < byNames.size(); ++i)
            byNames[i] = i;
        // A stable sort keeps names that collate equal, such as ones that differ only in case, in
        // read order. Every rank is therefore distinct and the order is total.
        std::stable_sort(byNames.begin(), byNames.end(), byName);
        for (size_t r = 0; r < byNames.size(); ++r)
            rank[byNames[r]] = r;
    }
    std::vector<size_t> positions(entries.size());
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] = i;
    // The column's key is compared first and rank decides ties; the name column has no key of its
    // own, so rank alone orders it.
    auto less = [&](size_t a, size_t b) {
        switch (column) {
        case TFolderListModel::SizeColumn:
            if (entries[a].size != entries[b].size)
                return entries[a].size < entries[b].size;
            break;
        case TFolderListModel::TypeColumn:
            if (const int c = types[a].compare(types[b], Qt::CaseInsensitive); c != 0)
                return c < 0;
            break;
        case TFolderListModel::DateColumn:
            if (entries[a].modified != entries[b].modified)
                return entries[a].modified < entries[b].modified;
            break;
        default: break;
        }
        return rank[a] < rank[b];
    };
    // Descending order swaps the arguments of the whole comparison, so rows that tie on the key
    // also follow names backwards.
    if (order == Qt::AscendingOrder)
        std::sort(positions.begin(), positions.end(), less);
    else
        std::sort(positions.begin(), positions.end(), [&](size_t a, size_t b) { return less(b, a); });
    // Entries are moved, not copied, into their new order; the moved-from originals are then
    // replaced wholesale.
    std::vector<Entry> sorted;
    sorted.reserve(entries.size());
    for (size_t i : positions)
        sorted.push_back(std::move(entries[i]));
    entries = std::move(sorted);
}

// Every file of `folder` (folders left out), sorted.
std::vector<Entry> ReadFiles(const QString& folder, int column, Qt::SortOrder order)
{
    // This runs on the worker thread and sorts there, so the model's thread receives a list that
    // is already in order.
    std::vector<Entry> files;
    for (TFolderEntry& e : ReadFolderEntries(folder))
        if (!e.isDir)
            files.push_back({std::move(e.name), e.size, e.modified});
    SortByColumn(files, column, order);
    return files;
}

}  // namespace

TFolderListModel::TFolderListModel(const FileIcons& icons, QObject* parent) : QAbstractTableModel(parent), icons_(icons)
{
    // start() restarts a running single-shot timer, so each change in a burst pushes the read
    // back, and one read follows 100 ms after the last change.
    rereadTimer_.setSingleShot(true);
    rereadTimer_.setInterval(100);
    connect(&rereadTimer_, &QTimer::timeout, this, &TFolderListModel::Read);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { rereadTimer_.start(); });
}

TFolderListModel::~TFolderListModel() = default;

QModelIndex TFolderListModel::setRootPath(const QString& path)
{
    const QString folder = QDir::cleanPath(path);
    // The same folder again skips the reset and keeps the watcher, so Read's result is merged into
    // the existing rows.
    if (folder != folder_) {
        if (!watcher_.directories().isEmpty())
            watcher_.removePaths(watcher_.directories());
        // Emptying the rows sends the next result down Apply's single-reset path, which emits
        // directoryLoaded.
        beginResetModel();
        folder_ = folder;
        entries_.clear();
        endResetModel();
        // The watcher knows names as UTF-8 only; a folder whose name is
        // not is listed but not watched.
        if (!FileNameHasForeignBytes(folder_))
            watcher_.addPath(folder_);
    }
    Read();
    return {};
}

void TFolderListModel::Read()
{
    // Every read gets a fresh number; only the one asked for last is applied.
    const int generation = ++generation_;
    const QString folder = folder_;
    // The folder and sort settings are copied for the worker, which touches no member. then(this,
    // …) runs the continuation on the model's thread, and it is cancelled if the model is
    // destroyed first.
    QtConcurrent::run(ReadFiles, folder, sortColumn_, sortOrder_)
        .then(this, [this, folder, generation](std::vector<Entry> entries) {
            Apply(folder, generation, std::move(entries));
        });
}

void TFolderListModel::Apply(const QString& folder, int generation, std::vector<Entry> entries)
{
    if (generation != generation_ || folder != folder_)
        return;  // a newer read is on its way
    // The same path is taken when the earlier listing had no files.
    if (entries_.empty()) {
        beginResetModel();
        entries_ = std::move(entries);
        endResetModel();
        emit directoryLoaded(folder);
        return;
    }
    // Read again: rows that went are removed, rows that stayed are brought
    // up to date, new ones are added, then all are put in order, so the
    // views keep their current row and selection.
    QHash<QString, size_t> fresh;
    // Maps each name of the new read to its index, for the removal, update and addition passes
    // below.
    for (size_t i = 0; i < entries.size(); ++i)
        fresh.insert(entries[i].name, i);
    // Gone rows are removed in runs from the end. With rows a, b, c, d where b and c are gone, row
    // 2 walks back to 1, rows 1 to 2 go in one call, and the loop goes on from row 0.
    for (int row = int(entries_.size()) - 1; row >= 0; --row) {
        if (fresh.contains(entries_[size_t(row)].name))
            continue;
        int first = row;
        while (first > 0 && !fresh.contains(entries_[size_t(first - 1)].name))
            --first;
        beginRemoveRows({}, first, row);
        entries_.erase(entries_.begin() + first, entries_.begin() + row + 1);
        endRemoveRows();
        row = first;
    }
    for (size_t row = 0; row < entries_.size(); ++row) {
        // After the removals every kept name is in `fresh`, so the lookup always finds its entry.
        const auto at = fresh.constFind(entries_[row].name);
        Entry& now = entries[*at];
        if (now.size != entries_[row].size || now.modified != entries_[row].modified) {
            entries_[row] = now;
            emit dataChanged(index(int(row), 0), index(int(row), ColumnCount - 1));
        }
        // Clearing the name marks the new entry as taken; file names are never empty, so whatever
        // keeps a name below is new.
        now.name.clear();  // listed already
    }
    std::vector<Entry> added;
    for (Entry& e : entries)
        if (!e.name.isEmpty())
            added.push_back(std::move(e));
    if (!added.empty()) {
        // New rows are appended at the end, then sort() puts them in place with a layout change
        // that keeps the views' indexes.
        beginInsertRows({}, int(entries_.size()), int(entries_.size() + added.size()) - 1);
        for (Entry& e : added)
            entries_.push_back(std::move(e));
        endInsertRows();
        sort(sortColumn_, sortOrder_);
    }
    // No directoryLoaded here: the views keep their rows through the
    // changes, and the list is not scrolled back to the file shown while
    // the user looks elsewhere in it.
}

void TFolderListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    sortColumn_ = column;
    sortOrder_ = order;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are recorded by name before the reorder and moved to each name's new row,
    // keeping their column. This relies on each name occurring only once in a folder.
    const QModelIndexList persistent = persistentIndexList();
    QStringList names;
    for (const QModelIndex& p : persistent)
        names << entries_[size_t(p.row())].name;
    SortByColumn(entries_, column, order);
    QHash<QString, int> rowOf;
    for (size_t i = 0; i < entries_.size(); ++i)
        rowOf.insert(entries_[i].name, int(i));
    for (qsizetype i = 0; i < persistent.size(); ++i)
        changePersistentIndex(persistent[i], index(rowOf.value(names[i]), persistent[i].column()));
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString TFolderListModel::filePath(const QModelIndex& index) const
{
    if (!index.isValid() || size_t(index.row()) >= entries_.size())
        return {};
    const QString& name = entries_[size_t(index.row())].name;
    // cleanPath leaves a trailing slash only on "/", so "/" plus "a" gives "/a", and "/home" gives
    // "/home/a".
    return folder_.endsWith(QLatin1Char('/')) ? folder_ + name : folder_ + QLatin1Char('/') + name;
}

QModelIndex TFolderListModel::index(const QString& path) const
{
    // The path is split at its last slash; "/a" leaves an empty folder part, which stands for "/".
    // The folder must match folder_ exactly, so `path` needs the same clean form.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    QString folder = path.left(slash);
    if (folder.isEmpty())
        folder = QStringLiteral("/");
    if (folder != folder_)
        return {};
    const QString name = path.mid(slash + 1);
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name)
            return createIndex(int(i), 0);
    return {};
}

QIcon TFolderListModel::fileIcon(const QModelIndex& index) const
{
    if (!index.isValid() || size_t(index.row()) >= entries_.size())
        return {};
    return icons_.FileIcon(entries_[size_t(index.row())].name);
}

int TFolderListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(entries_.size());
}

int TFolderListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TFolderListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= entries_.size())
        return {};
    const Entry& e = entries_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case NameColumn: return DisplayFileName(e.name);
        // The size is shown in the system locale's units, so a 2048-byte file might read "2.00
        // KiB".
        case SizeColumn: return QLocale::system().formattedDataSize(e.size);
        case TypeColumn: return icons_.FileType(e.name);
        case DateColumn: return QLocale::system().toString(e.modified, QLocale::ShortFormat);
        default: return {};
        }
    case Qt::DecorationRole:
        return index.column() == NameColumn ? QVariant(icons_.FileIcon(e.name)) : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == SizeColumn ? QVariant(Qt::AlignTrailing | Qt::AlignVCenter) : QVariant();
    case FilePathRole: return filePath(index);
    default: return {};
    }
}

QVariant TFolderListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles keep the base class's behaviour.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // From the language file's message strings, read at each paint, so a
    // change of language shows at the next one (RetranslateHeaders).
    switch (section) {
    case NameColumn: return QString::fromStdU16String(LoadResString(rsListColumnName));
    case SizeColumn: return QString::fromStdU16String(LoadResString(rsListColumnSize));
    case TypeColumn: return QString::fromStdU16String(LoadResString(rsListColumnType));
    case DateColumn: return QString::fromStdU16String(LoadResString(rsListColumnDate));
    default: return {};
    }
}

void TFolderListModel::RetranslateHeaders()
{
    // The signal makes the views request headerData again, which reloads the message strings.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}
