// Writes the seed files of the fuzz corpus of our own readers into the
// folder given (tests/data/image/corpus): small pictures in each layout the
// writers of ImgFixtureWriters know. Run by hand when a layout is added;
// the written files are committed.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "ImgFixtureWriters.h"

namespace {

void Put(const std::filesystem::path& dir, const std::string& name, const TBytes& bytes) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_image_corpus <corpus folder>\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const TImgRaster small = QuadrantPicture(7, 5);
    TImgRaster alpha = small;
    for (size_t i = 0; i < alpha.Pixels.size(); ++i) alpha.Pixels[i] = (alpha.Pixels[i] & 0xFFFFFF) | uint32_t(i * 37 % 256) << 24;

    Put(root / "autodesk", "quadrants.cel", WriteAutodeskCel(small));
    Put(root / "autodesk", "wide.pic", WriteAutodeskCel(QuadrantPicture(40, 2)));

    Put(root / "cut", "indices.cut", WriteCut({1, 1, 2, 3, 0, 2, 2, 2, 3, 1, 0, 3}, 4, 3));
    Put(root / "cut", "wide_runs.cut", WriteCut(std::vector<uint8_t>(300 * 2, 7), 300, 2));

    Put(root / "rla", "rgb.rla", WriteRla(small));
    Put(root / "rla", "matte.rpf", WriteRla(alpha, true));

    Put(root / "psp", "v3_raw.psp", WritePsp(small, {3, 0, false, false}));
    Put(root / "psp", "v3_rle_alpha.psp", WritePsp(alpha, {3, 1, true, false}));
    Put(root / "psp", "v5_lz77.psp", WritePsp(small, {5, 2, false, false}));
    Put(root / "psp", "v5_raw_padded.psp", WritePsp(small, {5, 0, false, true}));
    Put(root / "psp", "v6_half_opacity.psp", WritePsp(alpha, {6, 1, true, false, 128}));
    Put(root / "psp", "palette.psp", WritePspPalette({0, 1, 2, 3, 3, 2}, 3, 2, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}));
    return 0;
}
