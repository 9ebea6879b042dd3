// TVuViewer: loading the file into the sub-view of its mode, and making
// the sub-views other than the text view on first need.
#include "viewer/gui/VuViewer.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>

#include "binhex/gui/VuBinHex.h"
#include "text/core/VuViewerMsg.h"
#include "text/gui/VuFileNames.h"
#include "text/gui/VuxShellOpen.h"
#include "viewer/core/VuExtLists.h"

namespace {

// Converts the text to the UTF-16 string ViewerMessage takes; used for errors from the image view,
// the players and a picture that arrives late.
void Report(const QString& text)
{
    ViewerMessage(text.toStdU16String());
}

// The hourglass while a sub-view reads its file.
class WaitCursor {
public:
    // The wait cursor lasts from construction to destruction, so an early return or an exception
    // during a load still restores it; copying is deleted because each copy's destructor would pop
    // one more override.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Maps the viewer mode to the text view's display mode; RTF, media, web and any other mode fall
// back to plain text, and vbmodeUHex is never returned here but chosen in LoadText.
TVuBinHexMode BinHexModeFor(TVuViewerMode mode)
{
    switch (mode) {
    case vmodeBinary: return vbmodeBinary;
    case vmodeHex: return vbmodeHex;
    case vmodeUnicode: return vbmodeUnicode;
    default: return vbmodeText;
    }
}

}  // namespace

// --- Text view --------------------------------------------------------------------------------

void TVuViewer::LoadText()
{
    // The file counts as shown only if the text view reads from a file and that file is the
    // current one; otherwise the old content is unloaded and the file is opened below.
    const bool shown = textView_->Model().SourceKind() == vsrcFile && textView_->FileName() == fileName_;
    if (!shown)
        Unload();
    // Colour, frame, encoding and wrap are applied on every call, even when the file stays loaded,
    // so changed settings reach the view.
    textView_->SetColor(textColor_);
    textView_->setFrameShape(borderStyleInner_ == QFrame::NoFrame ? QFrame::NoFrame : QFrame::Box);
    textView_->SetTextEncoding(encoding_);
    textView_->SetTextWrap(textWrap_);

    TVuBinHexMode mode = BinHexModeFor(mode_);
    // Choosing Unicode again on the file already shown in Unicode switches
    // to the Unicode hex dump.
    if (mode_ == vmodeUnicode && shown && textView_->Mode() == vbmodeUnicode)
        mode = vbmodeUHex;
    // SetMode runs only on a change, and before OpenFile, so a newly opened file is read in the
    // final mode.
    if (textView_->Mode() != mode)
        textView_->SetMode(mode);
    if (!shown)
        textView_->OpenFile(fileName_);
    textView_->setGeometry(contentsRect());
    textView_->show();
    if (MayFocusSubView())
        textView_->setFocus();
}

// --- Rich text view -----------------------------------------------------------------------------

void TVuViewer::EnsureRichText()
{
    // Made once, on first need, by the factory in makers_; with no factory or a null result rich_
    // stays null and every RTF caller skips its work.
    if (rich_ || !makers_.richText)
        return;
    rich_ = makers_.richText(this);
    if (!rich_)
        return;
    // Starts hidden at the viewer's size; LoadRich shows it after the file is read.
    rich_->Widget()->setGeometry(contentsRect());
    rich_->Widget()->hide();

    rich_->SetPopupMenu(richMenu_);
    // Selection changes go to SelectionChanged, which enables the copy and select-all actions and
    // does the automatic copy.
    rich_->OnSelectionChange = [this] { SelectionChanged(); };
    rich_->OnURLClick = [this](const QString& url) { ShellOpen(url, this); };
}

void TVuViewer::LoadRich()
{
    // Unload runs first, so the previous sub-view is cleared even when no rich text view can be
    // made.
    Unload();
    EnsureRichText();
    if (!rich_)
        return;
    rich_->SetTextFont(TextFont());
    rich_->SetColor(textColor_);
    rich_->SetWordWrap(textWrap_);
    rich_->SetBorder(borderStyleInner_);
    bool loaded;
    {
        // The block ends before any failure message, so the message appears with the normal
        // cursor.
        WaitCursor wait;
        loaded = rich_->LoadRichFile(fileName_);
    }
    if (!loaded)
        ReportWithName(ViewerMessages.CannotLoadFile, fileName_);
    // Called once after loading so the copy and select-all actions match the new document even if
    // no change event fires.
    SelectionChanged();
    rich_->Widget()->show();
    if (MayFocusSubView())
        rich_->Widget()->setFocus();
}

// --- Images and players ---------------------------------------------------------------------------

void TVuViewer::LoadMedia(const TVuPicture* picture)
{
    if (IsImageFile())
        LoadImage(picture);
    else
        LoadPlayer();
}

void TVuViewer::EnsureImage()
{
    if (image_ || !makers_.image)
        return;
    image_ = makers_.image(this);
    if (!image_)
        return;
    image_->Widget()->setGeometry(contentsRect());
    image_->Widget()->hide();
    image_->OnOptionsChange = [this] { emit OnOptionsChange(); };
    // A picture read in the background reports here once it arrived; its
    // error goes to the error box like one found at once.
    image_->OnLoaded = [this](const QString& error) {
        // The callback may come after the image view is gone, so it checks image_ first.
        if (!image_)
            return;
        // Gated by isImage_, so the flags stay false when isImage_ has been cleared before the
        // picture arrived.
        isIcon_ = isImage_ && image_->IsIcon();
        isMetafile_ = isImage_ && image_->IsMetafile();
        if (!error.isEmpty())
            Report(error);
    };
}

void TVuViewer::LoadImage(const TVuPicture* picture)
{
    // Set before EnsureImage and kept even when no image view can be made.
    isImage_ = true;
    EnsureImage();
    if (!image_)
        return;
    TVuImageLook look;
    look.background = mediaColor_;
    look.transparent = mediaTransparent_;
    look.resample = mediaResample_;
    // The background colour is also the resample colour; ImageCommand passes the same mediaColor_.
    look.resampleColor = mediaColor_;
    look.fit = mediaFit_;
    image_->SetLook(look);
    QString error;
    {
        WaitCursor wait;
        error = image_->LoadPicture(fileName_, picture);
    }
    if (!error.isEmpty())
        Report(error);
    image_->SetFitToWindow(mediaFit_);
    image_->SetFitOnlyBig(mediaFitOnlyBig_);
    image_->SetCenter(mediaCenter_);
    image_->SetKeepPosition(mediaKeepPosition_);
    image_->SetBorder(borderStyleInner_);
    image_->Widget()->show();
    if (MayFocusSubView())
        image_->Widget()->setFocus();
    // Read right after LoadPicture; for a picture still reading in the background, OnLoaded sets
    // them again later.
    isIcon_ = image_->IsIcon();
    isMetafile_ = image_->IsMetafile();
}

void TVuViewer::PreloadImage(const QString& fileName)
{
    // Only while an image is shown and the next name has an image extension, so moving to other
    // files never starts a picture read.
    if (!isImage_ || !image_ || fileName.isEmpty() || !ExtensionInList(FileNameStdBytes(fileName), ExtImagesList))
        return;
    image_->Preload(fileName);
}

TVuMediaPlayerView* TVuViewer::MediaPlayer() const
{
    // Indexed by mediaMode_; null while no player for that mode has been made.
    return players_[mediaMode_].get();
}

TVuMediaPlayerView* TVuViewer::EnsurePlayer()
{
    // One end timer, made once, serves every player; it delays OnMediaPlaybackEnd after a stop.
    if (!playbackEndTimer_) {
        playbackEndTimer_ = new QTimer(this);
        playbackEndTimer_->setSingleShot(true);
        // This 500 ms is replaced by mediaPlaylistPause_ on each stop before the timer starts.
        playbackEndTimer_->setInterval(500);
        connect(playbackEndTimer_, &QTimer::timeout, this, [this] { emit OnMediaPlaybackEnd(); });
    }
    std::unique_ptr<TVuMediaPlayerView>& slot = players_[mediaMode_];
    // A player is made only for a real media mode and kept for reuse; vmmodeNone or a failed
    // factory leave the slot null, and the caller gets null.
    if (!slot && makers_.mediaPlayer && mediaMode_ != vmmodeNone) {
        slot = makers_.mediaPlayer(mediaMode_, this);
        if (slot) {
            slot->Widget()->setGeometry(contentsRect());
            slot->OnStopped = [this] {
                playbackEndTimer_->setInterval(mediaPlaylistPause_);
                playbackEndTimer_->start();
            };
            slot->OnError = [](const QString& message) { Report(message); };
        }
    }
    // Every player, the returned one included, is hidden; LoadPlayer shows the returned one.
    for (auto& player : players_)
        if (player)
            player->Widget()->hide();
    return slot.get();
}

void TVuViewer::LoadPlayer()
{
    isMedia_ = true;
    // A change the user made in the player carries over to the next file.
    mediaVolume_ = MediaVolume();
    mediaMute_ = MediaMute();
    TVuMediaPlayerView* player = EnsurePlayer();
    if (!player)
        return;
    TVuMediaLoad load;
    load.fileName = fileName_;
    load.volumeLevel = mediaVolume_;
    load.mute = mediaMute_;
    load.playCount = mediaPlayCount_;
    load.autoPlay = mediaAutoPlay_;
    load.fit = mediaFit_;
    load.border = borderStyleInner_ != QFrame::NoFrame;
    load.full = mediaFull_;
    player->Widget()->show();
    if (MayFocusSubView())
        player->Widget()->setFocus();
    // PlaceMediaControl runs after Load, so the controls are placed for the file just loaded.
    const QString error = player->Load(load);
    PlaceMediaControl();
    if (!error.isEmpty())
        Report(error);
}

void TVuViewer::PlaceMediaControl()
{
    // Does nothing while the current media mode has no player.
    if (TVuMediaPlayerView* player = MediaPlayer())
        player->Place();
}

// --- Web view ---------------------------------------------------------------------------------------

void TVuViewer::EnsureWeb()
{
    if (web_ || !makers_.web)
        return;
    web_ = makers_.web(this);
    if (!web_)
        return;
    web_->Widget()->setGeometry(contentsRect());
    web_->Widget()->hide();
    web_->OnDocumentComplete = [this] { WebDocumentComplete(); };
    web_->OnNavigateComplete = [this] { emit OnWebNavigateComplete(); };
    // The new view gets an empty page before any Navigate.
    web_->Blank();
}

void TVuViewer::LoadWeb()
{
    Unload();
    EnsureWeb();
    if (!web_)
        return;
    // PDF pages keep their border; others lose it when the inner border style is none, and
    // WebDocumentComplete repeats the removal once the document is there.
    const bool pdf = ExtensionInList(FileNameStdBytes(fileName_), "pdf");
    if (!pdf && borderStyleInner_ == QFrame::NoFrame)
        web_->RemoveBorder();
    web_->Widget()->show();
    web_->Navigate(fileName_, webWaitForNavigate_);
}

void TVuViewer::WebDocumentComplete()
{
    const bool pdf = ExtensionInList(FileNameStdBytes(fileName_), "pdf");
    // Focus and border are handled only while the web view is visible and web is still the mode,
    // so a page finishing after a switch takes no focus; the signal below is emitted in every
    // case.
    if (web_ && web_->Widget()->isVisible() && mode_ == vmodeWeb && !pdf) {
        if (MayFocusSubView())
            web_->FocusDocument();
        if (borderStyleInner_ == QFrame::NoFrame)
            web_->RemoveBorder();
    }
    emit OnWebDocumentComplete();
}

// --- Plugins ------------------------------------------------------------------------------------------

void TVuViewer::LoadPlugin(bool autoDetect)
{
    if (!pluginHost_)
        return;
    pluginHost_->SetFocusOnLoad(isFocused_);
    pluginHost_->OpenMatched(fileName_, PluginParams(), autoDetect);
    // An unset pluginRect_ makes the plugin fill the whole viewer.
    pluginHost_->ResizeActive(pluginRect_.isNull() ? QRect(0, 0, width(), height()) : pluginRect_);
}
