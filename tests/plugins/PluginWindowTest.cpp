// The main window with real plugins: the shipped table plugin takes a .csv
// by its detect string, the title names it, Ctrl+P forces the next plugin,
// the plugin manager's OK counts at once, resizing reaches the plugin
// window and printing goes to the printer the print dialog set up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "app/ModalScript.h"
#include "app/gui/Form1.h"
#include "app/gui/Fpluginst.h"
#include "plugins/gui/WlxPlugins.h"
#include "text/core/VuViewerMsg.h"
#include "text/gui/VuFileNames.h"
#include "viewer/gui/VuViewer.h"
#include "support/GuiWait.h"

namespace {

class PluginWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        SetViewerMessageHandler([this](const std::u16string& text, const std::u16string&) {
            messages_ << QString::fromStdU16String(text);
        });
        savedMakers_ = ViewerSubViewMakers();
        TVuSubViewMakers makers = savedMakers_;
        makers.pluginHost = [] { return std::make_unique<TWlxPlugins>(); };
        SetViewerSubViewMakers(makers);
        const QString plugins = dir_.filePath("app/plugins/");
        ASSERT_TRUE(QDir().mkpath(plugins));
        ASSERT_TRUE(QFile::copy(QStringLiteral(PEEKWELL_SHIPPED_PLUGINS "/csvview.wlx"), plugins + "csvview.wlx"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(PEEKWELL_WLX_FIXTURES "/force.wlx"), plugins + "force.wlx"));
    }
    void TearDown() override
    {
        SetViewerSubViewMakers(savedMakers_);
        SetViewerMessageHandler({});
    }

    std::unique_ptr<TForm1> MakeForm()
    {
        TForm1Options options;
        options.appDir = dir_.filePath("app/");
        options.settingsDir = dir_.filePath("app/");
        options.useCommandLine = false;
        options.detectStringReader = WlxGetDetectString;
        options.reportError = [this](const QString& m) { messages_ << m; };
        auto form = std::make_unique<TForm1>(std::move(options));
        form->resize(800, 600);
        form->show();
        return form;
    }
    QString Make(const QString& name, const QByteArray& text)
    {
        QFile f(dir_.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return f.fileName();
    }
    static TWlxPlugins* Host(TForm1& form) { return static_cast<TWlxPlugins*>(form.viewer->PluginHost()); }

    QTemporaryDir dir_;
    TVuSubViewMakers savedMakers_;
    QStringList messages_;
};

TEST_F(PluginWindowTest, CsvInTheTablePluginThroughTheMainWindow)
{
    auto form = MakeForm();
    const QString csv = Make("prices.csv", "fruit;price\napple;3\npear;12\nfig;1\n");
    form->openfile(csv, false, true);
    ASSERT_EQ(form->viewer->Mode(), vmodeWLX);
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("prices.csv [csvview]"))) << form->windowTitle().toStdString();
    QWidget* window = Host(*form)->ActiveWindow();
    ASSERT_TRUE(window);
    auto* table = window->findChild<QTableView*>();
    ASSERT_TRUE(table);
    PW_WAIT_EQ(table->model()->rowCount(), 3);
    EXPECT_EQ(table->model()->columnCount(), 2);
    EXPECT_EQ(table->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("price"));
    // Sorting by price goes by value: 1, 3, 12.
    table->sortByColumn(1, Qt::AscendingOrder);
    PW_WAIT_EQ(table->model()->index(2, 0).data().toString(), QStringLiteral("pear"));
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), QStringLiteral("fig"));

    // The viewer's wrap setting reaches the plugin (the new-parameters
    // command): cells wrap.
    const bool wrap = form->viewer->TextWrap();
    form->viewer->SetTextWrap(!wrap);
    EXPECT_EQ(table->wordWrap(), !wrap);
    form->viewer->SetTextWrap(wrap);
    EXPECT_EQ(table->wordWrap(), wrap);

    // The next .csv goes into the same window through ListLoadNext.
    form->openfile(Make("more.csv", "a\tb\tc\n1\t2\t3\n"), false, true);
    ASSERT_EQ(Host(*form)->ActiveWindow(), window);
    PW_WAIT_EQ(table->model()->columnCount(), 3);
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("more.csv [csvview]")));
    form->openfile(csv, false, true);
    PW_WAIT_EQ(table->model()->rowCount(), 3);
    // A name that is not UTF-8 reaches the plugin as its bytes.
    const std::string foreign = dir_.filePath(QStringLiteral("caf")).toStdString() + "\xE9.csv";
    std::ofstream(foreign, std::ios::binary) << "x;y\n1;2\n3;4\n5;6\n7;8\n";
    form->openfile(FileNameFromBytes(foreign), false, true);
    ASSERT_EQ(Host(*form)->ActiveWindow(), window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return table->model()->rowCount() == 4; }, 5000));
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral(u"caf\uFFFD.csv [csvview]")))
        << form->windowTitle().toStdString();
    form->openfile(csv, false, true);
    PW_WAIT_EQ(table->model()->rowCount(), 3);

    // Resizing the window reaches the plugin window.
    form->resize(900, 700);
    QApplication::processEvents();
    EXPECT_EQ(window->geometry(), QRect(0, 0, form->viewer->width(), form->viewer->height()));

    // Printing goes to the PDF the print dialog chose.
    const QString pdf = dir_.filePath("table.pdf");
    TVuPrintDialogs dialogs;
    dialogs.print = [pdf](QPrinter& printer, int, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    form->viewer->SetPrintDialogs(std::move(dialogs));
    form->viewer->PrintFile();
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.read(5) == "%PDF-");

    // Ctrl+P: the forced search offers the file to the next plugin first;
    // only the FORCE plugin takes a .csv that way. Again: back to the table.
    QTest::keyClick(form.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("[force]"))) << form->windowTitle().toStdString();
    form->Plugin1->trigger();
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("[csvview]"))) << form->windowTitle().toStdString();
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
}

TEST_F(PluginWindowTest, PluginManagerSwitchesAPluginOffAtOnce)
{
    auto form = MakeForm();
    ModalScript script;
    script.On<TFpluginst>([](TFpluginst* dialog) {
        for (int i = 0; i < dialog->pluginlist->count(); ++i)
            if (dialog->pluginlist->item(i)->text() == QLatin1String("csvview.wlx"))
                dialog->pluginlist->item(i)->setCheckState(Qt::Unchecked);
        dialog->btnokplug->click();
    });
    form->N9Click();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(Host(*form)->List().Count(), 1);

    form->openfile(Make("other.csv", "a,b\n1,2\n"), false, true);
    EXPECT_NE(form->viewer->Mode(), vmodeWLX);
    EXPECT_FALSE(form->windowTitle().contains(QLatin1Char('[')));
}

}  // namespace
