// Office documents of the web list shown as PDF: LibreOffice converts them
// headless into a cache under $XDG_CACHE_HOME/peekwell/office, keyed by the
// file's path, size and modification time, so a second open of an unchanged
// file needs no conversion. The conversion is a separate process; the user
// interface keeps running while it works and can cancel it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <memory>

class QTemporaryDir;

// The extensions (lower case, comma-separated) converted before showing.
extern const char* const kOfficeExtensions;

// True when `fileName`'s extension is one of kOfficeExtensions.
bool IsOfficeFile(const QString& fileName);

class TOfficeConverter : public QObject {
    Q_OBJECT

public:
    explicit TOfficeConverter(QObject* parent = nullptr);
    ~TOfficeConverter() override;

    // Where the PDF of `fileName` as it is now lives in the cache (whether
    // or not it exists yet). Empty when the file cannot be read.
    static QString CachePath(const QString& fileName);
    // CachePath when that PDF exists, else empty.
    static QString CachedPdf(const QString& fileName);

    // The LibreOffice program to run (PEEKWELL_SOFFICE, else soffice or
    // libreoffice on the path); empty when none is installed.
    static QString Program();

    // What the user is told when Program() is empty.
    static QString MissingMessage();
    // "Cannot convert file: %s" for `fileName`.
    static QString CannotConvertMessage(const QString& fileName);
    // The progress window's text while `fileName` is converted, and its
    // button. All of these come from the language file's message strings.
    static QString ConvertingMessage(const QString& fileName);
    static QString CancelCaption();

    // Starts converting `fileName`; Finished follows (also on failure). A
    // conversion still running is cancelled first. False (and no signal)
    // when there is no LibreOffice or the file cannot be read.
    bool Start(const QString& fileName);

    // Stops the running conversion; Finished is not raised for it.
    void Cancel();

    bool Running() const;

signals:
    // ok: `result` is the cached PDF; else it is the message to show.
    void Finished(bool ok, const QString& result);

private:
    void Done(int exitCode, QProcess::ExitStatus status);

    std::unique_ptr<QProcess> process_;
    std::unique_ptr<QTemporaryDir> work_;
    QString source_;
    QString input_;  // what LibreOffice is given: source_, or a link to it
    QString target_;
};
