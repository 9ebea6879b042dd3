// Turns the RTF reader's model into a QTextDocument for the rich text view,
// and marks the web links found in a document's text.
#pragma once

#include <QFont>

#include "richweb/core/RtfDocument.h"

class QTextDocument;

// Fills `target` (emptied first) with `doc`: paragraphs with their
// alignment, indents and spacing, runs with their font, size, style and
// colours, tables (nested ones inside their cell), PNG and JPEG pictures
// as document resources, HYPERLINK results as anchors. Runs without a font
// of their own take `baseFont`'s family; every size is multiplied by
// `scale` (1 = as the file says). A picture Qt cannot decode is left out.
void BuildRichDocument(const TRtfDocument& doc, QTextDocument& target, const QFont& baseFont, double scale);

// Makes every web link of the text (see FindLinks) an anchor whose target
// is the link's own text, underlined and blue as links are shown; text that
// is an anchor already keeps its target. Returns the number of links marked.
int MarkWebLinks(QTextDocument& target);
