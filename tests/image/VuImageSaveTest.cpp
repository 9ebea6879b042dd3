// Saving an edited picture back over its file: the formats, the JPEG's
// quality and lossless turns, and failures that must leave the original.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ImageTestBitmaps.h"
#include "JpegTestFiles.h"
#include "image/core/VuBmpWriter.h"
#include "image/core/VuImageOp.h"
#include "image/core/VuImageSave.h"
#include "image/core/VuJpegInfo.h"
#include "image/core/VuxBitmapProc.h"

namespace fs = std::filesystem;

namespace {

// Reads a file whole and in binary mode; a file that cannot be opened yields an empty string.
std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the file's contents; the temporary stream closes at the end of the statement.
void WriteAll(const fs::path& p, const std::string& data)
{
    std::ofstream(p, std::ios::binary) << data;
}

// Each test gets its own folder under /tmp, along with a list of the mounts it made.
class ImageSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the XXXXXX in place, so tmpl then holds the created path.
        char tmpl[] = "/tmp/peekwell-save-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override
    {
        // MNT_DETACH unmounts lazily even while busy. Mounts are detached in list order, so a bind
        // mount placed at the front goes before the tmpfs beneath it.
        for (const std::string& m : mounts_)
            umount2(m.c_str(), MNT_DETACH);
        std::error_code ec;
        // Owner rights come back before removal so that read-only folders can be emptied; the
        // error_code overloads keep cleanup from throwing.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    // A small tmpfs under the test folder; false when this process may not
    // mount (not root, or no mount namespace rights).
    bool MountTmpfs(const fs::path& at, const char* options)
    {
        fs::create_directories(at);
        if (geteuid() != 0 || mount("tmpfs", at.c_str(), "tmpfs", 0, options) != 0)
            return false;
        // The mount is recorded only when it succeeds, so TearDown unmounts nothing that was never
        // mounted.
        mounts_.push_back(at.string());
        return true;
    }
    fs::path dir_;
    std::vector<std::string> mounts_;
};

// Records each operation in the order given; plain numbers such as 1 are passed as they stand.
TVuImageEdits Edited(std::initializer_list<int> ops)
{
    TVuImageEdits e;
    for (int op : ops)
        e.Record(op);
    return e;
}

}  // namespace

// Only .bmp, .jpg and .jpeg match, in any case. .jpe, .png, an extension on the folder, and a
// trailing .gz all give None.
TEST(ImageSaveFormat, OnlyBmpJpgAndJpegInAnyCase)
{
    struct Row {
        const char* name;
        TVuSaveFormat format;
    };
    const Row rows[] = {{"/a/p.bmp", TVuSaveFormat::Bmp},   {"/a/p.BMP", TVuSaveFormat::Bmp},
                        {"/a/p.Jpg", TVuSaveFormat::Jpeg},  {"/a/p.jpeg", TVuSaveFormat::Jpeg},
                        {"/a/p.JPEG", TVuSaveFormat::Jpeg}, {"/a/p.jpe", TVuSaveFormat::None},
                        {"/a/p.png", TVuSaveFormat::None},  {"/a.bmp/p", TVuSaveFormat::None},
                        {"/a/p.bmp.gz", TVuSaveFormat::None}};
    for (const Row& r : rows)
        EXPECT_EQ(SaveFormatOf(r.name), r.format) << r.name;
}

TEST_F(ImageSave, BmpIsWrittenInThePicturesPixelFormat)
{
    const fs::path file = dir_ / "p.bmp";
    for (auto format : {TVuPixelFormat::pf24bit, TVuPixelFormat::pf32bit}) {
        WriteAll(file, "old");
        fs::permissions(file, fs::perms(0640));
        const TVuBitmap shown = NumberedBitmap(5, 3, format);
        // For both pixel formats, the saved file is exactly EncodeBmp of the shown bitmap, header
        // byte 28 holds the bits per pixel, and the 0640 mode survives the save.
        const TVuSaveResult r = SavePictureOver(file.string(), shown, Edited({ioPosterize}), 1);
        ASSERT_TRUE(r.ok) << r.error;
        const std::string bmp = ReadAll(file);
        EXPECT_EQ(bmp, EncodeBmp(shown));
        EXPECT_EQ(uint8_t(bmp[28]), format == TVuPixelFormat::pf24bit ? 24 : 32);  // bits per pixel
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0640));
    }
    // Bottom-up rows padded to 4 bytes: 5 pixels take 16 bytes a row.
    const std::string bmp = EncodeBmp(NumberedBitmap(5, 3));
    // 5 pixels × 3 bytes = 15, padded to 16 bytes a row; 54 header bytes + 3 × 16 = 102.
    EXPECT_EQ(bmp.size(), 54u + 3 * 16);
    EXPECT_EQ(uint8_t(bmp[54]), 0);    // blue of (0, 2)
    EXPECT_EQ(uint8_t(bmp[55]), 2);    // green of (0, 2): the last row first
}

