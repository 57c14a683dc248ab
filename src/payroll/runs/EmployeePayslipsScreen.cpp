#include "EmployeePayslipsScreen.h"

#include "EmployeePayslipList.h"
#include "PayrollRunRules.h"
#include "nav/Router.h"
#include "service/Reply.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

EmployeePayslipsScreen::EmployeePayslipsScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("employeePayslipsScreen");
    const QString key = args.params.value("employeeId");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* back = new QPushButton("Back");
    top->addWidget(back);
    crumb_ = form::line("Employee / Payslips");
    crumb_->setObjectName("payslipsBreadcrumb");
    top->addWidget(crumb_, 1);
    v->addLayout(top);
    QFrame* card = form::card();
    auto* cv = new QVBoxLayout(card);
    list_ = new EmployeePayslipList(app_, key);
    cv->addWidget(list_);
    v->addWidget(card);
    v->addStretch();
    connect(back, &QPushButton::clicked, this, [this] { app_.router->back(); });
    connect(list_, &EmployeePayslipList::loaded, this, [this] { markReady(); });
    app_.service->request(QStringLiteral("/portfolios/%1/employees/%2")
                              .arg(app_.session->portfolioId())
                              .arg(QString::fromLatin1(QUrl::toPercentEncoding(key))),
                          {}, this, Reply::reader({}, [this](const Reply& r) {
                              if (!r) return;
                              const QJsonObject e = r.payload.value("employee").isObject()
                                                        ? r.payload.value("employee").toObject()
                                                        : r.payload;
                              crumb_->setText("Employee / Payslips • " + payroll_run_rules::employeeName(e));
                          }));
}
