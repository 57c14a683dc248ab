#include "ClientCreditsTab.h"

#include "ClientRules.h"
#include "Money.h"
#include "service/ClientOperations.h"
#include "service/Reply.h"
#include "session/AuthSession.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/Notices.h"
#include "ui/SearchTable.h"

#include <QFrame>
#include <QGridLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

ClientCreditsTab::ClientCreditsTab(AppContext& app, qint64 clientId, bool sample, QWidget* parent)
    : DetailTab(parent), app_(app), clientId_(clientId), sample_(sample) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 12, 0, 0);
    v->setSpacing(12);
    auto* top = new QWidget;
    auto* flow = new FlowLayout(top, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    QFrame* available = form::card();
    available->setMinimumWidth(200);
    auto* av = new QVBoxLayout(available);
    av->setContentsMargins(16, 12, 16, 12);
    av->addWidget(form::text("Available Credit", "muted"));
    balanceLabel_ = form::text("Loading credits…", "statNumber");
    balanceLabel_->setObjectName("statNumber");
    av->addWidget(balanceLabel_);
    flow->addWidget(available);
    QFrame* forms = form::card();
    forms->setMinimumWidth(320);
    auto* fv = new QGridLayout(forms);
    fv->setContentsMargins(16, 12, 16, 12);
    const QString currency = client_rules::portfolioCurrency(app_.session->portfolio());
    fv->addWidget(form::text("Add Credit / Remove Credit", "fieldLabel"), 0, 0, 1, 2);
    fv->addWidget(form::text(QStringLiteral("Amount (%1)").arg(currency), "muted"), 1, 0);
    amount_ = form::input("0,00", "creditAmount");
    fv->addWidget(amount_, 1, 1);
    fv->addWidget(form::text("Notes", "muted"), 2, 0);
    notes_ = form::input("Optional", "creditNotes");
    fv->addWidget(notes_, 2, 1);
    auto* buttons = new QHBoxLayout;
    add_ = form::primary("Add");
    remove_ = new QPushButton("Remove");
    remove_->setProperty("kind", "danger");
    for (QPushButton* b : {add_, remove_})
        b->setEnabled(false);
    // Enabled only for an amount the money rules read: "150,50", "1 234,50", "R 99".
    connect(amount_, &QLineEdit::textChanged, this, [this](const QString& t) {
        const auto amount = Money::parse(t);
        add_->setEnabled(amount && amount->cents() > 0);
        remove_->setEnabled(amount && amount->cents() > 0);
    });
    connect(add_, &QPushButton::clicked, this, [this] { change(true, amount_->text(), notes_->text()); });
    connect(remove_, &QPushButton::clicked, this, [this] { change(false, amount_->text(), notes_->text()); });
    buttons->addStretch();
    buttons->addWidget(remove_);
    buttons->addWidget(add_);
    fv->addLayout(buttons, 3, 0, 1, 2);
    fv->setColumnStretch(1, 1);
    flow->addWidget(forms);
    v->addWidget(top);
    v->addWidget(form::text("Credit History", "fieldLabel"));
    table_ = new SearchTable("Search credits…", {"Date", "Type", "Amount", "Notes"}, "No credit history");
    connect(table_, &SearchTable::searchChanged, this, &ClientCreditsTab::showRows);
    v->addWidget(table_, 1);
}

void ClientCreditsTab::load() {
    const qint64 pid = app_.session->portfolioId();
    const QString currency = client_rules::portfolioCurrency(app_.session->portfolio());
    if (pid <= 0 || clientId_ <= 0 || sample_) {
        balance_ = Money().display(currency);
        return showRows();
    }
    balance_ = "…";
    emit balanceChanged(balance_);
    table_->setLoading("Loading credits…");
    auto pending = std::make_shared<int>(2);
    const auto both = [this, pending] {
        if (--*pending == 0) showRows();
    };
    client_ops::getClientCredits(
        *app_.service, pid, clientId_, this, [this, both, currency](const Reply& result) {
            const Reply r = result.withFallback({});
            const QJsonValue b =
                r.payload.contains("balance") ? r.payload.value("balance") : r.payload.value("credits");
            // Unread is "—", never a made-up zero.
            balance_ = !r ? QStringLiteral("—") : Money::fromJsonOrZero(b).display(currency);
            both();
        });
    client_ops::getClientCreditHistory(*app_.service, pid, clientId_, this,
                                       [this, both](const Reply& result) {
                                           const Reply r = result.withFallback({});
                                           history_ = r.list({"history", "items"});
                                           both();
                                       });
}

void ClientCreditsTab::showRows() {
    const QString currency = client_rules::portfolioCurrency(app_.session->portfolio());
    balanceLabel_->setText(balance_);
    emit balanceChanged(balance_);
    QList<QStringList> rows;
    for (const QJsonValue& v : history_) {
        const QJsonObject e = v.toObject();
        if (!client_rules::matches(e, {"type", "action", "notes", "date", "created_at", "amount", "change"},
                                   table_->search()))
            continue;
        rows << QStringList{
            client_rules::displayDate(
                client_rules::valueText(e.contains("date") ? e.value("date") : e.value("created_at")), true),
            e.value("type").toString(e.value("action").toString("entry")),
            client_rules::amountText(e.contains("amount") ? e.value("amount") : e.value("change"), currency),
            e.value("notes").toString()};
    }
    table_->setRows(rows);
}

QString ClientCreditsTab::balanceText() const {
    return balanceLabel_->text();
}

QList<QStringList> ClientCreditsTab::historyRows() const {
    return table_->rows();
}

void ClientCreditsTab::change(bool adding, const QString& amount, const QString& notes) {
    const QString title = adding ? "Failed to add credit" : "Failed to remove credit";
    const auto value = Money::parse(amount);
    if (!value || value->cents() <= 0)
        return app_.notices->notify(title, "Enter an amount above zero, such as 150,50 or 1 234,50.",
                                    Notices::Variant::Destructive);
    auto op = adding ? client_ops::addClientCredits : client_ops::removeClientCredits;
    op(*app_.service, app_.session->portfolioId(), clientId_, *value, notes, this,
       [this, adding, title](const Reply& r) {
           // On failure the form and figures stay as they were, and the reason is shown.
           if (!r) return app_.notices->notify(title, r.error, Notices::Variant::Destructive);
           amount_->clear();
           notes_->clear();
           load();
           app_.notices->notify(adding ? "Credit added" : "Credit removed",
                                "Client credits updated successfully");
       });
}
