#include "PayslipDetailsDialog.h"

#include "PayslipActions.h"
#include "PayslipViewScreen.h"
#include "nav/AppContext.h"
#include "service/PayrollRunOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

PayslipDetailsDialog::PayslipDetailsDialog(AppContext& app, const QJsonObject& row,
                                           const QString& employeeKey, QWidget* parent)
    : DialogFrame("Payslip Details", parent), app_(app), payslip_(row), key_(employeeKey) {
    setObjectName("payslipDetailsDialog");
    body()->addWidget(form::line("Detailed information for this payslip."));
    state_ = form::line(row.isEmpty() ? "No payslip selected." : "Loading…");
    body()->addWidget(state_);
    document_ = new QTextBrowser;
    document_->setMinimumSize(560, 420);
    document_->hide();
    body()->addWidget(document_);
    connect(addButton("Close"), &QPushButton::clicked, this, &QDialog::reject);
    print_ = addButton("Print", "primary");
    print_->setEnabled(false);
    connect(print_, &QPushButton::clicked, this,
            [this] { payslip_actions::print(app_, this, payslip_, key_); });
    if (row.isEmpty()) return;
    payroll_run_ops::getPayslip(*app_.service, app_.session->portfolioId(), row.value("id").toInteger(), this,
                                Reply::reader("Failed to load payslip", [this](const Reply& r) {
                                    if (!r) return state_->setText(r.error);
                                    QJsonObject p = r.payload.value("payslip").toObject();
                                    for (auto it = payslip_.constBegin(); it != payslip_.constEnd(); ++it)
                                        if (!p.contains(it.key())) p.insert(it.key(), it.value());
                                    payslip_ = p;
                                    state_->hide();
                                    document_->setHtml(PayslipViewScreen::html(
                                        p, app_.session->portfolio(), app_.session->currency(), false));
                                    document_->show();
                                    print_->setEnabled(true);
                                }));
}
