// The decoder helper run as the viewer runs it: one reader of each kind on
// a fixture of the known picture, damaged files, and the ways a helper can
// fail (crash, time limit, memory limit, a forbidden call, not installed),
// each of which must come back as a message while the next file decodes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ImgFixtureWriters.h"
#include "ImgToolFixtures.h"
#include "image/core/ImgDecodeClient.h"

namespace {

namespace fs = std::filesystem;

const std::string kHelper = ImgHelperPath(PEEKWELL_APP_DIR);

class ImgDecodeHelper : public testing::Test {
protected:
    static void SetUpTestSuite() { setenv("PEEKWELL_IMGDECODE_TEST", "1", 1); }
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("peekwell-helper-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Put(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string Put(const std::string& name, const TBytes& bytes) { return Put(name, std::string(bytes.begin(), bytes.end())); }
    std::string Fixture(const std::string& ext, TFixtureExpect& expect) {
        const std::string path = (dir_ / ("picture." + ext)).string();
        std::string error;
        EXPECT_TRUE(MakeFixture(ext, path, expect, error)) << error;
        return path;
    }

    fs::path dir_;
};

void ExpectQuadrants(const TImgDecoded& d, const TFixtureExpect& e, const std::string& what) {
    ASSERT_EQ(d.Kind, TImgDecoded::TKind::Raster) << what << ": " << d.Error;
    ASSERT_EQ(d.Raster.Width, e.Width) << what;
    ASSERT_EQ(d.Raster.Height, e.Height) << what;
    for (int qy : {1, 3})
        for (int qx : {1, 3}) {
            const int x = e.Width * qx / 4, y = e.Height * qy / 4;
            const uint32_t px = d.Pixels()[size_t(y) * e.Width + x];
            EXPECT_TRUE(FixtureColorMatches(px, FixtureColorAt(x, y, e.Width, e.Height), e))
                << what << " at " << x << "," << y << ": " << std::hex << px;
            // A picture without alpha hands on opaque pixels.
            if (!d.Raster.HasAlpha) {
                EXPECT_EQ(px >> 24, 0xFFu) << what;
            }
        }
}

// One fixture per reader the helper runs.
const std::pair<const char*, const char*> kReaders[] = {
    {"tga", "TGA"}, {"win", "TGA"}, {"pcx", "PCX"}, {"sgi", "SGI"}, {"bw", "SGI"}, {"psd", "PSD"}, {"pcd", "PCD"},
    {"cut", "CUT"}, {"rla", "RLA"}, {"pic", "CEL"}, {"psp", "PSP"}, {"eps", "EPS"},
};

TEST_F(ImgDecodeHelper, EveryReaderDecodesTheKnownPicture) {
    for (const auto& [ext, format] : kReaders) {
        TFixtureExpect e;
        const std::string path = Fixture(ext, e);
        ExpectQuadrants(DecodeInHelper(kHelper, path, format), e, ext);
    }
}

TEST_F(ImgDecodeHelper, EpsPreviewIsPreferredToThePostScript) {
    // A DOS EPS whose TIFF preview (made by convert) is the known picture
    // and whose PostScript paints everything black: the preview must win.
    TFixtureExpect e;
    const std::string tiff = Fixture("tiff", e);
    std::ifstream in(tiff, std::ios::binary);
    const TBytes preview((std::istreambuf_iterator<char>(in)), {});
    const std::string ps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 32 24\n0 setgray 0 0 32 24 rectfill\n";
    ExpectQuadrants(DecodeInHelper(kHelper, Put("preview.eps", WriteDosEps(ps, preview)), "EPS"), e, "dos eps");
    // Without a preview the DOS EPS's PostScript section is rendered.
    ExpectQuadrants(DecodeInHelper(kHelper, Put("plain.eps", WriteDosEps(QuadrantPostScript(32, 24), {})), "EPS"),
                    TFixtureExpect{}, "dos eps without preview");
}

TEST_F(ImgDecodeHelper, MetafilesBecomeSvg) {
    for (const char* ext : {"wmf", "emf"}) {
        TFixtureExpect e;
        const auto d = DecodeInHelper(kHelper, Fixture(ext, e), ext == std::string("wmf") ? "WMF" : "EMF");
        ASSERT_EQ(d.Kind, TImgDecoded::TKind::Svg) << ext << ": " << d.Error;
        EXPECT_NE(d.Svg.find("<svg"), std::string::npos) << ext;
    }
}

TEST_F(ImgDecodeHelper, DamagedFilesGiveMessages) {
    for (const auto& [ext, format] : kReaders) {
        TFixtureExpect e;
        std::ifstream in(Fixture(ext, e), std::ios::binary);
        const std::string good((std::istreambuf_iterator<char>(in)), {});
        const std::string cases[] = {good.substr(0, good.size() / 2), good.substr(0, 12), std::string(64, '\xff'), ""};
        for (const auto& bad : cases) {
            const auto d = DecodeInHelper(kHelper, Put(std::string("bad.") + ext, bad), format);
            if (d.Kind == TImgDecoded::TKind::Raster) continue; // a library may show what it read
            EXPECT_FALSE(d.Error.empty()) << ext;
            EXPECT_EQ(d.Error.find("crashed"), std::string::npos) << ext << ": " << d.Error;
        }
    }
    // A Targa header declaring 65535 x 65535 pixels in a 30-byte file.
    std::string huge(30, '\0');
    huge[2] = 2;
    huge[12] = huge[13] = huge[14] = huge[15] = '\xff';
    huge[16] = 24;
    const auto d = DecodeInHelper(kHelper, Put("huge.tga", huge), "TGA");
    EXPECT_EQ(d.Kind, TImgDecoded::TKind::Error);
    EXPECT_FALSE(d.Error.empty());
}

TEST_F(ImgDecodeHelper, FailuresOfTheHelperBecomeMessagesAndTheNextFileDecodes) {
    TImgDecodeLimits quick;
    quick.TimeoutSeconds = 1;
    TImgDecodeLimits small;
    small.MemoryMegabytes = 512;
    struct {
        const char* mark;
        TImgDecodeLimits limits;
        const char* message;
    } const cases[] = {
        {"PEEKWELL-TEST-ABORT", {}, "crashed"},
        {"PEEKWELL-TEST-SPIN", quick, "time limit of 1 s"},
        {"PEEKWELL-TEST-GREEDY", small, "more memory than the decoder may use (512 MB)"},
        {"PEEKWELL-TEST-EXEC", {}, "not allowed"},
    };
    TFixtureExpect e;
    const std::string good = Fixture("psp", e);
    for (const auto& c : cases) {
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer build's helper runs without a memory limit (its
        // shadow memory needs the address space): nothing would stop it.
        if (std::string(c.mark) == "PEEKWELL-TEST-GREEDY") continue;
#endif
        const auto d = DecodeInHelper(kHelper, Put("mark.psp", std::string(c.mark)), "PSP", c.limits);
        EXPECT_EQ(d.Kind, TImgDecoded::TKind::Error) << c.mark;
        EXPECT_NE(d.Error.find(c.message), std::string::npos) << c.mark << ": " << d.Error;
        ExpectQuadrants(DecodeInHelper(kHelper, good, "PSP"), e, std::string("after ") + c.mark);
    }
}

TEST_F(ImgDecodeHelper, MissingHelperOrFileIsSaidPlainly) {
    TFixtureExpect e;
    const std::string good = Fixture("cel", e);
    const auto missing = DecodeInHelper((dir_ / "peekwell-imgdecode").string(), good, "CEL");
    EXPECT_NE(missing.Error.find("is not installed"), std::string::npos) << missing.Error;
    const auto gone = DecodeInHelper(kHelper, (dir_ / "gone.cel").string(), "CEL");
    EXPECT_NE(gone.Error.find("cannot be opened"), std::string::npos) << gone.Error;
    const auto folder = DecodeInHelper(kHelper, dir_.string(), "CEL");
    EXPECT_NE(folder.Error.find("not a regular file"), std::string::npos) << folder.Error;
}

TEST_F(ImgDecodeHelper, TheFileIsLeftAsItWas) {
    TFixtureExpect e;
    const std::string path = Fixture("tga", e);
    const auto before = fs::last_write_time(path);
    std::ifstream a(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(a)), {});
    ASSERT_EQ(DecodeInHelper(kHelper, path, "TGA").Kind, TImgDecoded::TKind::Raster);
    std::ifstream b(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(b)), {}), bytes);
    EXPECT_EQ(fs::last_write_time(path), before);
}

} // namespace
