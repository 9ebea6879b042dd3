/*
 * Shows office files as PDF by running LibreOffice headless through QProcess. CachePath names the
 * cached PDF after a SHA-1 of the absolute path's bytes, the size and the modification time, so a
 * changed file gets a new name. Start converts into a fresh temporary folder under the cache and
 * keeps the paths in source_, input_ and target_ for Done. When the process ends, Done moves the
 * PDF into the cache and emits Finished with it or with a message. Cancel and the destructor
 * disconnect the process before killing it, so no Finished follows them.
 */
#include "richweb/gui/OfficeConverter.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <unistd.h>

#include "i18n/core/MessageStrings.h"
#include "text/core/VuxFileTests.h"
#include "text/core/VuxSProc.h"
#include "text/gui/VuFileNames.h"

const char* const kOfficeExtensions =
    "doc,dot,docx,xls,xlt,xlsx,pot,pps,ppz,ppt,pptx,wbk,wps,odt,ods,odp,odg,odf,odm,ott,oth,ots,otg,otp,sxw,sxc,sxg,"
    "sxi,sxd,sxm,stw,stc,std,sti";

namespace {

QString CacheRoot()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    // XDG_CACHE_HOME counts only when it is absolute; an empty or relative value falls back to
    // ~/.cache.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/peekwell");
}

}  // namespace

bool IsOfficeFile(const QString& fileName)
{
    return ExtensionInList(FileNameStdBytes(fileName), kOfficeExtensions);
}

TOfficeConverter::TOfficeConverter(QObject* parent) : QObject(parent) {}

TOfficeConverter::~TOfficeConverter()
{
    Cancel();
}

QString TOfficeConverter::CachePath(const QString& fileName)
{
    // Through the name's bytes, so a name that is not UTF-8 has its key too.
    const QString absolute = QFileInfo(fileName).absoluteFilePath();
    const TFileNameInfo info = StatFileName(absolute);
    // A missing path, a directory or a file this process cannot read gives an empty path, which
    // Start treats as failure.
    if (!info.exists || info.isDir || ::access(FileNameBytes(absolute).constData(), R_OK) != 0)
        return {};
    QCryptographicHash key(QCryptographicHash::Sha1);
    key.addData(FileNameBytes(absolute));
    // Zero bytes separate the fields so different triples never feed the same bytes: size 12 with
    // time 3 differs from size 1 with time 23. The 20-byte digest becomes a 40-character hex file
    // name.
    key.addData(QByteArray(1, '\0'));
    key.addData(QByteArray::number(info.size));
    key.addData(QByteArray(1, '\0'));
    key.addData(QByteArray::number(info.modified.toMSecsSinceEpoch()));
    return CacheRoot() + QStringLiteral("/office/") + QString::fromLatin1(key.result().toHex()) + QStringLiteral(".pdf");
}

QString TOfficeConverter::CachedPdf(const QString& fileName)
{
    const QString path = CachePath(fileName);
    // A zero-length file at that path counts as no cached PDF.
    return !path.isEmpty() && QFileInfo(path).size() > 0 ? path : QString();
}

QString TOfficeConverter::Program()
{
    // Once the variable is set, even to an empty value, it alone decides: a non-executable value
    // gives empty, and the path is not searched.
    if (qEnvironmentVariableIsSet("PEEKWELL_SOFFICE")) {
        const QString chosen = qEnvironmentVariable("PEEKWELL_SOFFICE");
        return QFileInfo(chosen).isExecutable() ? chosen : QString();
    }
    QString found = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    return found;
}

QString TOfficeConverter::MissingMessage()
{
    return QString::fromStdU16String(LoadResString(rsNoOfficeConverter));
}

QString TOfficeConverter::CannotConvertMessage(const QString& fileName)
{
    return QString::fromStdU16String(
        SubstPercentS(LoadResString(rsCannotConvertFile), {DisplayFileName(fileName).toStdU16String()}));
}

