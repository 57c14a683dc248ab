#pragma once
#include <QByteArray>
#include <QHash>
#include <QWebEngineUrlSchemeHandler>

// Serves each document's HTML to its page at norvy-doc://job/{token}: documents of any
// size up to the cap load this way (an inline data: address stops at 2 MB), and the
// document gets an origin of its own with no access to files.
class DocumentScheme : public QWebEngineUrlSchemeHandler {
public:
    static constexpr const char* name = "norvy-doc";
    static void registerScheme(); // before the application object exists

    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    // A fresh random name for a document: one document cannot guess another's address.
    static QString newToken();
    QUrl add(const QString& token, const QByteArray& html);
    void remove(const QString& token);
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    QHash<QString, QByteArray> documents_;
};
