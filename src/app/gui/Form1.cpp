/*
 * Builds the main window and links its parts. The constructor settles the program, settings and
 * user folders, each ending in "/", then the parameters and the media library, and only then runs
 * CreateComponents and FormCreate. CreateComponents makes the folder tree, file list, splitters,
 * viewer, hidden panels, toolbar, menus and tray icon, and then the find, open and view commands
 * that connect to them. A current row in the tree sets the list's folder. ShowFolder records a
 * pending folder that each directoryLoaded of the model scrolls back to, until the user presses
 * the tree or five seconds pass.
 */
#include "app/gui/Form1.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTreeView>

#include "app/gui/AboutPanel.h"
#include "app/gui/AppMessageHook.h"
#include "app/gui/FolderTreeModel.h"
#include "app/gui/Fpluginst.h"
#include "app/gui/ScreenSaverInhibitor.h"
#include "app/gui/ShellListView.h"
#include "app/gui/SkinManager.h"
#include "app/gui/SpeedButton.h"
#include "app/gui/SplitterBar.h"
#include "app/gui/ToolIcons.h"
#include "i18n/gui/ClassLibraryProperties.h"
#include "viewer/gui/VuViewer.h"

namespace {

// The toolbar row's buttons: panel, row, place, name and hint as stored.
struct ToolButtonRow {
    bool left;
    int row;
    int place;
    const char* name;
    const char* hint;
};

// Each button lands at x = place × kButtonSize, y = row × kButtonSize inside its panel. For
// example btnprint (right panel, row 0, place 2) sits at (44, 0), and btn90 (row 1, place 0) at
// (0, 22).
constexpr ToolButtonRow kToolButtons[] = {
    {true, 0, 0, "btnopen", "Открыть файл"},
    {true, 0, 1, "copybtn", "Копировать текущий файл"},
    {true, 0, 2, "btnview", "Формат просмотра"},
    {true, 0, 3, "btnpanels", "Показать Explorer файлов"},
    {true, 0, 4, "btnzoomin", "Увеличить"},
    {true, 1, 0, "btnfind", "Найти Ctrl+F"},
    {true, 1, 1, "btnfindnext", "Найти далее Ctrl+S"},
    {true, 1, 2, "btnnonprintable", "Показывать непечатаемые символы"},
    {true, 1, 3, "specOEM", ""},
    {true, 1, 4, "btnwrap", ""},
    {false, 0, 0, "btnzoomout", ""},
    {false, 0, 1, "showfull", "Во весь экран"},
    {false, 0, 2, "btnprint", "Печать\\настройка принтера"},
    {false, 0, 3, "btnoptions", "Опции"},
    {false, 0, 4, "btnabout", "О программе"},
    {false, 0, 5, "btnsave", ""},
    {false, 1, 0, "btn90", "Повернуть на 90 градусов"},
    {false, 1, 1, "btn270", "Повернуть на 270 градусов"},
    {false, 1, 2, "btnfliphor", "Отразить по горизонтали"},
    {false, 1, 3, "btnflipvertical", "Отразить по вертикали"},
    {false, 1, 4, "btnnegative", "Негатив"},
    {false, 1, 5, "btnother", "Чёрно-белые тона"},
};

constexpr int kButtonSize = 22;
// Five buttons wide (5 × 22 = 110), so place 5 of the right panel (btnsave, btnother at x 110)
// lies past this width.
constexpr int kPanelWidth = 110;
constexpr int kBigButtonSize = 40;

// Appends "/" only when it is missing, so callers can add a file name straight on.
QString ExecutableDir()
{
    QString dir = QCoreApplication::applicationDirPath();
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

QFrame* Panel(const QString& name, QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    return panel;
}

}  // namespace

TForm1::TForm1(TForm1Options options) : QWidget(nullptr), options_(std::move(options))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(kCaption));
    setWindowIcon(AppIcon());
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(737, 569);

    // An empty appDir falls back to the executable's folder; either way the result ends in "/",
    // e.g. "/opt/pw" becomes "/opt/pw/".
    AppDir = options_.appDir.isEmpty() ? ExecutableDir() : options_.appDir;
    if (!AppDir.endsWith(QLatin1Char('/')))
        AppDir += QLatin1Char('/');
    // Taken after AppDir is normalised, so the fallback already carries its slash.
    SettingsDir = options_.settingsDir.isEmpty() ? AppDir : options_.settingsDir;
    if (!SettingsDir.endsWith(QLatin1Char('/')))
        SettingsDir += QLatin1Char('/');
    // Empty means no user folder, so the slash is added only to a non-empty path.
    UserDataDir = options_.userDataDir;
    if (!UserDataDir.isEmpty() && !UserDataDir.endsWith(QLatin1Char('/')))
        UserDataDir += QLatin1Char('/');
    // Parameters passed in win; otherwise, with useCommandLine, the application's arguments are
    // used without the program name (mid(1)).
    if (options_.parameters.isEmpty() && options_.useCommandLine)
        options_.parameters = QCoreApplication::arguments().mid(1);
    // A library passed in is borrowed. Otherwise the window owns a TNoMediaLibrary in ownMedia_,
    // so media_ is never null after this.
    if (options_.media) {
        media_ = options_.media;
    } else {
        ownMedia_ = std::make_unique<TNoMediaLibrary>();
        media_ = ownMedia_.get();
    }

    // Components come before FormCreate, which reads conf.ini from SettingsDir and so needs the
    // folders above.
    CreateComponents();
    FormCreate();
}

