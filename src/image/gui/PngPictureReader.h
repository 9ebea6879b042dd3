// The PNG reader (png) over libpng's progressive reader: the file is fed
// in pieces, rows are reported as progress steps while they decode, and a
// truncated or damaged file gives the rows that were complete.
#pragma once

#include "image/gui/PictureReaders.h"

// Decodes the file into a 32-bit picture (with alpha when the file has an
// alpha channel or a transparent colour). Rows a truncated file lacks are
// mid grey (in an interlaced file, the rows no pass reached; rows only the
// later passes would have refined repeat the nearest decoded row above).
// Errors: "Cannot read <format> file: <libpng's message>" when not a single
// row decoded, the size message for a picture above kMaxPictureBytes.
TPictureReadResult ReadPngPicture(const TPictureReadRequest& request);
