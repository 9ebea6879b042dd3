// The plugin host with real plugin libraries (fixtures/FixturePlugin.cpp):
// loading, the search order, the guarded calls, the hidden window, the
// default parameters, resize and print.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>
#include <cstring>

#include "plugins/gui/WlxPlugins.h"
#include "text/core/VuViewerMsg.h"

namespace {

QString Fixture(const char* name)
{
    return QStringLiteral(PEEKWELL_WLX_FIXTURES "/%1.wlx").arg(QLatin1String(name));
}

bool HiddenWindowAlive()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("TOTAL_CMD"))
            return true;
    return false;
}

class WlxPluginsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetViewerMessageHandler([this](const std::u16string& text, const std::u16string&) {
            messages_ << QString::fromStdU16String(text);
        });
        ASSERT_TRUE(dir_.isValid());
        parent_.resize(400, 300);
        host_.OnBeforeLoading = [this](const QString& name) { events_ << "before " + name; };
        host_.OnAfterLoading = [this](const QString& name) { events_ << "after " + name; };
    }
    void TearDown() override
    {
        host_.UnloadAll();
        SetViewerMessageHandler({});
        qunsetenv("PEEKWELL_FIXTURE_THROW");
    }

    // A file in the temporary folder (contents do not matter to plugins).
    QString Make(const QString& name)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("data\n");
        return path;
    }
    // Adds fixtures with the detect strings they report.
    void Add(std::initializer_list<const char*> names)
    {
        for (const char* n : names)
            ASSERT_TRUE(host_.AddPlugin(Fixture(n), QString::fromStdString(WlxGetDetectString(Fixture(n).toStdString()))));
    }
    QString LabelText() const
    {
        auto* label = qobject_cast<QLabel*>(host_.ActiveWindow());
        return label ? label->text() : QString();
    }
    bool Open(const QString& file, bool autoDetect = true)
    {
        return host_.OpenMatched(file, TVuPluginParams{}, autoDetect);
    }

    QTemporaryDir dir_;
    QWidget parent_;
    TWlxPlugins host_;
    QStringList messages_;
    QStringList events_;
};

TEST_F(WlxPluginsTest, DetectStrings)
{
    EXPECT_EQ(WlxGetDetectString(Fixture("label").toStdString()), "EXT = \"TXT\" | EXT=\"FIX\"");
    EXPECT_EQ(WlxGetDetectString(Fixture("refuser").toStdString()), "");
    EXPECT_TRUE(messages_.isEmpty());

    // A library whose symbols do not resolve: empty, and the user is told why.
    EXPECT_EQ(WlxGetDetectString(Fixture("missing").toStdString()), "");
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].startsWith("Cannot load plugin " + Fixture("missing") + ": ")) << messages_[0].toStdString();
    EXPECT_TRUE(messages_[0].contains("pw_fixture_symbol_defined_nowhere"));
    EXPECT_EQ(messages_[0].count(Fixture("missing")), 1);

    messages_.clear();
    qputenv("PEEKWELL_FIXTURE_THROW", "ListGetDetectString");
    EXPECT_EQ(WlxGetDetectString(Fixture("thrower").toStdString()), "");
    EXPECT_EQ(messages_, QStringList{"Exception in plugin thrower in function ListGetDetectString"});
}

TEST_F(WlxPluginsTest, NothingToDoWithoutPluginsOrParent)
{
    EXPECT_FALSE(Open(Make("a.txt")));
    EXPECT_TRUE(messages_.isEmpty());

    Add({"label"});
    EXPECT_FALSE(Open(Make("a.txt")));
    EXPECT_EQ(messages_, QStringList{"Cannot load plugins: parent form not specified"});
    EXPECT_FALSE(host_.IsLoaded(1));

    // With nothing active, printing succeeds without a call and resizing
    // does nothing.
    EXPECT_TRUE(host_.PrintActive(nullptr));
    host_.ResizeActive(QRect(0, 0, 10, 10));
    host_.FocusActive();
    EXPECT_EQ(host_.Active(), 0);
}

