#include "LeaveBalances.h"

#include "LeaveRequestRules.h"
#include "core/Formats.h"
#include "ui/FormParts.h"
#include "ui/StatCard.h"

#include <QLabel>
#include <QLayout>

namespace leave_balances {
QString days(double v) {
    QString t = QString::number(v, 'f', 2);
    while (t.endsWith('0'))
        t.chop(1);
    if (t.endsWith('.')) t.chop(1);
    return t.replace('.', ',');
}

void clear(QWidget* box) {
    for (QWidget* w : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        w->deleteLater();
}

void show(QWidget* box, const Reply& r, Style style) {
    clear(box);
    if (!r) {
        auto* failed = form::line(r.errorOr("Failed to load leave summary"));
        failed->setObjectName("leaveBalanceError");
        box->layout()->addWidget(failed);
        return;
    }
    const QJsonArray balances = r.list({"balances"});
    for (const QJsonValue& v : balances) {
        const QJsonObject b = v.toObject();
        const QString name = b.value("name").toString(), code = b.value("code").toString();
        auto* card =
            new StatCard(style == Style::Available ? (!name.isEmpty()   ? name
                                                      : !code.isEmpty() ? code
                                                                        : QStringLiteral("Leave Type"))
                                                   : leave_request_rules::typeLabel(name, code));
        card->setMinimumWidth(200);
        const auto fig = [&b](const char* f) { return days(b.value(f).toDouble()); };
        if (style == Style::Available)
            card->setValue(fig("available"), QStringLiteral("Allocated %1 • Used %2 • Pending %3")
                                                 .arg(fig("allocated"), fig("used"), fig("pending")));
        else
            card->setValue(fig("available") + " available",
                           QStringLiteral("Allocated %1 • Used %2 • Pending %3 • Carried Forward %4")
                               .arg(fig("allocated"), fig("used"), fig("pending"), fig("carried_forward")));
        box->layout()->addWidget(card);
    }
    if (!balances.isEmpty()) return;
    QJsonObject s = r.payload.value("summary").toObject();
    if (s.isEmpty()) s = r.payload;
    for (const auto& [title, field] : {std::pair{"Allocated", "allocated"},
                                       {"Used", "used"},
                                       {"Pending", "pending"},
                                       {"Carried Forward", "carried_forward"}}) {
        auto* card = new StatCard(title);
        card->setValue(days(s.value(field).toDouble()));
        box->layout()->addWidget(card);
    }
    auto* last = new StatCard("Last Accrual");
    const QString date = formats::shortDate(s.value("last_accrual_date").toString());
    last->setValue(date.isEmpty() ? QStringLiteral("—") : date);
    box->layout()->addWidget(last);
}
} // namespace leave_balances
