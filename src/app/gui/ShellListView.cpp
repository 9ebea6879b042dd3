/*
 * Shows one folder's files in two views stacked on one ThumbnailModel proxy over TFolderListModel:
 * a QListView for the icon, small-icon, list and thumbnail looks, and a QTreeView for the report
 * style. ApplyStyle picks the view and its geometry; the thumbnail setting takes precedence over
 * the style. SetFolder points both views at the folder and SetCurrentFile records a path.
 * MarkCurrentFile selects that path in both views and runs again when the folder's entries arrive;
 * when the model re-sorts, the marked file is scrolled back into view. eventFilter replaces wheel
 * scrolling on the list view with whole-row steps.
 */
#include "app/gui/ShellListView.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QScrollBar>
#include <QWheelEvent>
#include <QStackedLayout>
#include <QTreeView>

#include "app/gui/FileIcons.h"
#include "app/gui/FolderListModel.h"
#include "app/gui/ThumbnailModel.h"
#include "text/gui/VuFileNames.h"

TShellListView::TShellListView(QWidget* parent) : QWidget(parent)
{
    // fs_ must exist before the proxy that wraps it. icons_ is a member built before the
    // constructor body runs.
    fs_ = new TFolderListModel(icons_, this);
    model_ = new ThumbnailModel(fs_, this);

    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("listview_items"));
    list_->setModel(model_);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setUniformItemSizes(true);
    list_->setResizeMode(QListView::Adjust);  // icons auto-arranged
    // Wheel events reach the viewport, not the view itself, so the filter is installed there.
    list_->viewport()->installEventFilter(this);

    report_ = new QTreeView(this);
    report_->setObjectName(QStringLiteral("listview_report"));
    report_->setModel(model_);
    report_->setRootIsDecorated(false);
    report_->setItemsExpandable(false);
    report_->setSortingEnabled(true);
    report_->sortByColumn(0, Qt::AscendingOrder);
    report_->setSelectionMode(QAbstractItemView::SingleSelection);
    report_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    report_->setUniformRowHeights(true);

    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(list_);
    stack_->addWidget(report_);

    // Both views share the proxy, so a clicked index is mapped to the source model to get its full
    // path.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(list_), static_cast<QAbstractItemView*>(report_)})
        connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
            emit FileClicked(fs_->filePath(model_->mapToSource(index)));
        });
    // The entries of a folder come in after SetFolder; the file shown gets
    // its mark once they are there (and again when the folder is re-read).
    connect(fs_, &TFolderListModel::directoryLoaded, this, [this](const QString& loaded) {
        // The model can report folders other than the listed one; the comparison uses the absolute
        // form that folder_ is stored in.
        if (QDir(loaded).absolutePath() == folder_)
            MarkCurrentFile();
    });
    // The model sorts a folder after reading it, which moves the rows: the
    // file shown is brought into view again then.
    connect(model_, &QAbstractItemModel::layoutChanged, this, &TShellListView::ScrollToCurrent);
    ApplyStyle();
}

TShellListView::~TShellListView() = default;

bool TShellListView::eventFilter(QObject* watched, QEvent* event)
{
    // Only wheel events on the list's viewport are handled here; the report view scrolls in the
    // default way.
    if (watched != list_->viewport() || event->type() != QEvent::Wheel)
        return QWidget::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    // Touchpads that give pixels scroll by those; a wheel's notches (120
    // units each) by the desktop's lines per notch, in rows of the list.
    const int units = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
    // Returning false lets the view do its own scrolling.
    if (!wheel->pixelDelta().isNull() || units == 0)
        return false;
    QScrollBar* bar = list_->verticalScrollBar();
    // A list with no vertical range but a horizontal one is scrolled sideways.
    if (bar->maximum() == 0 && list_->horizontalScrollBar()->maximum() > 0)
        bar = list_->horizontalScrollBar();
    // One row is the grid height. Without a grid it is the first item's height plus the spacing.
    int row = list_->gridSize().isValid() ? list_->gridSize().height() : 0;
    if (row <= 0 && model_->rowCount(list_->rootIndex()) > 0)
        row = list_->visualRect(model_->index(0, 0, list_->rootIndex())).height() + list_->spacing();
    // When scrolling sideways, one step is a grid column's width instead.
    if (bar == list_->horizontalScrollBar() && list_->gridSize().isValid())
        row = list_->gridSize().width();
    if (row <= 0)
        return false;
    // In per-item mode the scroll bar counts items, so one line is one step.
    if (list_->verticalScrollMode() == QAbstractItemView::ScrollPerItem)
        row = 1;
    // Example: one notch gives 120 units; with 3 lines per notch that is 3 steps, and with a
    // 64-pixel grid row the bar moves by 192. A positive delta (wheel pushed away) lowers the
    // value.
    const int steps = units * QApplication::wheelScrollLines() / 120;
    bar->setValue(bar->value() - steps * row);
    return true;
}

