/*
 * Moves names between the QString byte-keeping form and the raw bytes the system takes, and does
 * each file operation through POSIX calls on those bytes rather than through Qt's own name
 * handling. Stat, listing, opening, starting a program and URL building all start from
 * FileNameBytes; FileNameOfUrl goes the other way, from bytes to a name. The two folder readers
 * share ForEachFolderEntry, which examines entries relative to the open folder descriptor. Nothing
 * is kept between calls.
 */
#include "text/gui/VuFileNames.h"

#include <QFile>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <memory>

#include "text/core/VuxFileNames.h"

namespace {

// The QString's own UTF-16 units, without a copy.
std::u16string_view Utf16View(const QString& name)
{
    // The view points into the QString's own buffer, so it is valid only while that string lives
    // unchanged.
    return std::u16string_view(reinterpret_cast<const char16_t*>(name.utf16()), size_t(name.size()));
}

QDateTime ModifiedOf(const struct stat& st)
{
    // Nanoseconds are cut to whole milliseconds, not rounded.
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
}

// Calls `visit` with the folder's open descriptor for each entry of
// `folder` (read by its name's bytes) but "." and ".."; nothing when the
// folder cannot be read.
template <typename Visit>
void ForEachFolderEntry(const QString& folder, Visit visit)
{
    const QByteArray bytes = FileNameBytes(folder);
    // An empty name means the current folder; O_CLOEXEC keeps the descriptor out of a program
    // started by StartDetachedProgram.
    const int dirFd = ::open(bytes.isEmpty() ? "." : bytes.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    DIR* dir = ::fdopendir(dirFd);
    // Once fdopendir succeeds it owns dirFd, so the descriptor is closed by hand only when that
    // call fails.
    if (!dir) {
        ::close(dirFd);
        return;
    }
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view own(e->d_name);
        if (own != "." && own != "..")
            visit(dirFd, *e);
    }
    ::closedir(dir);  // closes dirFd too
}

}  // namespace

QString FileNameFromBytes(std::string_view bytes)
{
    return QString::fromStdU16String(FileNameToUtf16(bytes));
}

std::string FileNameStdBytes(const QString& name)
{
    return FileNameFromUtf16(Utf16View(name));
}

