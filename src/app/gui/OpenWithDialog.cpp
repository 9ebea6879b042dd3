/*
 * Lets the user pick a program to open one file with: the list shows the desktop entries that
 * match the file's MIME types or, with the checkbox, every installed one, and a typed command can
 * be given instead. The first constructor reads the entries from the system; the second takes
 * ready-made lists. FillList fills the list from forType_ or all_ and stores each entry's index in
 * the item. Chosen reads that index back from the same vector. Command turns the typed text or the
 * chosen entry's Exec line into an argument list, and OK is enabled only while that list is
 * non-empty.
 */
#include "app/gui/OpenWithDialog.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeDatabase>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/core/ExecCommand.h"
#include "text/gui/VuFileNames.h"

namespace {

// The explicit length keeps any zero bytes inside the string instead of stopping at the first one.
QString FromUtf8(const std::string& s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// An icon value starting with '/' is a file path. Any other value is looked up in the icon theme,
// with the generic executable icon as the fallback when the theme has no such name.
QIcon EntryIcon(const DesktopEntry& entry)
{
    const QString icon = FromUtf8(entry.icon);
    if (icon.startsWith(QLatin1Char('/')))
        return QIcon(icon);
    return QIcon::fromTheme(icon, QIcon::fromTheme(QStringLiteral("application-x-executable")));
}

}  // namespace

TOpenWithDialog::TOpenWithDialog(const QString& fileName, QWidget* parent) : QDialog(parent), fileName_(fileName)
{
    // The data folders are read once and used both for the installed entries and for the MIME
    // associations. Only all_ is sorted by name, after ApplicationsFor has built forType_ from it,
    // so forType_ keeps the order ApplicationsFor returns.
    const std::vector<std::string> dataDirs = DataDirs();
    all_ = InstalledApplications(dataDirs, LocaleLanguages());
    forType_ = ApplicationsFor(all_, MimeTypesOf(fileName), LoadMimeAssociations(ConfigDirs(), dataDirs));
    std::sort(all_.begin(), all_.end(), [](const DesktopEntry& a, const DesktopEntry& b) { return a.name < b.name; });
    Build();
}

// The lists are used as given, with no sorting and no reading of the system.
TOpenWithDialog::TOpenWithDialog(const QString& fileName, std::vector<DesktopEntry> forType,
                                 std::vector<DesktopEntry> all, QWidget* parent)
    : QDialog(parent), fileName_(fileName), forType_(std::move(forType)), all_(std::move(all))
{
    Build();
}

// The type's own name comes first, then its aliases, then all its ancestors, so programs
// registered for a parent type match too. The result is empty when Qt cannot tell the type.
std::vector<std::string> TOpenWithDialog::MimeTypesOf(const QString& fileName)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName);
    std::vector<std::string> types;
    if (!type.isValid())
        return types;
    types.push_back(type.name().toStdString());
    for (const QString& alias : type.aliases())
        types.push_back(alias.toStdString());
    for (const QString& parent : type.allAncestors())
        types.push_back(parent.toStdString());
    return types;
}

