#include "CatalogueRules.h"

#include "NumberText.h"

#include "Money.h"

#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace catalogue_rules {

bool flag(const QJsonValue& v) {
    if (v.isBool()) return v.toBool();
    if (v.isDouble()) return v.toInteger() != 0;
    return v.toString() == "1" || v.toString().compare("true", Qt::CaseInsensitive) == 0;
}

QColor groupColour(const QString& name) {
    // h = c + (h as a 32-bit integer shifted left by 5, kept to 32 bits) − h, over the
    // UTF-16 units; only the shift wraps, the sum is exact as a double.
    const auto int32 = [](double v) {
        const double wrapped = std::fmod(std::trunc(v), 4294967296.0);
        return qint32(quint32(qint64(wrapped < 0 ? wrapped + 4294967296.0 : wrapped)));
    };
    double h = 0;
    for (const QChar c : name)
        h = c.unicode() + double(qint32(quint32(int32(h)) << 5)) - h;
    const int hue = int(std::fmod(std::fabs(h), 360.0));
    return QColor::fromHslF(hue / 360.0, 0.65, 0.55);
}

QIcon groupIcon(const QString& name) {
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(groupColour(name));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(1, 1, 10, 10);
    return QIcon(p);
}

QString priceText(const QJsonObject& s) {
    const auto price = Money::fromJson(s.value("unit_price"));
    if (!price) return QStringLiteral("—");
    const QString currency = s.value("currency").toString().trimmed().toUpper();
    return price->display(currency.isEmpty() ? QStringLiteral("ZAR") : currency);
}

QString billingText(const QJsonObject& s) {
    if (s.value("billing_type").toString() != "recurring") return QStringLiteral("Once-off");
    return QStringLiteral("Recurring / %1").arg(s.value("billing_period").toString("monthly"));
}

QString groupName(const QJsonObject& s) {
    QString name = s.value("category_name").toString();
    if (name.isEmpty()) name = s.value("category").toString();
    return name.isEmpty() ? QStringLiteral("Uncategorised") : name;
}

QJsonObject serviceBody(const ServiceForm& f) {
    QJsonObject body{{"name", f.name.trimmed()},
                     {"description", f.description.trimmed()},
                     {"unit_price", Money::parse(f.price).value_or(Money()).toJson()},
                     {"currency", f.currency.isEmpty() ? QStringLiteral("ZAR") : f.currency},
                     {"billing_type", f.recurring ? "recurring" : "one_off"},
                     {"is_active", f.active ? 1 : 0}};
    if (!f.sku.trimmed().isEmpty()) body.insert("sku", f.sku.trimmed());
    if (f.recurring) body.insert("billing_period", f.period.isEmpty() ? QStringLiteral("monthly") : f.period);
    const QString category = f.category.trimmed();
    bool numeric = false;
    const qint64 id = category.toLongLong(&numeric);
    if (numeric && id > 0)
        body.insert("category_id", id);
    else if (!category.isEmpty() && category != "null")
        body.insert("category", category);
    return body;
}

QJsonObject taxRateChanges(const QJsonObject& stored, const QString& name, const QString& code,
                           const QString& percentage, bool isDefault) {
    QJsonObject changes;
    if (!name.trimmed().isEmpty() && name.trimmed() != stored.value("name").toString())
        changes.insert("name", name.trimmed());
    if (code.trimmed() != stored.value("code").toString()) changes.insert("code", code.trimmed());
    if (const auto p = number_text::rate(percentage); p && !percentage.trimmed().isEmpty()) {
        const auto was = Decimal::fromJson(stored.value("percentage"), 4);
        if (!was || qAbs(was->toDouble() - p->toDouble()) > 1e-9) changes.insert("percentage", p->toDouble());
    }
    if (isDefault != flag(stored.value("is_default"))) changes.insert("is_default", isDefault ? 1 : 0);
    return changes;
}

QString taxCreateError(const Reply& r) {
    if (r.status == 409 || r.error.contains("exists", Qt::CaseInsensitive)) return "Code already exists";
    if (r.status == 400 || r.error.contains("missing", Qt::CaseInsensitive)) return "Missing fields";
    return r.error.isEmpty() ? QStringLiteral("Failed to create tax rate") : r.error;
}

QString percentText(const QJsonValue& percentage) {
    const auto d = Decimal::fromJson(percentage, 4);
    return QString::number(d ? d->toDouble() : 0.0, 'f', 1) + '%';
}

} // namespace catalogue_rules
