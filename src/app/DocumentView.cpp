#include "DocumentView.h"

#include "AssetTable.h"

#include <QBuffer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace {
const QByteArray kScheme = "norvy";

class AssetSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const assets::Asset asset = assets::resolve(job->requestUrl().path());
        auto* buffer = new QBuffer(job);
        buffer->setData(asset.bytes);
        buffer->open(QIODevice::ReadOnly);
        job->reply(asset.contentType.split(';').first(), buffer);
    }
};
} // namespace

void DocumentView::registerScheme() {
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl DocumentView::origin() { return QUrl("norvy://app/"); }

DocumentView::DocumentView(QWidget* parent) : QWebEngineView(parent) {
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    if (!profile->urlSchemeHandler(kScheme)) profile->installUrlSchemeHandler(kScheme, new AssetSchemeHandler(profile));
}
