/*
 * Keeps the folder tree as Node objects, each owned by its parent through unique_ptr, below an
 * invisible root whose one child is "/". A model index carries its Node pointer, and a node's row
 * is found by searching its parent's children. Expanding a folder calls fetchMore, which reads the
 * subfolder names on a worker thread; back on the model's thread, the answer finds its node again
 * by path, and SetChildren merges the names in. index(path) instead reads unread folders at once
 * through ReadNow. An async answer is applied only while its node still waits for that same read,
 * and watched folders are read again through Refresh when they change.
 */
#include "app/gui/FolderTreeModel.h"

#include <QCollator>
#include <QPointer>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "app/gui/FileIcons.h"
#include "text/gui/VuFileNames.h"

struct TFolderTreeModel::Node {
    QString name;  // own name, byte-keeping form ("/" for the top)
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    bool fetched = false;   // children read at least once
    bool fetching = false;  // a read is on its way
    int generation = 0;     // of the read on its way
};

namespace {

// Names in the order the user's language sorts them, numbers by value,
// letter case aside.
void SortNames(QStringList& names)
{
    QCollator collator{QLocale()};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(),
              [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

}  // namespace

// The root counts as read, so it is never fetched; "/" starts unread, so its first expansion reads
// it.
TFolderTreeModel::TFolderTreeModel(QObject* parent) : QAbstractItemModel(parent), root_(std::make_unique<Node>())
{
    auto top = std::make_unique<Node>();
    top->name = QStringLiteral("/");
    top->parent = root_.get();
    root_->children.push_back(std::move(top));
    root_->fetched = true;
    UseFallbackIconTheme();
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& path) {
        // Looking the path up may read unread folders on the way; an invalid result means the
        // folder is no longer in the tree.
        const QModelIndex at = index(path);
        if (at.isValid())
            Refresh(at);
        else
            watched_.remove(path);  // gone: the watcher dropped it too
    });
    folderIcon_ = FileIcons::FolderIcon();
}

TFolderTreeModel::~TFolderTreeModel() = default;

TFolderTreeModel::Node* TFolderTreeModel::NodeOf(const QModelIndex& index) const
{
    // The invalid index stands for the invisible root, so top-level calls reach "/" through
    // root_->children.
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : root_.get();
}

QModelIndex TFolderTreeModel::IndexOf(Node* node) const
{
    if (!node || node == root_.get())
        return {};
    const auto& siblings = node->parent->children;
    const auto at = std::find_if(siblings.begin(), siblings.end(), [node](const auto& c) { return c.get() == node; });
    return createIndex(int(at - siblings.begin()), 0, node);
}

QString TFolderTreeModel::PathOf(const Node* node) const
{
    // The path is built walking upwards. From "me" under "home" under "/": "me", then "home/me",
    // then "/home/me"; the "/" node alone gives "/".
    QString path;
    for (; node && node != root_.get(); node = node->parent) {
        if (node->name == QLatin1String("/"))
            return QLatin1Char('/') + path;
        path = path.isEmpty() ? node->name : node->name + QLatin1Char('/') + path;
    }
    return path;
}

QString TFolderTreeModel::filePath(const QModelIndex& index) const
{
    return index.isValid() ? PathOf(NodeOf(index)) : QString();
}

QModelIndex TFolderTreeModel::index(const QString& path)
{
    // Splitting with SkipEmptyParts makes "//a/" the same as "/a", and "/" alone returns the top
    // node.
    if (!path.startsWith(QLatin1Char('/')))
        return {};
    Node* node = root_->children.front().get();
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // An unread folder on the way is read at once, on this thread, before its children are
        // searched.
        if (!node->fetched)
            ReadNow(node);
        const auto at = std::find_if(node->children.begin(), node->children.end(),
                                     [&part](const auto& c) { return c->name == part; });
        if (at == node->children.end())
            return {};
        node = at->get();
    }
    return IndexOf(node);
}

void TFolderTreeModel::ReadNow(Node* node)
{
    // Clearing `fetching` makes a pending async answer for this node fail its check and be
    // dropped; bumping the counter means no earlier number can be reused.
    node->fetching = false;
    ++generation_;  // a read on its way finds it done
    const QString path = PathOf(node);
    SetChildren(node, ReadSubfolderNames(path));
    Watch(path);
}

void TFolderTreeModel::Watch(const QString& path)
{
    // The watcher knows names as UTF-8 only: a folder whose name is not is
    // read again when it is expanded, but not watched.
    if (watched_.contains(path) || FileNameHasForeignBytes(path))
        return;
    // The path is recorded only when addPath succeeds, so a failed add is tried again on the next
    // Watch.
    if (watcher_.addPath(path))
        watched_.insert(path);
}