void TShellListView::ScrollToCurrent()
{
    QAbstractItemView* view = CurrentView();
    const QModelIndex current = view->currentIndex();
    // The view is scrolled only when the current item belongs to the folder now shown.
    if (current.isValid() && current.parent() == view->rootIndex())
        view->scrollTo(current);
}

void TShellListView::SetViewStyle(int style)
{
    // Values outside the range of the style enum are ignored.
    if (style < vsIcon || style > vsReport)
        return;
    style_ = style;
    ApplyStyle();
}

bool TShellListView::Thumbnails() const
{
    return model_->Thumbnails();
}

void TShellListView::SetThumbnails(bool on)
{
    // Switching thumbnails changes the view mode and grid, so the style is applied again.
    model_->SetThumbnails(on);
    ApplyStyle();
}

QSize TShellListView::ThumbnailSize() const
{
    return model_->ThumbnailSize();
}

void TShellListView::SetThumbnailSize(QSize size)
{
    model_->SetThumbnailSize(size);
    ApplyStyle();
}

void TShellListView::SetFolder(const QString& folder)
{
    // The path is cleaned and made absolute so it compares equal to the folders reported by
    // directoryLoaded and to the current file's folder.
    const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
    if (folder.isEmpty() || !StatFileName(absolute).isDir)
        return;
    folder_ = absolute;
    // setRootPath returns a source index, so it is mapped into the proxy before the views use it.
    // The mark set right after may find no entries yet; it is set again on directoryLoaded.
    const QModelIndex root = model_->mapFromSource(fs_->setRootPath(folder_));
    list_->setRootIndex(root);
    report_->setRootIndex(root);
    MarkCurrentFile();
}

void TShellListView::SetCurrentFile(const QString& path)
{
    // Stored as an absolute path so its folder can be compared with folder_.
    currentFile_ = path.isEmpty() ? QString() : QDir(path).absolutePath();
    MarkCurrentFile();
}

void TShellListView::MarkCurrentFile()
{
    const bool ours = !currentFile_.isEmpty() && QFileInfo(currentFile_).absolutePath() == folder_;
    const QModelIndex index = ours ? model_->mapFromSource(fs_->index(currentFile_)) : QModelIndex();
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(list_), static_cast<QAbstractItemView*>(report_)}) {
        QItemSelectionModel* selection = view->selectionModel();
        // The index is invalid while the folder's entries are not yet loaded; that view's
        // selection is then cleared.
        if (!index.isValid() || index.parent() != view->rootIndex()) {
            selection->clear();
            continue;
        }
        // ClearAndSelect with Rows drops the old selection and selects the whole row in the report
        // view.
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->scrollTo(index);
    }
}

QAbstractItemView* TShellListView::CurrentView() const
{
    return stack_->currentWidget() == report_ ? static_cast<QAbstractItemView*>(report_) : list_;
}

void TShellListView::ApplyStyle()
{
    if (model_->Thumbnails()) {
        const QSize thumb = model_->ThumbnailSize();
        list_->setViewMode(QListView::IconMode);
        list_->setFlow(QListView::LeftToRight);
        list_->setWrapping(true);
        list_->setIconSize(thumb);
        // Each cell is the thumbnail plus a 24-pixel margin wide, and the thumbnail plus two text
        // lines plus 8 high. For example, a 128x128 thumbnail with 16-pixel text gives 152x168.
        list_->setGridSize(QSize(thumb.width() + 24, thumb.height() + fontMetrics().height() * 2 + 8));
        stack_->setCurrentWidget(list_);
        return;
    }
    // The grid is reset so the list style has none; the icon styles set their own below.
    list_->setGridSize(QSize());
    switch (style_) {
    case vsIcon:
        list_->setViewMode(QListView::IconMode);
        list_->setIconSize(QSize(32, 32));
        list_->setGridSize(QSize(80, 64));
        stack_->setCurrentWidget(list_);
        break;
    case vsSmallIcon:
        list_->setViewMode(QListView::ListMode);
        list_->setFlow(QListView::LeftToRight);
        list_->setWrapping(true);
        list_->setIconSize(QSize(16, 16));
        list_->setGridSize(QSize(120, 20));
        stack_->setCurrentWidget(list_);
        break;
    case vsList:
        list_->setViewMode(QListView::ListMode);
        list_->setFlow(QListView::TopToBottom);
        list_->setWrapping(false);
        list_->setIconSize(QSize(16, 16));
        stack_->setCurrentWidget(list_);
        break;
    // Only the stack changes here; the list view keeps its previous settings.
    case vsReport:
        stack_->setCurrentWidget(report_);
        break;
    }
}

void TShellListView::RetranslateHeaders()
{
    fs_->RetranslateHeaders();
}
