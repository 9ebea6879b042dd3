// Fixtures for every extension of the picture table: a known picture (the
// quadrants of ImgFixtureWriters, 32 x 24) written in the extension's format
// by the Debian tool that writes it (convert, ppmtopcx, pnmtosgi …) or, for
// formats nothing writes, by our own writers.
#pragma once

#include <cstdint>
#include <string>

// What decoding the fixture must give.
struct TFixtureExpect {
    int Width = 32, Height = 24;
    // Largest difference per channel at the quadrants' centres (lossy or
    // palette formats); -1: colours are not compared (bilevel, grey).
    int Tolerance = 0;
    bool Grey = false;    // compared as grey levels of the quadrant colours
    bool Vector = false;  // a metafile: decodes to SVG
};

inline constexpr int kFixtureWidth = 32, kFixtureHeight = 24;

// Writes the fixture for `extension` (lower case, no dot) to `path` (a
// Dr. Halo picture gets its palette file beside it, as .PAL). False
// with `error` when the extension is unknown here or the tool failed.
bool MakeFixture(const std::string& extension, const std::string& path, TFixtureExpect& expect, std::string& error);

// The quadrant colour a decoded picture should show at (x, y).
uint32_t FixtureColorAt(int x, int y, int width, int height);

// True when `pixel` (0xAARRGGBB) matches `want` within `expect`.
bool FixtureColorMatches(uint32_t pixel, uint32_t want, const TFixtureExpect& expect);
