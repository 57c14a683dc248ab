// The web engine behind DocumentView, built as a module of its own and loaded
// only when a screen first shows a document: loading the engine's libraries
// costs more than drawing the whole first screen.
#include "documents/DocumentView.h"

#include <QBuffer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace {
const QByteArray kScheme = "norvy";

class AssetSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    AssetSchemeHandler(document_engine::Resolve resolve, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent), resolve_(resolve) {}
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        QByteArray bytes, contentType;
        resolve_(job->requestUrl().path(), &bytes, &contentType);
        auto* buffer = new QBuffer(job);
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly);
        job->reply(contentType.split(';').first(), buffer);
    }

private:
    document_engine::Resolve resolve_;
};

class WebDocumentView : public QWebEngineView, public DocumentView {
public:
    explicit WebDocumentView(QWidget* parent) : QWebEngineView(parent) {
        QObject::connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
            if (auto done = std::exchange(loaded_, {})) done(ok);
        });
    }
    QWidget* widget() override { return this; }
    void load(const QUrl& url, std::function<void(bool)> done) override {
        loaded_ = std::move(done);
        QWebEngineView::load(url);
    }
    void setHtml(const QString& html, std::function<void(bool)> done) override {
        loaded_ = std::move(done);
        QWebEngineView::setHtml(html, origin());
    }
    QString title() const override { return QWebEngineView::title(); }
    void plainText(std::function<void(const QString&)> done) override {
        page()->toPlainText(std::move(done));
    }

private:
    std::function<void(bool)> loaded_;
};

// The scheme must be known before the engine starts, which is the first view.
void startEngine(document_engine::Resolve resolve) {
    static bool started = false;
    if (started) return;
    started = true;
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    profile->installUrlSchemeHandler(kScheme, new AssetSchemeHandler(resolve, profile));
}
} // namespace

extern "C" Q_DECL_EXPORT DocumentView* norvy_create_document_view(QWidget* parent,
                                                                  document_engine::Resolve resolve) {
    startEngine(resolve);
    return new WebDocumentView(parent);
}