TForm1::~TForm1()
{
    // The application's event filter reads this window's members; events
    // sent while the children are taken down must not reach it.
    delete messageHook_;
    messageHook_ = nullptr;
    // A cursor hidden over idle video is the application's; give it back.
    SetCursorShown(true);
    // The viewer goes first (it unloads its file and plugins), then the
    // plugin manager window.
    delete viewer;
    viewer = nullptr;
    fpluginst_.reset();
}

void TForm1::CreateComponents()
{
    // Folders only, read through their names' bytes.
    folderModel_ = new TFolderTreeModel(this);

    treeview = new QTreeView(this);
    treeview->setObjectName(QStringLiteral("treeview"));
    treeview->setModel(folderModel_);
    // The root is the parent of the filesystem root's index, so the root folder shows as a row of
    // its own.
    treeview->setRootIndex(folderModel_->index(QDir::rootPath()).parent());
    // Only the name column stays; size, type and date columns are hidden.
    for (int c = 1; c < folderModel_->columnCount(); ++c)
        treeview->hideColumn(c);
    treeview->header()->hide();
    treeview->setIndentation(19);
    treeview->setFont(QFont(QStringLiteral("Segoe UI"), 9));
    treeview->setFixedWidth(169);
    treeview->setContextMenuPolicy(Qt::NoContextMenu);
    treeview->setSelectionMode(QAbstractItemView::SingleSelection);
    // Each folder read on the way to the one asked for moves the rows below
    // it: the tree follows until the user takes it over.
    connect(folderModel_, &TFolderTreeModel::directoryLoaded, this, [this](const QString& loaded) {
        // The prefix gets a "/" so a sibling sharing the name's start does not match. For example,
        // loaded "/a/b" gives "/a/b/", which "/a/b/c" starts with but "/a/bc" does not.
        const QString prefix = loaded.endsWith(QLatin1Char('/')) ? loaded : loaded + QLatin1Char('/');
        if (!pendingTreeFolder_.isEmpty() && (pendingTreeFolder_ == loaded || pendingTreeFolder_.startsWith(prefix)))
            ScrollTreeToPending();
    });
    // Any press in the tree ends the following, so later loads no longer move the selection.
    connect(treeview, &QAbstractItemView::pressed, this, [this] { pendingTreeFolder_.clear(); });
    // A folder opened again shows the folders made or removed meanwhile.
    connect(treeview, &QTreeView::expanded, folderModel_, &TFolderTreeModel::Refresh);

    listview = new TShellListView(this);
    listview->setObjectName(QStringLiteral("listview"));
    listview->setFont(QFont(QStringLiteral("Segoe UI"), 9));
    listview->setFixedWidth(170);
    listview->setContextMenuPolicy(Qt::NoContextMenu);

    // The list shows the folder picked in the tree.
    connect(treeview->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // An invalid current index (selection cleared) leaves the list's folder as it was.
                if (current.isValid())
                    listview->SetFolder(folderModel_->filePath(current));
            });

    copydlg = new QFileDialog(this);
    copydlg->setObjectName(QStringLiteral("copydlg"));
    copydlg->setAcceptMode(QFileDialog::AcceptSave);
    copydlg->setFileMode(QFileDialog::AnyFile);
    copydlg->setNameFilters(QtNameFilters(QStringLiteral("Все файлы|*.*")));

    sSplitter2 = new TSplitterBar(QStringLiteral("sSplitter2"), treeview, this);
    sSplitter1 = new TSplitterBar(QStringLiteral("sSplitter1"), listview, this);

    viewer = new TVuViewer(this);
    viewer->setObjectName(QStringLiteral("viewer"));
    viewer->setFrameShape(QFrame::NoFrame);
    QPalette white = viewer->palette();
    white.setColor(QPalette::Window, Qt::white);
    viewer->setPalette(white);
    viewer->SetTextWrap(true);
    viewer->SetTextGutter(true);
    QFont courier(QStringLiteral("Courier New"));
    courier.setPixelSize(13);
    viewer->SetTextFont(courier);
    QFont terminal(QStringLiteral("Terminal"));
    terminal.setPixelSize(19);
    terminal.setStyleHint(QFont::Monospace);
    viewer->SetTextFontOEM(terminal);
    viewer->SetTextAutoReload(true);
    viewer->SetTextAutoReloadBeep(true);
    viewer->SetBorderStyleInner(QFrame::NoFrame);

    // The tree and list have fixed widths (169 and 170), so the viewer's stretch of 1 takes the
    // rest.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(treeview);
    row->addWidget(sSplitter2);
    row->addWidget(listview);
    row->addWidget(sSplitter1);
    row->addWidget(viewer, 1);

    // The media panel is not in the layout; it is placed over the viewer by hand.
    mediapanel1 = Panel(QStringLiteral("mediapanel1"), this);
    mediapanel1->setFrameShape(QFrame::StyledPanel);
    mediapanel1->hide();
    CreateMediaPanel();

    pAbout = new TAboutPanel(this);
    pAbout->hide();

    CreateToolbar();
    CreateOptionsMenu();

    // The icon starts hidden; HideToTray shows it and RestoreFromTray hides it again.
    trayicon = new QSystemTrayIcon(AppIcon(), this);
    trayicon->setObjectName(QStringLiteral("trayicon"));
    trayicon->setToolTip(QStringLiteral("Peekwell"));
    connect(trayicon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
        if (why == QSystemTrayIcon::DoubleClick)
            RestoreFromTray();
    });

    skinManager = new TSkinManager(this);
    fpluginst_ = std::make_unique<TFpluginst>(this);
    // These run last because they connect to the buttons, menus (N7, N8, N9) and pAbout made
    // above.
    CreateFindCommands();
    CreateOpenCommands();
    CreateViewCommands();
}

