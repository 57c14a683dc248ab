#include "ReferralRules.h"

#include "Money.h"
#include "core/Config.h"

#include <QDateTime>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

namespace referral_rules {
namespace {
QString encoded(const QString& code) {
    return QString::fromLatin1(QUrl::toPercentEncoding(code));
}

// Sets each non-empty tag as a query key of the address; nothing when it is no valid address.
std::optional<QString> withTags(const QString& address, const Tags& tags, const QString& code = {}) {
    QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return std::nullopt;
    QUrlQuery q(url);
    if (!code.isEmpty()) {
        q.removeAllQueryItems("aff");
        q.addQueryItem("aff", encoded(code));
    }
    for (const auto& [name, value] : tags)
        if (!value.trimmed().isEmpty()) {
            q.removeAllQueryItems(name);
            q.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value.trimmed())));
        }
    url.setQuery(q);
    return url.toString(QUrl::FullyEncoded);
}

QDateTime timeOf(const QJsonObject& row, const QStringList& fields) {
    for (const QString& f : fields) {
        const QDateTime t = QDateTime::fromString(row.value(f).toString(), Qt::ISODateWithMs);
        if (t.isValid()) return t;
        const QDateTime plain = QDateTime::fromString(row.value(f).toString(), Qt::ISODate);
        if (plain.isValid()) return plain;
    }
    return {};
}
} // namespace

QString shareableAddress(const QString& code, const QString& destinationUrl, const QString& base,
                         const Tags& tags) {
    if (!destinationUrl.trimmed().isEmpty()) {
        QString address = destinationUrl.trimmed();
        address.replace("{code}", encoded(code));
        if (const auto built = withTags(address, tags, code)) return *built;
    }
    QString joined = base.trimmed();
    if (joined.contains("{code}"))
        joined.replace("{code}", encoded(code));
    else if (QRegularExpression("aff=\\s*$").match(joined).hasMatch())
        joined = joined.trimmed() + encoded(code);
    else
        joined += (joined.contains('?') ? "&" : "?") + QStringLiteral("aff=") + encoded(code);
    if (const auto built = withTags(joined, tags)) return *built;
    return joined;
}

QString copyAddress(const QJsonObject& link, const QString& base) {
    const QString url = link.value("public_url").toString().trimmed();
    if (!url.isEmpty()) return url;
    return shareableAddress(link.value("code").toString(), link.value("destination_url").toString(), base);
}

QString linkBase() {
    const QString configured = config::value("PUBLIC_LINK_BASE").trimmed();
    if (!configured.isEmpty()) return configured;
    return QStringLiteral("http://localhost:1420/signup");
}

QString displayCurrency(const QStringList& candidates) {
    for (const QString& c : candidates)
        if (!c.trimmed().isEmpty()) return c.trimmed().toUpper();
    return QStringLiteral("ZAR");
}

QString money(qint64 cents, const QString& currency) {
    static const QRegularExpression code("^[A-Z]{3}$");
    if (!code.match(currency).hasMatch())
        return QStringLiteral("%1.%2 %3")
            .arg(cents / 100)
            .arg(std::abs(cents % 100), 2, 10, QChar('0'))
            .arg(currency);
    return Money::fromCents(cents).display(currency);
}

QJsonArray newestFirst(QJsonArray rows, const QStringList& timeFields) {
    QList<QJsonObject> list;
    for (const QJsonValue& v : rows)
        list << v.toObject();
    std::stable_sort(list.begin(), list.end(), [&](const QJsonObject& a, const QJsonObject& b) {
        const QDateTime ta = timeOf(a, timeFields), tb = timeOf(b, timeFields);
        if (!ta.isValid()) return false;
        if (!tb.isValid()) return true;
        return ta > tb;
    });
    QJsonArray out;
    for (const QJsonObject& o : list)
        out.append(o);
    return out;
}

std::optional<qint64> payoutCents(const QString& typed) {
    bool ok = false;
    const double value = typed.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value >= 1e15) return std::nullopt;
    const qint64 cents = qint64(std::floor(value));
    if (cents <= 0) return std::nullopt;
    return cents;
}
} // namespace referral_rules
