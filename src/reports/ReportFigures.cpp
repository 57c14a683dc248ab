#include "ReportFigures.h"

#include "service/Reply.h"

#include <QJsonArray>
#include <QLocale>
#include <cmath>

namespace report_figures {

QString presetLabel(const QString& preset, LabelStyle style) {
    QString text = preset;
    if (style == LabelStyle::Short && text.startsWith("last_")) text = text.mid(5);
    if (const qsizetype at = text.indexOf('_'); at >= 0) text[at] = ' ';
    if (style == LabelStyle::Lower) return text;
    QStringList words = text.split(' ');
    for (QString& w : words)
        if (!w.isEmpty() && w[0].isLetter()) w[0] = w[0].toUpper();
    return words.join(' ');
}

QJsonObject reportOf(const Reply& reply) {
    const QJsonObject raw = reply.raw;
    const QJsonValue data = raw.value("data"), message = raw.value("message");
    const QJsonValue messageData = message.toObject().value("data");
    for (const QJsonValue& v : {data.toObject().value("report"), messageData.toObject().value("report"), data,
                                messageData, message})
        if (v.isObject()) return v.toObject();
    return raw;
}

double number(const QJsonValue& v) {
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) return v.toString().trimmed().toDouble();
    return 0;
}

QString money(const QJsonValue& v, const QString& currency) {
    return Money::fromJsonOrZero(v.isString() ? QJsonValue(v.toString().trimmed()) : v)
        .display(currency.isEmpty() ? QStringLiteral("ZAR") : currency);
}

QString plain(double v, int decimals) {
    QLocale za(QLocale::English, QLocale::SouthAfrica);
    return za.toString(v, 'f', decimals).replace(QChar(0xa0), ' ');
}

int percent(double part, double whole) {
    return whole == 0 ? 0 : int(std::lround(part / whole * 100));
}

QString monthLabel(const QString& ym) {
    static const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int month = ym.mid(5, 2).toInt();
    if (ym.size() < 7 || month < 1 || month > 12) return ym;
    return QStringLiteral("%1 %2").arg(names[month - 1], ym.mid(2, 2));
}

QString axisTick(double v) {
    if (std::abs(v) >= 1000000) return QString::number(v / 1000000, 'f', 1) + "M";
    if (std::abs(v) >= 1000) return QString::number(std::lround(v / 1000)) + "K";
    return QString::number(v, 'g', 6);
}

QString clientName(const QJsonObject& c, int max) {
    QString name = c.value("name").toString().trimmed();
    if (name.isEmpty()) name = c.value("client_name").toString().trimmed();
    if (name.isEmpty()) {
        const QJsonValue id = c.contains("id") ? c.value("id") : c.value("client_id");
        name = "Client " + (id.isString() ? id.toString() : QString::number(id.toInteger()));
    }
    return max > 0 ? name.left(max) : name;
}

QString serviceName(const QJsonObject& s, int max) {
    QString name = s.value("name").toString().trimmed();
    if (name.isEmpty()) name = s.value("service_name").toString().trimmed();
    if (name.isEmpty()) return "Unnamed";
    return max > 0 ? name.left(max) : name;
}

QString serviceStatus(const QJsonObject& s) {
    return s.value("is_active").toBool() || s.value("status").toString() == "active" ? "Active" : "Inactive";
}

QJsonArray serviceList(const QJsonObject& services) {
    for (const char* key : {"list", "services", "data"})
        if (services.value(key).isArray()) return services.value(key).toArray();
    return {};
}

} // namespace report_figures
