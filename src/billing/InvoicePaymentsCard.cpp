#include "InvoicePaymentsCard.h"

#include "InvoiceRules.h"
#include "Money.h"
#include "core/Formats.h"
#include "service/ClientOperations.h"
#include "service/Envelope.h"
#include "service/InvoiceOperations.h"
#include "session/AuthSession.h"
#include "ui/DateField.h"
#include "ui/FormParts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A form's own error or success line, on the badge style of its tone.
QLabel* statusLine(const QString& tone) {
    QLabel* l = form::text({}, "badge");
    l->setProperty("tone", tone);
    l->hide();
    return l;
}

void say(QLabel* line, const QString& text) {
    line->setText(text);
    line->setVisible(!text.isEmpty());
}

bool positiveAmount(const QString& text) {
    const auto m = Money::parse(text);
    return m && m->cents() > 0;
}

} // namespace

InvoicePaymentsCard::InvoicePaymentsCard(AppContext& app, const QJsonObject& invoice, const QString& currency,
                                         QWidget* parent)
    : QFrame(parent), app_(app), invoice_(invoice), currency_(currency) {
    setObjectName("card");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 14, 20, 14);
    v->addWidget(form::text("Payments & Credits", "cardTitle"));
    const bool hasClient = invoice.value("client_id").toInteger() > 0;
    available_ = form::text("—", "statNumberSmall");
    available_->setObjectName("availableCredit");
    if (hasClient) {
        v->addWidget(form::text("Available Credit", "muted"));
        v->addWidget(available_);
    }

    v->addWidget(form::text("Record Payment", "fieldLabel"));
    auto* grid = new QGridLayout;
    payAmount_ = form::input(formats::kAmountPlaceholder, "paymentAmount");
    payDate_ = date_field::make("paymentDate");
    method_ = new QComboBox;
    method_->setObjectName("paymentMethod");
    method_->addItem("EFT", "eft");
    method_->addItem("Cash", "cash");
    method_->addItem("Credit Card", "credit_card");
    method_->setCurrentIndex(1);
    payNotes_ = form::input("optional", "paymentNotes");
    grid->addWidget(form::fieldLabel("Amount"), 0, 0);
    grid->addWidget(form::fieldLabel("Date"), 0, 1);
    grid->addWidget(payAmount_, 1, 0);
    grid->addWidget(payDate_, 1, 1);
    grid->addWidget(form::fieldLabel("Method"), 2, 0);
    grid->addWidget(form::fieldLabel("Notes"), 2, 1);
    grid->addWidget(method_, 3, 0);
    grid->addWidget(payNotes_, 3, 1);
    v->addLayout(grid);
    record_ = form::primary("Record Payment");
    record_->setObjectName("recordPayment");
    record_->setEnabled(false);
    v->addWidget(record_);
    payError_ = statusLine("alarm");
    payDone_ = statusLine("good");
    v->addWidget(payError_);
    v->addWidget(payDone_);

    v->addWidget(form::text("Apply Credit", "fieldLabel"));
    auto* cgrid = new QGridLayout;
    creditAmount_ = form::input(formats::kAmountPlaceholder, "creditAmount");
    creditDate_ = date_field::make("creditDate");
    cgrid->addWidget(form::fieldLabel("Amount"), 0, 0);
    cgrid->addWidget(form::fieldLabel("Date"), 0, 1);
    cgrid->addWidget(creditAmount_, 1, 0);
    cgrid->addWidget(creditDate_, 1, 1);
    v->addLayout(cgrid);
    creditLine_ = form::text("Available credit: —", "muted");
    v->addWidget(creditLine_);
    apply_ = new QPushButton("Apply Credit");
    apply_->setObjectName("applyCredit");
    apply_->setEnabled(false);
    v->addWidget(apply_);
    creditError_ = statusLine("alarm");
    creditDone_ = statusLine("good");
    v->addWidget(creditError_);
    v->addWidget(creditDone_);

    connect(payAmount_, &QLineEdit::textChanged, this,
            [this](const QString& t) { record_->setEnabled(positiveAmount(t)); });
    connect(creditAmount_, &QLineEdit::textChanged, this,
            [this](const QString& t) { apply_->setEnabled(positiveAmount(t)); });
    connect(record_, &QPushButton::clicked, this, &InvoicePaymentsCard::recordPayment);
    connect(apply_, &QPushButton::clicked, this, &InvoicePaymentsCard::applyCredit);
    if (hasClient) loadCredit();
}

qint64 InvoicePaymentsCard::pid() const {
    return app_.session->portfolioId();
}

void InvoicePaymentsCard::loadCredit() {
    client_ops::getClientCredits(
        *app_.service, pid(), invoice_.value("client_id").toInteger(), this, [this](const Reply& r) {
            if (!r) return;
            const QJsonObject& holder = r.payload;
            const QJsonValue balance =
                holder.contains("balance") ? holder.value("balance") : holder.value("credits");
            const QString text = Money::fromJsonOrZero(balance).display(currency_);
            available_->setText(text);
            creditLine_->setText("Available credit: " + text);
        });
}

void InvoicePaymentsCard::recordPayment() {
    const Money amount = *Money::parse(payAmount_->text());
    QJsonObject body{{"amount", amount.toJson()},
                     {"payment_date", payDate_->date().toString("yyyy-MM-dd")},
                     {"payment_method", method_->currentData().toString()}};
    if (!payNotes_->text().trimmed().isEmpty()) body.insert("notes", payNotes_->text().trimmed());
    record_->setEnabled(false);
    record_->setText("Recording…");
    say(payError_, {});
    say(payDone_, {});
    invoice_ops::recordInvoicePayment(
        *app_.service, pid(), invoice_.value("id").toInteger(), body, this, [this](const Reply& r) {
            record_->setText("Record Payment");
            const QString failure = invoice_rules::failureText(r, "Failed to record payment");
            if (!failure.isEmpty()) {
                say(payError_, failure); // the values stay for another try
                record_->setEnabled(positiveAmount(payAmount_->text()));
                return;
            }
            say(payDone_, invoice_rules::textMessage(r, "Payment recorded"));
            payAmount_->clear();
            payNotes_->clear();
            payDate_->setDate(QDate::currentDate());
            emit changed();
        });
}

void InvoicePaymentsCard::applyCredit() {
    QJsonObject body{{"amount", Money::parse(creditAmount_->text())->toJson()},
                     {"payment_date", creditDate_->date().toString("yyyy-MM-dd")}};
    apply_->setEnabled(false);
    apply_->setText("Applying…");
    say(creditError_, {});
    say(creditDone_, {});
    invoice_ops::applyInvoiceCredit(
        *app_.service, pid(), invoice_.value("id").toInteger(), body, this, [this](const Reply& r) {
            apply_->setText("Apply Credit");
            const QString failure = invoice_rules::failureText(r, "Failed to apply credit");
            if (!failure.isEmpty()) {
                say(creditError_, failure);
                apply_->setEnabled(positiveAmount(creditAmount_->text()));
                return;
            }
            say(creditDone_, invoice_rules::textMessage(r, "Credit applied"));
            creditAmount_->clear();
            creditDate_->setDate(QDate::currentDate());
            emit changed();
        });
}

QString InvoicePaymentsCard::paymentError() const {
    return payError_->text();
}
QString InvoicePaymentsCard::paymentSuccess() const {
    return payDone_->text();
}
QString InvoicePaymentsCard::creditError() const {
    return creditError_->text();
}
QString InvoicePaymentsCard::creditSuccess() const {
    return creditDone_->text();
}
QString InvoicePaymentsCard::availableCredit() const {
    return available_->text();
}
