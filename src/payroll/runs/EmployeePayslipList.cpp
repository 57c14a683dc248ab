#include "EmployeePayslipList.h"

#include "PayslipDetailsDialog.h"

#include "Money.h"
#include "PayrollRunRules.h"
#include "PayslipActions.h"
#include "core/Formats.h"
#include "nav/AppContext.h"
#include "nav/Router.h"
#include "service/PayrollRunOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"

#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace {
enum Action { Pdf, Details, Open, Send };

QString orDash(const QString& t) {
    return t.isEmpty() ? QStringLiteral("—") : t;
}
} // namespace

EmployeePayslipList::EmployeePayslipList(AppContext& app, const QString& employeeKey, QWidget* parent)
    : QWidget(parent), app_(app), key_(employeeKey) {
    setObjectName("employeePayslipList");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(form::text("Payslips", "cardTitle"));
    pageLine_ = form::line({});
    v->addWidget(pageLine_);
    RecordColumn actions = RecordColumn::of("Actions", {}, 140).as(RecordColumn::Actions);
    actions.actions = {"invoice", "document", "chevron-right", "mail"};
    actions.actionTips = {"PDF", "Payslip Details", "Open Payslip", "Send"};
    const QString currency = app_.session->currency();
    list_ = new RecordListView(
        {RecordColumn::computed(
             "Run #",
             [](const QJsonObject& p) {
                 const QString n = p.value("run_number").toVariant().toString();
                 return orDash(n.isEmpty() ? p.value("payroll_run_id").toVariant().toString() : n);
             },
             90)
             .emphasised(),
         RecordColumn::computed(
             "Payment Date",
             [](const QJsonObject& p) {
                 return orDash(formats::shortDate(p.value("payment_date").toString()));
             },
             120),
         RecordColumn::computed(
             "Net Pay",
             [currency](const QJsonObject& p) {
                 return payroll_run_rules::payslipFigures(p).net.display(currency);
             },
             130)
             .as(RecordColumn::Money),
         RecordColumn::computed(
             "Status",
             [](const QJsonObject& p) {
                 return payroll_run_rules::statusLabel(p.value("status").toString());
             },
             100)
             .toned([](const QJsonObject& p) {
                 return payroll_run_rules::statusTone(p.value("status").toString());
             }),
         actions});
    list_->setObjectName("employeePayslips");
    list_->setEmptyText("No payslips found");
    list_->setLoadingText("Loading…");
    list_->setSource(
        [this](int page, int limit, QObject* ctx, ReplyCallback done) {
            QUrlQuery q;
            q.addQueryItem("page", QString::number(page));
            q.addQueryItem("per_page", QString::number(limit));
            payroll_run_ops::getEmployeePayslips(*app_.service, app_.session->portfolioId(), key_, q, ctx,
                                                 Reply::reader("Failed to fetch payslips", done));
        },
        {"items", "payslips"}, 20);
    list_->onLoaded([this](const Reply& r) {
        const QJsonObject p = r.payload.value("pagination").toObject();
        pageLine_->setText(payroll_run_rules::pageLine(p.value("page").toInt(1), p.value("pages").toInt(1),
                                                       p.value("total").toInteger(list_->loaded().size())));
        emit loaded();
    });
    list_->onFailed([this](const QString&) { emit loaded(); });
    auto open = [this](const QJsonObject& p) {
        app_.router->navigate(QStringLiteral("/payroll/payslip/details/%1/%2")
                                  .arg(QString::fromLatin1(QUrl::toPercentEncoding(key_)),
                                       p.value("id").toVariant().toString()));
    };
    connect(list_, &RecordListView::activated, this, open);
    connect(list_, &RecordListView::actionTriggered, this, [this, open](int action, const QJsonObject& p) {
        if (action == Pdf) return payslip_actions::savePdf(app_, this, p, key_, true);
        if (action == Open) return open(p);
        if (action == Details) {
            auto* dialog = new PayslipDetailsDialog(app_, p, key_, this);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            return dialog->open();
        }
        payslip_actions::send(app_, this, p, {});
    });
    v->addWidget(list_);
    connect(app_.session, &AuthSession::portfolioChanged, list_, &RecordListView::restart);
    list_->restart();
}
