// File names that are not UTF-8 reach the viewer by every way in (the
// command line, the list, a drop, stepping) as the bytes they are, and a
// valid UTF-8 name goes on working the same.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTreeView>
#include <filesystem>

#include "TempDir.h"
#include "app/gui/Form1.h"
#include "app/gui/FolderListModel.h"
#include "app/gui/FolderTreeModel.h"
#include "app/gui/ShellListView.h"
#include "app/gui/ThumbnailModel.h"
#include "binhex/gui/VuBinHex.h"
#include "text/core/VuViewerMsg.h"
#include "text/gui/VuFileNames.h"
#include "viewer/core/VuExtLists.h"
#include "viewer/gui/VuViewer.h"

namespace {

const QString kTitle = QStringLiteral("Peekwell 1.1.6 (Tarnwick) -- ");

enum class Way { CommandLine, List, Drop, Step };

struct Case {
    const char* what;
    std::string name;  // the bytes on disk
    QString shown;     // the name as the title and the list show it
};

const Case kNames[] = {
    {"byte FF", "a\xFF.txt", QStringLiteral(u"a\uFFFD.txt")},
    {"Latin-1 bytes", "caf\xE9 \xE0.txt", QStringLiteral(u"caf\uFFFD \uFFFD.txt")},
    {"valid UTF-8", "\xC3\xA4.txt", QStringLiteral(u"\u00E4.txt")},
};

class Form1NameBytes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetExtensionLists();
        SetViewerMessageHandler([this](const std::u16string& text, const std::u16string&) {
            messages_ << QString::fromStdU16String(text);
        });
    }
    void TearDown() override
    {
        form_.reset();
        SetViewerMessageHandler({});
    }

    TForm1& Make(QStringList parameters = {})
    {
        TForm1Options o;
        o.appDir = QString::fromStdString(app_.path());
        o.parameters = std::move(parameters);
        o.useCommandLine = false;
        o.reportError = [](const QString&) {};
        o.beep = [] {};
        form_ = std::make_unique<TForm1>(std::move(o));
        return *form_;
    }

    // Opens `path` (the file of `bytes`) the way `way` does it.
    void Reach(Way way, const QString& path, const std::string& bytes)
    {
        switch (way) {
        case Way::CommandLine: {
            TForm1& f = Make({path});
            f.show();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !f.StartupOpenPending(); }, 5000));
            break;
        }
        case Way::List: {
            TForm1& f = Make();
            f.resize(900, 600);
            f.show();
            f.listview->SetFolder(QString::fromStdString(files_.path()));
            auto* view = f.listview->CurrentView();
            QModelIndex item;
            ASSERT_TRUE(QTest::qWaitFor([&] { return (item = ItemOf(f, path)).isValid(); }, 5000));
            view->scrollTo(item);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(item).center());
            break;
        }
        case Way::Drop: {
            TForm1& f = Make();
            f.show();
            // A file manager's URL: the name's bytes percent-encoded.
            QMimeData data;
            data.setData(QStringLiteral("text/uri-list"),
                         "file://" + QByteArray::fromStdString(files_.path() + bytes).toPercentEncoding("/") + "\r\n");
            const QPoint at(f.width() / 2, f.height() / 2);
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&f, &enter);
            EXPECT_TRUE(enter.isAccepted());
            QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&f, &drop);
            break;
        }
        case Way::Step: {
            // "0.txt" sorts first: Space steps from it to the file.
            TForm1& f = Make({QString::fromStdString(files_.Write("0.txt", "first\n"))});
            f.show();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !f.StartupOpenPending(); }, 5000));
            QApplication::setActiveWindow(&f);
            QTest::keyClick(f.viewer->TextView(), Qt::Key_Space);
            break;
        }
        }
    }

    static QModelIndex ItemOf(TForm1& f, const QString& path)
    {
        ThumbnailModel* model = f.listview->Model();
        auto* files = static_cast<TFolderListModel*>(model->sourceModel());
        return model->mapFromSource(files->index(path));
    }

    TempDir app_, files_;
    std::unique_ptr<TForm1> form_;
    QStringList messages_;
};

