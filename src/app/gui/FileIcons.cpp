/*
 * Resolves icons and type descriptions from file names alone, through a MIME database that matches
 * on the extension. FileIcon caches one icon per MIME name in a hash guarded by the mutex, trying
 * the type's icon, then its generic icon, then the style's file picture. The folder icon is looked
 * up again on each call. UseFallbackIconTheme widens the theme search paths and names a fallback
 * theme.
 */
#include "app/gui/FileIcons.h"

#include <QApplication>
#include <QMimeDatabase>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QStyle>

namespace {

QIcon Fallback(bool folder)
{
    return QApplication::style()->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
}

bool Usable(const QIcon& icon)
{
    // An icon counts only when it is non-null and has at least one size.
    return !icon.isNull() && !icon.availableSizes().isEmpty();
}

// The type of a file by its name: the extension (or a well-known whole
// name), never its contents.
QMimeType MimeByName(const QString& fileName)
{
    static const QMimeDatabase db;
    return db.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
}

}  // namespace

FileIcons::FileIcons()
{
    UseFallbackIconTheme();
}

QIcon FileIcons::FolderIcon()
{
    const QIcon themed = QIcon::fromTheme(QStringLiteral("folder"));
    return Usable(themed) ? themed : Fallback(true);
}

QIcon FileIcons::FileIcon(const QString& fileName) const
{
    const QMimeType mime = MimeByName(fileName);
    // The lock is held from the lookup to the insert, so each MIME name's icon is built once even
    // when several threads ask at the same time.
    QMutexLocker lock(&mutex_);
    auto found = byMime_.constFind(mime.name());
    if (found != byMime_.constEnd())
        return *found;
    QIcon themed = QIcon::fromTheme(mime.iconName());
    if (!Usable(themed))
        themed = QIcon::fromTheme(mime.genericIconName());
    if (!Usable(themed))
        themed = Fallback(false);
    byMime_.insert(mime.name(), themed);
    return themed;
}

QString FileIcons::FileType(const QString& fileName) const
{
    return FileTypeOfName(fileName);
}

QString FileTypeOfName(const QString& fileName)
{
    return MimeByName(fileName).comment();
}

void UseFallbackIconTheme()
{
    // Without a desktop's platform theme Qt looks only in its resources:
    // the icon folders of the data directories are added.
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList found = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                        QStandardPaths::LocateDirectory);
    for (const QString& dir : found)
        if (!paths.contains(dir))
            paths << dir;
    if (paths != QIcon::themeSearchPaths())
        QIcon::setThemeSearchPaths(paths);
    // Only an empty theme name or hicolor is replaced; a theme the desktop names is kept.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}
