// The table of one delimited text file. A background thread reads the file
// into one buffer, finds where each record starts and hands the offsets
// over in batches; a cell's text is split out of the buffer only when the
// view asks for it. So a file of hundreds of megabytes shows its first rows
// at once and the window never waits for the rest. The bytes are read, not
// mapped: a file cut short while shown must not take the viewer down.
#pragma once

#include <QAbstractTableModel>
#include <QCache>
#include <QFile>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "CsvParse.h"

class CsvModel final : public QAbstractTableModel {
public:
    CsvModel();
    ~CsvModel() override;

    // Shows the file named by the bytes `fileName` (replacing what was
    // shown). False when it is no regular file or cannot be opened or
    // mapped; the model is then empty.
    bool Load(const QByteArray& fileName, bool preferTab);
    // Stops the background work and lets go of the file.
    void Close();

    bool Loading() const { return loading_; }
    char Delimiter() const { return dialect_.delimiter; }
    // Raised (on the model's thread) whenever rows arrived, loading ended
    // or a sort finished, so the window can update its status line.
    std::function<void()> OnProgress;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Sorts by `column` on a background thread (numbers by value when the
    // whole column is numeric, else text ignoring case); while the file is
    // still loading the sort waits for the end.
    void sort(int column, Qt::SortOrder order) override;
    bool Sorting() const { return sorting_; }

private:
    void StopWork();
    void Scan(size_t from, uint64_t generation);
    // The reading thread's hand-over: rows found since the last one wait in
    // `pending_`, and at most one call to TakePending is queued at a time,
    // so the rows arrive in as few insertions as the window can take and
    // the message loop never faces a backlog of them.
    void Hand(std::vector<size_t>& batch, size_t end, int columns, bool done, uint64_t generation);
    void TakePending(uint64_t generation);
    void StartSort();
    std::string_view Record(int row) const;
    const QStringList& Fields(int row) const;

    QFile file_;
    std::unique_ptr<char[]> buffer_;  // the file's bytes, as far as read
    size_t fileSize_ = 0;
    size_t readSize_ = 0;             // bytes in buffer_ (the reading thread's)
    std::string_view bytes_;          // the bytes the rows handed over cover
    CsvDialect dialect_;
    QStringList header_;
    std::vector<size_t> starts_;  // start of each data row in bytes_
    std::vector<int> order_;      // row order after a sort; empty = file order
    int columns_ = 0;
    bool loading_ = false;
    bool sorting_ = false;
    int pendingSortColumn_ = -1;
    Qt::SortOrder pendingSortOrder_ = Qt::AscendingOrder;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> generation_{0};  // which load a batch belongs to
    std::thread scanner_;
    std::mutex pendingLock_;
    struct Pending {
        std::vector<size_t> starts;
        size_t end = 0;
        int columns = 0;
        bool done = false;
        bool queued = false;  // a TakePending call is on its way
    } pending_;
    std::thread sorter_;
    mutable QCache<int, QStringList> rows_{2000};
};