TEST_F(Form1NameBytes, EveryWayInShowsTheFileOfTheseBytes)
{
    const std::pair<Way, const char*> ways[] = {
        {Way::CommandLine, "command line"}, {Way::List, "list"}, {Way::Drop, "drop"}, {Way::Step, "Space"}};
    for (const Case& c : kNames) {
        for (const auto& [way, wayName] : ways) {
            SCOPED_TRACE(std::string(c.what) + " by " + wayName);
            // The content tells the files apart: its length is the case's own.
            const std::string content = std::string(c.what) + " by " + wayName + "\n";
            const std::string full = files_.Write(c.name, content);
            const QString path = FileNameFromBytes(full);
            messages_.clear();
            Reach(way, path, c.name);

            TForm1& f = *form_;
            EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
            EXPECT_EQ(f.viewer->FileName(), path);
            const TVuBinHexModel& text = f.viewer->TextView()->Model();
            EXPECT_EQ(text.FileName(), full);  // the bytes went to open()
            EXPECT_EQ(text.FileSize(), int64_t(content.size()));
            EXPECT_EQ(f.windowTitle(), kTitle + QString::fromStdString(files_.path()) + c.shown);
            // The list marks it, under the name a user can read.
            ASSERT_TRUE(QTest::qWaitFor([&] { return f.listview->CurrentView()->currentIndex().isValid(); }, 5000));
            const QModelIndex marked = f.listview->CurrentView()->currentIndex();
            EXPECT_EQ(marked.data(TFolderListModel::FilePathRole).toString(), path);
            EXPECT_EQ(marked.data().toString(), c.shown);

            form_.reset();
            std::remove(full.c_str());
        }
    }
}

// A folder whose name is not UTF-8: the tree shows and selects it, the list
// lists it, and picking it in the tree lists it again.
TEST_F(Form1NameBytes, AFolderOfSuchANameIsInTheTreeAndTheList)
{
    const std::string folderBytes = files_.path() + "d\xFF";
    const QString folder = FileNameFromBytes(folderBytes);
    const QString file = FileNameFromBytes(files_.Write("d\xFF/n\xFE.txt", "inside\n"));
    files_.Write("d\xFF/sub\xFD/x.txt", "x\n");
    TForm1& f = Make({file});
    f.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.StartupOpenPending(); }, 5000));
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
    EXPECT_EQ(f.viewer->FileName(), file);

    const QModelIndex shown = f.treeview->currentIndex();
    EXPECT_EQ(shown.data(TFolderTreeModel::FilePathRole).toString(), folder);
    EXPECT_EQ(shown.data().toString(), QStringLiteral(u"d\uFFFD"));
    EXPECT_EQ(f.listview->Folder(), folder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.listview->CurrentView()->currentIndex().isValid(); }, 5000));
    EXPECT_EQ(f.listview->CurrentView()->currentIndex().data().toString(), QStringLiteral(u"n\uFFFD.txt"));

    // The subfolder is in the tree; choosing it lists its file.
    f.treeview->expand(shown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.treeview->model()->rowCount(shown) == 1; }, 5000));
    const QModelIndex sub = f.treeview->model()->index(0, 0, shown);
    EXPECT_EQ(sub.data(TFolderTreeModel::FilePathRole).toString(), FileNameFromBytes(folderBytes + "/sub\xFD"));
    f.treeview->setCurrentIndex(sub);
    EXPECT_EQ(f.listview->Folder(), FileNameFromBytes(folderBytes + "/sub\xFD"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.listview->Model()->rowCount() == 1; }, 5000));

    // A folder made beside it shows up in the tree, which watches the
    // folders it has read.
    const QModelIndex above = shown.parent();
    const int before = f.treeview->model()->rowCount(above);
    std::filesystem::create_directory(files_.path() + "made later");
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.treeview->model()->rowCount(above) == before + 1; }, 5000));
}

}  // namespace
