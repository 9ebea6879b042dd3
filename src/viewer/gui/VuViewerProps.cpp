// TVuViewer: the settings. Text settings live in the text view and are
// read back from it; the others are kept here and forwarded to the
// sub-view of the current mode when they change.
#include "viewer/gui/VuViewer.h"

#include <algorithm>

#include "binhex/gui/VuBinHex.h"

// --- Encoding and wrap ------------------------------------------------------------------------

TVuEncoding TVuViewer::TextEncoding() const
{
    // The user may pick another encoding from the text view's menu.
    if (IsTextMode())
        encoding_ = textView_->TextEncoding();
    // In text mode the stored value is refreshed from the text view first, so an encoding picked
    // in its menu is both returned and remembered.
    return encoding_;
}

void TVuViewer::SetTextEncoding(TVuEncoding enc)
{
    // The comparison goes through TextEncoding(), which reads the text view in text mode, so
    // setting the encoding already shown changes nothing and sends nothing to plugins.
    if (enc == TextEncoding())
        return;
    encoding_ = enc;
    // Outside text mode the new encoding is only stored here.
    if (IsTextMode())
        textView_->SetTextEncoding(enc);
    // The parameters are sent to plugins again so they see the new encoding.
    ResendPluginParams();
}

void TVuViewer::SetTextWrap(bool on)
{
    // If the value is unchanged, nothing is sent; otherwise wrap goes to the text view, to the
    // rich view when there is one, and then to plugins.
    if (on == textWrap_)
        return;
    textWrap_ = on;
    textView_->SetTextWrap(on);
    if (rich_)
        rich_->SetWordWrap(on);
    ResendPluginParams();
}

// --- Settings the text view keeps ---------------------------------------------------------------

int TVuViewer::TextWidth() const { return textView_->TextWidth(); }
// These settings are held only by the text view, and each getter reads them back from it rather
// than from a copy here.
void TVuViewer::SetTextWidth(int value) { textView_->SetTextWidth(value); }
int TVuViewer::TextWidthHex() const { return textView_->TextWidthHex(); }
void TVuViewer::SetTextWidthHex(int value) { textView_->SetTextWidthHex(value); }
bool TVuViewer::TextWidthFit() const { return textView_->TextWidthFit(); }
// The setters for fit, gutter, gutter width and variable scrollbar redraw the text view at once;
// the setters for width, tab size, OEM and non-printable characters do not.
void TVuViewer::SetTextWidthFit(bool on)
{
    textView_->SetTextWidthFit(on);
    textView_->Redraw();
}
bool TVuViewer::TextWidthFitHex() const { return textView_->TextWidthFitHex(); }
void TVuViewer::SetTextWidthFitHex(bool on)
{
    textView_->SetTextWidthFitHex(on);
    textView_->Redraw();
}
bool TVuViewer::TextWidthFitUHex() const { return textView_->TextWidthFitUHex(); }
void TVuViewer::SetTextWidthFitUHex(bool on)
{
    textView_->SetTextWidthFitUHex(on);
    textView_->Redraw();
}
bool TVuViewer::TextOemSpecial() const { return textView_->TextOemSpecial(); }
void TVuViewer::SetTextOemSpecial(bool on) { textView_->SetTextOemSpecial(on); }
bool TVuViewer::TextGutter() const { return textView_->TextGutter(); }
void TVuViewer::SetTextGutter(bool on)
{
    textView_->SetTextGutter(on);
    textView_->Redraw();
}
bool TVuViewer::TextNonPrintable() const { return textView_->TextNonPrintable(); }
void TVuViewer::SetTextNonPrintable(bool on) { textView_->SetTextNonPrintable(on); }
bool TVuViewer::TextVariableScrollbar() const { return textView_->VariableScrollbar(); }
void TVuViewer::SetTextVariableScrollbar(bool on)
{
    textView_->SetVariableScrollbar(on);
    textView_->Redraw();
}
int TVuViewer::TextGutterWidth() const { return textView_->TextGutterWidth(); }
void TVuViewer::SetTextGutterWidth(int value)
{
    textView_->SetTextGutterWidth(value);
    textView_->Redraw();
}
int TVuViewer::TextTabSize() const { return textView_->TextTabSize(); }
void TVuViewer::SetTextTabSize(int value) { textView_->SetTextTabSize(value); }

