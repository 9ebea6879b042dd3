// Loading, scrolling and printing helpers of the rich text control.
#pragma once

#include <QString>
#include <cstdint>

class QPrinter;
class TRichEditURL;

// Scrolls the control horizontally to `position` (pixels).
void ScrollRichHorz(TRichEditURL& edit, int position);

// Scrolls to the first line and the left edge.
void ScrollRichToStart(TRichEditURL& edit);

// Shows `fileName` in `edit`: a file starting with the five bytes "{\rtf"
// is read as rich text (plain-text flag off); anything else is shown as
// plain UTF-8 text (flag on), a leading byte-order mark dropped, so the
// text reads the same with and without it. Then scrolls to the start and
// selects `selLength` characters from `selStart` (clipped to the text).
// False when the file cannot be read; the control is then empty and
// `error`, when given, says why.
bool LoadRichFile(TRichEditURL& edit, const QString& fileName, int64_t selStart, int64_t selLength,
                  QString* error = nullptr);

// Prints the control's whole text, or only its selection, on `printer` as
// a job named `title`, `copies` times (0 prints one). The control itself is
// left as it was: the selection is printed from a copy of the document.
// Result: the number of pages per copy; 0 when nothing could be printed
// (an empty selection, a printer that would not start).
int PrintRich(TRichEditURL& edit, QPrinter& printer, bool selectionOnly, int copies, const QString& title);
