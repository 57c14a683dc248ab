#pragma once
#include "ui/StepFormDialog.h"

struct AppContext;

// "Banking Details": the bank account the portfolio's invoices and quotes print for paying by EFT.
// Loads the saved details, saves them with the service's refusals beside their fields.
class BankingDetailsDialog : public StepFormDialog {
    Q_OBJECT
public:
    BankingDetailsDialog(AppContext& app, QWidget* parent = nullptr);

signals:
    void saved();

private:
    AppContext& app_;
};
