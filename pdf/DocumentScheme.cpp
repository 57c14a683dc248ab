#include "DocumentScheme.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

void DocumentScheme::registerScheme() {
    QWebEngineUrlScheme scheme(name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::NoAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl DocumentScheme::add(quint64 id, const QByteArray& html) {
    const QString key = QString::number(id);
    documents_.insert(key, html);
    return QUrl(QStringLiteral("%1://job/%2").arg(name, key));
}

void DocumentScheme::remove(quint64 id) {
    documents_.remove(QString::number(id));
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
