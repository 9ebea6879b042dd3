// What keeps a viewed web page to itself: a request interceptor that lets
// through only the viewed file's own folder (and the engine's internal
// schemes), and a page that hands links the user clicks to the desktop's
// browser instead of following them.
#pragma once

#include <QMutex>
#include <QStringList>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>
#include <functional>

class TWebGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    explicit TWebGuard(QObject* parent = nullptr) : QWebEngineUrlRequestInterceptor(parent) {}

    // The folder whose files (and sub-folders' files) a page may load; an
    // empty folder allows no file at all. Safe to call while the engine runs.
    void SetAllowedFolder(const QString& folder);

    // True when `url` may be loaded: file: URLs inside the allowed folder,
    // data:, blob:, about: and the engine's own chrome: and
    // chrome-extension: resources (its PDF viewer). Everything else — the
    // network, other local files, unknown schemes — is refused.
    bool Allows(const QUrl& url) const;

    // The URLs refused so far (newest last, at most 100 kept).
    QStringList Refused() const;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    mutable QMutex mutex_;  // the engine calls interceptRequest on its own thread
    QString folder_;
    QStringList refused_;
};

class TWebGuardPage : public QWebEnginePage {
    Q_OBJECT

public:
    explicit TWebGuardPage(QWebEngineProfile* profile, QObject* parent = nullptr) : QWebEnginePage(profile, parent) {}

    // Called with a link the user clicked that leads out of the shown
    // document. Unset: the link is simply not followed.
    std::function<void(const QUrl&)> OnExternalLink;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
};
