// The window's hook on the real main window, driven through the window as
// the desktop drives it: keys at the focused control, mouse events at the
// window. Media cases play through a stand-in of the media library.
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>
#include <QWindow>
#include <filesystem>

#include "ModalScript.h"
#include "TempDir.h"
#include "app/gui/AppMessageHook.h"
#include "app/gui/Form1.h"
#include "app/gui/ShellListView.h"
#include "app/gui/SpeedButton.h"
#include "binhex/gui/VuBinHex.h"
#include "text/core/VuViewerMsg.h"
#include "viewer/core/VuExtLists.h"
#include "viewer/gui/VuViewer.h"
#include "support/GuiWait.h"

namespace {

// A media library with a stream whose position and volume the test sets.
class StreamMedia final : public TMediaLibrary {
public:
    // The test reads and sets the volume directly through the volume field.
    void setWaveOutVolume(int v) override { volume = v; }
    int getWaveOutVolume() override { return volume; }
    void freeMediaStream() override { stream = false; }
    bool VideoAvailable() override { return stream; }
    void setVideoPos(int, int, int, int) override {}
    // Loading any file makes a stream available and freeing it removes the stream; video is
    // reported whenever there is a stream.
    void loadMediaFile(const QString&, QWidget*) override { stream = true; }
    bool MediaStreamAvailable() override { return stream; }
    int64_t getMediaStreamDuration() override { return duration; }
    int64_t getMediaStreamPos() override { return position; }
    void setMediaStreamPos(int64_t p) override { position = p; }

    // The test sets these fields before a key or wheel event and checks them afterwards.
    bool stream = false;
    int volume = 0;
    int64_t duration = 0;
    int64_t position = 0;
};

// For example, 60 * kSecond is one minute.
constexpr int64_t kSecond = 10'000'000;  // in the library's 100-ns units

class AppMessageHookTest : public ::testing::Test {
protected:
    // The extension lists and the message handler are global, so they are reset for each test, and
    // viewer messages are discarded.
    void SetUp() override
    {
        ResetExtensionLists();
        SetViewerMessageHandler([](const std::u16string&, const std::u16string&) {});
    }
    void TearDown() override
    {
        // The form is destroyed first, while the handler still discards messages, and only then
        // are the globals reset.
        form_.reset();
        SetViewerMessageHandler({});
        ResetExtensionLists();
    }

    TForm1& Make()
    {
        // The form runs from the temporary folder, ignores the command line, uses the test media
        // library, and its errors and beeps do nothing.
        TForm1Options o;
        o.appDir = QString::fromStdString(dir_.path());
        o.useCommandLine = false;
        o.media = &media_;
        o.reportError = [](const QString&) {};
        o.beep = [] {};
        form_ = std::make_unique<TForm1>(std::move(o));
        // The list shows an empty folder, so a click on it opens nothing.
        std::filesystem::create_directories(dir_.path() + "empty");
        form_->listview->SetFolder(QString::fromStdString(dir_.path() + "empty"));
        form_->show();
        form_->activateWindow();
        // Later events are sent to the window, so it must be active first; a failed wait is
        // recorded as a test failure.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
        return *form_;
    }
    QString File(const std::string& name, const std::string& bytes = "some text\n")
    {
        // Writes the file into the temporary folder and returns its path.
        return QString::fromStdString(dir_.Write(name, bytes));
    }
    QWindow* Window() { return form_->windowHandle(); }
    // Both the file list and the folder tree must be visible for the panels to count as shown.
    bool PanelsShown() { return !form_->listview->isHidden() && !form_->treeview->isHidden(); }
    // The middle of the viewer, in window coordinates.
    QPoint ViewerMiddle() { return form_->viewer->geometry().center(); }
    void Wheel(const QPoint& at, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // A delta of 120 is one wheel notch; the event is sent straight to the window, with its
        // position also given in global coordinates.
        QWheelEvent wheel(at, Window()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Window(), &wheel);
    }

    TempDir dir_;
    StreamMedia media_;
    std::unique_ptr<TForm1> form_;
    ModalScript script_;
};

TEST_F(AppMessageHookTest, EscapeClosesTheWindowFromAnyControl)
{
    // Each entry picks a different control to take the focus: the file list, the tree, the text
    // view, a toolbar button, and the form itself.
    const std::function<QWidget*(TForm1&)> controls[] = {
        [](TForm1& f) { return f.listview->CurrentView(); },
        [](TForm1& f) { return static_cast<QWidget*>(f.treeview); },
        [](TForm1& f) { return static_cast<QWidget*>(f.viewer->TextView()); },
        [](TForm1& f) { return static_cast<QWidget*>(f.ToolButton(QStringLiteral("btnopen"))); },
        [](TForm1& f) { return static_cast<QWidget*>(&f); },
    };
    for (const auto& control : controls) {
        TForm1& form = Make();
        form.viewer->Open(File("a.txt"));
        QWidget* target = control(form);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        // Escape must hide the window whatever control has the focus, and closing writes conf.ini
        // into the app folder.
        EXPECT_FALSE(form.isVisible()) << target->objectName().toStdString();
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(dir_.path()) + "conf.ini"));
        // The form and conf.ini are removed so that the next control starts in a new window with
        // no saved settings.
        form_.reset();
        std::filesystem::remove(dir_.path() + "conf.ini");
    }
}

