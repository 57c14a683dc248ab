#include "CreditNoteDialog.h"

#include "nav/AppContext.h"
#include "service/CreditNoteOperations.h"
#include "session/AuthSession.h"

CreditNoteDialog::CreditNoteDialog(AppContext& app, qint64 invoiceId, const QString& invoiceNumber,
                                   QWidget* parent)
    : StepFormDialog(
          "Create credit note",
          {FormStep{"Credit",
                    {FieldSpec::of("reason", "Reason", FieldSpec::LongText, true)
                         .hint("e.g. Goods returned, price corrected"),
                     FieldSpec::of("amount", "Amount to credit (with VAT)", FieldSpec::Money)
                         .note("Leave empty to credit everything still on the invoice.")},
                    "Invoice " + invoiceNumber,
                    "An issued invoice is corrected by a credit note. It comes off what the client "
                    "owes, or becomes the client's credit once the invoice is paid."}},
          parent),
      app_(app) {
    setObjectName("creditNoteDialog");
    setSubmitText("Issue credit note");
    connect(this, &StepFormDialog::submitted, this, [this, invoiceId](QJsonObject values) {
        const QJsonValue amount = values.value("amount"); // empty: the whole invoice
        if (amount.isNull() || amount.isUndefined() ||
            (amount.isString() && amount.toString().trimmed().isEmpty()))
            values.remove("amount");
        setBusy(true);
        credit_note_ops::createCreditNote(
            *app_.service, app_.session->portfolioId(), invoiceId, values, this, [this](const Reply& r) {
                setBusy(false);
                if (!r) return showRefusal(r, "Failed to create credit note");
                emit issued(r.raw.value("message").toString("Credit note issued"));
                accept();
            });
    });
}
