// The archive plugin's reading: every entry of a compressed tar, a damaged
// archive giving what precedes the damage and libarchive's reason, and a
// file that is no archive refused.
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "ArchiveList.h"

namespace {

// Writes a gzip-compressed pax tar with `files` regular entries spread over three folders, then
// returns the file's bytes so a test can cut them. Entry 7, for example, is top/dir1/file7.txt,
// holding 107 bytes of 'h'.
std::string WriteTarGz(const std::filesystem::path& path, int files)
{
    archive* a = archive_write_new();
    archive_write_add_filter_gzip(a);
    archive_write_set_format_pax_restricted(a);
    archive_write_open_filename(a, path.c_str());
    for (int i = 0; i < files; ++i) {
        const std::string name = "top/dir" + std::to_string(i % 3) + "/file" + std::to_string(i) + ".txt";
        const std::string body(size_t(100 + i), char('a' + i % 26));
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.c_str());
        archive_entry_set_size(e, la_int64_t(body.size()));
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_mtime(e, 1700000000, 0);
        archive_write_header(a, e);
        archive_write_data(a, body.data(), body.size());
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<ArchiveEntry> ReadAll(const std::string& file, std::string* error)
{
    std::vector<ArchiveEntry> all;
    // The stop flag is never raised, so reading runs to the end of the data or to the first error.
    // Each batch is appended in the order it arrives, and the detected format is dropped.
    std::atomic<bool> stop{false};
    std::string format;
    *error = ReadArchive(file, stop, [&](std::vector<ArchiveEntry> batch) {
        all.insert(all.end(), batch.begin(), batch.end());
    }, &format);
    return all;
}

}  // namespace

TEST(ArchiveList, ReadsWholeAndDamagedArchives)
{
    // The process id in the folder name keeps concurrent runs of the test from sharing files.
    const auto dir = std::filesystem::temp_directory_path() / ("pw-archview-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto good = dir / "many.tar.gz";
    // Enough entries for several batches and a stream that gzip spreads
    // over many blocks.
    const std::string bytes = WriteTarGz(good, 5000);

    std::string error;
    ASSERT_TRUE(ProbeArchive(good.string(), &error)) << error;
    const std::vector<ArchiveEntry> all = ReadAll(good.string(), &error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(all.size(), 5000u);
    EXPECT_EQ(all[7].path, "top/dir1/file7.txt");
    EXPECT_EQ(all[7].size, 107);
    EXPECT_EQ(all[7].mtime, 1700000000);
    EXPECT_EQ(all[7].kind, 'f');

    // Cut in the middle: the entries before the cut, and a reason.
    const auto cut = dir / "cut.tar.gz";
    // Only the first half of the compressed bytes is written, so decompression fails partway and
    // the read gives fewer than 5000 entries plus an error.
    std::ofstream(cut, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() / 2));
    const std::vector<ArchiveEntry> part = ReadAll(cut.string(), &error);
    EXPECT_FALSE(error.empty());
    EXPECT_GT(part.size(), 0u);
    EXPECT_LT(part.size(), 5000u);

    const auto text = dir / "plain.txt";
    std::ofstream(text) << "just some words, not an archive\n";
    // A plain text file and a missing file must both be refused by the probe.
    EXPECT_FALSE(ProbeArchive(text.string(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ProbeArchive((dir / "missing.zip").string(), &error));

    // Removes every file the test made.
    std::filesystem::remove_all(dir);
}
