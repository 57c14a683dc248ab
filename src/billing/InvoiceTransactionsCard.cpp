#include "InvoiceTransactionsCard.h"

#include "InvoiceRules.h"
#include "Money.h"
#include "core/Formats.h"
#include "service/Envelope.h"
#include "service/InvoiceOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// A stored time stamp in local date and time; a blank in it reads as "T".
QString localTime(QString raw) {
    if (raw.isEmpty()) return "—";
    if (raw.contains(' ') && !raw.contains('T')) raw.replace(raw.indexOf(' '), 1, 'T');
    const QString shown = formats::dateTime(raw);
    return shown.isEmpty() ? raw : shown;
}
} // namespace

InvoiceTransactionsCard::InvoiceTransactionsCard(AppContext& app, qint64 invoiceId, const QString& currency,
                                                 QWidget* parent)
    : QFrame(parent), app_(app), invoiceId_(invoiceId), currency_(currency) {
    setObjectName("card");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 14, 20, 14);
    auto* top = new QHBoxLayout;
    top->addWidget(form::text("Invoice Transactions", "cardTitle"), 1);
    auto* refresh = new QPushButton("Refresh");
    connect(refresh, &QPushButton::clicked, this, &InvoiceTransactionsCard::load);
    top->addWidget(refresh);
    v->addLayout(top);
    state_ = form::text("Loading transactions…", "muted");
    v->addWidget(state_);
    table_ = new QTableWidget(0, 7);
    table_->setObjectName("transactionsTable");
    table_->setHorizontalHeaderLabels(
        {"Reference", "Status", "Paid At", "Created", "Amount", "Currency", "Gateway Ref"});
    table_->verticalHeader()->hide();
    table_->setShowGrid(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->hide();
    v->addWidget(table_);
    load();
}

QString InvoiceTransactionsCard::stateText() const {
    return state_->isHidden() ? QString() : state_->text();
}

void InvoiceTransactionsCard::load() {
    const qint64 pid = app_.session->portfolioId();
    state_->setText("Loading transactions…");
    state_->show();
    invoice_ops::listInvoicePaymentTransactions(
        *app_.service, pid, invoiceId_, 1, 100, "COMPLETE", this, [this](const Reply& r) {
            const QString failure = invoice_rules::failureText(r, "Failed to load invoice transactions");
            const QJsonArray rows =
                failure.isEmpty() ? r.list({"items", "transactions", "data"}) : QJsonArray{};
            state_->setText(failure.isEmpty() ? "No transactions" : failure);
            state_->setVisible(rows.isEmpty());
            table_->setVisible(!rows.isEmpty());
            table_->setRowCount(int(rows.size()));
            for (int i = 0; i < rows.size(); ++i) {
                const QJsonObject t = rows.at(i).toObject();
                const QString status = t.value("status").toString();
                const QString currency = currency_.isEmpty() ? t.value("currency").toString() : currency_;
                const QStringList cells = {
                    t.value("transaction_ref").toString(t.value("reference").toString()),
                    status,
                    localTime(t.value("paid_at").toString()),
                    localTime(t.value("created_at").toString()),
                    Money::fromJsonOrZero(t.value("amount")).display(currency),
                    currency,
                    t.value("gateway_reference").toString("—")};
                for (int c = 0; c < cells.size(); ++c) {
                    auto* item = new QTableWidgetItem(cells[c]);
                    if (c == 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    if (c == 1 && QStringList{"complete", "completed"}.contains(status.toLower()))
                        item->setFont([] {
                            QFont f;
                            f.setBold(true);
                            return f;
                        }());
                    table_->setItem(i, c, item);
                }
            }
            table_->setFixedHeight(table_->horizontalHeader()->sizeHint().height() + int(rows.size()) * 36 +
                                   4);
        });
}
