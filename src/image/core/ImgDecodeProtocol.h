// What the picture decoder helper (peekwell-imgdecode) and the viewer agree
// on. The viewer starts the helper as
//
//   peekwell-imgdecode FORMAT CPU_SECONDS MEMORY_MB PALETTE
//
// with the picture open read-only on descriptor 3 and an empty memfd on
// descriptor 4, or, started ahead as a spare (ImgHelperSpare.h), as
//
//   peekwell-imgdecode --spare
//
// with a socket on descriptor 3 that brings "FORMAT CPU_SECONDS MEMORY_MB
// PALETTE" and those descriptors (a third one, the palette, when PALETTE is 1). The helper writes its reply into the memfd and exits 0:
//
//   0    TImgReplyHeader (64 bytes)
//   64   message text, MessageSize bytes (UTF-8, no terminator)
//   ...  payload, PayloadSize bytes: Width * Height 32-bit pixels
//        (0xAARRGGBB) for a raster, the SVG document for a metafile,
//        nothing for an error or a PostScript section
//
// A helper that dies, exits otherwise or leaves a reply that does not add
// up has failed; the viewer never trusts the sizes without checking them
// against the memfd's length.
#pragma once

#include <cstdint>

inline constexpr int kImgHelperFileFd = 3;
inline constexpr int kImgHelperReplyFd = 4;
// A spare keeps its request socket here and writes one byte to it once the
// reply is complete, so the viewer need not wait for the process to end.
inline constexpr int kImgHelperDoneFd = 5;
// A Dr. Halo picture's palette file, when the last argument is 1.
inline constexpr int kImgHelperPaletteFd = 6;
inline constexpr char kImgReplyMagic[8] = {'P', 'W', 'I', 'M', 'G', 'R', 'E', '1'};

enum class TImgReplyKind : uint32_t {
    Error = 0,      // message holds the reason
    Raster = 1,     // payload holds the pixels
    Svg = 2,        // payload holds an SVG document
    PostScript = 3, // no raster preview: Offset/Length give the PostScript section to render
};

struct TImgReplyHeader {
    char Magic[8];
    uint32_t Kind;
    int32_t Width;
    int32_t Height;
    uint32_t HasAlpha;
    uint64_t PayloadSize;
    uint64_t Offset; // PostScript section within the file
    uint64_t Length;
    uint32_t MessageSize;
    uint32_t Reserved[3];
};
static_assert(sizeof(TImgReplyHeader) == 64);

// Names of the formats on the helper's command line, one per reader.
// "TGA" "PCX" "SGI" "PSD" "PCD" (through ImageMagick), "CUT" "RLA" "CEL"
// "PSP" (our own readers), "EPS", "WMF", "EMF".