TEST_F(ImageSave, JpegKeepsItsQualityAndProgressiveFlag)
{
    const fs::path file = dir_ / "photo.JPG";
    const TVuBitmap src = NumberedBitmap(64, 48);
    // Each re-encoded JPEG reports the same quality and progressive flag as the file it replaced;
    // a grayscale edit is never saved losslessly.
    for (int q : {50, 77, 95})
        for (bool progressive : {false, true}) {
            WriteAll(file, Jpeg(src, q, progressive));
            const auto grey = GrayscaleBitmap(src);
            const TVuSaveResult r = SavePictureOver(file.string(), *grey, Edited({ioGrayscale}), 1);
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_FALSE(r.lossless);
            const TVuJpegInfo info = ReadJpegInfo(ReadAll(file));
            EXPECT_EQ(info.quality, q);
            EXPECT_EQ(info.progressive, progressive);
        }
}

TEST_F(ImageSave, JpegTurnsAreSavedWithoutCodingAnew)
{
    const fs::path file = dir_ / "photo.jpg";
    const std::string original = WithExif(Jpeg(NumberedBitmap(64, 48), 90, true), 1, false);
    WriteAll(file, original);
    std::string error;
    const TVuBitmap loaded = *DecodeJpeg(original, error);

    // Four quarter turns: the file already holds the picture.
    auto r = SavePictureOver(file.string(), loaded, Edited({1, 1, 1, 1}), 1);
    ASSERT_TRUE(r.ok) << r.error;
    // The file is left byte for byte as it was.
    EXPECT_EQ(ReadAll(file), original);

    // One turn at a time, four times: the blocks come back exactly.
    TVuBitmap shown = loaded;
    // Each single turn is saved losslessly and stays progressive. After four turns the decoded
    // pixels equal the loaded ones exactly.
    for (int i = 0; i < 4; ++i) {
        shown = *RotateBitmapCW(shown);
        r = SavePictureOver(file.string(), shown, Edited({ioRotateCW}), 1);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(r.lossless);
        EXPECT_TRUE(ReadJpegInfo(ReadAll(file)).progressive);
    }
    const std::string back = ReadAll(file);
    EXPECT_EQ(MaxDifference(*DecodeJpeg(back, error), loaded), 0);
    EXPECT_EQ(JpegExifOrientation(back), 1);
    EXPECT_NE(back.find("Exif"), std::string::npos);  // the markers are kept
}

TEST_F(ImageSave, AppliedExifOrientationSavesThePixelsAsShown)
{
    const fs::path file = dir_ / "camera.jpg";
    std::string error;
    const std::string stored = Jpeg(NumberedBitmap(64, 48), 90, false);
    WriteAll(file, WithExif(stored, 6, true));
    // The view showed the stored picture turned clockwise, then the user
    // turned it once more.
    const TVuBitmap shown = *RotateBitmapCW(*RotateBitmapCW(*DecodeJpeg(stored, error)));
    // The stored orientation 6 is passed in, and the shown pixels are the stored ones turned
    // twice. The save is lossless, resets the orientation to 1, and decodes to within 3 of what
    // was shown.
    const auto r = SavePictureOver(file.string(), shown, Edited({ioRotateCW}), 6);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.lossless);
    const std::string saved = ReadAll(file);
    EXPECT_EQ(JpegExifOrientation(saved), 1);
    EXPECT_LE(MaxDifference(*DecodeJpeg(saved, error), shown), 3);
}

TEST_F(ImageSave, PartialBlocksOnAMovedEdgeAreCodedAnew)
{
    // 1000 × 750 in 4:2:0: neither side is whole 16-pixel blocks.
    const fs::path file = dir_ / "wide.jpg";
    std::string error;
    const std::string original = Jpeg(NumberedBitmap(1000, 750), 85, false);
    WriteAll(file, original);
    // Turning moves the partial blocks onto new edges, so the save is coded anew. It is not
    // lossless, yet it keeps quality 85 and swaps the size to 750 × 1000.
    const TVuBitmap shown = *RotateBitmapCW(*DecodeJpeg(original, error));
    const auto r = SavePictureOver(file.string(), shown, Edited({ioRotateCW}), 1);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.lossless);
    const std::string saved = ReadAll(file);
    EXPECT_EQ(ReadJpegInfo(saved).quality, 85);
    const auto decoded = DecodeJpeg(saved, error);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Width(), 750);
    EXPECT_EQ(decoded->Height(), 1000);
}

