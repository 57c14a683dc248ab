#include "PayFastStandIn.h"

#include <QCryptographicHash>
#include <QUrl>
#include <QtTest>
#include <atomic>
#include <thread>

namespace {
QByteArray notifyRequest(const QByteArray& body) {
    return "POST /v1/public/payments/payfast/notify HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Runs `work` on another thread while this one serves the stand-in's requests.
template <typename Work> void whileServing(Work work) {
    std::atomic<bool> done = false;
    std::thread t([&] {
        work();
        done = true;
    });
    while (!done)
        QTest::qWait(5);
    // Joining before return keeps the captured locals alive for the thread, and destroying an
    // unjoined thread would end the process.
    t.join();
}
} // namespace

PayFastStandIn::PayFastStandIn() {
    script("/eng/query/validate", {{200, "VALID"}});
    script("/eng/process", {{200, "{\"checkout\":\"PayFast stand-in\"}"}});
}

QString PayFastStandIn::url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(serverPort());
}

QString PayFastStandIn::encoded(const Fields& fields) {
    QStringList parts;
    // List order is kept, as the signature depends on it. A literal plus is already "%2B" when
    // "%20" becomes "+", so the two stay distinct.
    for (const auto& [k, v] : fields)
        parts << k + '=' + QString::fromLatin1(QUrl::toPercentEncoding(v)).replace("%20", "+");
    return parts.join('&');
}

QString PayFastStandIn::md5(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

PayFastStandIn::Fields PayFastStandIn::notification(const QJsonObject& f, const QString& status) {
    static int next = 1089250;
    return {{"m_payment_id", f.value("m_payment_id").toString()},
            {"pf_payment_id", QString::number(next++)},
            {"payment_status", status},
            {"item_name", f.value("item_name").toString()},
            {"item_description", ""},
            {"amount_gross", f.value("amount").toString()},
            {"amount_fee", "-28.75"},
            {"amount_net", "1121.25"},
            {"custom_str1", ""},
            {"name_first", "Thandi"},
            {"name_last", "Mokoena"},
            {"email_address", "thandi@example.co.za"},
            {"merchant_id", f.value("merchant_id").toString()}};
}

QByteArray PayFastStandIn::signedBody(Fields fields, const QString& passphrase) {
    QString params = encoded(fields);
    // The passphrase goes only into the hashed text, not into the fields that are sent.
    if (!passphrase.isEmpty()) params += "&passphrase=" + QUrl::toPercentEncoding(passphrase);
    fields.append({"signature", md5(params)});
    return encoded(fields).toUtf8();
}

raw_http::Answer PayFastStandIn::notify(const QString& serviceBaseUrl, const QByteArray& body,
                                        const char* from) {
    raw_http::Answer answer;
    whileServing(
        [&] { answer = raw_http::send(raw_http::portOf(serviceBaseUrl), notifyRequest(body), 30000, from); });
    return answer;
}

QList<raw_http::Answer> PayFastStandIn::notifyTogether(const QString& serviceBaseUrl, const QByteArray& body,
                                                       int copies) {
    QList<QByteArray> requests;
    for (int i = 0; i < copies; ++i)
        requests << notifyRequest(body);
    QList<raw_http::Answer> answers;
    whileServing([&] { answers = raw_http::together(raw_http::portOf(serviceBaseUrl), requests); });
    return answers;
}
