// The shipped language files against the program's real forms: English
// leaves no visible text in Cyrillic, Russian brings every designed Russian
// text back, and the main window translates itself at start-up from the
// language file conf.ini names.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "FormTexts.h"
#include "app/gui/AppSeams.h"
#include "app/gui/FindDialog.h"
#include "app/gui/FormProgress.h"
#include "app/gui/FrmOptions.h"
#include "app/gui/OpenWithDialog.h"
#include "app/gui/ShellListView.h"
#include "app/gui/ThumbnailModel.h"
#include "viewer/gui/VuViewer.h"
#include "app/gui/LocalizerSeam.h"
#include "app/gui/Form1.h"
#include "i18n/gui/FreeLocalizer.h"

namespace {

const QString kLanguages = QStringLiteral(PEEKWELL_LANGUAGES);

class FormsLanguage : public ::testing::Test {
protected:
    QTemporaryDir appDir;
    TFreeLocalizer localizer;
    TFreeLocalizerSeam seam{localizer};

    // The main window started from `appDir` (its conf.ini and Languages/).
    std::unique_ptr<TForm1> Start(bool withEnglish)
    {
        if (withEnglish) {
            QDir(appDir.path()).mkpath("Languages");
            EXPECT_TRUE(QFile::copy(kLanguages + "english.lng", appDir.filePath("Languages/english.lng")));
        }
        TForm1Options options;
        options.appDir = appDir.path() + "/";
        options.useCommandLine = false;
        options.localizer = &seam;
        options.reportError = [](const QString&) {};
        return std::make_unique<TForm1>(std::move(options));
    }
};

QStringList CyrillicTexts(const QMap<QString, QString>& texts)
{
    QStringList found;
    for (auto it = texts.begin(); it != texts.end(); ++it)
        if (HasCyrillic(it.value()))
            found << it.key() + " = " + it.value();
    return found;
}

}  // namespace

TEST_F(FormsLanguage, EnglishAtStartLeavesNoCyrillicAndRussianRestoresTheDesign)
{
    const auto designed = [&] {
        auto bare = Start(false);
        return VisibleTextsOfAllForms();
    }();
    ASSERT_FALSE(CyrillicTexts(designed).isEmpty()) << "the forms are designed in Russian";
    // The walk reaches the toolbar, the menus and the other windows.
    EXPECT_EQ(designed.value("Form1/leftpanel/btnopen:Hint"), "Открыть файл");
    EXPECT_EQ(designed.value("Form1/options/N8:Caption"), "Изменить язык");
    EXPECT_EQ(designed.value("Fpluginst/btncancelplug:Caption"), "Отмена");

    auto form = Start(true);
    const QStringList left = CyrillicTexts(VisibleTextsOfAllForms());
    EXPECT_TRUE(left.isEmpty()) << left.join('\n').toStdString();

    ASSERT_TRUE(localizer.LoadLanguage(kLanguages + "russian.lng"));
    localizer.TranslateAllForms();
    const auto restored = VisibleTextsOfAllForms();
    for (auto it = designed.begin(); it != designed.end(); ++it)
        if (HasCyrillic(it.value())) {
            EXPECT_EQ(restored.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
        }
}

namespace {

// Captions that read the same in every language: names of encodings,
// modes and the program, single letters; and what shows data rather than
// a caption (font names, programs, the file's name).
bool SameInEveryLanguage(const QString& key, const QString& text)
{
    static const QStringList kSame = {"OK", "BIN", "HEX", "RTF", "Unicode", "UnicodeBE", "UTF-8", "OEM", "E-mail",
                                      "Windows Media Player 6.4", "Windows Media Player 9"};
    static const QStringList kData = {"/fntfontselect:", "/applist:", "/lblfile:"};
    if (kSame.contains(text) || text.contains(QLatin1String("Peekwell")) || text.contains(QLatin1String("Tarnwick")))
        return true;
    for (const QString& data : kData)
        if (key.contains(data))
            return true;
    int letters = 0;
    for (QChar c : text)
        letters += c.isLetter() ? 1 : 0;
    return letters <= 1;
}

// Buttons and one-line labels whose caption is wider than the control.
QStringList ClippedCaptions(QWidget* form)
{
    QStringList clipped;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(form) || w->window() != form)
            continue;
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap() && l->textFormat() != Qt::RichText)
            text = l->text();
        // A push button's size hint holds a minimum width of the style; its
        // caption only needs the text's own width and a little margin.
        const int needed = qobject_cast<QPushButton*>(w) ? w->fontMetrics().horizontalAdvance(text) + 8
                                                          : w->sizeHint().width();
        if (text.isEmpty() || needed <= w->width())
            continue;
        clipped << QStringLiteral("%1/%2 \"%3\": %4 wide, needs %5")
                       .arg(form->objectName(), w->objectName(), text)
                       .arg(w->width())
                       .arg(needed);
    }
    return clipped;
}

}  // namespace

TEST_F(FormsLanguage, EveryTextComesFromTheLanguageFileAndFitsItsControl)
{
    auto form = Start(true);
    form->show();
    QMap<QString, QString> english;
    for (const char* language : {"english", "russian"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(localizer.LoadLanguage(kLanguages + language + ".lng"));
        localizer.TranslateAllForms();
        // The dialogs made on demand, translated as the commands do.
        TFindtextt find(form.get());
        TFormProgress progress(form.get());
        TFrmOptions options(*form->viewer, form.get());
        TOpenWithDialog openWith(QStringLiteral("/tmp/x.txt"), form.get());
        QList<QWidget*> forms = {form.get(), &find, &progress, &options, &openWith};
        for (QWidget* dialog : forms) {
            if (dialog != form.get()) {
                localizer.TranslateComponent(dialog);
                dialog->show();
            }
        }
        QApplication::processEvents();
        for (QWidget* f : forms) {
            const QStringList clipped = ClippedCaptions(f);
            EXPECT_TRUE(clipped.isEmpty()) << clipped.join('\n').toStdString();
        }
        QMap<QString, QString> texts = VisibleTextsOfAllForms();
        for (QWidget* dialog : forms)
            if (dialog != form.get())
                texts.insert(VisibleTexts(dialog));
        if (english.isEmpty()) {
            english = texts;
            continue;
        }
        // Russian: every text that has words is other than the English one.
        QStringList untranslated;
        for (auto it = texts.begin(); it != texts.end(); ++it)
            if (english.value(it.key()) == it.value() && !SameInEveryLanguage(it.key(), it.value()))
                untranslated << it.key() + " = " + it.value();
        EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join('\n').toStdString();
        EXPECT_EQ(texts.value("Form1/viewer/textview/popupmenu/TextCopy:Caption", "?"), "Копировать");
        // The rich text view is made on first need; its menu is there from the start.
        EXPECT_EQ(texts.value("Form1/viewer/richmenu/RichCopy:Caption", "?"), "Копировать");
        EXPECT_EQ(texts.value("Form1/viewer/richmenu/RichSelectAll:Caption", "?"), "Выделить всё");
        // The file list's columns are captioned from the message strings.
        const QAbstractItemModel* list = form->listview->Model();
        EXPECT_EQ(list->headerData(0, Qt::Horizontal).toString(), "Имя");
        EXPECT_EQ(list->headerData(3, Qt::Horizontal).toString(), "Изменён");
    }
}