void TOpenWithDialog::Build()
{
    setObjectName(QStringLiteral("OpenWithDialog"));
    setWindowTitle(QStringLiteral("Открыть с помощью"));
    resize(420, 460);

    lblprompt = new QLabel(QStringLiteral("Выберите программу, которой открыть файл:"), this);
    lblprompt->setObjectName(QStringLiteral("lblprompt"));
    lblfile = new QLabel(DisplayFileName(QFileInfo(fileName_).fileName()), this);
    lblfile->setObjectName(QStringLiteral("lblfile"));
    QFont bold = lblfile->font();
    bold.setBold(true);
    lblfile->setFont(bold);
    applist = new QListWidget(this);
    applist->setObjectName(QStringLiteral("applist"));
    applist->setIconSize(QSize(24, 24));
    cbshowall = new QCheckBox(QStringLiteral("Показать все программы"), this);
    cbshowall->setObjectName(QStringLiteral("cbshowall"));
    lblcommand = new QLabel(QStringLiteral("Другая команда (%f — файл):"), this);
    lblcommand->setObjectName(QStringLiteral("lblcommand"));
    edcommand = new QLineEdit(this);
    edcommand->setObjectName(QStringLiteral("edcommand"));
    btnok = new QPushButton(QStringLiteral("ОК"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btnok->setDefault(true);
    btncancel = new QPushButton(QStringLiteral("Отмена"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnok);
    buttons->addWidget(btncancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblprompt);
    layout->addWidget(lblfile);
    layout->addWidget(applist, 1);
    layout->addWidget(cbshowall);
    layout->addWidget(lblcommand);
    layout->addWidget(edcommand);
    layout->addLayout(buttons);

    // A toggle switches the vector the list is drawn from, so the list is rebuilt and its stored
    // indices refer to the new vector.
    connect(cbshowall, &QCheckBox::toggled, this, [this] { FillList(); });
    connect(applist, &QListWidget::currentRowChanged, this, [this] { UpdateOk(); });
    // Any typed command is cleared first, because typed text takes precedence in Command. The
    // dialog accepts only if the activated entry expands to a command.
    connect(applist, &QListWidget::itemActivated, this, [this] {
        edcommand->clear();
        if (!Command().isEmpty())
            accept();
    });
    connect(edcommand, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(btnok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);

    // With no program for the type, every program is offered at once.
    cbshowall->setChecked(forType_.empty());
    // Called directly because setChecked emits toggled only on a change. When forType_ is not
    // empty the box stays unchecked and no signal fires.
    FillList();
}

void TOpenWithDialog::FillList()
{
    applist->clear();
    const std::vector<DesktopEntry>& shown = cbshowall->isChecked() ? all_ : forType_;
    for (size_t i = 0; i < shown.size(); ++i) {
        // Entries marked noDisplay are hidden only in the full list; entries matched for the type
        // are shown even when marked.
        if (cbshowall->isChecked() && shown[i].noDisplay)
            continue;
        auto* item = new QListWidgetItem(EntryIcon(shown[i]), FromUtf8(shown[i].name), applist);
        // The stored value is an index into the shown vector, not the row, because skipped entries
        // make the two differ. For example, if all_[0] is hidden, row 0 stores index 1.
        item->setData(Qt::UserRole, int(i));
        item->setToolTip(FromUtf8(shown[i].exec));
    }
    // UpdateOk is also called directly so that an empty list, where no row gets selected, still
    // disables OK.
    if (applist->count() > 0)
        applist->setCurrentRow(0);
    UpdateOk();
}

const DesktopEntry* TOpenWithDialog::Chosen() const
{
    const QListWidgetItem* item = applist->currentItem();
    if (!item)
        return nullptr;
    // This must pick the same vector FillList used; both read the checkbox, and the list is
    // refilled on every toggle. An index out of range gives nullptr.
    const std::vector<DesktopEntry>& shown = cbshowall->isChecked() ? all_ : forType_;
    const int index = item->data(Qt::UserRole).toInt();
    return index >= 0 && size_t(index) < shown.size() ? &shown[size_t(index)] : nullptr;
}

void TOpenWithDialog::UpdateOk()
{
    btnok->setEnabled(!Command().isEmpty());
}

// An empty result means nothing can be run: the typed text or the entry's Exec failed to expand,
// or nothing was typed or chosen. Entries marked terminal are run through x-terminal-emulator -e.
// The file name goes in as raw bytes and comes back the same way, so names that are not UTF-8
// survive.
QStringList TOpenWithDialog::Command() const
{
    ExecContext context;
    context.file = FileNameStdBytes(fileName_);
    std::vector<std::string> argv;
    const QString typed = edcommand->text().trimmed();
    bool terminal = false;
    if (!typed.isEmpty()) {
        // The typed command is passed to ExpandExec as UTF-8.
        if (!ExpandExec(typed.toStdString(), context, argv))
            return {};
    } else if (const DesktopEntry* entry = Chosen()) {
        context.name = entry->name;
        context.icon = entry->icon;
        context.entryPath = entry->path;
        if (!ExpandExec(entry->exec, context, argv))
            return {};
        terminal = entry->terminal;
    } else {
        return {};
    }
    QStringList command;
    if (terminal)
        command << QStringLiteral("x-terminal-emulator") << QStringLiteral("-e");
    // The file's argument keeps its bytes (see StartDetachedProgram).
    for (const std::string& arg : argv)
        command << FileNameFromBytes(arg);
    return command;
}