QByteArray FileNameBytes(const QString& name)
{
    const std::string bytes = FileNameStdBytes(name);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

bool FileNameHasForeignBytes(const QString& name)
{
    return FileNameHasByteEscapes(Utf16View(name));
}

QString DisplayFileName(const QString& name)
{
    if (!FileNameHasForeignBytes(name))
        return name;
    return QString::fromStdU16String(FileNameForDisplay(Utf16View(name)));
}

TFileNameInfo StatFileName(const QString& name)
{
    TFileNameInfo info;
    const QByteArray bytes = FileNameBytes(name);
    struct stat st{};
    // lstat comes first so isSymLink tells of the name itself; stat then follows the link for the
    // rest. An empty name or a failed lstat leaves exists false.
    if (bytes.isEmpty() || ::lstat(bytes.constData(), &st) != 0)
        return info;
    info.isSymLink = S_ISLNK(st.st_mode);
    if (info.isSymLink && ::stat(bytes.constData(), &st) != 0) {
        info.exists = true;  // a broken link: the name is there, nothing behind it
        return info;
    }
    info.exists = true;
    info.isDir = S_ISDIR(st.st_mode);
    info.size = qint64(st.st_size);
    info.modified = ModifiedOf(st);
    return info;
}

bool IsExistingFileName(const QString& name)
{
    const QByteArray bytes = FileNameBytes(name);
    struct stat st{};
    // stat follows links, so a broken link or a link to a folder gives false.
    return !bytes.isEmpty() && ::stat(bytes.constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

QString CanonicalFileName(const QString& name)
{
    const QByteArray bytes = FileNameBytes(name);
    // realpath with a null buffer returns memory from malloc, hence free as deleter; a null result
    // gives an empty QString.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(bytes.constData(), nullptr), &std::free);
    return resolved ? FileNameFromBytes(resolved.get()) : QString();
}

bool OpenFileByName(QFile& file, const QString& name, QIODevice::OpenMode mode, QString* error)
{
    const QByteArray bytes = FileNameBytes(name);
    // ReadWrite holds the WriteOnly bit, so it opens O_RDWR too; without O_CREAT or O_TRUNC a
    // missing file is not created and an existing one is not emptied.
    const int flags = (mode & QIODevice::WriteOnly) ? O_RDWR : O_RDONLY;
    const int fd = bytes.isEmpty() ? -1 : ::open(bytes.constData(), flags | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(bytes.isEmpty() ? ENOENT : errno));
        return false;
    }
    // When QFile refuses the descriptor it has not taken it over, so it is closed here.
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        if (error)
            *error = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

std::vector<TFolderEntry> ReadFolderEntries(const QString& folder)
{
    std::vector<TFolderEntry> entries;
    ForEachFolderEntry(folder, [&](int dirFd, const dirent& e) {
        TFolderEntry entry;
        entry.name = FileNameFromBytes(e.d_name);
        struct stat st{};
        // The link is followed first; when that fails the link itself is examined. If both fail,
        // the entry keeps its defaults: neither folder nor file, size 0, no time.
        if (::fstatat(dirFd, e.d_name, &st, 0) == 0 || ::fstatat(dirFd, e.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            entry.isDir = S_ISDIR(st.st_mode);
            entry.isFile = S_ISREG(st.st_mode);
            entry.size = S_ISREG(st.st_mode) ? qint64(st.st_size) : 0;
            entry.modified = ModifiedOf(st);
        }
        entries.push_back(std::move(entry));
    });
    return entries;
}

QStringList ReadSubfolderNames(const QString& folder)
{
    QStringList names;
    ForEachFolderEntry(folder, [&](int dirFd, const dirent& e) {
        bool isDir = e.d_type == DT_DIR;
        // DT_DIR is taken as it stands; links and entries of untold type are examined with the
        // link followed, so a link to a folder counts as one.
        if (e.d_type == DT_LNK || e.d_type == DT_UNKNOWN) {
            struct stat st{};
            isDir = ::fstatat(dirFd, e.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (isDir)
            names << FileNameFromBytes(e.d_name);
    });
    return names;
}

bool StartDetachedProgram(const QString& program, const QStringList& arguments)
{
    // Everything the child needs is made before fork: between fork and exec
    // only calls that are safe there are made.
    std::vector<QByteArray> bytes;
    bytes.push_back(FileNameBytes(program));
    for (const QString& a : arguments)
        bytes.push_back(FileNameBytes(a));
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    if (bytes.front().isEmpty())
        return false;
    // The grandchild tells of a failed exec through this pipe; a successful
    // exec closes it (close-on-exec) with nothing written.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::setsid();
        // Double fork: the child starts a new session, forks the program's process and exits at
        // once, so the wait below returns quickly and the orphaned grandchild is taken over by
        // init. The child exits 1 when the second fork fails.
        const pid_t grandchild = ::fork();
        if (grandchild != 0)
            ::_exit(grandchild < 0 ? 1 : 0);
        ::execvp(argv[0], argv.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    // Retried on EINTR; reaping the child here is what leaves no zombie.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    // The read ends only when every write end is closed: this process closed its own, the child's
    // closes at _exit and the grandchild's at exec or _exit. Zero bytes means exec succeeded; an
    // errno in the pipe means it failed.
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    // Success needs the child to have exited 0 (the second fork worked) and nothing read from the
    // pipe; a read error counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

QUrl FileNameUrl(const QString& name)
{
    const QByteArray path = FileNameBytes(name);
    // Unreserved characters and "/" stay, every other byte is encoded, so
    // the URL reads back to exactly these bytes.
    return QUrl(QStringLiteral("file://") + QString::fromLatin1(path.toPercentEncoding("/")), QUrl::StrictMode);
}

QString FileNameOfUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    // The encoded path holds the bytes as the URL names them; Qt's own
    // decoding would put U+FFFD for a byte that is not UTF-8.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return FileNameFromBytes(std::string_view(bytes.constData(), size_t(bytes.size())));
}