void TForm1::CreateToolbar()
{
    // The panels are outside the layout and start one row high, so row 1's buttons (y 22) are
    // outside this first height.
    leftpanel = Panel(QStringLiteral("leftpanel"), this);
    leftpanel->setGeometry(0, 0, kPanelWidth, kButtonSize);
    rightpanel = Panel(QStringLiteral("rightpanel"), this);
    rightpanel->setGeometry(0, 0, kPanelWidth, kButtonSize);
    for (QFrame* panel : {leftpanel, rightpanel})
        panel->setAutoFillBackground(true);

    // Buttons sit side by side from the panel's left, row 1 above row 2; a
    // place outside the panel's current size is simply not seen.
    for (const ToolButtonRow& b : kToolButtons) {
        auto* button = new TSpeedButton(QString::fromUtf8(b.name), QString::fromUtf8(b.hint), kButtonSize,
                                        b.left ? leftpanel : rightpanel);
        button->move(b.place * kButtonSize, b.row * kButtonSize);
    }
    // These three buttons start disabled.
    for (const char* disabled : {"btnview", "btnprint", "btnsave"})
        ToolButton(QString::fromLatin1(disabled))->setEnabled(false);
    // Checkable so showfullClick can mirror FullScreen in the button's checked state.
    ToolButton(QStringLiteral("showfull"))->setCheckable(true);

    btnprew = new TSpeedButton(QStringLiteral("btnprew"), QStringLiteral("Предыдущий файл"), kBigButtonSize, this);
    btnnext = new TSpeedButton(QStringLiteral("btnnext"), QStringLiteral("Следующий файл"), kBigButtonSize, this);
    btnshowhide = new TSpeedButton(QStringLiteral("btnshowhide"), QString(), kButtonSize, this);
    btnshowhide->hide();

    // The toolbar panels and the big step buttons overlap the viewer, so they are raised above the
    // layout's widgets.
    for (QWidget* w : {static_cast<QWidget*>(leftpanel), static_cast<QWidget*>(rightpanel),
                       static_cast<QWidget*>(btnprew), static_cast<QWidget*>(btnnext)})
        w->raise();
}

