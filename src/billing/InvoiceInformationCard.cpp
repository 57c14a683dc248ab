#include "InvoiceInformationCard.h"

#include "InvoiceRules.h"
#include "ui/DateField.h"
#include "ui/FormParts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
QDateEdit* dateEdit(const QString& name, const QString& value) {
    const QDate date = QDate::fromString(value.left(10), "yyyy-MM-dd");
    return date_field::make(name, date.isValid() ? date : QDate::currentDate());
}
} // namespace

InvoiceInformationCard::InvoiceInformationCard(const QJsonObject& invoice, bool editing, QWidget* parent)
    : QFrame(parent) {
    setObjectName("card");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 14, 20, 14);
    v->addWidget(form::text("Invoice Information", "cardTitle"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    v->addLayout(grid);
    if (!editing) {
        const QList<QPair<QString, QString>> pairs = {
            {"Invoice Number", invoice.value("invoice_number").toString()},
            // as the badge names it: "Part-paid" once some came in, "Overdue" past its due date
            {"Status", invoice_rules::statusLabel(invoice_rules::shownStatus(invoice))},
            {"Issue Date", invoice_rules::shownDate(invoice.value("issue_date").toString())},
            {"Due Date", invoice_rules::shownDate(invoice.value("due_date").toString())},
            {"Terms", invoice.value("terms").toString()},
            {"Notes", invoice.value("notes").toString()}};
        for (int i = 0; i < pairs.size(); ++i) {
            grid->addWidget(form::fieldLabel(pairs[i].first), (i / 2) * 2, i % 2);
            QLabel* value = form::text(pairs[i].second.isEmpty() ? "—" : pairs[i].second);
            value->setTextFormat(Qt::PlainText);
            grid->addWidget(value, (i / 2) * 2 + 1, i % 2);
        }
        return;
    }
    auto* number = new QLineEdit(invoice.value("invoice_number").toString());
    number->setReadOnly(true);
    number->setToolTip("Invoice number is read-only");
    status_ = new QComboBox;
    status_->setObjectName("statusField");
    // "Overdue" follows from the due date; the service keeps the other four.
    for (const auto& [value, label] : invoice_rules::statuses())
        // Overdue follows from the due date, and Paid from payments: neither is chosen by hand.
        if (value != "overdue" && (value != "paid" || invoice.value("status").toString() == "paid"))
            status_->addItem(label, value);
    status_->setCurrentIndex(std::max(0, status_->findData(invoice.value("status").toString().toLower())));
    issue_ = dateEdit("issueDate", invoice.value("issue_date").toString());
    due_ = dateEdit("dueDate", invoice.value("due_date").toString());
    connect(issue_, &QDateEdit::dateChanged, this,
            [this](const QDate& d) { due_->setDate(invoice_rules::dueAfterIssueChange(d, due_->date())); });
    terms_ = form::input("Net 7 days", "termsField");
    terms_->setText(invoice.value("terms").toString());
    notes_ = new QPlainTextEdit(invoice.value("notes").toString());
    notes_->setPlaceholderText("Additional notes or instructions");
    notes_->setMaximumHeight(80);
    const QList<QPair<QString, QWidget*>> fields = {
        {"Invoice Number", number}, {"Status", status_}, {"Issue Date", issue_}, {"Due Date", due_}};
    for (int i = 0; i < fields.size(); ++i) {
        grid->addWidget(form::fieldLabel(fields[i].first), (i / 2) * 2, i % 2);
        grid->addWidget(fields[i].second, (i / 2) * 2 + 1, i % 2);
    }
    grid->addWidget(form::fieldLabel("Terms"), 4, 0, 1, 2);
    grid->addWidget(terms_, 5, 0, 1, 2);
    grid->addWidget(form::fieldLabel("Notes"), 6, 0, 1, 2);
    grid->addWidget(notes_, 7, 0, 1, 2);
}

QJsonObject InvoiceInformationCard::form() const {
    return {{"status", status_->currentData().toString()},
            {"issue_date", issue_->date().toString("yyyy-MM-dd")},
            {"due_date", due_->date().toString("yyyy-MM-dd")},
            {"notes", notes_->toPlainText()},
            {"terms", terms_->text()}};
}
