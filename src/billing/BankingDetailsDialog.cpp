#include "BankingDetailsDialog.h"

#include "nav/AppContext.h"
#include "service/InvoiceOperations.h"
#include "session/AuthSession.h"

BankingDetailsDialog::BankingDetailsDialog(AppContext& app, QWidget* parent)
    : StepFormDialog(
          "Banking Details",
          {FormStep{
              "Account",
              {FieldSpec::of("bank_name", "Bank").hint("e.g. FNB, Capitec, Standard Bank"),
               FieldSpec::of("account_holder", "Account holder"),
               FieldSpec::of("account_number", "Account number"),
               FieldSpec::of("branch_code", "Branch code").besidePrevious(),
               FieldSpec::of("account_type", "Account type", FieldSpec::Choice)
                   .hint("Select type")
                   .options(
                       {{"Cheque", "Cheque"}, {"Savings", "Savings"}, {"Transmission", "Transmission"}})},
              "Paid by EFT",
              "Printed on your invoices and quotes with the document's number as the reference."}},
          parent),
      app_(app) {
    setObjectName("bankingDetailsDialog");
    setSubmitText("Save");
    setBusy(true, "Loading…");
    invoice_ops::getBankingDetails(*app_.service, app_.session->portfolioId(), this, [this](const Reply& r) {
        setBusy(false);
        if (!r) return setError(r.errorOr("Failed to load banking details"));
        setValues(r.payload.value("banking_details").toObject());
    });
    connect(this, &StepFormDialog::submitted, this, [this](const QJsonObject& values) {
        setBusy(true);
        invoice_ops::saveBankingDetails(*app_.service, app_.session->portfolioId(), values, this,
                                        [this](const Reply& r) {
                                            setBusy(false);
                                            if (!r) return showRefusal(r, "Failed to save banking details");
                                            emit saved();
                                            accept();
                                        });
    });
}
