// Replacing a file in one step, so that a failed write never leaves a
// half-written or empty file where the old one was.
#pragma once

#include <string>
#include <string_view>

// A temporary file beside a target that takes the target's place only when
// committed; destroyed uncommitted, it is removed and the target untouched.
//
//   Create(target) -> Write()... -> Commit()   (fsync, close, rename over)
//
// A symbolic link at the target is followed: the file it points to is
// replaced and the link stays.
class TReplacementFile {
public:
    TReplacementFile() = default;
    ~TReplacementFile();
    TReplacementFile(const TReplacementFile&) = delete;
    TReplacementFile& operator=(const TReplacementFile&) = delete;

    // Makes the temporary file beside `target`. False, with the system's
    // error text in `error`, when it cannot be made.
    bool Create(const std::string& target, std::string& error);

    // Writes all of `data`, retrying short writes.
    bool Write(const char* data, size_t size, std::string& error);

    // The temporary file's descriptor, for permission bits and times.
    int Fd() const { return fd_; }

    // Flushes the file to disk and renames it over the target. On failure
    // the temporary file is removed; RenameFailed() tells whether the
    // content was complete on disk and only the rename was refused (a
    // read-only folder, a target that is a mount point).
    bool Commit(std::string& error);
    bool RenameFailed() const { return renameFailed_; }

private:
    void Abandon();
    int fd_ = -1;
    bool renameFailed_ = false;
    std::string temp_;
    std::string target_;
};

// Writes `data` (any bytes) as the whole new content of `path` through a
// TReplacementFile. An existing file keeps its permission bits (and its
// owner where the process may give it); a new one gets 0666 less the umask.
//
// When an existing, writable regular file cannot be replaced by a rename
// (its folder is read-only, or the temporary name would be too long, or
// the rename is refused), the file is rewritten in place instead: the new
// content is already whole in memory, the old content is read first and
// written back if the rewrite fails half-way.
//
// Returns true on success. On failure `path` keeps its old content, the
// temporary file is removed and `error` holds the reason (the system's
// error text). A file that exists but is not writable (read-only) is
// refused rather than replaced, as writing into it would be.
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error);

// Rewrites the existing regular file `path` in place with `data` (same
// inode, so links, owner and permission bits stay). The old content is
// read first and put back when a write, truncation or flush fails, so a
// failure leaves the file as it was where the disk allows. False, with the
// system's error text in `error`, when it is not a writable regular file
// or the rewrite fails. Used by WriteFileAtomically as its fallback.
bool RewriteFileInPlace(const std::string& path, std::string_view data, std::string& error);
