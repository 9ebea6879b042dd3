/*
 * Maps each viewer media mode to its player widget and the name it is reported under. Make builds
 * the player and returns it when its core started. Otherwise it puts the name and the start error
 * into the CannotInitialize message, shows that message, and returns nullptr, so the unstarted
 * player is destroyed.
 */
#include "media/gui/MediaPlayers.h"

#include "media/gui/MciPlayer.h"
#include "media/gui/Wmp64Player.h"
#include "media/gui/Wmp9Player.h"
#include "text/core/VuViewerMsg.h"

namespace {

template <class TPlayer>
std::unique_ptr<TVuMediaPlayerView> Make(TVuViewerMediaMode kind, QWidget* parent)
{
    auto player = std::make_unique<TPlayer>(parent);
    if (player->Started())
        return player;
    QString text = QString::fromStdU16String(ViewerMessages.CannotInitialize);
    const QString name = MediaPlayerName(kind) + QStringLiteral(" (") + player->StartError() + QLatin1Char(')');
    // Only the first "%s" is replaced; a message without one is shown unchanged.
    const qsizetype at = text.indexOf(QLatin1String("%s"));
    if (at >= 0)
        text.replace(at, 2, name);
    ViewerMessage(text.toStdU16String());
    return nullptr;
}

}  // namespace

QString MediaPlayerName(TVuViewerMediaMode kind)
{
    switch (kind) {
    case vmmodeMCI: return QStringLiteral("Plain player");
    case vmmodeWMP64: return QStringLiteral("Player with controls");
    case vmmodeWMP9: return QStringLiteral("Minimal player");
    // Other kinds have an empty name.
    default: return QString();
    }
}

std::unique_ptr<TVuMediaPlayerView> MakeMediaPlayer(TVuViewerMediaMode kind, QWidget* parent)
{
    switch (kind) {
    case vmmodeMCI: return Make<TMciPlayer>(kind, parent);
    case vmmodeWMP64: return Make<TWmp64Player>(kind, parent);
    case vmmodeWMP9: return Make<TWmp9Player>(kind, parent);
    default: return nullptr;
    }
}
