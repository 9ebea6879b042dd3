#include "richweb/gui/WebGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QWebEngineUrlRequestInfo>

#include "text/gui/VuFileNames.h"

void TWebGuard::SetAllowedFolder(const QString& folder)
{
    QMutexLocker lock(&mutex_);
    folder_ = folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

bool TWebGuard::Allows(const QUrl& url) const
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("data") || scheme == QLatin1String("blob") || scheme == QLatin1String("about") ||
        scheme == QLatin1String("chrome") || scheme == QLatin1String("chrome-extension"))
        return true;
    if (scheme != QLatin1String("file") || !url.host().isEmpty())
        return false;
    QString folder;
    {
        QMutexLocker lock(&mutex_);
        folder = folder_;
    }
    if (folder.isEmpty())
        return false;
    // ".." and symbolic links must not lead out of the folder. The URL's
    // own bytes are resolved, as the folder holds them (toLocalFile would
    // put U+FFFD for a byte that is not UTF-8).
    const QString target = FileNameOfUrl(url);
    const QString resolved = CanonicalFileName(target);
    const QString path = !resolved.isEmpty() ? resolved : QDir::cleanPath(QFileInfo(target).absoluteFilePath());
    const QString resolvedFolder = CanonicalFileName(folder);
    const QString canonicalFolder = resolvedFolder.isEmpty() ? folder : resolvedFolder;
    return path == canonicalFolder || path.startsWith(canonicalFolder == QLatin1String("/") ? canonicalFolder : canonicalFolder + QLatin1Char('/'));
}

QStringList TWebGuard::Refused() const
{
    QMutexLocker lock(&mutex_);
    return refused_;
}

void TWebGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    if (Allows(info.requestUrl()))
        return;
    info.block(true);
    QMutexLocker lock(&mutex_);
    if (refused_.size() >= 100)
        refused_.removeFirst();
    refused_ << info.requestUrl().toString();
}

bool TWebGuardPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (type != NavigationTypeLinkClicked)
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    // A jump inside the shown document stays here; any other link goes to
    // the desktop's browser.
    if (url.adjusted(QUrl::RemoveFragment) == this->url().adjusted(QUrl::RemoveFragment))
        return true;
    if (OnExternalLink)
        OnExternalLink(url);
    return false;
}

namespace {

// Stands in for a window a link asked for (target="_blank"): its first
// navigation goes to the desktop's browser and the page goes away.
class TLinkCatcherPage : public QWebEnginePage {
public:
    TLinkCatcherPage(QWebEngineProfile* profile, std::function<void(const QUrl&)> open, QObject* parent)
        : QWebEnginePage(profile, parent), open_(std::move(open))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        if (open_ && !url.isEmpty())
            open_(url);
        deleteLater();
        return false;
    }

private:
    std::function<void(const QUrl&)> open_;
};

}  // namespace

QWebEnginePage* TWebGuardPage::createWindow(WebWindowType type)
{
    if (type == WebDialog)
        return nullptr;
    return new TLinkCatcherPage(profile(), OnExternalLink, this);
}
