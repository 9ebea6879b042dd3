// The main window's start and close: settings from conf.ini onto the
// window and back, the saved-bounds rules, the plugin list, the command
// line, the toolbar row, and termination signals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTreeView>

#include <csignal>
#include <set>

#include "TempDir.h"
#include "app/gui/Form1.h"
#include "app/gui/Fpluginst.h"
#include "app/gui/ShellListView.h"
#include "app/gui/SignalCloser.h"
#include "app/gui/SkinManager.h"
#include "app/gui/SpeedButton.h"
#include "app/gui/SplitterBar.h"
#include "viewer/core/VuExtLists.h"
#include "viewer/gui/VuViewer.h"
#include "support/GuiWait.h"

namespace {

// Each test gets a fresh temporary folder as the program folder, a media library whose wave-out
// volume the form sets, and a list that collects every reported error.
class Form1Test : public ::testing::Test {
protected:
    // The extension lists are global, such as ExtTextList, so they are reset before and after each
    // test; otherwise a value one test reads back from conf.ini could come from the test before
    // it.
    void SetUp() override { ResetExtensionLists(); }
    void TearDown() override
    {
        ResetExtensionLists();
        // The application-wide style sheet is cleared so the next test starts from an unstyled
        // application.
        qApp->setStyleSheet(QString());
    }

    // Make builds a form over the fixture's folder with the process command line switched off, so
    // only the given parameters count. The detect-string reader is a stub that keeps what follows
    // the last slash: "/t/plugins/office.wlx" gives "detect:office.wlx". Errors are collected in
    // errors_ instead of being shown.
    std::unique_ptr<TForm1> Make(QStringList parameters = {})
    {
        TForm1Options o;
        o.appDir = QString::fromStdString(dir_.path());
        o.parameters = std::move(parameters);
        o.useCommandLine = false;
        o.media = &media_;
        o.detectStringReader = [](const std::string& path) { return "detect:" + path.substr(path.rfind('/') + 1); };
        o.reportError = [this](const QString& message) { errors_ << message; };
        return std::make_unique<TForm1>(std::move(o));
    }

    // Conf parses conf.ini from disk on every call, so it shows what the last close wrote.
    IniDocument Conf() const { return IniDocument::Parse(dir_.Read("conf.ini")); }

