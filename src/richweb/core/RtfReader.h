// The RTF reader: turns the bytes of a rich text file into a TRtfDocument.
//
// Groups nest up to kRtfMaxGroupDepth; the content of groups nested deeper
// is dropped (the braces are still counted, so the text after them is
// read normally) and the document is marked damaged. Tables nest up to
// kRtfMaxTableDepth; a deeper cell joins the deepest table kept. Text bytes
// are decoded in the code page of the current font (\fcharset, \cpg) or of
// the document (\ansicpg), through the text view's code-page tables.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "richweb/core/RtfDocument.h"

constexpr int kRtfMaxGroupDepth = 1000;
constexpr int kRtfMaxTableDepth = 8;

// Reads `bytes` (the whole file) into a model. Never throws for any input:
// an unbalanced, truncated or otherwise broken file gives what was read up
// to the point it broke. Input need not begin with "{\rtf"; the caller
// decides what counts as rich text.
TRtfDocument ReadRtf(std::string_view bytes);

// The same reading a part at a time, for a view that shows the start of a
// large file before the rest is read. The reader keeps its own copy of the
// bytes until it has finished.
class TRtfReader {
public:
    explicit TRtfReader(std::string bytes);
    ~TRtfReader();
    TRtfReader(const TRtfReader&) = delete;
    TRtfReader& operator=(const TRtfReader&) = delete;

    // Reads on until the document holds at least `minBlocks` top-level
    // blocks (paragraphs and whole tables) or the input is used up. True
    // once everything is read; the document is then what ReadRtf gives.
    bool ReadSome(size_t minBlocks);
    bool Finished() const;

    // The document read so far: complete top-level blocks only (a table
    // appears once it is closed). Blocks already there never change, so a
    // view may show them while more arrive.
    const TRtfDocument& Document() const;

private:
    struct TState;
    std::unique_ptr<TState> state_;
};

// The Windows code page a font's \fcharset stands for; 0 for the default
// character set and for numbers without one.
int CodepageOfCharset(int charset);
