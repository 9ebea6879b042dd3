// Turns the RTF reader's model into a QTextDocument for the rich text view,
// and marks the web links found in a document's text.
#pragma once

#include <QFont>
#include <memory>

#include "richweb/core/RtfDocument.h"

class QTextDocument;

// Builds a QTextDocument from the model a part at a time, so a large file
// shows its first screen at once and the rest follows while the user
// interface keeps running. Each part's web links are marked as it goes in.
// `doc` and `target` must outlive the builder; nothing else may edit
// `target` until Step has answered true.
class TRichDocumentBuilder {
public:
    // Empties `target` and prepares to fill it as BuildRichDocument does.
    TRichDocumentBuilder(const TRtfDocument& doc, QTextDocument& target, const QFont& baseFont, double scale);
    ~TRichDocumentBuilder();

    // Inserts about `paragraphs` more paragraphs (a table counts its cells'
    // paragraphs and goes in whole). True once every block the model holds
    // now is in; a model still being read may grow, and Step goes on then.
    bool Step(int paragraphs);

private:
    class TImpl;
    std::unique_ptr<TImpl> impl_;
};

// Fills `target` (emptied first) with `doc` in one go: paragraphs with their
// alignment, indents and spacing, runs with their font, size, style and
// colours, tables (nested ones inside their cell), PNG and JPEG pictures
// as document resources, HYPERLINK results as anchors. Runs without a font
// of their own take `baseFont`'s family; every size is multiplied by
// `scale` (1 = as the file says). A picture Qt cannot decode is left out.
void BuildRichDocument(const TRtfDocument& doc, QTextDocument& target, const QFont& baseFont, double scale);

// Makes every web link of the text from position `from` on (see FindLinks) an anchor whose target
// is the link's own text, underlined and blue as links are shown; text that
// is an anchor already keeps its target. Returns the number of links marked.
int MarkWebLinks(QTextDocument& target, int from = 0);
