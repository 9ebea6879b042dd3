// File names between the window and the system. A name is held in a
// QString in the byte-keeping form of text/core/VuxFileNames.h (a byte that
// is not UTF-8 as U+DC80..U+DCFF); for a UTF-8 name that form is exactly
// what Qt makes of it. Qt's own file classes turn every name into UTF-8 and
// so lose such bytes: a name that may come from the user or from a folder
// is opened, examined and listed here, through its bytes.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <string>
#include <string_view>
#include <vector>

class QFile;

// The QString form of the name bytes `bytes` (every byte kept).
QString FileNameFromBytes(std::string_view bytes);
// The name bytes of a QString form, as the system wants them.
QByteArray FileNameBytes(const QString& name);
std::string FileNameStdBytes(const QString& name);
// The name as shown to the user: each byte that is not UTF-8 as U+FFFD.
QString DisplayFileName(const QString& name);
// True when the name holds a byte that is not UTF-8 (Qt's own file calls,
// the file watcher and other programs cannot take it as text).
bool FileNameHasForeignBytes(const QString& name);

// What stat() tells of a name; `exists` false when it cannot be examined.
struct TFileNameInfo {
    bool exists = false;
    bool isDir = false;
    bool isSymLink = false;  // the name itself is a symbolic link
    qint64 size = 0;
    QDateTime modified;
};

// The state of `name`, a link followed (isSymLink tells of the name itself).
TFileNameInfo StatFileName(const QString& name);

// True when `name` exists and is no folder (a link to a file counts).
bool IsExistingFileName(const QString& name);

// The absolute name with every link and "."/".." resolved; empty when it
// does not exist.
QString CanonicalFileName(const QString& name);

// Opens `file` on `name` through its bytes (O_RDONLY, or O_RDWR for a
// mode with WriteOnly), so a name that is not UTF-8 opens too. The file
// owns the descriptor and closes it; `file.fileName()` stays empty. False
// when the system refuses, with its reason in `error` when given.
bool OpenFileByName(QFile& file, const QString& name, QIODevice::OpenMode mode = QIODevice::ReadOnly,
                    QString* error = nullptr);

// One entry of a folder as the file list and stepping see it.
struct TFolderEntry {
    QString name;  // the entry's own name, byte-keeping form
    bool isDir = false;
    bool isFile = false;  // a regular file (a link followed)
    qint64 size = 0;
    QDateTime modified;
};

// The entries of `folder` except "." and "..", in the order the system
// gives; symbolic links are followed to tell folders from files (a broken
// link counts as a file). Empty when the folder cannot be read.
std::vector<TFolderEntry> ReadFolderEntries(const QString& folder);

// The names of the folders in `folder` (symbolic links to folders too),
// byte-keeping form, in the order the system gives. Only entries whose
// type the folder does not tell are examined with stat(), so a folder of
// many files is read quickly. Empty when it cannot be read.
QStringList ReadSubfolderNames(const QString& folder);

// Starts `program` (looked up in PATH) with `arguments`, each handed over
// as its bytes, detached from this process (it outlives the viewer and
// leaves no zombie). QProcess would turn a name that is not UTF-8 into
// another name. False when it cannot be started (no such program, not
// executable, no process).
bool StartDetachedProgram(const QString& program, const QStringList& arguments);

// A file URL of `name` with its bytes percent-encoded (QUrl::fromLocalFile
// would put U+FFFD for a byte that is not UTF-8).
QUrl FileNameUrl(const QString& name);

// The local name a file URL stands for, from the percent-decoded bytes of
// its path; empty for a URL that is no local file.
QString FileNameOfUrl(const QUrl& url);
