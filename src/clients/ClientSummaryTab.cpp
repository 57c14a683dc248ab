#include "ClientSummaryTab.h"

#include "Rules.h"

#include "ClientRules.h"
#include "session/AuthSession.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/StatCard.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QString orDash(const QString& s, const QString& dash = "-") {
    return s.trimmed().isEmpty() ? dash : s;
}

// A card of label and value pairs under a title.
QFrame* block(const QString& title, const QList<QPair<QString, QString>>& rows) {
    QFrame* f = form::card();
    auto* g = new QGridLayout(f);
    g->setContentsMargins(16, 12, 16, 12);
    g->addWidget(form::text(title, "fieldLabel"), 0, 0, 1, 2);
    for (int i = 0; i < rows.size(); ++i) {
        g->addWidget(form::text(rows[i].first, "muted"), i + 1, 0);
        QLabel* value = form::text(rows[i].second);
        value->setTextFormat(Qt::PlainText);
        g->addWidget(value, i + 1, 1);
    }
    g->setColumnStretch(1, 1);
    g->setRowStretch(int(rows.size()) + 1, 1);
    return f;
}
} // namespace

ClientSummaryTab::ClientSummaryTab(AppContext& app, const QJsonObject& details, QWidget* parent)
    : DetailTab(parent), app_(app), details_(details) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 12, 0, 0);
}

void ClientSummaryTab::setBalance(const QString& text) {
    balance_ = text;
    if (balanceCard_) balanceCard_->setValue(text);
}

void ClientSummaryTab::load() {
    delete body_;
    balanceCard_ = nullptr;
    body_ = new QWidget;
    auto* v = new QVBoxLayout(body_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(14);
    using client_rules::amountText;
    using client_rules::displayDate;
    using client_rules::valueText;
    const QString currency = client_rules::portfolioCurrency(app_.session->portfolio());
    const QJsonObject fs = details_.value("financial_summary").toObject();
    if (!fs.isEmpty()) {
        const QJsonObject totals = fs.value("totals").toObject();
        auto* figures = new QWidget;
        auto* flow = new FlowLayout(figures, 12);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const auto& [title, key] : QList<QPair<QString, QString>>{{"Gross billed", "gross_billed"},
                                                                       {"Applied payments", "billed_paid"},
                                                                       {"Outstanding", "outstanding"},
                                                                       {"Credits balance", {}}}) {
            auto* card = new StatCard(title);
            card->setMinimumWidth(170);
            card->setValue(key.isEmpty() ? balance_ : amountText(totals.value(key), currency));
            if (key.isEmpty()) balanceCard_ = card;
            flow->addWidget(card);
        }
        v->addWidget(figures);
        const QJsonObject counts = fs.value("counts").toObject();
        QList<QPair<QString, QString>> invoiceRows = {{"Total", valueText(counts.value("total_invoices"))}};
        for (const char* kind : {"paid", "pending", "draft", "overdue"}) {
            const QJsonObject c = counts.value(kind).toObject();
            invoiceRows << QPair<QString, QString>{
                QString(kind).left(1).toUpper() + QString(kind).mid(1),
                QStringLiteral("%1 (%2)").arg(valueText(c.value("count")),
                                              amountText(c.value("amount"), currency))};
        }
        const QJsonObject dates = fs.value("dates").toObject();
        auto* blocks = new QGridLayout;
        blocks->setSpacing(12);
        blocks->addWidget(block("Invoices", invoiceRows), 0, 0);
        blocks->addWidget(block("Recent activity",
                                {{"Last invoice", displayDate(valueText(dates.value("last_invoice")), true)},
                                 {"Last payment", displayDate(valueText(dates.value("last_payment")))}}),
                          0, 1);
        v->addLayout(blocks);
    }
    const QJsonObject c = details_.value("client").toObject();
    const int terms = c.value("payment_terms").toVariant().toInt();
    QString termsText = "-";
    for (const auto& [days, label] : client_rules::paymentTerms())
        if (days == terms) termsText = label;
    auto* profile = new QGridLayout;
    profile->setSpacing(12);
    profile->addWidget(
        block("Profile",
              {{"Company", orDash(c.value("company_name").toString(c.value("company").toString()))},
               {"First Name", orDash(c.value("first_name").toString())},
               {"Last Name", orDash(c.value("last_name").toString())},
               {"Active", c.value("is_active").toBool() ? "Yes" : "No"}}),
        0, 0);
    profile->addWidget(
        block("Contact", {{"Email", orDash(c.value("email").toString(c.value("contact_email").toString()))},
                          {"Phone", orDash(rules::shownPhone(
                                        c.value("phone").toString(c.value("phone_number").toString())))},
                          {"VAT Number", orDash(c.value("vat_number").toString())},
                          {"Address", orDash(c.value("address").toString())},
                          {"City", orDash(c.value("city").toString())},
                          {"State", orDash(c.value("state").toString())},
                          {"Zip", orDash(c.value("zip_code").toString())},
                          {"Country", orDash(c.value("country").toString())}}),
        0, 1);
    profile->addWidget(block("Billing", {{"Payment Terms", termsText},
                                         {"Tax Number", orDash(c.value("tax_number").toString())},
                                         {"Created", displayDate(c.value("created_at").toString())},
                                         {"Updated", displayDate(c.value("updated_at").toString())}}),
                       1, 0);
    profile->addWidget(block("Notes", {{"", orDash(c.value("notes").toString(), "—")}}), 1, 1);
    v->addLayout(profile);
    layout()->addWidget(body_);
}
