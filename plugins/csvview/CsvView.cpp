// csvview: a Lister plugin showing CSV and TSV files as a table with
// sortable columns. An example for plugin authors: the exports below are
// all a plugin needs (see include/peekwell/listerplugin.h).
#define PW_LISTER_PLUGIN
#include "peekwell/listerplugin.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QTableView>
#include <QVBoxLayout>
#include <cstring>

#include "CsvModel.h"

namespace {

// The extension check ignores case: data.TSV and list.tab both count as tab files.
bool IsTabFile(const QString& fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    return ext == QLatin1String("tsv") || ext == QLatin1String("tab");
}

QString DelimiterName(char d)
{
    switch (d) {
    case '\t': return QStringLiteral("Tab");
    case ';': return QStringLiteral("Semicolon");
    case '|': return QStringLiteral("Bar");
    // Comma also names any delimiter not listed above.
    default: return QStringLiteral("Comma");
    }
}

// The plugin window: the table over the file and a status line.
class CsvWindow final : public QWidget {
public:
    explicit CsvWindow(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("csvview"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        table_ = new QTableView(this);
        table_->setModel(&model_);
        // The model has no columns yet, so any sort this triggers now is dropped by
        // CsvModel::sort's range check.
        table_->setSortingEnabled(true);
        // The indicator stays hidden until the user first sorts, through the connection below.
        table_->horizontalHeader()->setSortIndicatorShown(false);
        table_->horizontalHeader()->setSectionsMovable(true);
        table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        table_->setSelectionBehavior(QAbstractItemView::SelectItems);
        // The view must not measure every row of a huge file.
        table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        table_->horizontalHeader()->setDefaultSectionSize(140);
        status_ = new QLabel(this);
        status_->setContentsMargins(6, 2, 6, 2);
        layout->addWidget(table_, 1);
        layout->addWidget(status_);
        setFocusProxy(table_);
        // Rows arriving and loading or sorting ending all refresh the status line.
        model_.OnProgress = [this] { UpdateStatus(); };
        QObject::connect(table_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
                         [this] { table_->horizontalHeader()->setSortIndicatorShown(true); });
    }

    // `fileName`: the bytes the viewer hands over, UTF-8 or not.
    bool Load(const QByteArray& fileName, int showFlags)
    {
        table_->horizontalHeader()->setSortIndicatorShown(false);
        // Section -1 clears the indicator, so a newly loaded file appears unsorted.
        table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        // The text form serves only the extension check; the model opens the raw bytes.
        fileName_ = QString::fromUtf8(fileName);
        // On failure the previous file is already gone, since CsvModel::Load closes it first.
        if (!model_.Load(fileName, IsTabFile(fileName_)))
            return false;
        ApplyFlags(showFlags);
        UpdateStatus();
        return true;
    }

    // Word wrap on: cells two lines high and wrapped; off: one line,
    // long text cut with an ellipsis.
    void ApplyFlags(int showFlags)
    {
        const bool wrap = showFlags & PW_LIST_SHOW_WRAP;
        table_->setWordWrap(wrap);
        table_->setTextElideMode(wrap ? Qt::ElideNone : Qt::ElideRight);
        const int line = table_->fontMetrics().height();
        // A font 16 pixels high gives rows of 38 pixels with wrapping and 22 without.
        table_->verticalHeader()->setDefaultSectionSize(wrap ? line * 2 + 6 : line + 6);
        wrap_ = wrap;
        UpdateStatus();
    }

    // Prints the rows in the order shown, as many pages as they need.
    bool Print(QPrinter* printer)
    {
        QPainter painter;
        if (!painter.begin(printer))
            return false;
        const QRect page = painter.viewport();
        const int columns = model_.columnCount();
        // With no columns, an empty page is printed and the result of ending the painter is
        // returned.
        if (columns == 0)
            return painter.end();
        const int lineHeight = painter.fontMetrics().height() + 4;
        // Columns share the page width equally: 1000 pixels over 4 columns gives 250 each, with
        // text boxes 246 wide starting 2 pixels in.
        const int width = page.width() / columns;
        // text maps a column to its string, so the same drawing serves the header and the data
        // rows.
        auto row = [&](int y, auto text) {
            for (int c = 0; c < columns; ++c)
                painter.drawText(QRect(c * width + 2, y, width - 4, lineHeight), Qt::AlignVCenter | Qt::AlignLeft,
                                 painter.fontMetrics().elidedText(text(c), Qt::ElideRight, width - 4));
        };
        auto header = [&](int y) {
            QFont bold = painter.font();
            bold.setBold(true);
            painter.save();
            painter.setFont(bold);
            row(y, [&](int c) { return model_.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(); });
            painter.restore();
            painter.drawLine(0, y + lineHeight, page.width(), y + lineHeight);
        };
        int y = 0;
        header(y);
        y += lineHeight + 2;
        // Rows come through model_.data, which follows the sorted order, so the print matches the
        // view.
        for (int r = 0; r < model_.rowCount(); ++r) {
            // A row that would not fit starts a new page, and each page repeats the header.
            if (y + lineHeight > page.height()) {
                if (!printer->newPage())
                    return false;
                y = 0;
                header(y);
                y += lineHeight + 2;
            }
            row(y, [&](int c) { return model_.data(model_.index(r, c), Qt::DisplayRole).toString(); });
            y += lineHeight;
        }
        return painter.end();
    }

private:
    void UpdateStatus()
    {
        // Gives text such as "12,345 rows, 4 columns, Semicolon - reading...", with the row count
        // grouped by the current locale.
        QString text = QStringLiteral("%1 rows, %2 columns, %3")
                           .arg(QLocale().toString(model_.rowCount()))
                           .arg(model_.columnCount())
                           .arg(DelimiterName(model_.Delimiter()));
        if (model_.Loading())
            text += QStringLiteral(" - reading...");
        if (model_.Sorting())
            text += QStringLiteral(" - sorting...");
        if (wrap_)
            text += QStringLiteral(" - wrapped");
        status_->setText(text);
    }

    CsvModel model_;
    QTableView* table_ = nullptr;
    QLabel* status_ = nullptr;
    QString fileName_;
    bool wrap_ = false;
};

}  // namespace

extern "C" {

void ListGetDetectString(char* detect, int maxlen)
{
    // The detect string offers the plugin for .csv, .tsv and .tab files.
    std::strncpy(detect, "EXT=\"CSV\" | EXT=\"TSV\" | EXT=\"TAB\"", size_t(maxlen) - 1);
}

void* ListLoad(void* parent, const char* fileName, int showFlags)
{
    auto* window = new CsvWindow(static_cast<QWidget*>(parent));
    // A window whose file fails to load is deleted and null is returned.
    if (!window->Load(QByteArray(fileName), showFlags)) {
        delete window;
        return nullptr;
    }
    return window;
}

int ListLoadNext(void* /*parent*/, void* window, const char* fileName, int showFlags)
{
    // The existing window is reused for the next file; 1 means it could not be loaded.
    return static_cast<CsvWindow*>(window)->Load(QByteArray(fileName), showFlags) ? PW_LIST_OK : 1;
}

void ListCloseWindow(void* window)
{
    delete static_cast<CsvWindow*>(window);
}

int ListSendCommand(void* window, int command, int parameter)
{
    // Only a change of show flags is handled; every command returns 0.
    if (command == PW_LIST_CMD_NEWPARAMS)
        static_cast<CsvWindow*>(window)->ApplyFlags(parameter);
    return 0;
}

int ListPrint(void* window, const char* /*fileName*/, void* printer, int /*flags*/, PwListMargins* /*margins*/)
{
    // Without a printer nothing is printed and 1 is returned.
    if (!printer)
        return 1;
    return static_cast<CsvWindow*>(window)->Print(static_cast<QPrinter*>(printer)) ? PW_LIST_OK : 1;
}

}  // extern "C"