TEST_F(AppMessageHookTest, DoubleClickTogglesThePanelsExceptOnTheToolbarRow)
{
    TForm1& form = Make();
    // On the next button (no folder yet, so it steps nowhere), and under
    // the one-row left panel but still within the row's height.
    const QPoint onRow(form.btnnext->x() + 5, form.btnnext->y() + 5);
    // The point below depends on the left panel being 22 pixels high: y 30 then lies under the
    // panel but still inside the toolbar row.
    ASSERT_EQ(form.leftpanel->height(), 22);
    const QPoint underLeftPanel(form.leftpanel->x() + 2, 30);
    // Neither double click lands outside the toolbar row, so the panels stay shown.
    QTest::mouseDClick(Window(), Qt::LeftButton, Qt::NoModifier, onRow);
    QTest::mouseDClick(Window(), Qt::LeftButton, Qt::NoModifier, underLeftPanel);
    EXPECT_TRUE(PanelsShown());

    // Away from the row, a double click hides the panels; the next one, just below the button's
    // height, shows them again.
    QTest::mouseDClick(Window(), Qt::LeftButton, Qt::NoModifier, ViewerMiddle());
    EXPECT_FALSE(PanelsShown());
    // Below the row, even under the panels' column, is not the row.
    QTest::mouseDClick(Window(), Qt::LeftButton, Qt::NoModifier, QPoint(onRow.x(), form.btnnext->height() + 2));
    EXPECT_TRUE(PanelsShown());

    // With mousefileexplorer off, a double click leaves the panels as they are.
    form.mousefileexplorer = false;
    QTest::mouseDClick(Window(), Qt::LeftButton, Qt::NoModifier, ViewerMiddle());
    EXPECT_TRUE(PanelsShown());
}

TEST_F(AppMessageHookTest, RightDoubleClickOnATextFileTogglesFullScreen)
{
    TForm1& form = Make();
    form.viewer->Open(File("notes.txt"));
    // A text file gives plain full screen, not media full screen.
    ASSERT_EQ(form.viewer->Mode(), vmodeText);
    QTest::mouseDClick(Window(), Qt::RightButton, Qt::NoModifier, ViewerMiddle());
    EXPECT_TRUE(form.FullScreen);
    EXPECT_FALSE(form.MediaFullScreen);
    QTest::mouseDClick(Window(), Qt::RightButton, Qt::NoModifier, ViewerMiddle());
    EXPECT_FALSE(form.FullScreen);
}

TEST_F(AppMessageHookTest, ContextMenuWaitsForTheDoubleClickTime)
{
    TForm1& form = Make();
    form.viewer->Open(File("notes.txt"));
    // Waiting 150 ms past the double-click interval gives a delayed menu time to open.
    const int wait = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 150;
    // A double click: full screen and no menu left open to take the clicks.
    QTest::mouseDClick(Window(), Qt::RightButton, Qt::NoModifier, ViewerMiddle());
    QTest::qWait(wait);
    EXPECT_TRUE(form.FullScreen);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // One click: the text view's menu, after the double-click time.
    QTest::mouseClick(Window(), Qt::RightButton, Qt::NoModifier, ViewerMiddle() + QPoint(0, 40), 1000);
    // Right after the click no menu is open; it appears only once the interval has passed.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    PW_WAIT_TRUE_MS(QApplication::activePopupWidget() != nullptr, wait);
    QWidget* menu = QApplication::activePopupWidget();
    EXPECT_TRUE(form.viewer->TextView()->isAncestorOf(menu) || menu->parentWidget() == form.viewer->TextView());
    // Closing the menu does not leave full screen.
    menu->close();
    EXPECT_TRUE(form.FullScreen);
}