void TForm1::CreateOptionsMenu()
{
    options = new QMenu(this);
    options->setObjectName(QStringLiteral("options"));
    auto item = [this](const char* name, const char* caption) {
        QAction* a = options->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    N10 = item("N10", "Красивое оформление");
    N10->setCheckable(true);
    N7 = item("N7", "Выбрать оформление");
    N8 = item("N8", "Изменить язык");
    N9 = item("N9", "Настроить плагины");
    N11 = item("N11", "Настройки");
    options->addSeparator();
    totray = item("totray", "Свернуть в трей");

    // The item's checked state is passed on as the skinned look's on or off.
    connect(N10, &QAction::triggered, this, [this](bool on) { skinManager->SetActive(on); });
    connect(N11, &QAction::triggered, this, &TForm1::N11Click);
    connect(totray, &QAction::triggered, this, &TForm1::HideToTray);
    // ToolButton has to find btnoptions here, so CreateToolbar must run before this method, as
    // CreateComponents orders them.
    connect(ToolButton(QStringLiteral("btnoptions")), &QToolButton::clicked, this,
            [this] { options->popup(QCursor::pos()); });
}

// findChild searches all descendants, so buttons inside leftpanel and rightpanel are found; an
// unknown name gives null.
TSpeedButton* TForm1::ToolButton(const QString& name) const
{
    return findChild<TSpeedButton*>(name);
}

void TForm1::ShowFolder(const QString& folder)
{
    // A path the model gives no valid index for leaves the tree, the list and the pending folder
    // untouched.
    const QModelIndex index = folderModel_->index(folder);
    if (!index.isValid())
        return;
    pendingTreeFolder_ = folder;
    // The timer restarts on each call, so the five-second window counts from the latest request.
    pendingTreeSince_.start();
    treeview->setCurrentIndex(index);
    treeview->scrollTo(index, QAbstractItemView::PositionAtCenter);
    listview->SetFolder(folder);
}

void TForm1::ScrollTreeToPending()
{
    constexpr qint64 kFollowMs = 5000;
    // With nothing pending, or once more than 5000 ms have passed (a load arriving at 6 s, say),
    // the pending folder is cleared and following stops.
    if (pendingTreeFolder_.isEmpty() || pendingTreeSince_.elapsed() > kFollowMs) {
        pendingTreeFolder_.clear();
        return;
    }
    const QModelIndex index = folderModel_->index(pendingTreeFolder_);
    if (!index.isValid())
        return;
    // The index is set only when it differs, so currentChanged does not fire again and reset the
    // list's folder needlessly.
    if (treeview->currentIndex() != index)
        treeview->setCurrentIndex(index);
    treeview->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void TForm1::HideToTray()
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        trayicon->show();
        hide();
    } else {
        // Hiding with no tray to come back from would lose the window.
        showMinimized();
    }
}

void TForm1::RestoreFromTray()
{
    trayicon->hide();
    // Clears the minimized flag, so a window that HideToTray only minimized (no tray available)
    // comes back normal.
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TForm1::LocalizerAutoTranslate()
{
    if (options_.localizer)
        options_.localizer->SetAutoTranslate(true);
}

void TForm1::LocalizerLoadLanguage()
{
    // The language is loaded and applied only with a localizer and an existing file that loads.
    // The list's headers are retranslated in any case.
    if (options_.localizer && QFileInfo::exists(LanguageFile) && options_.localizer->LoadLanguage(LanguageFile))
        options_.localizer->TranslateAllForms();
    if (listview)
        listview->RetranslateHeaders();
}