void TVuViewer::SetTextSearchIndentVert(int value)
{
    // The search indents are clamped to 0..80 before they are stored and passed on; for example,
    // 120 becomes 80 and -5 becomes 0.
    indentVert_ = std::clamp(value, 0, 80);
    textView_->SetTextSearchIndentVert(indentVert_);
}

void TVuViewer::SetTextSearchIndentHorz(int value)
{
    indentHorz_ = std::clamp(value, 0, 80);
    textView_->SetTextSearchIndentHorz(indentHorz_);
}

// --- Colours and fonts ---------------------------------------------------------------------------

void TVuViewer::SetTextColor(TColor c)
{
    // Returns early when the colour is unchanged; otherwise both the text view and the rich view,
    // if there is one, get the colour.
    if (c == textColor_)
        return;
    textColor_ = c;
    textView_->SetColor(c);
    if (rich_)
        rich_->SetColor(c);
}

// The hex, line, error and gutter colours are kept only in the text view.
TColor TVuViewer::TextColorHex() const { return textView_->TextColorHex(); }
void TVuViewer::SetTextColorHex(TColor c) { textView_->SetTextColorHex(c); }
TColor TVuViewer::TextColorHex2() const { return textView_->TextColorHex2(); }
void TVuViewer::SetTextColorHex2(TColor c) { textView_->SetTextColorHex2(c); }
TColor TVuViewer::TextColorHexBack() const { return textView_->TextColorHexBack(); }
void TVuViewer::SetTextColorHexBack(TColor c) { textView_->SetTextColorHexBack(c); }
TColor TVuViewer::TextColorLines() const { return textView_->TextColorLines(); }
void TVuViewer::SetTextColorLines(TColor c) { textView_->SetTextColorLines(c); }
TColor TVuViewer::TextColorError() const { return textView_->TextColorError(); }
void TVuViewer::SetTextColorError(TColor c) { textView_->SetTextColorError(c); }
TColor TVuViewer::TextColorGutter() const { return textView_->TextColorGutter(); }
void TVuViewer::SetTextColorGutter(TColor c) { textView_->SetTextColorGutter(c); }

QFont TVuViewer::TextFont() const { return textView_->font(); }

void TVuViewer::SetTextFont(const QFont& font)
{
    // The font is set as the text view's widget font and, when there is a rich view, passed to it
    // too.
    textView_->setFont(font);
    if (rich_)
        rich_->SetTextFont(font);
}

TColor TVuViewer::TextFontColor() const { return textView_->FontColor(); }
void TVuViewer::SetTextFontColor(TColor c) { textView_->SetFontColor(c); }
QFont TVuViewer::TextFontOEM() const { return textView_->FontOEM(); }
void TVuViewer::SetTextFontOEM(const QFont& font) { textView_->SetFontOEM(font); }

void TVuViewer::SetBorderStyleInner(QFrame::Shape shape)
{
    borderStyleInner_ = shape;
    // The text view shows either no frame or a box, so any other shape becomes Box there, while
    // the rich and image views get the shape as given.
    textView_->setFrameShape(shape == QFrame::NoFrame ? QFrame::NoFrame : QFrame::Box);
    if (rich_)
        rich_->SetBorder(shape);
    if (image_)
        image_->SetBorder(shape);
}

// --- Auto-reload, menu, search progress ---------------------------------------------------

bool TVuViewer::TextAutoReload() const { return textView_->AutoReload(); }
void TVuViewer::SetTextAutoReload(bool on) { textView_->SetAutoReload(on); }
bool TVuViewer::TextAutoReloadBeep() const { return textView_->AutoReloadBeep(); }
void TVuViewer::SetTextAutoReloadBeep(bool on) { textView_->SetAutoReloadBeep(on); }
bool TVuViewer::TextAutoReloadFollowTail() const { return textView_->AutoReloadFollowTail(); }
void TVuViewer::SetTextAutoReloadFollowTail(bool on) { textView_->SetAutoReloadFollowTail(on); }

uint TVuViewer::TextPopupCommands() const { return textView_->TextPopupCommands(); }
// Only the low five bits are kept; for example, 0x3F becomes 0x1F.
void TVuViewer::SetTextPopupCommands(uint commands) { textView_->SetTextPopupCommands(TVuPopupCommands(commands & 0x1F)); }