TEST_F(AppMessageHookTest, MWithoutTheAutomaticMenuSlidesTheToolbarOutAndBack)
{
    TForm1& form = Make();
    // The test needs the automatic menu to start off.
    ASSERT_FALSE(form.automenu);
    QWidget* list = form.listview->CurrentView();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_M);
    EXPECT_FALSE(form.ToolbarShown);
    // When the toolbar is slid out, its next button sits at y -46, above the window.
    EXPECT_EQ(form.btnnext->y(), -46);
    QTest::keyClick(list, Qt::Key_M, Qt::ShiftModifier);
    EXPECT_TRUE(form.ToolbarShown);
    EXPECT_EQ(form.btnnext->y(), 0);
    // Mouse moves alone do not move it.
    QTest::mouseMove(Window(), ViewerMiddle());
    EXPECT_TRUE(form.ToolbarShown);
}

TEST_F(AppMessageHookTest, MouseMovesDriveTheAutomaticToolbar)
{
    TForm1& form = Make();
    form.automenu = true;
    // (A move to where the cursor already is is no move.)
    QTest::mouseMove(Window(), ViewerMiddle() + QPoint(7, 3));
    QTest::mouseMove(Window(), ViewerMiddle());
    EXPECT_FALSE(form.ToolbarShown);
    // A move near the top of the window, over the left panel, brings the automatic toolbar in.
    QTest::mouseMove(Window(), QPoint(form.leftpanel->x() + 4, 4));
    EXPECT_TRUE(form.ToolbarShown);
}

TEST_F(AppMessageHookTest, CharacterKeysRunTheirCommands)
{
    TForm1& form = Make();
    // The file is opened through the form so that the text view holds it.
    form.openfile(File("a.txt"), false, true);
    QWidget* view = form.viewer->TextView();
    view->setFocus();

    QTest::keyClick(view, Qt::Key_F);
    EXPECT_TRUE(form.FullScreen);
    QTest::keyClick(view, Qt::Key_F, Qt::ShiftModifier);
    EXPECT_FALSE(form.FullScreen);

    // The backtick key hides the panels, and tilde shows them again.
    QTest::keyClick(view, '`');
    EXPECT_FALSE(PanelsShown());
    QTest::keyClick(view, '~');
    EXPECT_TRUE(PanelsShown());

    QStringList dialogs;
    // A handler is registered before each key; each dialog is recorded by object name and
    // rejected, so the list shows the dialogs for O and then S.
    script_.On<QFileDialog>([&](QFileDialog* d) { dialogs << d->objectName(), d->reject(); });
    QTest::keyClick(view, Qt::Key_O);
    script_.On<QFileDialog>([&](QFileDialog* d) { dialogs << d->objectName(), d->reject(); });
    QTest::keyClick(view, Qt::Key_S);
    EXPECT_EQ(dialogs, (QStringList{QStringLiteral("od"), QStringLiteral("copydlg")}));

    // With Alt a letter is no command.
    QTest::keyClick(view, Qt::Key_F, Qt::AltModifier);
    EXPECT_FALSE(form.FullScreen);
}

TEST_F(AppMessageHookTest, ViewModeMenuIsOneRadioGroup)
{
    TForm1& form = Make();
    const QList<QAction*> items = form.viewpopup->actions();
    // The view-mode menu has nine items, all in one exclusive group, and N4 is checked at the
    // start.
    ASSERT_EQ(items.size(), 9);
    QActionGroup* group = items.first()->actionGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->isExclusive());
    for (QAction* a : items)
        EXPECT_EQ(a->actionGroup(), group) << a->objectName().toStdString();
    EXPECT_EQ(group->checkedAction(), form.N4);
}

TEST_F(AppMessageHookTest, MediaKeysSeekAndSetTheVolumeWithinTheirRange)
{
    TForm1& form = Make();
    media_.stream = true;
    media_.duration = 60 * kSecond;
    form.viewer->setFocus();
    ASSERT_TRUE(form.viewer->hasFocus());

    const struct {
        Qt::Key key;
        int volumeBefore;
        int64_t positionBefore;
        int volumeAfter;
        int64_t positionAfter;
    } rows[] = {
        {Qt::Key_Up, 63000, 0, 65535, 0},
        {Qt::Key_Up, 1000, 0, 4276, 0},
        {Qt::Key_Down, 2000, 0, 0, 0},
        {Qt::Key_Down, 40000, 0, 36724, 0},
        {Qt::Key_Left, 0, 30 * kSecond, 0, 25 * kSecond},
        {Qt::Key_Left, 0, 2 * kSecond, 0, 0},
        {Qt::Key_Right, 0, 30 * kSecond, 0, 35 * kSecond},
        {Qt::Key_Right, 0, 58 * kSecond, 0, 60 * kSecond},
    };
    // Up and Down change the volume by 3276 within 0..65535 (1000 becomes 4276, 63000 is capped at
    // 65535, 2000 stops at 0); Left and Right seek by 5 seconds within 0..duration (2 s goes to 0,
    // 58 s stops at 60).
    for (const auto& r : rows) {
        media_.volume = r.volumeBefore;
        media_.position = r.positionBefore;
        QTest::keyClick(form.viewer, r.key);
        EXPECT_EQ(media_.volume, r.volumeAfter) << r.key << " " << r.volumeBefore;
        EXPECT_EQ(media_.position, r.positionAfter) << r.key << " " << r.positionBefore;
    }

    // Not while the media timer runs, nor with the focus elsewhere.
    media_.volume = 1000;
    // With TimerBusy set, or with the focus on the tree, the keys leave the volume at 1000.
    form.TimerBusy = true;
    QTest::keyClick(form.viewer, Qt::Key_Up);
    form.TimerBusy = false;
    form.treeview->setFocus();
    QTest::keyClick(form.treeview, Qt::Key_Up);
    EXPECT_EQ(media_.volume, 1000);
}

