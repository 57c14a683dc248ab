#pragma once
#include "ui/StepFormDialog.h"

struct AppContext;

// "Create credit note": corrects an issued invoice by crediting the whole of it, or an amount
// with VAT, for a reason the credit note prints. Refusals show beside their fields.
class CreditNoteDialog : public StepFormDialog {
    Q_OBJECT
public:
    CreditNoteDialog(AppContext& app, qint64 invoiceId, const QString& invoiceNumber,
                     QWidget* parent = nullptr);

signals:
    void issued(const QString& message);

private:
    AppContext& app_;
};
