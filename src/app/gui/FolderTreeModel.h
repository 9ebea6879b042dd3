// The folder tree of the main window: "/" and the folders below it, read
// through the names' bytes (text/gui/VuFileNames.h), so a folder whose name
// is not UTF-8 is shown and can be opened; Qt's own file model leaves such
// names out.
//
// A folder's subfolders are read when it is first expanded, on a worker
// thread (directoryLoaded follows), and again whenever it is expanded anew
// or changes on disk (Refresh), keeping the rows that stayed. index(path)
// reads the folders on the way synchronously, so the folder of an opened
// file can be selected at once.
#pragma once

#include <QAbstractItemModel>
#include <QFileSystemWatcher>
#include <QIcon>
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

class TFolderTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    // The full name of a row (the role number Qt's file model uses).
    static constexpr int FilePathRole = Qt::UserRole + 1;

    explicit TFolderTreeModel(QObject* parent = nullptr);
    ~TFolderTreeModel() override;

    // The row of the folder `path` (absolute, byte-keeping form), reading
    // every folder on the way that was not read yet; invalid when a part of
    // the path is no folder.
    QModelIndex index(const QString& path);
    using QAbstractItemModel::index;
    // The full name of a row; empty for the invalid index.
    QString filePath(const QModelIndex& index) const;
    // Reads the subfolders of `index` again: gone ones are removed, new
    // ones put in their place in the order.
    void Refresh(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    // The subfolders of `path` have been read and are in the model.
    void directoryLoaded(const QString& path);

private:
    struct Node;
    Node* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(Node* node) const;
    QString PathOf(const Node* node) const;
    // Puts `names` (unsorted) in as the node's children, keeping those
    // that stayed.
    void SetChildren(Node* node, QStringList names);
    void ReadNow(Node* node);
    // Watches a folder that has been read, so its changes are shown.
    void Watch(const QString& path);

    std::unique_ptr<Node> root_;  // invisible; its one child is "/"
    QIcon folderIcon_;
    int generation_ = 0;  // async reads older than a synchronous one are dropped
    QFileSystemWatcher watcher_;
    QSet<QString> watched_;
};
