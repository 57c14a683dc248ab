#include "CatalogueFigures.h"

#include "CatalogueRules.h"
#include "Money.h"
#include "ui/StatCard.h"

#include <QGridLayout>
#include <QJsonObject>

namespace {
const char* const kNames[] = {"Groups", "Services", "Average", "Total Value"};
}

CatalogueFigures::CatalogueFigures(QWidget* parent) : QWidget(parent) {
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(16);
    for (const char* name : kNames) {
        auto* card = new StatCard(name);
        card->setMinimumWidth(150);
        cards_.insert(name, card);
    }
    arrange(4);
}

void CatalogueFigures::arrange(int across) {
    if (across == across_) return;
    across_ = across;
    int i = 0;
    for (const char* name : kNames) {
        grid_->addWidget(cards_.value(name), i / across, i % across);
        ++i;
    }
}

void CatalogueFigures::resizeEvent(QResizeEvent* event) {
    arrange(width() < 860 ? 2 : 4);
    QWidget::resizeEvent(event);
}

void CatalogueFigures::setLoading() {
    for (StatCard* card : cards_)
        card->setLoading();
}

void CatalogueFigures::setUnavailable() {
    for (StatCard* card : cards_)
        card->setUnavailable();
}

QString CatalogueFigures::value(const QString& name) const {
    return cards_.contains(name) ? cards_.value(name)->value() : QString();
}

void CatalogueFigures::show(const QJsonArray& services, const QJsonArray& groups, qint64 total,
                            const QString& portfolioCurrency) {
    using catalogue_rules::flag;
    const QString currency = portfolioCurrency.isEmpty() ? QStringLiteral("ZAR") : portfolioCurrency;
    qint64 activeServices = 0, activeGroups = 0, counted = 0, elsewhere = 0;
    std::optional<Money> sum = Money();
    for (const QJsonValue& v : services) {
        const QJsonObject s = v.toObject();
        activeServices += flag(s.value("is_active")) ? 1 : 0;
        // Prices in another currency are not added to the portfolio's: they are left out and said so.
        if (s.value("currency").toString(currency).compare(currency, Qt::CaseInsensitive) != 0) {
            ++elsewhere;
            continue;
        }
        ++counted;
        const auto price = Money::fromJson(s.value("unit_price"));
        sum = sum && price ? sum->plus(*price) : std::nullopt;
    }
    for (const QJsonValue& g : groups)
        activeGroups += flag(g.toObject().value("is_active")) ? 1 : 0;
    cards_["Groups"]->setValue(QString::number(groups.size()), QStringLiteral("%1 active").arg(activeGroups));
    cards_["Services"]->setValue(QString::number(total), QStringLiteral("%1 active").arg(activeServices));
    QString average = "—", all = "—";
    if (sum && counted > 0) {
        const qint64 n = counted, cents = sum->cents(); // the mean to the cent, half away from zero
        average = Money::fromCents((cents >= 0 ? cents + n / 2 : cents - n / 2) / n).display(currency);
        all = sum->display(currency);
    } else if (sum) {
        average = all = Money().display(currency);
    }
    const QString scope = elsewhere == 0 ? QStringLiteral("all services")
                                         : QStringLiteral("%1 in %2; %3 in other currencies left out")
                                               .arg(counted)
                                               .arg(currency)
                                               .arg(elsewhere);
    cards_["Average"]->setValue(average, elsewhere == 0 ? QStringLiteral("per service") : scope);
    cards_["Total Value"]->setValue(all, scope);
}
