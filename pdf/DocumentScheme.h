#pragma once
#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QWebEngineUrlSchemeHandler>

// Serves each document's HTML to its page at norvy-doc://job/{id}: documents of any
// size up to the cap load this way (an inline data: address stops at 2 MB), and the
// document gets an origin of its own with no access to files.
class DocumentScheme : public QWebEngineUrlSchemeHandler {
public:
    static constexpr const char* name = "norvy-doc";
    static void registerScheme(); // before the application object exists

    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    QUrl add(quint64 id, const QByteArray& html);
    void remove(quint64 id);
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    QHash<QString, QByteArray> documents_;
};
