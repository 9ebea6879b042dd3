/*
 * Runs the table model for one delimited file. Load reads the file's start on the calling thread
 * to pick the delimiter and the header, then starts a scanning thread that reads the rest into the
 * same buffer and notes each row's start offset. Offsets pass through the locked pending_
 * hand-over to TakePending on the model's thread, which inserts them into the views. Cells are
 * split from the buffer only when asked for, and a sort runs on its own thread and returns a new
 * row order. A generation counter, raised by Close, makes queued work for an earlier file drop
 * itself.
 */
#include "CsvModel.h"

#include <QMetaObject>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <unistd.h>
#include <new>

namespace {

// Rows go to the model's thread after every 20000 records, so a huge file arrives in a few large
// insertions rather than one per row.
constexpr size_t BatchRecords = 20000;

QString Text(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

}  // namespace

CsvModel::CsvModel() = default;

CsvModel::~CsvModel()
{
    StopWork();
}

void CsvModel::StopWork()
{
    // Both thread loops poll stop_; it is reset after the joins so the next load's threads do not
    // stop at once.
    stop_ = true;
    if (scanner_.joinable())
        scanner_.join();
    if (sorter_.joinable())
        sorter_.join();
    stop_ = false;
}

void CsvModel::Close()
{
    beginResetModel();
    StopWork();
    ++generation_;  // a hand-over already queued belongs to the old file
    {
        std::lock_guard<std::mutex> lock(pendingLock_);
        // Resetting pending_ also clears its queued flag, so the next load's first Hand posts a
        // TakePending of its own.
        pending_ = Pending{};
    }
    rows_.clear();
    starts_.clear();
    order_.clear();
    header_.clear();
    columns_ = 0;
    loading_ = false;
    sorting_ = false;
    pendingSortColumn_ = -1;
    bytes_ = {};
    buffer_.reset();
    fileSize_ = 0;
    readSize_ = 0;
    file_.close();
    endResetModel();
}

bool CsvModel::Load(const QByteArray& fileName, bool preferTab)
{
    Close();
    // Opened by its bytes: QFile would read a name that is not UTF-8 as
    // another name.
    const int fd = ::open(fileName.constData(), O_RDONLY | O_CLOEXEC);
    struct stat st{};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !file_.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    fileSize_ = size_t(std::max<qint64>(file_.size(), 0));
    // One byte more than the file, so even an empty file gets a buffer; it is allocated once, so
    // row offsets into it stay valid while the scanner appends.
    buffer_.reset(new (std::nothrow) char[fileSize_ + 1]);
    if (!buffer_) {
        file_.close();
        return false;
    }
    // The start, for the delimiter and the header; the rest in the background.
    readSize_ = 0;
    const qint64 head = file_.read(buffer_.get(), qint64(std::min<size_t>(fileSize_, 256 * 1024)));
    if (head < 0) {
        file_.close();
        return false;
    }
    readSize_ = size_t(head);
    const std::string_view start(buffer_.get(), readSize_);
    // A UTF-8 byte-order mark is not part of the first field.
    const size_t first = start.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    dialect_ = DetectCsvDialect(start.substr(first, 64 * 1024), preferTab);
    // A file that is empty or holds only a byte-order mark loads as an empty table with no header
    // and no scanning thread.
    if (first >= readSize_ && readSize_ == fileSize_) {
        file_.close();
        return true;
    }

    beginResetModel();
    // The header is the first record; its bytes, mark and line break included, become the first
    // bytes_, and data rows start at headerEnd.
    const size_t headerEnd = NextCsvRecord(start, first, dialect_);
    bytes_ = start.substr(0, headerEnd);
    for (const std::string& field : SplitCsvRecord(CsvRecordText(bytes_.substr(first)), dialect_))
        header_ << Text(field);
    columns_ = int(header_.size());
    endResetModel();

    loading_ = true;
    const uint64_t generation = generation_;
    scanner_ = std::thread([this, headerEnd, generation] { Scan(headerEnd, generation); });
    return true;
}

void CsvModel::Scan(size_t from, uint64_t generation)
{
    // Reading gives way to the window: on a busy machine the message loop
    // comes first.
    setpriority(PRIO_PROCESS, pid_t(::gettid()), 10);
    std::vector<size_t> batch;
    int columns = 0;
    size_t pos = from;
    bool atEnd = readSize_ >= fileSize_;
    while (!stop_) {
        const std::string_view data(buffer_.get(), readSize_);
        if (pos >= data.size() && atEnd)
            break;
        int fields = 0;
        const size_t next = pos < data.size() ? NextCsvRecord(data, pos, dialect_, &fields) : pos;
        // A record that runs to the end of what is read may go on in the
        // part still unread: read more first.
        if (next >= data.size() && !atEnd) {
            // Reads up to 4 MiB more and then parses the same record again: with 256 KiB read and
            // a record reaching that end, the next 4 MiB are appended and the record is rescanned
            // from pos.
            const qint64 got = file_.read(buffer_.get() + readSize_, qint64(std::min<size_t>(fileSize_ - readSize_, 4 << 20)));
            if (got <= 0)
                atEnd = true;  // cut short (or unreadable) while shown: what was read counts
            else
                readSize_ += size_t(got);
            atEnd = atEnd || readSize_ >= fileSize_;
            continue;
        }
        // A lone empty line (a trailing line break) is no row.
        if (!(fields == 1 && CsvRecordText(data.substr(pos, next - pos)).empty())) {
            batch.push_back(pos);
            columns = std::max(columns, fields);
        }
        pos = next;
        if (batch.size() >= BatchRecords)
            Hand(batch, pos, columns, false, generation);
    }
    if (!stop_)
        Hand(batch, pos, columns, true, generation);
}

void CsvModel::Hand(std::vector<size_t>& batch, size_t end, int columns, bool done, uint64_t generation)
{
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(pendingLock_);
        pending_.starts.insert(pending_.starts.end(), batch.begin(), batch.end());
        pending_.end = end;
        pending_.columns = std::max(pending_.columns, columns);
        pending_.done = done;
        // Only the first hand-over since the last take posts a call; later ones just add rows that
        // call will pick up.
        post = !pending_.queued;
        pending_.queued = true;
    }
    batch.clear();
    if (post)
        QMetaObject::invokeMethod(this, [this, generation] { TakePending(generation); }, Qt::QueuedConnection);
}

