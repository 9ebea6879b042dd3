// The files of one folder for the main window's file list: name, size,
// type and date, sortable by each. Read through the names' bytes
// (text/gui/VuFileNames.h), so a name that is not UTF-8 is listed and
// opened like any other; Qt's own file model leaves such files out.
//
// The folder is read on a worker thread; the rows come in at once when it
// is done (directoryLoaded). A change of the folder on disk reads it again
// and updates the rows in place, so the selection and the scroll position
// stay where they are.
#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QIcon>
#include <QFileSystemWatcher>
#include <QString>
#include <QTimer>
#include <vector>

class FileIcons;

class TFolderListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { NameColumn, SizeColumn, TypeColumn, DateColumn, ColumnCount };
    // The full name of an item (the role number Qt's file model uses).
    static constexpr int FilePathRole = Qt::UserRole + 1;

    // `icons` gives the icons and type names and must outlive the model.
    explicit TFolderListModel(const FileIcons& icons, QObject* parent = nullptr);
    ~TFolderListModel() override;

    // Lists the files of the folder `path` (absolute; a trailing "/" does
    // not matter), all but folders; the rows come once the worker has read
    // it. The same folder again is read again. Returns the root index (the
    // invalid index: the list is flat).
    QModelIndex setRootPath(const QString& path);
    QString rootPath() const { return folder_; }

    // The full name of a row; empty for an invalid index.
    QString filePath(const QModelIndex& index) const;
    // The row of the file `path` (column 0); invalid when not listed.
    QModelIndex index(const QString& path) const;
    using QAbstractTableModel::index;
    // The type icon of a row, from its name.
    QIcon fileIcon(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Has the views show the column captions again (the language changed).
    void RetranslateHeaders();
    // Sorts by a column; names sort as the user's language sorts them,
    // numbers in names by value, letter case aside.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // One file of the folder.
    struct Entry {
        QString name;  // byte-keeping form
        qint64 size = 0;
        QDateTime modified;
    };

signals:
    // The folder `path` has been read and its rows are in (after
    // setRootPath; a re-read after a change updates the rows quietly).
    void directoryLoaded(const QString& path);

private:
    void Read();
    void Apply(const QString& folder, int generation, std::vector<Entry> entries);
    void SortEntries(std::vector<Entry>& entries) const;

    const FileIcons& icons_;
    QString folder_;
    std::vector<Entry> entries_;
    int generation_ = 0;  // bumped by every read asked for; older results are dropped
    int sortColumn_ = NameColumn;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QFileSystemWatcher watcher_;
    QTimer rereadTimer_;  // a burst of changes reads the folder once
};
