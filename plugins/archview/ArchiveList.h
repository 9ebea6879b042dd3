// Reading the table of contents of an archive through libarchive: every
// format and compression it knows (zip, tar with gzip/bzip2/xz/zstd, 7z,
// rar, iso, cpio, ar/deb ...). Plain C++, no Qt.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ArchiveEntry {
    std::string path;      // as stored, UTF-8 where the archive says so
    int64_t size = -1;     // -1 when the archive does not say
    int64_t mtime = 0;     // seconds since 1970; 0 when unknown
    char kind = 'f';       // 'f' file, 'd' folder, 'l' link, '?' other
    std::string linkTarget;
};

// Opens `fileName` as an archive and reads the first entry header. True
// when libarchive recognises it; `error` otherwise gets its reason. Cheap
// enough to decide whether to take a file.
bool ProbeArchive(const std::string& fileName, std::string* error);

// Reads every entry header of `fileName`, calling `batch` with groups of
// entries as they come (compressed tar streams are read to their end to
// find all headers). Stops early when `stop` is set. Result: empty on
// success, else libarchive's message (entries before the damage have been
// delivered).
std::string ReadArchive(const std::string& fileName, const std::atomic<bool>& stop,
                        const std::function<void(std::vector<ArchiveEntry>)>& batch, std::string* format);
