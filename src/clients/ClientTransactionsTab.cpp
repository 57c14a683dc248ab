#include "ClientTransactionsTab.h"

#include "ClientRules.h"
#include "Money.h"
#include "service/ClientOperations.h"
#include "service/Reply.h"
#include "session/AuthSession.h"
#include "ui/SearchTable.h"

#include <QJsonObject>
#include <QVBoxLayout>

namespace {
constexpr int kPageSize = 20; // asked for and counted alike
}

ClientTransactionsTab::ClientTransactionsTab(AppContext& app, qint64 clientId, bool sample, QWidget* parent)
    : DetailTab(parent), app_(app), clientId_(clientId), sample_(sample) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 12, 0, 0);
    table_ = new SearchTable(
        "Search payments…",
        {"Reference", "Status", "Paid At", "Amount", "Currency", "Description", "Created At"}, "No payments");
    table_->setBadgeColumn(1, client_rules::statusTone);
    connect(table_, &SearchTable::searchChanged, this, [this] {
        page_ = 1;
        showRows();
    });
    connect(table_, &SearchTable::pageRequested, this, [this](int page) {
        page_ = page;
        load();
    });
    v->addWidget(table_);
}

void ClientTransactionsTab::load() {
    const qint64 pid = app_.session->portfolioId();
    if (sample_ || pid <= 0 || clientId_ <= 0) {
        rows_ = sample_ ? QJsonArray{QJsonObject{{"id", 1},
                                                 {"transaction_ref", "PAY-1"},
                                                 {"status", "paid"},
                                                 {"amount", 1200},
                                                 {"paid_at", "2026-11-20"},
                                                 {"description", "INV-1001"}}}
                        : QJsonArray{};
        return showRows();
    }
    table_->setLoading("Loading payments…");
    client_ops::listClientPaymentTransactions(
        *app_.service, pid, clientId_, page_, kPageSize, this, [this](const Reply& result) {
            const Reply r = result.withFallback("Failed to load payments");
            rows_ = r ? r.list({"items", "payments", "transactions", "data"}) : QJsonArray{};
            pages_ = r ? r.pages(kPageSize, rows_.size()) : 1;
            showRows();
        });
}

void ClientTransactionsTab::showRows() {
    const QString currency = client_rules::portfolioCurrency(app_.session->portfolio());
    QList<QStringList> rows;
    for (const QJsonValue& v : rows_) {
        const QJsonObject t = v.toObject();
        if (!client_rules::matches(
                t, {"invoice_number", "payment_method", "payment_date", "date", "amount", "created_at"},
                table_->search()))
            continue;
        rows << QStringList{t.value("transaction_ref").toString(t.value("reference").toString()),
                            t.value("status").toString(),
                            client_rules::displayDate(client_rules::valueText(t.value("paid_at")), true),
                            Money::fromJsonOrZero(t.value("amount")).plain(),
                            t.value("currency").toString(currency),
                            t.value("description").toString(),
                            client_rules::displayDate(client_rules::valueText(t.value("created_at")), true)};
    }
    table_->setRows(rows);
    table_->setPager(page_, pages_);
}
