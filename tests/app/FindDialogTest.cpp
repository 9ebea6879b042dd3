// The find dialog and the progress window on their own: controls as
// designed, the keys, and what the boxes and STOP stand for.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>

#include "app/gui/FindDialog.h"
#include "app/gui/FormProgress.h"

namespace {

// Runs `action` once the dialog's modal loop is running.
void Soon(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

}  // namespace

// Checks the class name, title, size, and each control's object name, caption, position and
// unchecked state against fixed values. It then checks how the checkboxes map onto Encoding() and
// Options().
TEST(FindDialog, ControlsAsDesigned)
{
    TFindtextt dialog;
    EXPECT_EQ(dialog.metaObject()->className(), std::string("TFindtextt"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Найти текст"));
    EXPECT_EQ(dialog.size(), QSize(432, 115));
    EXPECT_EQ(dialog.texttofind->objectName(), QStringLiteral("texttofind"));
    EXPECT_EQ(dialog.texttofind->geometry().topLeft(), QPoint(8, 8));
    EXPECT_EQ(dialog.texttofind->width(), 416);
    // One row per checkbox, so the loop compares every property and names the box in each failure
    // message.
    struct Box {
        QCheckBox* box;
        const char* name;
        const char* caption;
        QPoint place;
    };
    const Box boxes[] = {
        {dialog.fullword, "fullword", "Только слова целиком", {8, 35}},
        {dialog.reguse, "reguse", "С учётом регистра", {8, 61}},
        {dialog.reverce, "reverce", "Искать назад", {8, 87}},
        {dialog.encoem, "encoem", "OEM", {145, 35}},
        {dialog.encunicode, "encunicode", "Unicode", {145, 61}},
        {dialog.encunicodebe, "encunicodebe", "UnicodeBE", {145, 87}},
        {dialog.encutf8, "encutf8", "UTF-8", {230, 35}},
    };
    for (const Box& b : boxes) {
        EXPECT_EQ(b.box->objectName(), QString::fromLatin1(b.name));
        // The table stores captions as UTF-8 byte strings, hence fromUtf8; object names are plain
        // ASCII and use fromLatin1.
        EXPECT_EQ(b.box->text(), QString::fromUtf8(b.caption)) << b.name;
        EXPECT_EQ(b.box->geometry().topLeft(), b.place) << b.name;
        EXPECT_FALSE(b.box->isChecked()) << b.name;
    }
    EXPECT_EQ(dialog.start->objectName(), QStringLiteral("start"));
    EXPECT_EQ(dialog.start->text(), QStringLiteral("Найти"));
    EXPECT_EQ(dialog.start->geometry(), QRect(323, 47, 101, 25));
    EXPECT_EQ(dialog.cancel->objectName(), QStringLiteral("cancel"));
    EXPECT_EQ(dialog.cancel->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(dialog.cancel->geometry(), QRect(323, 78, 101, 25));
    // With no box checked the encoding is vEncANSI and the option mask is 0. reguse stays
    // unchecked throughout, so the expected masks below hold only ssoBackward and ssoWholeWords.
    EXPECT_EQ(dialog.Encoding(), vEncANSI);
    EXPECT_EQ(dialog.Options(), 0);

    dialog.encoem->setChecked(true);
    dialog.encunicode->setChecked(true);
    dialog.encunicodebe->setChecked(true);
    dialog.reverce->setChecked(true);
    dialog.fullword->setChecked(true);
    // OEM, Unicode and UnicodeBE are all checked, and the result is vEncUnicodeBE, so UnicodeBE
    // wins over the other two.
    EXPECT_EQ(dialog.Encoding(), vEncUnicodeBE);
    EXPECT_EQ(dialog.Options(), ssoBackward | ssoWholeWords);
    dialog.encunicode->setChecked(false);
    dialog.encutf8->setChecked(true);
    // Unicode is cleared and UTF-8 checked while OEM and UnicodeBE stay checked; the result is
    // vEncUTF8, so UTF-8 wins over both.
    EXPECT_EQ(dialog.Encoding(), vEncUTF8);
    // OEM and UTF-8 share a row without overlapping.
    EXPECT_LE(dialog.encoem->geometry().right(), dialog.encutf8->geometry().left());
}

// Each case ends the running dialog one way and checks exec()'s result. Return, keypad Enter and
// start accept; Escape, close() and cancel reject.
TEST(FindDialog, EnterFindsEscapeAndTheCloseBoxCancel)
{
    struct Case {
        const char* how;
        std::function<void(TFindtextt&)> act;
        int result;
    };
    const Case cases[] = {
        {"Enter", [](TFindtextt& d) { QTest::keyClick(d.texttofind, Qt::Key_Return); }, QDialog::Accepted},
        {"keypad Enter", [](TFindtextt& d) { QTest::keyClick(d.texttofind, Qt::Key_Enter); }, QDialog::Accepted},
        {"Escape", [](TFindtextt& d) { QTest::keyClick(d.texttofind, Qt::Key_Escape); }, QDialog::Rejected},
        {"close box", [](TFindtextt& d) { d.close(); }, QDialog::Rejected},
        {"start", [](TFindtextt& d) { d.start->click(); }, QDialog::Accepted},
        {"cancel", [](TFindtextt& d) { d.cancel->click(); }, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        TFindtextt dialog;
        // Read inside the modal loop, after the dialog has set its focus, to check that the text
        // box has focus on opening.
        bool focused = false;
        // The action is queued so it runs inside exec()'s loop. Called earlier, it would act on a
        // dialog that is not running yet, and exec() would then wait.
        Soon([&] {
            focused = dialog.focusWidget() == dialog.texttofind;
            c.act(dialog);
        });
        // exec() returns only once the queued action ends the loop, so an action that fails to
        // close the dialog blocks here.
        EXPECT_EQ(dialog.exec(), c.result) << c.how;
        EXPECT_TRUE(focused) << c.how;
    }
}

// The line edit cuts text to kMaxTextLength characters. Twice that length must still fit
// TVuStreamSearch::kMaxTextBytes, allowing two bytes per character.
TEST(FindDialog, TextIsLimitedToWhatTheSearchTakes)
{
    TFindtextt dialog;
    dialog.texttofind->setText(QString(TFindtextt::kMaxTextLength + 10, QLatin1Char('a')));
    EXPECT_EQ(dialog.texttofind->text().size(), TFindtextt::kMaxTextLength);
    EXPECT_LE(TFindtextt::kMaxTextLength * 2, TVuStreamSearch::kMaxTextBytes);
}

// Besides the fixed layout and the 0..100 bar range, the window's flags must carry neither the
// close button nor the minimize and maximize buttons.
TEST(FormProgress, ControlsAsDesigned)
{
    TFormProgress progress;
    EXPECT_EQ(progress.metaObject()->className(), std::string("TFormProgress"));
    EXPECT_EQ(progress.size(), QSize(297, 79));
    EXPECT_EQ(progress.LabCaption->objectName(), QStringLiteral("LabCaption"));
    EXPECT_EQ(progress.LabCaption->text(), QStringLiteral("Поиск"));
    EXPECT_EQ(progress.LabCaption->geometry().topLeft(), QPoint(8, 8));
    EXPECT_EQ(progress.ProgressBar1->objectName(), QStringLiteral("ProgressBar1"));
    EXPECT_EQ(progress.ProgressBar1->geometry(), QRect(8, 27, 281, 17));
    EXPECT_EQ(progress.ProgressBar1->minimum(), 0);
    EXPECT_EQ(progress.ProgressBar1->maximum(), 100);
    EXPECT_EQ(progress.btnCancel->objectName(), QStringLiteral("btnCancel"));
    EXPECT_EQ(progress.btnCancel->text(), QStringLiteral("СТОП"));
    EXPECT_EQ(progress.btnCancel->geometry(), QRect(112, 50, 75, 25));
    // No title-bar buttons.
    EXPECT_FALSE(progress.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(progress.windowFlags() & Qt::WindowMinMaxButtonsHint);
}

TEST(FormProgress, UpdateShowsThePositionAndStopCancels)
{
    TFormProgress progress;
    progress.show();
    // 1024 of 2048 is 50%, so the bar reads 50.
    EXPECT_TRUE(progress.Update(1024, 2048));
    EXPECT_EQ(progress.ProgressBar1->value(), 50);
    EXPECT_EQ(progress.LabCaption->text(), QStringLiteral("50% (1024 \\ 2048)"));
    // A zero maximum shows 0% instead of dividing by zero, and the search may still go on.
    EXPECT_TRUE(progress.Update(0, 0));
    EXPECT_EQ(progress.LabCaption->text(), QStringLiteral("0% (0 \\ 0)"));

    // A search calls it after every block: the window is brought up to
    // date at most once per interval (plus the first call), whatever the
    // number of calls.
    QElapsedTimer clock;
    clock.start();
    int repaints = 0;
    QString last = progress.LabCaption->text();
    // Update is called as fast as possible for four intervals with a maximum of 2^40. The
    // percentage stays at 0, so only the position in the caption changes, and each change of
    // caption counts as one repaint.
    for (int64_t block = 1; clock.elapsed() < 4 * TFormProgress::kUpdateIntervalMs; ++block) {
        ASSERT_TRUE(progress.Update(block, int64_t{1} << 40));
        if (progress.LabCaption->text() != last) {
            last = progress.LabCaption->text();
            ++repaints;
        }
    }
    EXPECT_GE(repaints, 1);
    // Over an elapsed time t, at most t / kUpdateIntervalMs + 1 refreshes are allowed: one per
    // interval plus the first call.
    EXPECT_LE(repaints, clock.elapsed() / TFormProgress::kUpdateIntervalMs + 1);
    // The last block is always shown.
    progress.Update(int64_t{1} << 40, int64_t{1} << 40);
    // A position equal to the maximum is shown at once, even inside the interval, so the caption
    // reads "100%".
    EXPECT_TRUE(progress.LabCaption->text().startsWith(QStringLiteral("100%")));

    // STOP is pressed while the search runs: the calls answer false once
    // the window has let it through, which is within the interval.
    QTimer::singleShot(0, progress.btnCancel, &QPushButton::click);
    // The click is queued and runs only when Update lets events through. The loop calls Update
    // until it returns false, with a 5-second limit so that a lost click fails the test instead of
    // hanging it.
    clock.start();
    bool goOn = true;
    while (goOn && clock.elapsed() < 5000)
        goOn = progress.Update(10, 100);
    EXPECT_FALSE(goOn);
    EXPECT_TRUE(progress.Cancelled);
    // Once cancelled, later Update calls keep returning false.
    EXPECT_FALSE(progress.Update(20, 100));

    // Showing again clears it; Escape presses STOP and the window stays.
    progress.hide();
    progress.show();
    EXPECT_FALSE(progress.Cancelled);
    QTest::keyClick(&progress, Qt::Key_Escape);
    EXPECT_TRUE(progress.Cancelled);
    EXPECT_TRUE(progress.isVisible());
    // Cleared by hand, so the next check shows that close() alone sets it.
    progress.Cancelled = false;
    progress.close();
    EXPECT_TRUE(progress.Cancelled);
    EXPECT_TRUE(progress.isVisible());
}

// Bad arguments throw std::logic_error with these messages. A position equal to the maximum, such
// as 10 of 10, is valid, while 11 of 10 is out of range.
TEST(FormProgress, UpdateAssertions)
{
    TFormProgress progress;
    // Returns the exception's text, or "no assertion" when nothing is thrown, so each EXPECT_EQ
    // shows what actually happened.
    auto message = [&](int64_t position, int64_t maximum) {
        try {
            progress.Update(position, maximum);
        } catch (const std::logic_error& e) {
            return std::string(e.what());
        }
        return std::string("no assertion");
    };
    EXPECT_EQ(message(-5, 10), "Progress position is negative");
    EXPECT_EQ(message(5, -10), "Progress maximal position is negative");
    EXPECT_EQ(message(11, 10), "Progress position is out of range");
}
