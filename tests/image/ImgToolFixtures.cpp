/*
 * Writes the known quadrant picture to disk in the format each extension names, and sets what a
 * decode of it must give. MakeFixture first resets the expectation. It then either runs a shell
 * command from its table through Tool, or calls one of the in-process writers. Tool writes the
 * picture as a temporary binary PPM, puts that path and the target into the command, and deletes
 * the PPM afterwards. FixtureColorAt and FixtureColorMatches then check decoded pixels against the
 * quadrant colours, using the tolerance, grey and skip rules that MakeFixture set.
 */
#include "ImgToolFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include "ImgFixtureWriters.h"

namespace {

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}
bool WriteFile(const std::string& path, const TBytes& bytes) {
    return WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

// Writes a binary PPM: the header, then three bytes per pixel (red from bits 16..23, green from
// 8..15, blue from 0..7), dropping the top byte. A 32 x 24 raster gives the header "P6\n32
// 24\n255\n" followed by 2304 bytes.
std::string Ppm(const TImgRaster& p) {
    std::string s = "P6\n" + std::to_string(p.Width) + " " + std::to_string(p.Height) + "\n255\n";
    for (uint32_t px : p.Pixels) {
        s += char(px >> 16 & 0xFF);
        s += char(px >> 8 & 0xFF);
        s += char(px & 0xFF);
    }
    return s;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Runs `command` with the known picture as `in.ppm` beside `path`.
bool Tool(const std::string& path, const std::string& command, std::string& error) {
    const std::string ppm = path + ".in.ppm";
    if (!WriteFile(ppm, Ppm(QuadrantPicture(kFixtureWidth, kFixtureHeight)))) {
        error = "cannot write " + ppm;
        return false;
    }
    std::string cmd = command;
    // Every IN becomes the quoted PPM path and every OUT the quoted target, so a command may name
    // either one more than once.
    for (auto at = cmd.find("IN"); at != std::string::npos; at = cmd.find("IN")) cmd.replace(at, 2, Quote(ppm));
    for (auto at = cmd.find("OUT"); at != std::string::npos; at = cmd.find("OUT")) cmd.replace(at, 3, Quote(path));
    // Standard error is discarded, so a failure is reported only through the command text placed
    // in `error`.
    const int rc = std::system((cmd + " 2>/dev/null").c_str());
    std::remove(ppm.c_str());
    if (rc != 0) error = "failed: " + cmd;
    return rc == 0;
}

// Palette indices 1..4 for the quadrants: 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right.
// With w = 32 and h = 24, pixel (20, 15) gets 2 + 1 + 1 = 4.
std::vector<uint8_t> QuadrantIndices(int w, int h) {
    std::vector<uint8_t> idx(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) idx[size_t(y) * w + x] = uint8_t((y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1) + 1);
    return idx;
}

} // namespace

// Splits at width / 2 and height / 2, the same split as QuadrantIndices. For 32 x 24, (15, 11) is
// red, (16, 11) green, (15, 12) blue and (16, 12) white.
uint32_t FixtureColorAt(int x, int y, int width, int height) {
    return y < height / 2 ? (x < width / 2 ? kRed : kGreen) : (x < width / 2 ? kBlue : kWhite);
}

bool FixtureColorMatches(uint32_t pixel, uint32_t want, const TFixtureExpect& e) {
    // A negative tolerance skips the comparison entirely, and this is checked before Grey.
    if (e.Tolerance < 0) return true;
    auto grey = [](uint32_t p) { return ((p >> 16 & 0xFF) * 299 + (p >> 8 & 0xFF) * 587 + (p & 0xFF) * 114) / 1000; };
    // The grey comparison allows two levels beyond the tolerance, so with the default 0 a
    // difference of 2 still matches.
    if (e.Grey) return std::abs(int(grey(pixel)) - int(grey(want))) <= e.Tolerance + 2;
    // Shifts 0, 8 and 16 test blue, green and red; the alpha byte is never compared.
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(int(pixel >> shift & 0xFF) - int(want >> shift & 0xFF)) > e.Tolerance) return false;
    return true;
}

