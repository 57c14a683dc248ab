#include "ClientStatementDialog.h"

#include "documents/PdfFiles.h"
#include "nav/AppContext.h"
#include "service/CreditNoteOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/DateRangePicker.h"
#include "ui/FormParts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

ClientStatementDialog::ClientStatementDialog(AppContext& app, qint64 clientId, QWidget* parent)
    : DialogFrame("Statement of account", parent), app_(app), clientId_(clientId) {
    setObjectName("clientStatementDialog");
    setMinimumWidth(640); // the period picker whole
    setSubtitle("Every invoice, payment, credit and credit note of the period with the running balance and "
                "what is owed by age.");
    period_ = new DateRangePicker;
    period_->setPreset(DateRange::ThisMonth);
    body()->addWidget(form::text("Period", "fieldLabel"));
    body()->addWidget(period_);
    done_ = form::text("", "muted");
    done_->setObjectName("statementOutcome");
    done_->setWordWrap(true);
    body()->addWidget(done_);
    connect(addButton("Close"), &QPushButton::clicked, this, &QDialog::reject);
    QPushButton* mail = addButton("Email to client");
    mail->setObjectName("emailStatement");
    connect(mail, &QPushButton::clicked, this, &ClientStatementDialog::email);
    QPushButton* pdf = addButton("Download PDF", "primary");
    pdf->setObjectName("downloadStatement");
    connect(pdf, &QPushButton::clicked, this, &ClientStatementDialog::download);
}

void ClientStatementDialog::download() {
    setError({});
    credit_note_ops::downloadStatementPdf(
        *app_.service, app_.session->portfolioId(), clientId_, period_->fromIso(), period_->toIso(), this,
        [this](const Reply& r) {
            if (!r) return setError(r.error);
            const QString name = QStringLiteral("statement_%1.pdf").arg(period_->toIso());
            pdf_files::savePdf(*app_.service->network(), pdf_request::Result{r.file, {}, {}, r.status}, name,
                               this, [this](const pdf_files::Saving& s) {
                                   if (!s.failure.isEmpty()) setError(s.failure);
                                   if (s.saved()) done_->setText("Statement saved.");
                               });
        });
}

void ClientStatementDialog::email() {
    setError({});
    credit_note_ops::sendStatement(*app_.service, app_.session->portfolioId(), clientId_, period_->fromIso(),
                                   period_->toIso(), this, [this](const Reply& r) {
                                       if (!r) return setError(r.errorOr("Failed to send the statement"));
                                       done_->setText(r.raw.value("message").toString("Statement sent."));
                                   });
}
