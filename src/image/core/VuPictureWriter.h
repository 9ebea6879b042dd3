// Writing a picture's new content over its file without ever leaving the
// file damaged.
#pragma once

#include <string>
#include <string_view>

// Replaces the content of the existing regular file `path` (a symbolic
// link is followed) by `data`, which is complete in memory:
//   - normally through a temporary file in the same folder, written,
//     given the file's permission bits and owner, flushed to disk and
//     renamed over it;
//   - when the folder does not take a new file or the rename is refused
//     (a read-only folder) but the file itself is writable, by rewriting
//     it in place; its old content is read first and put back if the
//     rewrite fails half-way.
// True on success. On failure the file keeps its old content, no temporary
// file is left and `error` holds the system's reason. A file that is gone
// is not made anew.
bool ReplaceFileContent(const std::string& path, std::string_view data, std::string& error);