    TempDir dir_;
    TNoMediaLibrary media_;
    QStringList errors_;
};

// With no conf.ini present, every setting takes its default value.
TEST_F(Form1Test, FirstStartWithoutConfIni)
{
    auto form = Make();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Peekwell 1.1.6 (Tarnwick)"));
    EXPECT_EQ(form->SavedBounds, QRect(0, 0, 800, 600));
    EXPECT_EQ(form->size(), QSize(800, 600));
    EXPECT_EQ(form->treeview->minimumWidth(), 200);
    EXPECT_EQ(form->listview->minimumWidth(), 200);
    EXPECT_FALSE(form->treeview->isHidden());
    EXPECT_FALSE(form->listview->isHidden());
    EXPECT_TRUE(form->skinManager->Active());
    EXPECT_EQ(form->skinManager->SkinName(), QStringLiteral("Office12Style"));
    // dir_.path() already ends in a separator, as every concatenation in these tests relies on, so
    // the skin folder is the program folder plus "skins".
    EXPECT_EQ(form->skinManager->SkinDirectory(), QString::fromStdString(dir_.path()) + QStringLiteral("skins"));
    EXPECT_TRUE(form->N10->isChecked());
    EXPECT_TRUE(form->viewer->TextWrap());
    EXPECT_EQ(form->viewer->TextFont().family(), QStringLiteral("Arial"));
    EXPECT_EQ(form->viewer->TextFont().pointSize(), 10);
    EXPECT_EQ(media_.getWaveOutVolume(), 65535);
    EXPECT_EQ(form->mediamode, 0);  // the classic player control
    EXPECT_EQ(form->LanguageFile, QString::fromStdString(dir_.path()) + QStringLiteral("Languages/english.lng"));
    EXPECT_TRUE(form->mediapanel1->isHidden());
    EXPECT_TRUE(form->pAbout->isHidden());
    EXPECT_FALSE(form->trayicon->isVisible());
    EXPECT_EQ(form->trayicon->toolTip(), QStringLiteral("Peekwell"));
}

// findChild must find each part by its object name, so code that looks parts up by name keeps
// working.
TEST_F(Form1Test, ComponentsCarryTheirNames)
{
    auto form = Make();
    for (const char* name : {"treeview", "sSplitter2", "listview", "sSplitter1", "viewer", "mediapanel1", "pAbout",
                             "leftpanel", "rightpanel", "btnprew", "btnnext", "options", "N10", "N7", "N8", "N9",
                             "N11", "trayicon"})
        EXPECT_NE(form->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;

    // Positions are inside the parent panel on a grid of 22-pixel cells: x 88 is the fifth column
    // (4 × 22) and y 22 is the second row.
    struct Button {
        const char* name;
        const char* parent;
        QPoint place;
        const char* hint;
    } buttons[] = {
        {"btnopen", "leftpanel", {0, 0}, "Открыть файл"},
        {"btnzoomin", "leftpanel", {88, 0}, "Увеличить"},
        {"btnfind", "leftpanel", {0, 22}, "Найти Ctrl+F"},
        {"btnwrap", "leftpanel", {88, 22}, ""},
        {"btnprint", "rightpanel", {44, 0}, "Печать\\настройка принтера"},
        {"btnsave", "rightpanel", {110, 0}, ""},
        {"btnother", "rightpanel", {110, 22}, "Чёрно-белые тона"},
    };
    // ASSERT stops the test at the first missing button, so the lines after it never use a null
    // pointer.
    for (const Button& b : buttons) {
        TSpeedButton* button = form->ToolButton(QString::fromLatin1(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->parentWidget()->objectName(), QString::fromLatin1(b.parent)) << b.name;
        EXPECT_EQ(button->pos(), b.place) << b.name;
        EXPECT_EQ(button->size(), QSize(22, 22)) << b.name;
        EXPECT_EQ(button->property("Hint").toString(), QString::fromUtf8(b.hint)) << b.name;
    }
    // View, print and save start disabled on a fresh window.
    EXPECT_FALSE(form->ToolButton(QStringLiteral("btnview"))->isEnabled());
    EXPECT_FALSE(form->ToolButton(QStringLiteral("btnprint"))->isEnabled());
    EXPECT_FALSE(form->ToolButton(QStringLiteral("btnsave"))->isEnabled());
    EXPECT_EQ(form->btnprew->property("Hint").toString(), QStringLiteral("Предыдущий файл"));
    EXPECT_EQ(form->btnnext->size(), QSize(40, 40));
    EXPECT_EQ(form->N9->text(), QStringLiteral("Настроить плагины"));
}

TEST_F(Form1Test, ToolbarRowCentredOnResize)
{
    auto form = Make();
    form->show();
    form->resize(780, 560);
    // The two 40-pixel buttons sit back to back (350 + 40 = 390), and rightpanel begins just after
    // btnnext (390 + 40 = 430).
    EXPECT_EQ(form->btnprew->x(), 350);
    EXPECT_EQ(form->btnnext->x(), 390);
    EXPECT_EQ(form->leftpanel->x(), 240);
    EXPECT_EQ(form->rightpanel->x(), 430);
    // A resize in the normal state updates SavedBounds.
    EXPECT_EQ(form->SavedBounds.size(), QSize(780, 560));
    // The window may grow to the screen, no larger.
    EXPECT_EQ(form->maximumSize(), form->screen()->size());
}

TEST_F(Form1Test, CloseWritesEveryKeyAndAStartRestoresThem)
{
    {
        auto form = Make();
        form->show();
        form->move(30, 40);
        form->resize(700, 540);
        // Fixed widths make the saved widths exact, so the restored values can be compared.
        form->treeview->setFixedWidth(150);
        form->listview->setFixedWidth(260);
        form->listview->hide();
        form->sSplitter1->hide();
        form->sSplitter2->hide();
        // A global that the close must write and the next start must read back.
        ExtTextList = "c,h,log";
        QFont font(QStringLiteral("DejaVu Sans Mono"), 13);
        font.setBold(true);
        form->viewer->SetTextFont(font);
        form->viewer->SetTextFontColor(0x0000FF);
        form->viewer->SetTextColor(0xEEFFFF);
        form->viewer->SetTextColorGutter(0x123456);
        // ViewMode 3 goes with list style 3, the same pairing the ViewModeRow table checks.
        form->ViewMode = 3;
        form->listview->SetViewStyle(3);
        form->close();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
    const IniDocument conf = Conf();
    // Every key in kConfReadOrder must exist after a close, so the writer covers everything the
    // reader reads.
    for (const ConfKey& row : kConfReadOrder)
        EXPECT_TRUE(conf.Value(row.section, row.key).has_value()) << row.section << "/" << row.key;
    // The skin folder is written with the {app} token in place of the absolute program folder
    // path.
    EXPECT_EQ(conf.ReadString("skin", "DIR", ""), "{app}skins");

    // The globals are reset so that ExtTextList can only get its value from conf.ini.
    ResetExtensionLists();
    auto again = Make();
    EXPECT_EQ(again->SavedBounds, QRect(30, 40, 700, 540));
    again->show();
    EXPECT_EQ(again->pos(), QPoint(30, 40));
    EXPECT_EQ(again->size(), QSize(700, 540));
    EXPECT_EQ(again->treeview->width(), 150);
    // The list view's saved width comes back as its minimum width, while the tree view's comes
    // back as its width.
    EXPECT_EQ(again->listview->minimumWidth(), 260);
    EXPECT_TRUE(again->listview->isHidden());
    EXPECT_FALSE(again->treeview->isHidden());
    EXPECT_TRUE(again->sSplitter1->isHidden());
    EXPECT_EQ(ExtTextList, "c,h,log");
    EXPECT_EQ(again->viewer->TextFont().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(again->viewer->TextFont().pointSize(), 13);
    EXPECT_TRUE(again->viewer->TextFont().bold());
    EXPECT_EQ(again->viewer->TextFontColor(), 0x0000FFu);
    EXPECT_EQ(again->viewer->TextColor(), 0xEEFFFFu);
    EXPECT_EQ(again->viewer->TextColorGutter(), 0x123456u);
    // The ViewStyle value 3 set above is restored as vsReport.
    EXPECT_EQ(again->listview->ViewStyle(), TShellListView::vsReport);
}

// Comments, unknown keys and unknown sections in conf.ini are left in place by the close.
TEST_F(Form1Test, ForeignContentOfConfIniSurvivesTheClose)
{
    dir_.Write("conf.ini", "; mine\n[window]\nwidth=700\nshade=blue\n[Extra]\nkey=value\n");
    Make()->close();
    const std::string text = dir_.Read("conf.ini");
    // rfind with start position 0 is a prefix test; width=700 stays the same line because the form
    // read 700 and writes 700 back.
    EXPECT_EQ(text.rfind("; mine\n[window]\nwidth=700\nshade=blue\n", 0), 0u) << text;
    EXPECT_NE(text.find("[Extra]\nkey=value\n"), std::string::npos);
}

// Only sSplitter2's visibility is restored, and both splitters follow it, so hiding sSplitter1
// alone does not survive a restart.
TEST_F(Form1Test, SplittersComeBackInTheStateOfSplitter2)
{
    {
        auto form = Make();
        form->sSplitter1->hide();  // sSplitter2 stays visible
        form->close();
    }
    auto again = Make();
    EXPECT_FALSE(again->sSplitter1->isHidden());
    EXPECT_FALSE(again->sSplitter2->isHidden());
}

// While FullScreen is set or the window is maximized, SavedBounds keeps the last normal bounds;
// conf.ini then gets those bounds plus the maximized flag.
TEST_F(Form1Test, MaximizedAndFullScreenKeepTheNormalBounds)
{
    auto form = Make();
    form->show();
    form->resize(700, 450);
    form->FullScreen = true;  // the full-screen view resizes the window
    form->resize(790, 590);
    form->move(-4, -20);
    EXPECT_EQ(form->SavedBounds, QRect(0, 0, 700, 450));
    form->FullScreen = false;
    form->showMaximized();
    // Events are processed so the maximize state change reaches the form before it is checked.
    QApplication::processEvents();
    EXPECT_EQ(form->SavedBounds.size(), QSize(700, 450));
    form->close();
    const IniDocument conf = Conf();
    EXPECT_EQ(conf.ReadInteger("window", "width", 0), 700);
    EXPECT_TRUE(conf.ReadBool("window", "maximized", false));
}

TEST_F(Form1Test, DamagedConfIniGivesDefaultsForWhatCannotBeRead)
{
    // The explicit lengths keep the embedded NUL bytes inside these strings.
    std::string garbage("\x01\x02\xFF\xFE[window\x00]\n", 14);
    garbage += "[window]\nwidth=700\nheight=" + std::string(100000, '7') + "\n";
    garbage += std::string("left=\0\0\0", 8) + "\n";
    dir_.Write("conf.ini", garbage);
    auto form = Make();
    // width 700 is readable, the overlong height falls back to 600, and the NUL-damaged left and
    // the missing top fall back to 0.
    EXPECT_EQ(form->SavedBounds, QRect(0, 0, 700, 600));
    form->close();
    // On close the damaged height is replaced by the default it was read as.
    EXPECT_EQ(Conf().ReadInteger("window", "height", 0), 600);
}

TEST_F(Form1Test, BoundsFromConfIniAreFittedToTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Bounds at the int extremes, a negative width and an origin far off every screen must all be
    // fitted to the screen.
    const char* const cases[] = {
        "left=2147483647\ntop=0\nwidth=2147483647\nheight=300\n",
        "left=-2147483648\ntop=-2147483648\nwidth=-5\nheight=-2147483648\n",
        "left=100000\ntop=100000\nwidth=400\nheight=300\n",
    };
    for (const char* window : cases) {
        dir_.Write("conf.ini", std::string("[window]\n") + window);
        {
            auto form = Make();
            // The fitting happens at construction, before the window is shown.
            EXPECT_TRUE(screen.contains(form->SavedBounds)) << window;
            form->show();
            // The title bar is on the screen, where the user can reach it.
            EXPECT_TRUE(screen.contains(form->frameGeometry().topLeft())) << window;
            EXPECT_TRUE(screen.intersects(form->geometry())) << window;
            form->close();
        }
        const IniDocument conf = Conf();
        // The written bounds are read again, so whatever the form saves must also lie on the
        // screen.
        const QRect written(conf.ReadInteger("window", "left", -1), conf.ReadInteger("window", "top", -1),
                            conf.ReadInteger("window", "width", -1), conf.ReadInteger("window", "height", -1));
        EXPECT_TRUE(screen.contains(written)) << window;
    }
}

TEST_F(Form1Test, EventFilterGoesBeforeTheWindowsParts)
{
    // The application-wide filter reads the window's members; it must be
    // gone before any of them is taken down.
    auto form = Make();
    form->show();
    QObject* hook = nullptr;
    // The hook is found by its class name among the form's direct children.
    for (QObject* child : form->children())
        if (child->inherits("TAppMessageHook"))
            hook = child;
    ASSERT_NE(hook, nullptr);
    bool hookGone = false;
    bool hookGoneFirst = false;
    QObject::connect(hook, &QObject::destroyed, [&] { hookGone = true; });
    // hookGoneFirst is true only if the hook had already been destroyed by the time the viewer
    // was.
    QObject::connect(form->viewer, &QObject::destroyed, [&] { hookGoneFirst = hookGone; });
    form.reset();
    EXPECT_TRUE(hookGoneFirst);
}

TEST_F(Form1Test, UnwritableConfIniIsReportedOnceAndTheWindowCloses)
{
    // A folder named conf.ini cannot be written as a file, whatever the permissions.
    std::filesystem::create_directory(dir_.path() + "conf.ini");  // not even root can write it
    auto form = Make();
    form->show();
    // A failed save does not keep the window open: close still returns true.
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(errors_.size(), 1);
    // The single error message names the settings file.
    EXPECT_TRUE(errors_[0].contains(form->ConfFile())) << errors_[0].toStdString();
    form->close();  // a second close reports nothing more
    EXPECT_EQ(errors_.size(), 1);
}

// Each .wlx file in plugins is listed, and disabled.ini names the ones to uncheck; its upper-case
// name still unchecks ImageView.wlx, and only checked plugins reach the viewer.
TEST_F(Form1Test, PluginsFolderFillsTheListAndTheViewer)
{
    dir_.Write("plugins/ImageView.wlx", "x");
    dir_.Write("plugins/office.wlx", "x");
    dir_.Write("plugins/disabled.ini", "IMAGEVIEW.WLX\r\n");
    auto form = Make();
    QStringList names = form->Fpluginst()->PluginNames();
    // The names are sorted so the check does not depend on the order of the folder listing.
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("ImageView.wlx"), QStringLiteral("office.wlx")}));
    EXPECT_EQ(form->Fpluginst()->UncheckedNames(), QStringList{QStringLiteral("ImageView.wlx")});
    ASSERT_EQ(form->viewer->Plugins().size(), 1);
    EXPECT_EQ(form->viewer->Plugins()[0].fileName, QString::fromStdString(dir_.path()) + QStringLiteral("plugins/office.wlx"));
    EXPECT_EQ(form->viewer->Plugins()[0].detectString, QStringLiteral("detect:office.wlx"));
    EXPECT_TRUE(form->viewer->PluginsFirst());
    EXPECT_EQ(form->viewer->PluginsParent(), form->viewer);
}

TEST_F(Form1Test, SettingsAndUserFilesOutsideTheProgramFolder)
{
    // An installed program: the program folder is read-only for the user,
    // settings go to a folder of their own (made on the first save), and
    // the user's plugins are listed after the program folder's.
    dir_.Write("app/plugins/shipped.wlx", "x");
    dir_.Write("own/plugins/mine.wlx", "x");
    dir_.Write("own/plugins/old.wlx", "x");
    dir_.Write("cfg/peekwell/plugins/disabled.ini", "OLD.WLX\r\n");
    dir_.Write("cfg/peekwell/conf.ini", "[window]\r\nheight=480\r\n");
    const QString root = QString::fromStdString(dir_.path());
    // No detect-string reader is set here.
    auto make = [&](const QString& settings) {
        TForm1Options o;
        o.appDir = root + "app/";
        o.settingsDir = settings;
        o.userDataDir = root + "own/";
        o.useCommandLine = false;
        o.media = &media_;
        o.reportError = [this](const QString& message) { errors_ << message; };
        return std::make_unique<TForm1>(std::move(o));
    };
    auto form = make(root + "cfg/peekwell/");
    EXPECT_EQ(form->SavedBounds.height(), 480);  // read from the settings folder
    // old.wlx is unchecked by the disabled.ini in the settings folder, which leaves two plugins:
    // the program folder's first, then the user's.
    ASSERT_EQ(form->viewer->Plugins().size(), 2);
    EXPECT_EQ(form->viewer->Plugins()[0].fileName, root + "app/plugins/shipped.wlx");
    EXPECT_EQ(form->viewer->Plugins()[1].fileName, root + "own/plugins/mine.wlx");
    EXPECT_EQ(form->Fpluginst()->UncheckedNames(), QStringList{QStringLiteral("old.wlx")});
    form->show();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
    EXPECT_EQ(IniDocument::Parse(dir_.Read("cfg/peekwell/conf.ini")).ReadInteger("window", "height", 0), 480);
    // {app} still names the program folder, wherever conf.ini is.
    EXPECT_NE(dir_.Read("cfg/peekwell/conf.ini").find("{app}skins"), std::string::npos);
    // Nothing is written to the program folder.
    EXPECT_FALSE(std::filesystem::exists(dir_.path() + "app/conf.ini"));

    // A settings folder that does not exist yet is made on the first save.
    auto fresh = make(root + "new/config/peekwell/");
    fresh->show();
    EXPECT_TRUE(fresh->close());
    EXPECT_TRUE(std::filesystem::exists(dir_.path() + "new/config/peekwell/conf.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir_.path() + "app/conf.ini"));
}

TEST_F(Form1Test, OnlyTheFirstParameterIsOpenedAndOnlyOnce)
{
    // The explicit length keeps the NUL; the file's first bytes make the viewer choose
    // vmodeUnicode.
    const std::string first = dir_.Write("files/wide.txt", std::string("\xFF\xFE" "a\0", 4));
    const std::string second = dir_.Write("files/other.txt", "text");
    auto form = Make({QString::fromStdString(first), QString::fromStdString(second)});
    // The file is not opened in the constructor.
    EXPECT_TRUE(form->viewer->FileName().isEmpty());  // opened when shown
    form->show();
    // The startup open runs after show returns, so the test waits until StartupOpenPending clears.
    PW_WAIT_TRUE(!form->StartupOpenPending());
    EXPECT_EQ(form->viewer->FileName(), QString::fromStdString(first));
    EXPECT_EQ(form->viewer->Mode(), vmodeUnicode);
    EXPECT_TRUE(form->StartupFileOpened);
    // The list view moves to the file's folder, with no trailing separator.
    EXPECT_EQ(form->listview->Folder(), QString::fromStdString(dir_.path()) + QStringLiteral("files"));

    // With the file closed, hiding and showing again does not reopen it, because StartupFileOpened
    // is already set.
    form->viewer->Open(QString());
    form->hide();
    form->show();
    EXPECT_TRUE(form->viewer->FileName().isEmpty());
}

TEST_F(Form1Test, TrayHidesAndDoubleClickRestores)
{
    auto form = Make();
    form->show();
    form->totray->trigger();
    // The result depends on the environment: with no tray the window is minimized instead of
    // hidden.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(form->trayicon->isVisible());
    } else {
        EXPECT_TRUE(form->windowState() & Qt::WindowMinimized);  // no tray: minimized, never lost
    }
    // Emitting activated directly stands for a double click on the tray icon.
    emit form->trayicon->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(form->trayicon->isVisible());
}

// With conf.ini unwritable, a close caused by SIGTERM still tries the save, but the error goes
// only to LastSaveError and reportError is never called.
TEST_F(Form1Test, TerminationSignalClosesLikeTheUser)
{
    std::filesystem::create_directory(dir_.path() + "conf.ini");
    auto form = Make();
    SignalCloser closer;
    // Using form.get() as the context runs the slot in the form's thread.
    QObject::connect(&closer, &SignalCloser::TerminationRequested, form.get(), [&] { form->CloseForSignal(); });
    QSignalSpy requests(&closer, &SignalCloser::TerminationRequested);
    form->show();
    ::raise(SIGTERM);
    // QSignalSpy::wait runs an event loop for up to 2000 ms, so the request can arrive through it.
    ASSERT_TRUE(requests.wait(2000));
    // The signal's first argument carries the signal number.
    EXPECT_EQ(requests.first().first().toInt(), SIGTERM);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->LastSaveError().isEmpty());  // tried to write, failed ...
    EXPECT_TRUE(errors_.isEmpty());                 // ... and asked no one
}

// SIGINT goes down the same close path and saves the current width.
TEST_F(Form1Test, TerminationSignalWritesTheSettings)
{
    auto form = Make();
    SignalCloser closer;
    QObject::connect(&closer, &SignalCloser::TerminationRequested, form.get(), [&] { form->CloseForSignal(); });
    QSignalSpy requests(&closer, &SignalCloser::TerminationRequested);
    form->show();
    form->resize(680, 520);
    ::raise(SIGINT);
    ASSERT_TRUE(requests.wait(2000));
    EXPECT_EQ(Conf().ReadInteger("window", "width", 0), 680);
}

TEST_F(Form1Test, ViewModeRow)
{
    struct Row {
        int viewMode;
        int style;
        bool thumbnails;
    } rows[] = {{0, 0, false}, {2, 2, false}, {3, 3, false}, {4, 2, true}, {9, 2, false}, {-1, 2, false}};
    for (const Row& row : rows) {
        dir_.Write("conf.ini", "[VisualSetup]\nViewMode=" + std::to_string(row.viewMode) + "\nThumbW=64\nThumbH=48\n");
        auto form = Make();
        EXPECT_EQ(form->listview->ViewStyle(), row.style) << row.viewMode;
        EXPECT_EQ(form->listview->Thumbnails(), row.thumbnails) << row.viewMode;
        // The thumbnail size comes from ThumbW and ThumbH, whatever the mode.
        EXPECT_EQ(form->listview->ThumbnailSize(), QSize(64, 48));
        form->close();
        // The ViewMode that was read, even 9 or -1, is written back unchanged; the default of 99
        // makes a missing key fail.
        EXPECT_EQ(Conf().ReadInteger("VisualSetup", "ViewMode", 99), row.viewMode);
    }
}

}  // namespace