void TFolderTreeModel::Refresh(const QModelIndex& index)
{
    Node* node = NodeOf(index);
    // The root is never read again, and a node whose read is on its way is left to that read.
    if (node == root_.get() || node->fetching)
        return;
    // The old children stay on show until the answer arrives and SetChildren merges it.
    node->fetched = false;
    fetchMore(index);
}

void TFolderTreeModel::SetChildren(Node* node, QStringList names)
{
    const bool first = !node->fetched;
    node->fetched = true;
    SortNames(names);
    const QModelIndex parent = IndexOf(node);
    const QSet<QString> fresh(names.begin(), names.end());
    // Gone: removed in runs from the end.
    auto& kids = node->children;
    // Gone rows go in runs from the end, as each run is one remove call; after that the kept rows
    // are still in sorted order.
    for (int row = int(kids.size()) - 1; row >= 0; --row) {
        if (fresh.contains(kids[size_t(row)]->name))
            continue;
        int firstRow = row;
        while (firstRow > 0 && !fresh.contains(kids[size_t(firstRow - 1)]->name))
            --firstRow;
        beginRemoveRows(parent, firstRow, row);
        kids.erase(kids.begin() + firstRow, kids.begin() + row + 1);
        endRemoveRows();
        row = firstRow;
    }
    // New: put in where the order puts them (the kept rows are in order).
    QSet<QString> kept;
    for (const auto& k : kids)
        kept.insert(k->name);
    // New names are inserted in front of the next kept one. With kept [a, c] and names [a, b, c,
    // d]: a moves to row 1, b goes in at 1, c moves to 3, and d goes in at 3.
    int row = 0;
    for (const QString& name : names) {
        if (kept.contains(name)) {
            ++row;
            continue;
        }
        auto child = std::make_unique<Node>();
        child->name = name;
        child->parent = node;
        beginInsertRows(parent, row, row);
        kids.insert(kids.begin() + row, std::move(child));
        endInsertRows();
        ++row;
    }
    // A first read with no subfolders turns hasChildren false; dataChanged makes the view redraw
    // the row without its expander.
    if (first && kids.empty() && parent.isValid())
        emit dataChanged(parent, parent);  // the expander goes
}

QModelIndex TFolderTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = NodeOf(parent);
    // The tree has one column; any other column or row gives the invalid index.
    if (column != 0 || row < 0 || size_t(row) >= node->children.size())
        return {};
    return createIndex(row, 0, node->children[size_t(row)].get());
}

QModelIndex TFolderTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    return IndexOf(NodeOf(child)->parent);
}

int TFolderTreeModel::rowCount(const QModelIndex& parent) const
{
    return int(NodeOf(parent)->children.size());
}

int TFolderTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool TFolderTreeModel::hasChildren(const QModelIndex& parent) const
{
    const Node* node = NodeOf(parent);
    // Until a folder is read it may hold folders, as far as the tree knows.
    return !node->fetched || !node->children.empty();
}

bool TFolderTreeModel::canFetchMore(const QModelIndex& parent) const
{
    const Node* node = NodeOf(parent);
    // A folder is fetched when it has not been read and no read is on its way; Refresh clears
    // `fetched` to ask again.
    return !node->fetched && !node->fetching;
}

void TFolderTreeModel::fetchMore(const QModelIndex& parent)
{
    Node* node = NodeOf(parent);
    if (node->fetched || node->fetching)
        return;
    node->fetching = true;
    // The node keeps the number of its own read, which the answer carries back to match.
    node->generation = ++generation_;
    const QString path = PathOf(node);
    // The node may be removed before the answer: it is found again by path.
    QtConcurrent::run(ReadSubfolderNames, path).then(this, [this, path, generation = node->generation](QStringList names) {
        // The node may have been removed meanwhile; finding it again by path also reads any unread
        // folders on the way.
        const QModelIndex at = index(path.isEmpty() ? QStringLiteral("/") : path);
        Node* target = at.isValid() ? NodeOf(at) : nullptr;
        // The answer is dropped when the folder is gone, when ReadNow has read it already, or when
        // a newer read has started.
        if (!target || !target->fetching || target->generation != generation)
            return;
        target->fetching = false;
        SetChildren(target, std::move(names));
        Watch(path);
        emit directoryLoaded(path);
    });
}

QVariant TFolderTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node* node = NodeOf(index);
    switch (role) {
    case Qt::DisplayRole: return DisplayFileName(node->name);
    // Every folder shows the same icon, fetched once in the constructor.
    case Qt::DecorationRole: return folderIcon_;
    case FilePathRole: return PathOf(node);
    default: return {};
    }
}