void CsvModel::TakePending(uint64_t generation)
{
    // A hand-over queued for an earlier file must leave the pending rows
    // alone: they belong to the file loaded since, whose own hand-over is
    // queued behind this one.
    if (generation != generation_)
        return;
    Pending taken;
    {
        std::lock_guard<std::mutex> lock(pendingLock_);
        // Moving out and then resetting leaves pending_ empty with queued false, so the scanner's
        // next Hand posts again.
        taken = std::move(pending_);
        pending_ = Pending{};
    }
    // Every byte of the rows handed over has been read by now.
    bytes_ = std::string_view(buffer_.get(), taken.end);
    if (taken.columns > columns_) {
        beginInsertColumns({}, columns_, taken.columns - 1);
        columns_ = taken.columns;
        endInsertColumns();
    }
    if (!taken.starts.empty()) {
        const int first = int(starts_.size());
        beginInsertRows({}, first, first + int(taken.starts.size()) - 1);
        starts_.insert(starts_.end(), taken.starts.begin(), taken.starts.end());
        // When a sort is in force, rows arriving later are appended after the sorted ones in file
        // order, keeping order_ as long as starts_.
        if (!order_.empty())
            for (int i = first; i < int(starts_.size()); ++i)
                order_.push_back(i);
        endInsertRows();
    }
    if (taken.done) {
        loading_ = false;
        // Hand with done is the scanner's last step, so this join waits at most for the thread to
        // return.
        if (scanner_.joinable())
            scanner_.join();
        file_.close();
        if (pendingSortColumn_ >= 0)
            StartSort();
    }
    if (OnProgress)
        OnProgress();
}