TEST_F(ImageSave, NothingIsWrittenForOtherFilesOrAnEmptyPicture)
{
    // None of these three saves changes the file: .jpe is not a save format, an empty bitmap has
    // nothing to write, and contents that are not JPEG are refused with a message.
    const fs::path jpe = dir_ / "p.jpe";
    WriteAll(jpe, "keep");
    EXPECT_FALSE(SavePictureOver(jpe.string(), NumberedBitmap(4, 4), Edited({1}), 1).ok);
    EXPECT_EQ(ReadAll(jpe), "keep");
    const fs::path bmp = dir_ / "p.bmp";
    WriteAll(bmp, "keep");
    EXPECT_FALSE(SavePictureOver(bmp.string(), TVuBitmap(), Edited({1}), 1).ok);
    EXPECT_EQ(ReadAll(bmp), "keep");
    // A file on disk that is no longer a JPEG is not replaced.
    const fs::path jpg = dir_ / "p.jpg";
    WriteAll(jpg, "not a jpeg");
    const auto r = SavePictureOver(jpg.string(), NumberedBitmap(4, 4), Edited({ioNegative}), 1);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(ReadAll(jpg), "not a jpeg");
}

TEST_F(ImageSave, AVanishedFileIsNotMadeAnew)
{
    const fs::path file = dir_ / "gone.bmp";
    WriteAll(file, "x");
    fs::remove(file);
    // The file was removed beforehand; the save fails with a message and does not create it.
    const auto r = SavePictureOver(file.string(), NumberedBitmap(4, 4), Edited({1}), 1);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(ImageSave, AFullFileSystemLeavesTheOriginal)
{
    const fs::path mnt = dir_ / "small";
    if (!MountTmpfs(mnt, "size=64k"))
        GTEST_SKIP() << "needs to mount a small tmpfs (root)";
    const fs::path file = mnt / "p.bmp";
    // 60 × 60 × 3 + 54 = 10854 bytes. The 200 × 100 picture needs 200 × 3 × 100 + 54 = 60054, and
    // together they exceed the 64 KB tmpfs.
    const std::string original = EncodeBmp(NumberedBitmap(60, 60));  // about 11 KB
    WriteAll(file, original);
    // The new picture does not fit beside the old one.
    const auto r = SavePictureOver(file.string(), NumberedBitmap(200, 100), Edited({1}), 1);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(ReadAll(file), original);
    // Only the original remains in the folder afterwards.
    EXPECT_EQ(std::distance(fs::directory_iterator(mnt), fs::directory_iterator()), 1);  // no temporary left
}

TEST_F(ImageSave, AReadOnlyFolderLeavesAReadOnlyFileAndRewritesAWritableOne)
{
    const fs::path ro = dir_ / "ro";
    const std::string original = EncodeBmp(NumberedBitmap(8, 8));
    const fs::path file = ro / "p.bmp";
    // Root ignores permission bits, so a read-only remount makes the folder and file unwritable
    // instead.
    if (geteuid() == 0) {
        // Root passes permission bits: a read-only mount stands in.
        if (!MountTmpfs(ro, "size=256k"))
            GTEST_SKIP() << "cannot mount";
        WriteAll(file, original);
        ASSERT_EQ(mount(nullptr, ro.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    } else {
        fs::create_directories(ro);
        WriteAll(file, original);
        // A 0555 folder blocks creating files beside the original, and the 0444 file blocks
        // writing it in place.
        fs::permissions(ro, fs::perms(0555));
        fs::permissions(file, fs::perms(0444));
    }
    const auto r = SavePictureOver(file.string(), NumberedBitmap(8, 8, TVuPixelFormat::pf32bit), Edited({1}), 1);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(ReadAll(file), original);

    // Folder read-only, file writable: the file is rewritten in place.
    const fs::path rw = dir_ / "rw";
    const fs::path file2 = rw / "q.bmp";
    if (geteuid() == 0) {
        // A writable file bound over a name in the read-only mount.
        const fs::path outside = dir_ / "outside.bmp";
        WriteAll(outside, original);
        WriteAll(dir_ / "unused", "");
        fs::create_directories(rw);
        if (!MountTmpfs(rw, "size=256k"))
            GTEST_SKIP();
        WriteAll(file2, "placeholder");
        ASSERT_EQ(mount(outside.c_str(), file2.c_str(), nullptr, MS_BIND, nullptr), 0);
        // Placed at the front, so TearDown detaches the bind before the tmpfs under it.
        mounts_.insert(mounts_.begin(), file2.string());
        ASSERT_EQ(mount(nullptr, rw.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    } else {
        fs::create_directories(rw);
        WriteAll(file2, original);
        // The file keeps its writable mode; only the folder is read-only.
        fs::permissions(rw, fs::perms(0555));
    }
    const TVuBitmap shown = NumberedBitmap(8, 8, TVuPixelFormat::pf32bit);
    // With no way to write beside it, the save rewrites the file in place, and its contents become
    // EncodeBmp of the shown bitmap.
    const auto r2 = SavePictureOver(file2.string(), shown, Edited({ioNoise}), 1);
    ASSERT_TRUE(r2.ok) << r2.error;
    EXPECT_EQ(ReadAll(file2), EncodeBmp(shown));
}
