// The small document model the RTF reader builds and the rich text view
// turns into its own document: paragraphs of runs, tables of cells that hold
// paragraphs (and tables again), pictures kept as PNG or JPEG bytes, and the
// font and colour tables the runs refer to.
//
// The model owns everything it holds; it has no tie to the file it came
// from. Measurements are in twips (1/1440 inch), font sizes in half points,
// as the file states them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TRtfColor {
    uint8_t red = 0, green = 0, blue = 0;
};

struct TRtfFont {
    int number = 0;        // the file's \fN
    std::u16string name;   // without the closing ";"
    int codepage = 0;      // from \fcharset or \cpg; 0: the document's
};

enum class TRtfVertical : uint8_t { Normal, Super, Sub };

struct TRtfCharFormat {
    int font = -1;          // index into TRtfDocument::fonts; -1: none
    int halfPoints = 24;    // 12 pt unless the file says otherwise
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    TRtfVertical vertical = TRtfVertical::Normal;
    int foreground = -1;    // index into TRtfDocument::colors; -1: automatic
    int background = -1;    // same; -1: none
    bool operator==(const TRtfCharFormat&) const = default;
};

enum class TRtfAlign : uint8_t { Left, Center, Right, Justify };

struct TRtfParaFormat {
    TRtfAlign align = TRtfAlign::Left;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;    // may be negative (a hanging indent)
    int spaceBefore = 0;
    int spaceAfter = 0;
    int listLevel = -1;     // 0.. for a paragraph of a list (\ls / \ilvl), else -1
    bool operator==(const TRtfParaFormat&) const = default;
};

enum class TRtfPictureKind : uint8_t { Png, Jpeg };

struct TRtfPicture {
    TRtfPictureKind kind = TRtfPictureKind::Png;
    std::vector<uint8_t> data;  // the blip's bytes as stored
    int widthTwips = 0;         // shown size (goal × scale); 0: the picture's own
    int heightTwips = 0;
};

// A stretch of text in one format. A picture run has no text and names its
// picture; a run of a HYPERLINK field carries the field's target.
struct TRtfRun {
    std::u16string text;   // "\n" is a line break inside the paragraph, "\t" a tab
    TRtfCharFormat format;
    std::u16string link;   // empty outside a link
    int picture = -1;      // index into TRtfDocument::pictures, or -1
};

struct TRtfParagraph {
    TRtfParaFormat format;
    std::vector<TRtfRun> runs;
};

struct TRtfTable;

// One block of a flow: a paragraph, or a table when `table` is set.
struct TRtfBlock {
    TRtfParagraph paragraph;
    std::unique_ptr<TRtfTable> table;
    bool IsTable() const { return table != nullptr; }
};

struct TRtfCell {
    std::vector<TRtfBlock> blocks;
    int rightEdge = 0;  // \cellx of the row: the cell's right edge; 0 when unknown
};

struct TRtfRow {
    std::vector<TRtfCell> cells;
};

struct TRtfTable {
    std::vector<TRtfRow> rows;
};

struct TRtfDocument {
    int codepage = 1252;  // \ansicpg, \mac, \pc …
    std::vector<TRtfFont> fonts;
    std::vector<TRtfColor> colors;  // \colortbl; an automatic entry is black here
    std::vector<TRtfPicture> pictures;
    std::vector<TRtfBlock> blocks;
    // True when the input ended inside an open group or held more nesting
    // than the reader follows: what was read is still all here.
    bool damaged = false;

    // The text of the whole document: paragraphs end with "\n", cells with
    // "\t", rows with "\n"; pictures are left out.
    std::u16string PlainText() const;
};
