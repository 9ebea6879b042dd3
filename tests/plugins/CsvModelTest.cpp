// The table plugin's model on files larger than one read and one batch:
// every row arrives once, in order, with quoted line breaks intact across
// read boundaries; a file cut short while it is read ends the loading with
// the rows read so far.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "CsvModel.h"
#include "support/GuiWait.h"

namespace {

// Rows of "id;text" where every third text holds a quoted line break and
// delimiter, so records cross the 256 KB and 4 MB read boundaries.
QByteArray MakeCsv(int rows)
{
    QByteArray data = "id;text\n";
    for (int i = 0; i < rows; ++i) {
        data += QByteArray::number(i) + ';';
        data += i % 3 == 0 ? "\"line one; \"\"quoted\"\"\nline two " + QByteArray::number(i) + "\"\n"
                           : "plain text for row " + QByteArray::number(i) + "\n";
    }
    return data;
}

void WaitLoaded(CsvModel& model)
{
    PW_WAIT_TRUE_MS(!model.Loading(), 20000);
}

}  // namespace

TEST(CsvModel, ReadsLargeFilesInBatchesAcrossReadBoundaries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.csv");
    const int rows = 120000;  // about 4.5 MB: several batches, more than one read
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(MakeCsv(rows));
    }
    CsvModel model;
    ASSERT_TRUE(model.Load(QFile::encodeName(path), false));
    EXPECT_EQ(model.Delimiter(), ';');
    WaitLoaded(model);
    ASSERT_EQ(model.rowCount(), rows);
    ASSERT_EQ(model.columnCount(), 2);
    for (int row : {0, 1, 7000, 59999, 60000, rows - 1}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(model.data(model.index(row, 0), Qt::DisplayRole).toString(), QString::number(row));
        const QString text = model.data(model.index(row, 1), Qt::DisplayRole).toString();
        EXPECT_EQ(text, row % 3 == 0 ? QStringLiteral("line one; \"quoted\"\nline two %1").arg(row)
                                     : QStringLiteral("plain text for row %1").arg(row));
    }

    // Sorted by id as numbers, descending.
    model.sort(0, Qt::DescendingOrder);
    PW_WAIT_TRUE_MS(!model.Sorting(), 20000);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QString::number(rows - 1));
    EXPECT_EQ(model.data(model.index(rows - 1, 0), Qt::DisplayRole).toString(), QStringLiteral("0"));
}

TEST(CsvModel, FileCutShortWhileReading)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.csv");
    const int rows = 400000;  // about 15 MB
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(MakeCsv(rows));
    }
    CsvModel model;
    ASSERT_TRUE(model.Load(QFile::encodeName(path), false));
    ASSERT_TRUE(QFile::resize(path, 300 * 1024));
    WaitLoaded(model);
    EXPECT_GT(model.rowCount(), 0);
    EXPECT_LE(model.rowCount(), rows);
    // Every row handed over is readable.
    const int last = model.rowCount() - 1;
    EXPECT_FALSE(model.data(model.index(last, 0), Qt::DisplayRole).toString().isEmpty());

    // Empty and missing files.
    const QString empty = dir.filePath("empty.csv");
    QFile(empty).open(QIODevice::WriteOnly);
    ASSERT_TRUE(model.Load(QFile::encodeName(empty), false));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.Load(QFile::encodeName(dir.filePath("missing.csv")), false));
    EXPECT_FALSE(model.Load(QFile::encodeName(dir.path()), false));
}
