#include "DocumentScheme.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

void DocumentScheme::registerScheme() {
    QWebEngineUrlScheme scheme(name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // No flags: documents share one origin, so the warm pages keep their renderer from one document
    // to the next (an opaque origin makes every document start a new renderer, about 400 ms). They
    // cannot use it against each other: they run no script, store nothing, and the request guard
    // lets a document load no other document.
    QWebEngineUrlScheme::registerScheme(scheme);
}

QString DocumentScheme::newToken() {
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}

QUrl DocumentScheme::add(const QString& token, const QByteArray& html) {
    documents_.insert(token, html);
    return QUrl(QStringLiteral("%1://job/%2").arg(name, token));
}

void DocumentScheme::remove(const QString& token) {
    documents_.remove(token);
}

void DocumentScheme::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl url = job->requestUrl();
    const QString key = url.path().mid(1);
    if (url.host() != "job" || !documents_.contains(key)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(documents_.value(key));
    buffer->open(QIODevice::ReadOnly);
    job->reply("text/html;charset=utf-8", buffer);
}
