#include "DocumentText.h"

#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>

namespace document_text {

QString escapeHtml(const QString& text) {
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

namespace {
// Whole part grouped by threes with the given separator, then the decimal separator and cents.
QString grouped(Money amount, QChar group, QChar decimal) {
    const qint64 cents = amount.cents() < 0 ? -amount.cents() : amount.cents();
    const QString digits = QString::number(cents / 100);
    QString whole;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) whole += group;
        whole += digits[i];
    }
    return whole + decimal + QStringLiteral("%1").arg(cents % 100, 2, 10, QChar('0'));
}
} // namespace

QString formatDocumentMoney(Money amount, const QString& currency) {
    const QString code = currency.trimmed().toUpper();
    const QString sign = amount.isNegative() ? "-" : "";
    if (code.isEmpty() || code == "ZAR") return amount.display("ZAR");
    if (code == "USD") return sign + "$" + grouped(amount, ',', '.');
    if (code == "GBP") return sign + QString(QChar(0x00A3)) + grouped(amount, ',', '.');
    if (code == "EUR") return sign + grouped(amount, '.', ',') + QChar(0x00A0) + QChar(0x20AC);
    return code + " " + amount.plain();
}

QString pageSize(const QString& size) {
    static const QStringList sizes = {"A4", "A3", "A5", "Letter", "Legal", "Tabloid"};
    return sizes.contains(size) ? size : QStringLiteral("A4");
}

QSizeF pageSizeMm(const QString& size, const QString& orientation) {
    static const QHash<QString, QSizeF> mm = {{"A4", {210, 297}},        {"A3", {297, 420}},
                                              {"A5", {148, 210}},        {"Letter", {215.9, 279.4}},
                                              {"Legal", {215.9, 355.6}}, {"Tabloid", {279.4, 431.8}}};
    const QSizeF s = mm.value(pageSize(size));
    return orientation == "landscape" ? s.transposed() : s;
}

Sides marginSides(const QString& text) {
    static const QRegularExpression blanks("\\s+");
    const QStringList p = text.trimmed().split(blanks, Qt::SkipEmptyParts);
    auto at = [&](int i) { return i < p.size() ? p[i] : QStringLiteral("10mm"); };
    switch (p.size()) {
    case 1:
        return {p[0], p[0], p[0], p[0]};
    case 2:
        return {p[0], p[1], p[0], p[1]};
    case 3:
        return {p[0], p[1], p[2], p[1]};
    default:
        return {at(0), at(1), at(2), at(3)};
    }
}

QString assetAddress(const QString& text, const QString& apiBaseUrl, const QString& publicApiBaseUrl) {
    QString t = text;
    t.replace("\\/", "/");
    t = t.trimmed();
    if (t.isEmpty()) return {};
    const QString lower = t.toLower();
    if (lower.startsWith("http://") || lower.startsWith("https://") || lower.startsWith("data:")) return t;
    const QString path = t.startsWith('/') ? t : "/" + t;
    QString base = path.startsWith("/public/") ? apiBaseUrl : publicApiBaseUrl;
    while (base.endsWith('/'))
        base.chop(1);
    const QString joined = base + path;
    return joined.startsWith("http://") || joined.startsWith("https://") ? joined : QString();
}

} // namespace document_text
