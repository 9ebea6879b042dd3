// File and folder icons and type names for the tree and the list, from the
// file's NAME only: the extension gives the MIME type (a file is never
// opened or read for it, so a FIFO, a device or /proc/kmsg in a listed
// folder cannot block the window), the MIME type gives the icon from the
// icon theme. When the desktop names no theme, the Adwaita theme stands in
// (see UseFallbackIconTheme); without any icon the style's generic file
// and folder pictures do, so no item is ever shown without a picture.
#pragma once

#include <QHash>
#include <QIcon>
#include <QMutex>

class FileIcons {
public:
    // Names the fallback theme (UseFallbackIconTheme) if not done yet.
    FileIcons();
    // The MIME type's icon (then its generic icon) and description of a file
    // known by its name alone (any form of it, a name that is not UTF-8
    // included): nothing is asked of the disk. Safe from any thread.
    QIcon FileIcon(const QString& fileName) const;
    QString FileType(const QString& fileName) const;
    // The theme's folder icon, or the style's folder picture.
    static QIcon FolderIcon();

private:
    mutable QMutex mutex_;
    mutable QHash<QString, QIcon> byMime_;  // MIME name -> icon, looked up once
};

// The MIME description of a file by its name (the extension), for any
// thread.
QString FileTypeOfName(const QString& fileName);

// Names a fallback icon theme when the desktop sets none, so that MIME
// icons are found also on a bare X server. Call once after the application
// object exists.
void UseFallbackIconTheme();