QString TOfficeConverter::ConvertingMessage(const QString& fileName)
{
    return QString::fromStdU16String(
        SubstPercentS(LoadResString(rsConvertingFile), {DisplayFileName(fileName).toStdU16String()}));
}

QString TOfficeConverter::CancelCaption()
{
    return QString::fromStdU16String(LoadResString(rsCancelCaption));
}

bool TOfficeConverter::Running() const
{
    return process_ != nullptr;
}

bool TOfficeConverter::Start(const QString& fileName)
{
    // Done reads source_, input_ and target_, so a running conversion is stopped before they are
    // overwritten.
    Cancel();
    const QString program = Program();
    target_ = CachePath(fileName);
    if (program.isEmpty() || target_.isEmpty())
        return false;
    source_ = QFileInfo(fileName).absoluteFilePath();
    // QTemporaryDir does not create missing parent folders, so the office folder is made first.
    QDir().mkpath(CacheRoot() + QStringLiteral("/office"));
    // The PDF is written beside the cache and moved in whole, so a
    // cancelled or failed conversion never leaves half a file to be shown.
    work_ = std::make_unique<QTemporaryDir>(CacheRoot() + QStringLiteral("/office/work-XXXXXX"));
    if (!work_->isValid())
        return false;
    // LibreOffice is handed its arguments as text: a name that is not
    // UTF-8 reaches it as a link of a plain name in the work folder.
    QString input = source_;
    if (FileNameHasForeignBytes(source_)) {
        // With a link named document.<suffix>, the PDF is expected as document.pdf, the name Done
        // derives from input_.
        input = work_->path() + QStringLiteral("/document.") + QFileInfo(source_).suffix();
        if (::symlink(FileNameBytes(source_).constData(), FileNameBytes(input).constData()) != 0)
            return false;
    }
    input_ = input;
    process_ = std::make_unique<QProcess>();
    process_->setProgram(program);
    // A profile of our own: a LibreOffice the user has open keeps working,
    // and the profile is made once, not on every conversion.
    const QString profile = QUrl::fromLocalFile(CacheRoot() + QStringLiteral("/libreoffice-profile")).toString();
    process_->setArguments({QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
                            QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--convert-to"),
                            QStringLiteral("pdf"), QStringLiteral("--outdir"), work_->path(), input});
    process_->setProcessChannelMode(QProcess::MergedChannels);
    connect(process_.get(), &QProcess::finished, this, &TOfficeConverter::Done);
    // When the program cannot start, QProcess emits no finished, so this one error is routed to
    // Done as a failure. For other errors, finished still follows.
    connect(process_.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            Done(-1, QProcess::CrashExit);
    });
    process_->start();
    return true;
}

void TOfficeConverter::Cancel()
{
    if (!process_)
        return;
    // Disconnecting before the kill keeps the finished signal the kill causes from reaching Done.
    // The wait of up to 3000 ms lets the process exit before its object and the work folder go.
    process_->disconnect(this);
    process_->kill();
    process_->waitForFinished(3000);
    process_.reset();
    work_.reset();
}

void TOfficeConverter::Done(int exitCode, QProcess::ExitStatus status)
{
    if (!process_)
        return;
    // The PDF is looked for under the input's complete base name, e.g. "report.v2.docx" gives
    // "report.v2.pdf".
    const QString output = work_->path() + QLatin1Char('/') + QFileInfo(input_).completeBaseName() + QStringLiteral(".pdf");
    process_->disconnect(this);
    // Done runs inside this process's own finished signal, so the object is deleted later by the
    // event loop. process_ is null from here on, so Running is false by the time Finished is
    // emitted.
    process_.release()->deleteLater();
    bool ok = status == QProcess::NormalExit && exitCode == 0 && QFileInfo(output).size() > 0;
    if (ok) {
        // QFile::rename does not replace an existing file, so an older PDF under the same name is
        // removed first.
        QFile::remove(target_);
        ok = QFile::rename(output, target_);
    }
    // Removing the work folder also removes the link and any output left by a failed conversion.
    work_.reset();
    emit Finished(ok, ok ? target_ : CannotConvertMessage(source_));
}
