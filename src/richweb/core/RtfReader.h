// The RTF reader: turns the bytes of a rich text file into a TRtfDocument.
//
// Groups nest up to kRtfMaxGroupDepth; the content of groups nested deeper
// is dropped (the braces are still counted, so the text after them is
// read normally) and the document is marked damaged. Tables nest up to
// kRtfMaxTableDepth; a deeper cell joins the deepest table kept. Text bytes
// are decoded in the code page of the current font (\fcharset, \cpg) or of
// the document (\ansicpg), through the text view's code-page tables.
#pragma once

#include <string_view>

#include "richweb/core/RtfDocument.h"

constexpr int kRtfMaxGroupDepth = 1000;
constexpr int kRtfMaxTableDepth = 8;

// Reads `bytes` (the whole file) into a model. Never throws for any input:
// an unbalanced, truncated or otherwise broken file gives what was read up
// to the point it broke. Input need not begin with "{\rtf"; the caller
// decides what counts as rich text.
TRtfDocument ReadRtf(std::string_view bytes);

// The Windows code page a font's \fcharset stands for; 0 for the default
// character set and for numbers without one.
int CodepageOfCharset(int charset);