std::string_view CsvModel::Record(int row) const
{
    // row is a file-order index, since data maps view rows through order_ first; the record's end
    // is found again from its start rather than stored.
    const size_t start = starts_[size_t(row)];
    const size_t end = NextCsvRecord(bytes_, start, dialect_);
    return CsvRecordText(bytes_.substr(start, end - start));
}

const QStringList& CsvModel::Fields(int row) const
{
    // Up to 2000 split rows are kept; data copies the field it needs before Fields is called
    // again, since a later insert may evict this entry.
    if (QStringList* cached = rows_.object(row))
        return *cached;
    auto* fields = new QStringList;
    for (const std::string& field : SplitCsvRecord(Record(row), dialect_))
        *fields << Text(field);
    rows_.insert(row, fields);
    return *fields;
}

int CsvModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(starts_.size());
}

int CsvModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant CsvModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const int row = order_.empty() ? index.row() : order_[size_t(index.row())];
    const QStringList& fields = Fields(row);
    return index.column() < fields.size() ? fields[index.column()] : QString();
}

QVariant CsvModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    // Columns beyond the header record are named by number: section 5 shows "6".
    return section < header_.size() ? header_[section] : QStringLiteral("%1").arg(section + 1);
}

void CsvModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columns_ || sorting_)
        return;
    pendingSortColumn_ = column;
    pendingSortOrder_ = order;
    // While loading, only the request is stored; TakePending starts it once the last rows arrive,
    // and a later request replaces an earlier one.
    if (!loading_)
        StartSort();
    if (OnProgress)
        OnProgress();
}

void CsvModel::StartSort()
{
    sorting_ = true;
    const int column = pendingSortColumn_;
    const bool descending = pendingSortOrder_ == Qt::DescendingOrder;
    pendingSortColumn_ = -1;
    const uint64_t generation = generation_;
    if (sorter_.joinable())
        sorter_.join();
    // The sort reads only the bytes read and the row starts, which do not
    // change once loading is over; the result comes back as a new order.
    sorter_ = std::thread([this, column, descending, generation] {
        const size_t rows = starts_.size();
        std::vector<QString> keys(rows);
        std::vector<double> numbers(rows);
        bool numeric = true;
        for (size_t r = 0; r < rows && !stop_; ++r) {
            const std::vector<std::string> fields = SplitCsvRecord(Record(int(r)), dialect_);
            keys[r] = size_t(column) < fields.size() ? Text(fields[size_t(column)]).trimmed() : QString();
            if (numeric && !keys[r].isEmpty()) {
                bool ok = false;
                numbers[r] = keys[r].toDouble(&ok);
                // One non-empty key that does not parse makes the whole column sort as text, so
                // "10", "9", "n/a" sort with "10" before "9".
                numeric = ok;
            }
        }
        std::vector<int> order(rows);
        for (size_t r = 0; r < rows; ++r)
            order[r] = int(r);
        auto less = [&](int a, int b) {
            if (numeric) {
                // Empty cells sort first.
                if (keys[size_t(a)].isEmpty() != keys[size_t(b)].isEmpty())
                    return keys[size_t(a)].isEmpty();
                // Numbers "10", "", "9" give the order "", "9", "10".
                return numbers[size_t(a)] < numbers[size_t(b)];
            }
            return keys[size_t(a)].compare(keys[size_t(b)], Qt::CaseInsensitive) < 0;
        };
        if (!stop_) {
            // stable_sort keeps file order among equal keys; reversing it for descending puts
            // equal keys in reverse file order.
            std::stable_sort(order.begin(), order.end(), less);
            if (descending)
                std::reverse(order.begin(), order.end());
        }
        if (stop_)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, o = std::move(order), generation]() mutable {
                if (generation != generation_)
                    return;
                emit layoutAboutToBeChanged();
                order_ = std::move(o);
                emit layoutChanged();
                sorting_ = false;
                if (sorter_.joinable())
                    sorter_.join();
                if (OnProgress)
                    OnProgress();
            },
            Qt::QueuedConnection);
    });
}