void TVuViewer::SetOnTextSearchProgress(TVuStreamSearchProgress handler)
{
    textView_->SetOnSearchProgress(std::move(handler));
}

// --- Media ---------------------------------------------------------------------------------------------

void TVuViewer::SetMediaMode(TVuViewerMediaMode mode)
{
    // Returns early if the mode is unchanged.
    if (mode == mediaMode_)
        return;
    // The file is let go of; the next load uses the new player.
    mediaVolume_ = MediaVolume();
    mediaMute_ = MediaMute();
    mediaMode_ = mode;
    Unload();
    HideSubViews();
}

void TVuViewer::SetMediaFull(bool on)
{
    TVuMediaPlayerView* player = MediaPlayer();
    // Without a player, or when the player does not take the change, nothing is stored and the
    // control is not placed again.
    if (!player || !player->SetFull(on))
        return;
    mediaFull_ = on;
    // The media control is placed again to match the new full-screen state.
    PlaceMediaControl();
}

bool TVuViewer::MediaFit() const
{
    // While an image is shown in media mode, the image view's own setting is the answer; otherwise
    // the stored value is returned.
    if (mode_ == vmodeMedia && isImage_ && image_)
        return image_->FitToWindow();
    return mediaFit_;
}

void TVuViewer::SetMediaFit(bool on)
{
    // The comparison is against the effective value, so while an image is shown, the image view's
    // state decides whether anything changes.
    if (on == MediaFit())
        return;
    mediaFit_ = on;
    // Outside media mode only the stored value changes; in media mode the image view and any
    // player also receive it.
    if (mode_ == vmodeMedia) {
        if (image_)
            image_->SetFitToWindow(on);
        if (TVuMediaPlayerView* player = MediaPlayer())
            player->SetFit(on);
    }
    ResendPluginParams();
}

bool TVuViewer::MediaFitOnlyBig() const
{
    if (mode_ == vmodeMedia && isImage_ && image_)
        return image_->FitOnlyBig();
    return mediaFitOnlyBig_;
}

void TVuViewer::SetMediaFitOnlyBig(bool on)
{
    if (on == MediaFitOnlyBig())
        return;
    mediaFitOnlyBig_ = on;
    // Unlike fit, this setting goes only to the image view; players are not told of it.
    if (mode_ == vmodeMedia && image_)
        image_->SetFitOnlyBig(on);
    ResendPluginParams();
}

bool TVuViewer::MediaCenter() const
{
    if (mode_ == vmodeMedia && isImage_ && image_)
        return image_->Center();
    return mediaCenter_;
}

void TVuViewer::SetMediaCenter(bool on)
{
    if (on == MediaCenter())
        return;
    mediaCenter_ = on;
    if (mode_ == vmodeMedia && image_)
        image_->SetCenter(on);
    ResendPluginParams();
}

void TVuViewer::SetMediaColor(TColor c)
{
    if (c == mediaColor_)
        return;
    mediaColor_ = c;
    if (image_) {
        // A new look is built from the stored media fields, and the new colour is used both as the
        // background and as the resample colour.
        TVuImageLook look;
        look.background = c;
        look.transparent = mediaTransparent_;
        look.resample = mediaResample_;
        look.resampleColor = c;
        look.fit = mediaFit_;
        image_->SetLook(look);
    }
}

int TVuViewer::MediaVolume() const
{
    // When there is a player, its current level replaces the stored value before it is returned.
    if (TVuMediaPlayerView* player = MediaPlayer())
        mediaVolume_ = player->VolumeLevel();
    return mediaVolume_;
}

void TVuViewer::SetMediaVolume(int level)
{
    // Kept as given; a player is sent the level within 0..10.
    mediaVolume_ = level;
    if (TVuMediaPlayerView* player = MediaPlayer())
        player->SetVolumeLevel(std::clamp(level, 0, 10));
}

bool TVuViewer::MediaMute() const
{
    // As with volume, a live player's mute state refreshes the stored flag.
    if (TVuMediaPlayerView* player = MediaPlayer())
        mediaMute_ = player->Mute();
    return mediaMute_;
}