TEST_F(WlxPluginsTest, ShowsFileWithFlagsParamsAndHiddenWindow)
{
    Add({"label"});
    host_.InitParams(&parent_, QStringLiteral("/tmp/pw-plugins.ini"));
    const QString file = Make("readme.TXT");
    TVuPluginParams params;
    params.fit = true;
    params.fitLargerOnly = true;
    params.center = false;
    params.wrap = true;
    params.ansi = false;
    ASSERT_TRUE(host_.OpenMatched(file, params, true));
    EXPECT_EQ(host_.Active(), 1);
    EXPECT_EQ(host_.ActivePluginName(), "label");
    EXPECT_EQ(host_.ActiveWindow()->parentWidget(), &parent_);
    EXPECT_EQ(host_.ActiveWindow()->geometry(), parent_.rect());
    // wrap 1 + fit 2 + other encoding 8 + fit larger only 32; the hidden
    // window was there at the library's start, its parameters and ListLoad;
    // the record was 272 bytes of version 1.50 with the ini path.
    EXPECT_EQ(LabelText(), file + " flags=43 hidden=111 loads=1 params=272:1.50:/tmp/pw-plugins.ini:zero");
    EXPECT_EQ(events_, (QStringList{"before label", "after label"}));

    // Gone once the message loop has run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(HiddenWindowAlive());

    host_.ResizeActive(QRect(5, 6, 100, 50));
    EXPECT_EQ(host_.ActiveWindow()->geometry(), QRect(5, 6, 100, 50));

    host_.SendNewParams(TVuPluginParams{});
    EXPECT_TRUE(LabelText().endsWith(" cmd=2:102")) << LabelText().toStdString();  // 2 + 4 + 32 + 64

    host_.CloseActive();
    EXPECT_EQ(host_.Active(), 0);
    EXPECT_FALSE(host_.IsLoaded(1));
    EXPECT_TRUE(parent_.findChildren<QLabel*>().isEmpty());
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(WlxPluginsTest, WindowDeletedElsewhereIsOnlyForgotten)
{
    // Handing the plugin a window that no longer exists would free it twice.
    Add({"nextcount"});
    host_.InitParams(&parent_, QString());
    ASSERT_TRUE(Open(Make("one.txt")));
    delete host_.ActiveWindow();
    EXPECT_EQ(host_.ActiveWindow(), nullptr);
    host_.ResizeActive(QRect(0, 0, 5, 5));
    host_.SendNewParams(TVuPluginParams{});
    EXPECT_TRUE(host_.PrintActive(nullptr));
    // The next file cannot go to the lost window: a new one is made.
    ASSERT_TRUE(Open(Make("two.txt")));
    EXPECT_TRUE(LabelText().contains("loads=1"));
    host_.CloseActive();
    EXPECT_FALSE(host_.IsLoaded(1));
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(WlxPluginsTest, RefusalsAndMissingListLoadPassToTheNextPlugin)
{
    Add({"refuser", "noload", "label"});
    host_.InitParams(&parent_, QString());
    ASSERT_TRUE(Open(Make("a.fix")));
    EXPECT_EQ(host_.Active(), 3);
    EXPECT_EQ(events_, (QStringList{"before refuser", "after refuser", "before noload", "after noload",
                                    "before label", "after label"}));
    EXPECT_FALSE(host_.IsLoaded(1));
    EXPECT_FALSE(host_.IsLoaded(2));
    EXPECT_TRUE(host_.IsLoaded(3));

    // Only the refuser takes a .doc; it refuses, so nothing is active.
    events_.clear();
    EXPECT_FALSE(Open(Make("a.doc")));
    EXPECT_EQ(events_, (QStringList{"before refuser", "after refuser"}));
    EXPECT_EQ(host_.Active(), 0);
    EXPECT_FALSE(host_.IsLoaded(3));

    // A name that cannot be opened reaches no plugin.
    events_.clear();
    EXPECT_FALSE(Open(dir_.filePath("vanished.txt")));
    EXPECT_TRUE(events_.isEmpty());
    EXPECT_EQ(host_.Active(), 0);
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(WlxPluginsTest, AutomaticSearchKeepsThePluginThroughListLoadNext)
{
    Add({"label", "nextcount"});
    host_.InitParams(&parent_, QString());
    ASSERT_TRUE(Open(Make("one.txt")));
    EXPECT_EQ(host_.Active(), 1);

    // The label plugin has no ListLoadNext; a forced search moves on.
    ASSERT_TRUE(Open(Make("one.txt"), false));
    EXPECT_EQ(host_.Active(), 2);
    EXPECT_TRUE(host_.ForceMode());
    QWidget* window = host_.ActiveWindow();
    EXPECT_TRUE(LabelText().contains(" flags=") && LabelText().contains("loads=1"));

    // An automatic search offers the file to the active plugin first,
    // through ListLoadNext: the same window, the library kept.
    events_.clear();
    ASSERT_TRUE(Open(Make("two.txt")));
    EXPECT_EQ(host_.Active(), 2);
    EXPECT_EQ(host_.ActiveWindow(), window);
    EXPECT_TRUE(LabelText().startsWith(dir_.filePath("two.txt") + " "));
    EXPECT_TRUE(LabelText().contains("loads=2"));
    EXPECT_TRUE(events_.isEmpty());

    // ListLoadNext refusing: the active plugin again through ListLoad, first.
    ASSERT_TRUE(Open(Make("refuse-next.txt")));
    EXPECT_EQ(host_.Active(), 2);
    EXPECT_TRUE(LabelText().contains("loads=1"));

    // A forced search with 2 active goes round to 1, and 2 comes last.
    ASSERT_TRUE(Open(Make("three.txt"), false));
    EXPECT_EQ(host_.Active(), 1);
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(WlxPluginsTest, ForceTakesAnyFileOnlyWhenForced)
{
    Add({"label", "force"});
    host_.InitParams(&parent_, QString());
    const QString file = Make("picture.bin");
    EXPECT_FALSE(Open(file));
    ASSERT_TRUE(Open(file, false));
    EXPECT_EQ(host_.Active(), 2);
    EXPECT_TRUE(LabelText().contains(" flags=118 ")) << LabelText().toStdString();  // defaults + force 16
}

TEST_F(WlxPluginsTest, ThrowingExportsAreReportedAndTheSearchGoesOn)
{
    struct Case {
        const char* function;
        const char* file;  // shown first
    };
    const Case cases[] = {
        {"ListSetDefaultParams", "a.txt"}, {"ListLoad", "a.txt"},        {"ListLoadNext", "b.txt"},
        {"ListSendCommand", "a.txt"},      {"ListPrint", "a.txt"},       {"ListCloseWindow", "a.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        host_.UnloadAll();
        messages_.clear();
        Add({"thrower", "label"});
        host_.InitParams(&parent_, QString());
        const QString expected =
            QStringLiteral("Exception in plugin thrower in function %1")
                .arg(QLatin1String(std::strcmp(c.function, "ListCloseWindow") == 0 ? "ListCloseWindow/DestroyWindow"
                                                                                     : c.function));
        qputenv("PEEKWELL_FIXTURE_THROW", c.function);
        const bool early = std::strcmp(c.function, "ListSetDefaultParams") == 0 || std::strcmp(c.function, "ListLoad") == 0;
        ASSERT_TRUE(Open(Make(c.file)));
        if (early) {
            // The thrower counts as refusing; the label plugin shows the file.
            EXPECT_EQ(host_.Active(), 2);
            EXPECT_EQ(messages_, QStringList{expected});
            if (std::strcmp(c.function, "ListSetDefaultParams") == 0) {
                EXPECT_TRUE(host_.IsLoaded(1));  // stays loaded after its parameters threw
            }
            continue;
        }
        EXPECT_EQ(host_.Active(), 1);
        if (std::strcmp(c.function, "ListLoadNext") == 0) {
            // The next file goes through ListLoadNext, which throws: the
            // search goes on with ListLoad in the same plugin.
            ASSERT_TRUE(Open(Make("c.txt")));
            EXPECT_EQ(host_.Active(), 1);
        } else if (std::strcmp(c.function, "ListSendCommand") == 0) {
            host_.SendNewParams(TVuPluginParams{});
        } else if (std::strcmp(c.function, "ListPrint") == 0) {
            EXPECT_FALSE(host_.PrintActive(nullptr));
        } else {
            QPointer<QWidget> window = host_.ActiveWindow();
            host_.CloseActive();
            // The window the plugin failed to close is gone with the library.
            EXPECT_TRUE(window.isNull());
            EXPECT_EQ(host_.Active(), 0);
        }
        EXPECT_EQ(messages_, QStringList{expected});
        qunsetenv("PEEKWELL_FIXTURE_THROW");
    }
}

TEST_F(WlxPluginsTest, PrintsOnTheGivenPrinter)
{
    Add({"label"});
    host_.InitParams(&parent_, QString());
    const QString file = Make("report.txt");
    ASSERT_TRUE(Open(file));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir_.filePath("out.pdf");
    printer.setOutputFileName(pdf);
    EXPECT_TRUE(host_.PrintActive(&printer));
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.read(5) == "%PDF-");
    EXPECT_GT(out.size(), 500);

    // A plugin without ListPrint has nothing to print: true, no file.
    host_.UnloadAll();
    Add({"nextcount"});
    ASSERT_TRUE(Open(file));
    const QString none = dir_.filePath("none.pdf");
    printer.setOutputFileName(none);
    EXPECT_TRUE(host_.PrintActive(&printer));
    EXPECT_FALSE(QFile::exists(none));
}

}  // namespace
