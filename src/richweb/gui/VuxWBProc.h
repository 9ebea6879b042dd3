// Helper operations on the viewer's web browser control: navigate, wait,
// focus, print, zoom and restyle its document. Operations that need an HTML
// document check WebHasDocument first and do nothing without one (a PDF
// shown by the engine's PDF viewer is no HTML document). Failures are
// silent unless WebErrorsShown is on; then each shows its failure text in
// an error box.
#pragma once

#include <QString>

class QPrinter;
class TVuWebBrowser;

// Off in this program; on, failures of the helpers are shown to the user.
extern bool WebErrorsShown;

// The five zoom levels: 0 smallest, 2 the page's own size, 4 largest.
constexpr int kWebZoomLevels = 5;
// The zoom factor a level stands for (the level is clamped to 0..4).
double WebZoomFactor(int level);

// True when the control shows an HTML (or other text) document that has
// finished loading; false while loading, for a PDF and with nothing shown.
bool WebHasDocument(const TVuWebBrowser& browser);

// Returns once the control's document is complete, running the event loop
// meanwhile; returns early when the application is quitting or the control
// goes away.
void WebWaitReady(TVuWebBrowser& browser);

// Shows an empty page ("about:blank") and waits for it.
void WebNavigateBlank(TVuWebBrowser& browser);

// Shows the local file `fileName` (its path taken as it is, blanks and all);
// with `wait`, returns once it is complete. Only the file's own folder may
// be loaded by the page from then on.
void WebNavigateFile(TVuWebBrowser& browser, const QString& fileName, bool wait);

// Gives the keyboard focus to the document.
void WebFocus(TVuWebBrowser& browser);

// Removes the document body's border.
void WebSetBorderNone(TVuWebBrowser& browser);

// Asks for a printer with the print dialog, then prints the document.
void WebPrint(TVuWebBrowser& browser);

// Prints the document on `printer` without asking; true when printed.
// False without a document.
bool WebPrintTo(TVuWebBrowser& browser, QPrinter& printer);

// Shows the print preview; false when it could not be shown. True without
// a document (nothing to do).
bool WebPrintPreview(TVuWebBrowser& browser);

// Shows the page set-up dialog for the control's printer; as above.
bool WebPageSetup(TVuWebBrowser& browser);

// Clears the document's selection.
void WebClearSelection(TVuWebBrowser& browser);

// The current zoom level 0..4; 0 without a document.
int WebGetZoom(const TVuWebBrowser& browser);

// Sets zoom level `level` (clamped to 0..4).
void WebSetZoom(TVuWebBrowser& browser, int level);

// One level larger or smaller; nothing at level 4 up or level 0 down.
void WebZoomStep(TVuWebBrowser& browser, bool larger);
