// The file list's own model: a folder read through the names' bytes,
// sorted by each column, and brought up to date in place when the folder
// changes on disk.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <cstdio>

#include "TempDir.h"
#include "app/gui/FileIcons.h"
#include "app/gui/FolderListModel.h"
#include "text/gui/VuFileNames.h"

namespace {

QStringList Names(const TFolderListModel& model)
{
    QStringList names;
    for (int r = 0; r < model.rowCount(); ++r)
        names << model.index(r, 0).data().toString();
    return names;
}

TEST(FolderListModel, SortsByEachColumnAndKeepsTheCurrentRowThroughChanges)
{
    // A language's order (the C locale's collation knows no case or number).
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TempDir dir;
    dir.Write("b10.txt", "1234567890");
    dir.Write("B9.txt", "1");
    dir.Write("c.png", "12345");
    dir.Write("a\xFF.txt", "12");
    std::filesystem::create_directories(dir.path() + "folder");  // folders are not listed
    FileIcons icons;
    TFolderListModel model(icons);
    QTreeView view;
    view.setModel(&model);
    QSignalSpy loaded(&model, &TFolderListModel::directoryLoaded);
    model.setRootPath(FileNameFromBytes(dir.path()));
    ASSERT_TRUE(loaded.wait(5000));

    // Names as the user's language sorts them, numbers by value, case aside.
    EXPECT_EQ(Names(model), (QStringList{QStringLiteral(u"a\uFFFD.txt"), "B9.txt", "b10.txt", "c.png"}));
    EXPECT_EQ(model.filePath(model.index(0, 0)), FileNameFromBytes(dir.path() + "a\xFF.txt"));
    EXPECT_EQ(model.index(FileNameFromBytes(dir.path() + "a\xFF.txt")), model.index(0, 0));
    model.sort(TFolderListModel::SizeColumn, Qt::DescendingOrder);
    EXPECT_EQ(Names(model), (QStringList{"b10.txt", "c.png", QStringLiteral(u"a\uFFFD.txt"), "B9.txt"}));
    model.sort(TFolderListModel::TypeColumn, Qt::AscendingOrder);
    for (int r = 1; r < model.rowCount(); ++r)
        EXPECT_LE(model.index(r - 1, TFolderListModel::TypeColumn).data().toString().compare(
                      model.index(r, TFolderListModel::TypeColumn).data().toString(), Qt::CaseInsensitive),
                  0);
    model.sort(TFolderListModel::NameColumn, Qt::AscendingOrder);

    // A file added and one removed: the rows follow, the current row stays.
    view.setCurrentIndex(model.index(2, 0));  // b10.txt
    dir.Write("b2.txt", "x");
    std::remove((dir.path() + "c.png").c_str());
    const QStringList changed{QStringLiteral(u"a\uFFFD.txt"), "b2.txt", "B9.txt", "b10.txt"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return Names(model) == changed; }, 5000)) << Names(model).join(' ').toStdString();
    EXPECT_EQ(view.currentIndex().data().toString(), QStringLiteral("b10.txt"));
    EXPECT_EQ(loaded.count(), 1);  // changes update quietly
    QLocale::setDefault(before);
}

}  // namespace
