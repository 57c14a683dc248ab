#include "PayFast.h"

#include "core/ServerConfig.h"
#include "http/WorkerPool.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <QtDebug>

namespace payfast {
namespace {
constexpr int kValidateTimeoutMs = 15000;

QString md5(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString withPassphrase(QString params, const QString& passphrase) {
    if (!passphrase.isEmpty())
        params +=
            (params.isEmpty() ? "" : "&") + QStringLiteral("passphrase=") + encode(passphrase.trimmed());
    return params;
}

Fields beforeSignature(const Fields& posted) {
    Fields out;
    for (const auto& field : posted) {
        if (field.first == "signature") break;
        out.append(field);
    }
    return out;
}
} // namespace

QString encode(const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    QString out;
    out.reserve(utf8.size() * 3);
    static const char hex[] = "0123456789ABCDEF";
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.') {
            out += QChar(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += QChar(hex[c >> 4]);
            out += QChar(hex[c & 15]);
        }
    }
    return out;
}

QString paramString(const Fields& fields) {
    QStringList parts;
    for (const auto& [name, value] : fields)
        parts << name + '=' + encode(value);
    return parts.join('&');
}

QString signature(const Fields& fields, const QString& passphrase) {
    Fields signed_;
    for (const auto& [name, value] : fields)
        if (name != "signature" && !value.trimmed().isEmpty()) signed_.append({name, value.trimmed()});
    return md5(withPassphrase(paramString(signed_), passphrase));
}

QString notificationParams(const Fields& posted) {
    return paramString(beforeSignature(posted));
}

QString notificationSignature(const Fields& posted, const QString& passphrase) {
    return md5(withPassphrase(notificationParams(posted), passphrase));
}

Fields parseForm(const QByteArray& body) {
    Fields fields;
    for (const QByteArray& pair : body.split('&')) {
        if (pair.isEmpty()) continue;
        const qsizetype eq = pair.indexOf('=');
        auto decode = [](QByteArray part) {
            return QString::fromUtf8(QByteArray::fromPercentEncoding(part.replace('+', ' ')));
        };
        fields.append({decode(eq < 0 ? pair : pair.left(eq)), eq < 0 ? QString() : decode(pair.mid(eq + 1))});
    }
    return fields;
}

QString value(const Fields& fields, const QString& name) {
    for (const auto& field : fields)
        if (field.first == name) return field.second;
    return {};
}

QString base(bool testMode) {
    const QString configured = ServerConfig::current().payfastUrl;
    if (!configured.isEmpty()) return configured;
    return testMode ? QStringLiteral("https://sandbox.payfast.co.za")
                    : QStringLiteral("https://www.payfast.co.za");
}

QString processUrl(bool testMode) {
    return base(testMode) + "/eng/process";
}

bool fromAcceptedSource(const QString& remoteAddress) {
    const QHostAddress from(remoteAddress);
    if (from.isNull()) return false;
    for (const QString& source : ServerConfig::current().payfastSources) {
        const QHostAddress literal(source);
        if (!literal.isNull()) {
            if (literal.isEqual(from, QHostAddress::TolerantConversion)) return true;
            continue;
        }
        // A host name: PayFast's notifications come from the addresses its names resolve to.
        for (const QHostAddress& address : QHostInfo::fromName(source).addresses())
            if (address.isEqual(from, QHostAddress::TolerantConversion)) return true;
    }
    return false;
}

bool confirmedByPayFast(const QString& params, bool testMode) {
    QEventLoop loop; // first: it gives this worker thread its event dispatcher
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(base(testMode) + "/eng/query/validate"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setTransferTimeout(kValidateTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network.post(request, params.toUtf8());
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    {
        const WorkerPool::StepAside waiting; // PayFast answers in its own time
        loop.exec();
    }
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        qWarning().noquote() << "PayFast: the validate address could not be reached:" << reply->errorString();
        return false;
    }
    return reply->readAll().trimmed() == "VALID";
}

} // namespace payfast