bool MakeFixture(const std::string& ext, const std::string& path, TFixtureExpect& e, std::string& error) {
    // Resets first, so fields set for an earlier extension never carry over into this one.
    e = TFixtureExpect();
    const TImgRaster picture = QuadrantPicture(kFixtureWidth, kFixtureHeight);
    // Formats a command-line tool writes.
    static const std::map<std::string, std::string> tools = {
        {"bmp", "convert IN BMP3:OUT"},
        {"dib", "convert IN BMP3:OUT"},
        {"rle", "convert IN -colors 4 -compress RLE BMP3:OUT"},
        {"ico", "convert IN ICO:OUT"},
        {"jpg", "convert IN -quality 95 JPG:OUT"},
        {"jpeg", "convert IN -quality 95 JPG:OUT"},
        {"jfif", "convert IN -quality 95 JPG:OUT"},
        {"jpe", "convert IN -quality 95 JPG:OUT"},
        {"tga", "convert IN TGA:OUT"},
        {"win", "convert IN -compress RLE TGA:OUT"},
        {"vst", "convert IN TGA:OUT"},
        {"vda", "convert IN -compress RLE TGA:OUT"},
        {"icb", "convert IN TGA:OUT"},
        {"tif", "convert IN -compress LZW TIFF:OUT"},
        {"tiff", "convert IN TIFF:OUT"},
        {"fax", "convert IN -monochrome -compress Group4 TIFF:OUT"},
        {"pcx", "ppmtopcx IN > OUT"},
        {"pcc", "convert IN PCX:OUT"},
        {"scr", "ppmtopcx -8bit IN > OUT"},
        {"sgi", "pnmtosgi IN > OUT"},
        {"rgb", "pnmtosgi -verbatim IN > OUT"},
        {"rgba", "convert IN -alpha on SGI:OUT"},
        {"bw", "ppmtopgm IN | pnmtosgi > OUT"},
        {"psd", "convert IN PSD:OUT"},
        {"pdd", "convert IN PSD:OUT"},
        {"ppm", "cp IN OUT"},
        {"pgm", "ppmtopgm IN > OUT"},
        {"pbm", "ppmtopgm IN | pgmtopbm -threshold > OUT"},
        {"pcd", "convert IN PCD:OUT"},
        {"png", "convert IN PNG:OUT"},
        {"gif", "convert IN GIF:OUT"},
    };
    const auto tool = tools.find(ext);
    if (tool != tools.end()) {
        // The "jp" prefix covers jpg, jpeg and jpe; jfif is named on its own.
        if (ext.starts_with("jp") || ext == "jfif") e.Tolerance = 24;
        // The rle command reduces the picture to four colours (-colors 4), so up to 8 per channel
        // is accepted.
        if (ext == "rle") e.Tolerance = 8;
        if (ext == "pgm" || ext == "bw") e.Grey = true;
        if (ext == "pbm" || ext == "fax") e.Tolerance = -1;
        if (ext == "pcd") {
            // Photo-CD stores its base size only; the writer scales up. Its
            // colours do not survive ImageMagick's writer (a decode of the
            // written file with convert shows the same shifted colours), so
            // only the size is compared.
            e.Width = 768;
            e.Height = 512;
            e.Tolerance = -1;
        }
        return Tool(path, tool->second, error);
    }
    // Formats with no tool entry are written in-process. cel and pic share one writer, as do rla
    // and rpf, with the bool true only for rpf.
    if (ext == "cel" || ext == "pic") return WriteFile(path, WriteAutodeskCel(picture));
    if (ext == "rla" || ext == "rpf") return WriteFile(path, WriteRla(picture, ext == "rpf"));
    if (ext == "psp") return WriteFile(path, WritePsp(picture));
    if (ext == "cut") {
        // Indices 1..4 for the quadrants, their colours in the palette file
        // of the same name beside the picture.
        std::string pal = path.substr(0, path.rfind('.')) + ".PAL";
        // Palette index 0 is black and no index uses it; entries 1..4 follow the quadrant order of
        // QuadrantIndices.
        if (!WriteFile(pal, WriteHaloPalette({0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}))) return false;
        return WriteFile(path, WriteCut(QuadrantIndices(kFixtureWidth, kFixtureHeight), kFixtureWidth, kFixtureHeight));
    }
    if (ext == "eps") return WriteFile(path, QuadrantPostScript(kFixtureWidth, kFixtureHeight));
    // Metafiles are built from the fixture extent and a single red colour, not from the quadrant
    // picture.
    if (ext == "wmf" || ext == "emf") {
        e.Vector = true;
        const uint32_t red = 0xFF0000;
        return WriteFile(path, ext == "wmf" ? WriteWmf(kFixtureWidth, kFixtureHeight, 0, 0, kFixtureWidth, kFixtureHeight, red)
                                            : WriteEmf(kFixtureWidth, kFixtureHeight, 0, 0, kFixtureWidth, kFixtureHeight, red));
    }
    error = "no fixture for ." + ext;
    return false;
}
