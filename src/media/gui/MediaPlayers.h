// The viewer's maker for its three players, all on libmpv.
#pragma once

#include <QString>
#include <memory>

#include "viewer/gui/VuSubViews.h"

class QWidget;

// The name a player kind is reported under ("Cannot initialize %s").
QString MediaPlayerName(TVuViewerMediaMode kind);

// Makes the player of `kind` as a child of `parent`. When its player core
// cannot start, reports "Cannot initialize %s" with the player's name and
// mpv's reason, and returns nullptr (so does vmmodeNone, silently).
std::unique_ptr<TVuMediaPlayerView> MakeMediaPlayer(TVuViewerMediaMode kind, QWidget* parent);