TEST_F(AppMessageHookTest, WheelOverPlayingMediaSetsTheVolume)
{
    TForm1& form = Make();
    form.treeview->setFocus();
    media_.volume = 10000;
    Wheel(ViewerMiddle(), 120);  // no stream: the wheel is the viewer's
    EXPECT_EQ(media_.volume, 10000);

    media_.stream = true;
    Wheel(ViewerMiddle(), 120);
    // One notch up adds 3276 (10000 becomes 13276); two notches down take off 6552, leaving 6724.
    EXPECT_EQ(media_.volume, 13276);
    Wheel(ViewerMiddle(), -120);
    Wheel(ViewerMiddle(), -120);
    EXPECT_EQ(media_.volume, 6724);
    // Other turns pass: with a key held, half a notch, over the file list.
    Wheel(ViewerMiddle(), 120, Qt::ControlModifier);
    Wheel(ViewerMiddle(), 60);
    Wheel(form.listview->geometry().center(), 120);
    EXPECT_EQ(media_.volume, 6724);
}

TEST_F(AppMessageHookTest, HoverOverTheVideoShowsThePanelAndTheCursor)
{
    TForm1& form = Make();
    media_.stream = true;
    // The cursor is hidden, and the sampled position is put far away so that the next move counts
    // as a move.
    form.SetCursorShown(false);
    form.SampledCursorPos = QPoint(-1000, -1000);
    const QPoint bottom(ViewerMiddle().x(), form.viewer->height() - 5);
    // Near the bottom of the viewer the cursor comes back, and the media panel appears along the
    // viewer's bottom edge at the viewer's full width.
    QTest::mouseMove(Window(), bottom);
    EXPECT_TRUE(form.CursorShown);
    ASSERT_TRUE(form.mediapanel1->isVisible());
    EXPECT_EQ(form.mediapanel1->geometry(),
              QRect(form.viewer->x(), form.viewer->height() - form.mediapanel1->height(), form.viewer->width(),
                    form.mediapanel1->height()));
    // Moving back to the middle hides the panel.
    QTest::mouseMove(Window(), ViewerMiddle());
    EXPECT_FALSE(form.mediapanel1->isVisible());
}

TEST_F(AppMessageHookTest, RightDoubleClickOnAStreamIsMediaFullScreenAndBack)
{
    TForm1& form = Make();
    media_.stream = true;
    // On a stream, a right double click turns on both media full screen and window full screen and
    // hides the panels; a second one undoes all three.
    QTest::mouseDClick(Window(), Qt::RightButton, Qt::NoModifier, ViewerMiddle());
    EXPECT_TRUE(form.MediaFullScreen);
    EXPECT_TRUE(form.FullScreen);
    EXPECT_FALSE(PanelsShown());

    QTest::mouseDClick(Window(), Qt::RightButton, Qt::NoModifier, ViewerMiddle());
    EXPECT_FALSE(form.MediaFullScreen);
    EXPECT_FALSE(form.FullScreen);
    EXPECT_TRUE(PanelsShown());
}

TEST_F(AppMessageHookTest, LeftClickOnTheVideoPausesWithLmbPause)
{
    TForm1& form = Make();
    media_.stream = true;
    // The media panel's play/pause button.
    int clicks = 0;
    QObject::connect(form.playpause, &QAbstractButton::clicked, [&clicks] { ++clicks; });

    // A left click on the video presses play/pause once, a click on the list does not, and with
    // lmbpause off a click on the video does nothing.
    QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, ViewerMiddle());
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, form.listview->geometry().center());
    EXPECT_EQ(clicks, 1);
    form.lmbpause = false;
    QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, ViewerMiddle());
    EXPECT_EQ(clicks, 1);
}

}  // namespace
