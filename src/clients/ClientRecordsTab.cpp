#include "ClientRecordsTab.h"

#include "ClientRules.h"
#include "nav/Router.h"
#include "session/AuthSession.h"
#include "ui/SearchTable.h"

#include <QJsonArray>
#include <QVBoxLayout>

using client_rules::valueText;

ClientRecordsTab::ClientRecordsTab(Kind kind, AppContext& app, const QJsonObject& details, QWidget* parent)
    : DetailTab(parent), kind_(kind), app_(app), details_(details) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 12, 0, 0);
    if (kind_ == Invoices) {
        table_ = new SearchTable("Search invoices…", {"Number", "Issue date", "Due date", "Amount", "Status"},
                                 "No invoices");
        table_->setBadgeColumn(4, client_rules::statusTone);
        table_->onRowClicked(
            [this](int row) { app_.router->navigate(QStringLiteral("/invoice/%1").arg(ids_.value(row))); });
    } else {
        table_ = new SearchTable("Search services…", {"Name", "Description", "Unit price", "Currency"},
                                 "No services");
    }
    connect(table_, &SearchTable::searchChanged, this, &ClientRecordsTab::load);
    v->addWidget(table_);
}

void ClientRecordsTab::load() {
    const QString currency = client_rules::portfolioCurrency(app_.session->portfolio());
    QList<QStringList> rows;
    ids_.clear();
    if (kind_ == Invoices) {
        const QJsonValue list = details_.value("invoices");
        for (const QJsonValue& v :
             list.isArray() ? list.toArray() : list.toObject().value("items").toArray()) {
            const QJsonObject i = v.toObject();
            if (!client_rules::matches(i,
                                       {"number", "invoice_number", "status", "currency", "issue_date",
                                        "due_date", "total_amount", "amount"},
                                       table_->search()))
                continue;
            ids_ << i.value("id").toInteger();
            const QString number = valueText(i.value("number")).isEmpty()
                                       ? valueText(i.value("invoice_number"))
                                       : valueText(i.value("number"));
            const QString issued = valueText(i.value("issue_date")).isEmpty()
                                       ? valueText(i.value("date"))
                                       : valueText(i.value("issue_date"));
            const QString own = i.value("currency").toString().toUpper();
            rows << QStringList{number.trimmed().isEmpty() ? "-" : number, client_rules::displayDate(issued),
                                client_rules::displayDate(valueText(i.value("due_date"))),
                                client_rules::amountText(i.contains("total_amount") ? i.value("total_amount")
                                                                                    : i.value("amount"),
                                                         own.isEmpty() ? currency : own),
                                i.value("status").toString()};
        }
    } else {
        for (const QJsonValue& v : details_.value("services").toArray()) {
            const QJsonObject s = v.toObject();
            if (!client_rules::matches(s, {"name", "description", "currency", "unit_price", "price"},
                                       table_->search()))
                continue;
            const QJsonValue price = s.contains("unit_price") ? s.value("unit_price")
                                     : s.contains("price")    ? s.value("price")
                                                              : s.value("unitPrice");
            const QString own = s.value("currency").toString().toUpper();
            rows << QStringList{s.value("name").toString(), s.value("description").toString(),
                                client_rules::amountText(price, own.isEmpty() ? currency : own),
                                s.value("currency").toString(currency)};
        }
    }
    table_->setRows(rows);
}
