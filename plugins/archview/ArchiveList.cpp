/*
 * Lists an archive's entry headers through libarchive without extracting anything. OpenArchive
 * builds a reader with every filter and format enabled. ProbeArchive uses it to read one header
 * and so decide whether a file is an archive. ReadArchive walks all headers, skips each entry's
 * data, and passes the entries out in groups through `batch`. ArchivePtr frees the reader on every
 * return path.
 */
#include "ArchiveList.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <sys/stat.h>

namespace {

// Lets unique_ptr free a libarchive reader with archive_read_free, so each early return below
// releases it.
struct ArchiveCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveCloser>;

ArchivePtr OpenArchive(const std::string& fileName, std::string* error)
{
    ArchivePtr a(archive_read_new());
    archive_read_support_filter_all(a.get());
    archive_read_support_format_all(a.get());
    // On failure the reader's message, or a fixed text when it has none, goes to `error` if one is
    // given, and an empty pointer comes back.
    if (archive_read_open_filename(a.get(), fileName.c_str(), 64 * 1024) != ARCHIVE_OK) {
        if (error)
            *error = archive_error_string(a.get()) ? archive_error_string(a.get()) : "not an archive";
        return nullptr;
    }
    return a;
}

}  // namespace

bool ProbeArchive(const std::string& fileName, std::string* error)
{
    ArchivePtr a = OpenArchive(fileName, error);
    if (!a)
        return false;
    archive_entry* entry = nullptr;
    const int r = archive_read_next_header(a.get(), &entry);
    // ARCHIVE_EOF counts as success too, so a recognised archive with no entries is still taken.
    if (r == ARCHIVE_OK || r == ARCHIVE_WARN || r == ARCHIVE_EOF)
        return true;
    if (error)
        *error = archive_error_string(a.get()) ? archive_error_string(a.get()) : "not an archive";
    return false;
}

std::string ReadArchive(const std::string& fileName, const std::atomic<bool>& stop,
                        const std::function<void(std::vector<ArchiveEntry>)>& batch, std::string* format)
{
    std::string error;
    ArchivePtr a = OpenArchive(fileName, &error);
    if (!a)
        return error;
    std::vector<ArchiveEntry> entries;
    archive_entry* entry = nullptr;
    for (;;) {
        // `stop` is checked once per header, so the window's Stop waits at most for the header
        // read and data skip in progress; a stopped read returns an empty message.
        if (stop)
            return {};
        const int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
            error = archive_error_string(a.get()) ? archive_error_string(a.get()) : "damaged archive";
            break;
        }
        if (format && format->empty() && archive_format_name(a.get()))
            *format = archive_format_name(a.get());
        ArchiveEntry e;
        const char* utf8 = archive_entry_pathname_utf8(entry);
        const char* raw = archive_entry_pathname(entry);
        // The UTF-8 name is preferred over the stored bytes; an entry with neither gets an empty
        // path, which the window's Add skips.
        e.path = utf8 ? utf8 : raw ? raw : "";
        if (archive_entry_size_is_set(entry))
            e.size = archive_entry_size(entry);
        if (archive_entry_mtime_is_set(entry))
            e.mtime = archive_entry_mtime(entry);
        switch (archive_entry_filetype(entry)) {
        case AE_IFREG: e.kind = 'f'; break;
        case AE_IFDIR: e.kind = 'd'; break;
        case AE_IFLNK: e.kind = 'l'; break;
        default: e.kind = '?'; break;
        }
        if (const char* link = archive_entry_symlink(entry))
            e.linkTarget = link;
        entries.push_back(std::move(e));
        // The vector is reassigned after the move so the next group starts empty instead of from a
        // moved-from state.
        if (entries.size() >= 2000) {
            batch(std::move(entries));
            entries = {};
        }
        // The next header follows the data; skipping it is all we need.
        archive_read_data_skip(a.get());
    }
    // The last partial group is sent after EOF and after an error alike, so entries read before
    // the damage still arrive.
    if (!entries.empty())
        batch(std::move(entries));
    return error;
}
