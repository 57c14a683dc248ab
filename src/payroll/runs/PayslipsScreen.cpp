#include "PayslipsScreen.h"

#include "PayrollRunRules.h"
#include "PayslipActions.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "payroll/EmployeePicker.h"
#include "service/PayrollRunOperations.h"
#include "session/AuthSession.h"
#include "ui/DateRangePicker.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"

#include <QLabel>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace {
enum Action { Open, Pdf, Send };
QString text(const QJsonObject& p, const char* f) {
    return p.value(f).toVariant().toString();
}
QString runOf(const QJsonObject& p) {
    return text(p, "run_number").isEmpty() ? text(p, "payroll_run_id") : text(p, "run_number");
}
} // namespace

PayslipsScreen::PayslipsScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("payslipsScreen");
    for (const char* k : {"employee", "employee_id", "employeeNumber"})
        if (key_.isEmpty()) key_ = args.location.queryValue(k).trimmed();
    auto* v = form::scrollPage(this);
    v->addWidget(form::heading("Payslips"));
    subtitle_ = form::line(key_.isEmpty() ? QStringLiteral("All employee payslips across payroll runs")
                                          : QStringLiteral("Employee payslips for employee #%1").arg(key_));
    v->addWidget(subtitle_);
    pageLine_ = form::line({});
    v->addWidget(pageLine_);
    auto* controls = new QWidget;
    auto* fl = new FlowLayout(controls, 10);
    picker_ = new EmployeePicker(app_);
    picker_->setPlaceholder("Search employee…");
    if (!key_.isEmpty()) picker_->setValue(key_);
    fl->addWidget(picker_);
    search_ = form::input("Search runs, dates, amounts…", "payslipSearch");
    fl->addWidget(search_);
    range_ = new DateRangePicker;
    fl->addWidget(range_);
    v->addWidget(controls);
    showing_ = form::line({});
    count_ = form::line({});
    hint_ = form::line("Select an employee above to fetch payslips.");
    hint_->setObjectName("choosePayslipEmployee");
    hint_->setVisible(key_.isEmpty());
    v->addWidget(showing_);
    v->addWidget(count_);
    v->addWidget(hint_);

    RecordColumn actions = RecordColumn::of("Actions", {}, 110).as(RecordColumn::Actions);
    actions.actions = {"chevron-right", "invoice", "mail"};
    actions.actionTips = {"Open Payslip", "PDF", "Send"};
    const QString currency = app_.session->currency();
    list_ = new RecordListView(
        {RecordColumn::computed("Employee", [](const QJsonObject& p) { return text(p, "employee_name"); })
             .emphasised(),
         RecordColumn::computed("Run #", runOf, 90),
         RecordColumn::computed(
             "Payment Date", [](const QJsonObject& p) { return formats::shortDate(text(p, "payment_date")); },
             120),
         RecordColumn::computed(
             "Net Pay",
             [currency](const QJsonObject& p) {
                 return payroll_run_rules::payslipFigures(p).net.display(currency);
             },
             130)
             .as(RecordColumn::Money),
         actions});
    list_->setObjectName("payslipsTable");
    list_->setEmptyText("No payslips found");
    list_->setLoadingText("Loading…");
    list_->setSource(
        [this](int page, int limit, QObject* ctx, ReplyCallback done) {
            if (key_.isEmpty()) {
                Reply none;
                none.ok = true;
                return done(none);
            }
            QUrlQuery q;
            q.addQueryItem("page", QString::number(page));
            q.addQueryItem("per_page", QString::number(limit));
            payroll_run_ops::getEmployeePayslips(*app_.service, app_.session->portfolioId(), key_, q, ctx,
                                                 Reply::reader("Failed to fetch payslips", done));
        },
        {"items", "payslips"}, 20);
    list_->setFilter([this](const QJsonObject& p) {
        const QDate paid = QDate::fromString(text(p, "payment_date").left(10), Qt::ISODate);
        const DateRange r = range_->range();
        if (paid.isValid() && r.from.isValid() && paid < r.from) return false;
        if (paid.isValid() && r.to.isValid() && paid > r.to) return false;
        const QString s = search_->text().trimmed().toLower();
        if (s.isEmpty()) return true;
        for (const QString& t : {text(p, "employee_name"), runOf(p), text(p, "payment_date"),
                                 payroll_run_rules::payslipFigures(p).net.plain()})
            if (t.toLower().contains(s)) return true;
        return false;
    });
    list_->onLoaded([this](const Reply& r) {
        const QJsonObject p = r.payload.value("pagination").toObject();
        pageLine_->setText(payroll_run_rules::pageLine(p.value("page").toInt(1), p.value("pages").toInt(1),
                                                       p.value("total").toInteger(list_->loaded().size())));
        updateLines();
        markReady();
    });
    list_->onFailed([this](const QString&) { markReady(); });
    auto open = [this](const QJsonObject& p) {
        app_.router->navigate(QStringLiteral("/payroll/payslip/details/%1/%2")
                                  .arg(QString::fromLatin1(QUrl::toPercentEncoding(key_)), text(p, "id")));
    };
    connect(list_, &RecordListView::activated, this, open);
    connect(list_, &RecordListView::actionTriggered, this, [this, open](int action, const QJsonObject& p) {
        if (action == Open) return open(p);
        if (action == Pdf) return payslip_actions::savePdf(app_, this, p, key_, false);
        payslip_actions::send(app_, this, p, {{"attach_pdf", true}, {"async", false}});
    });
    v->addWidget(list_);
    v->addStretch();
    connect(picker_, &EmployeePicker::chosen, this, [this](const QString& key) {
        app_.router->navigate("/payroll/payslips?employee=" +
                              QString::fromLatin1(QUrl::toPercentEncoding(key)));
    });
    connect(search_, &QLineEdit::textChanged, list_, &RecordListView::refilter);
    connect(range_, &DateRangePicker::changed, this, [this] {
        list_->refilter();
        updateLines();
    });
    list_->restart();
}

void PayslipsScreen::updateLines() {
    showing_->setText(QStringLiteral("Showing payslips for payment dates from %1 to %2")
                          .arg(formats::shortDate(range_->fromIso()), formats::shortDate(range_->toIso())));
    count_->setText(payroll_run_rules::resultCount(list_->records().size()));
}
