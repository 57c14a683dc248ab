#include "InvoiceCreditNotesCard.h"

#include "InvoiceRules.h"
#include "Money.h"
#include "documents/PdfFiles.h"
#include "nav/AppContext.h"
#include "service/CreditNoteOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

InvoiceCreditNotesCard::InvoiceCreditNotesCard(AppContext& app, const QJsonObject& invoice,
                                               const QString& currency)
    : app_(app) {
    setObjectName("card"); // the cards' look
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 14, 20, 14);
    v->addWidget(form::text("Credit Notes", "cardTitle"));
    for (const QJsonValue& value : invoice.value("credit_notes").toArray()) {
        const QJsonObject note = value.toObject();
        const qint64 id = note.value("id").toInteger();
        const QString number = note.value("credit_note_number").toString();
        auto* row = new QHBoxLayout;
        row->addWidget(
            form::text(QStringLiteral("%1 · %2 · %3 · %4")
                           .arg(number, invoice_rules::shownDate(note.value("issue_date").toString()),
                                Money::fromJsonOrZero(note.value("total_amount")).display(currency),
                                note.value("reason").toString())),
            1);
        auto* pdf = new QPushButton("PDF");
        auto* send = new QPushButton("Email");
        pdf->setObjectName("creditNotePdf");
        send->setObjectName("creditNoteEmail");
        row->addWidget(pdf);
        row->addWidget(send);
        v->addLayout(row);
        connect(pdf, &QPushButton::clicked, this, [this, id, number] {
            credit_note_ops::downloadCreditNotePdf(
                *app_.service, app_.session->portfolioId(), id, this, [this, number](const Reply& r) {
                    if (!r) return emit failed(r.error);
                    pdf_files::savePdf(*app_.service->network(),
                                       pdf_request::Result{r.file, {}, {}, r.status}, number + ".pdf", this,
                                       [this](const pdf_files::Saving& s) {
                                           if (!s.failure.isEmpty()) emit failed(s.failure);
                                       });
                });
        });
        connect(send, &QPushButton::clicked, this, [this, id] {
            credit_note_ops::sendCreditNote(
                *app_.service, app_.session->portfolioId(), id, this, [this](const Reply& r) {
                    if (!r) return emit failed(r.errorOr("Failed to send credit note"));
                    emit succeeded(r.raw.value("message").toString("Credit note sent"));
                });
        });
    }
}
