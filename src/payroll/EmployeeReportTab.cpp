#include "EmployeeReportTab.h"

#include "EmployeeRules.h"
#include "Money.h"
#include "PayTypeRules.h"
#include "service/EmployeeOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QJsonArray listOf(const QJsonValue& v) {
    return v.isArray() ? v.toArray() : v.toObject().value("items").toArray();
}
QString moneyOrDash(const QJsonValue& v) {
    return v.isDouble() ? Money::fromJsonOrZero(v).display() : QStringLiteral("—");
}
QWidget* card(const QString& title, const QString& line, const QList<std::pair<QString, QString>>& rows) {
    auto* c = form::card();
    auto* v = new QVBoxLayout(c);
    v->setContentsMargins(20, 16, 20, 16);
    v->addWidget(form::text(title, "cardTitle"));
    if (!line.isEmpty()) v->addWidget(form::text(line, "muted"));
    auto* grid = new QGridLayout;
    int at = 0;
    for (const auto& [label, value] : rows) {
        grid->addWidget(form::text(label, "muted"), at, 0);
        grid->addWidget(form::text(value), at++, 1);
    }
    v->addLayout(grid);
    return c;
}
} // namespace

EmployeeReportTab::EmployeeReportTab(AppContext& app, QWidget* parent) : DetailTab(parent), app_(app) {
    setObjectName("employeeReportTab");
    layout_ = new QVBoxLayout(this);
    auto* controls = new QHBoxLayout;
    start_ = form::input("YYYY-MM-DD", "reportStart");
    end_ = form::input("YYYY-MM-DD", "reportEnd");
    for (const auto& [label, edit] : {std::pair{"Start Date", start_}, std::pair{"End Date", end_}}) {
        auto* cell = new QVBoxLayout;
        cell->addWidget(form::fieldLabel(label));
        cell->addWidget(edit);
        controls->addLayout(cell);
    }
    reset_ = new QPushButton("Reset Range");
    apply_ = form::primary("Apply Range");
    refresh_ = new QPushButton("Refresh Report");
    for (QPushButton* b : {reset_, apply_, refresh_})
        controls->addWidget(b, 0, Qt::AlignBottom);
    layout_->addLayout(controls);
    state_ = form::text("No employee payroll report loaded yet.", "muted");
    state_->setObjectName("reportState");
    layout_->addWidget(state_);
    layout_->addStretch();
    connect(apply_, &QPushButton::clicked, this, &EmployeeReportTab::apply);
    connect(reset_, &QPushButton::clicked, this, &EmployeeReportTab::reset);
    connect(refresh_, &QPushButton::clicked, this, &EmployeeReportTab::load);
    connect(start_, &QLineEdit::textChanged, this,
            [this] { reset_->setEnabled(!start_->text().isEmpty() || !end_->text().isEmpty()); });
    connect(end_, &QLineEdit::textChanged, this,
            [this] { reset_->setEnabled(!start_->text().isEmpty() || !end_->text().isEmpty()); });
    reset_->setEnabled(false);
}

void EmployeeReportTab::setEmployee(const QString& key, const QJsonObject& employee) {
    key_ = key;
    employee_ = employee;
}

void EmployeeReportTab::setRange(const QString& start, const QString& end) {
    start_->setText(start);
    end_->setText(end);
}

void EmployeeReportTab::reset() {
    setRange({}, {});
    load();
}

void EmployeeReportTab::apply() {
    const QDate s = QDate::fromString(start_->text().trimmed(), "yyyy-MM-dd"),
                e = QDate::fromString(end_->text().trimmed(), "yyyy-MM-dd");
    if (s.isValid() && e.isValid() && s > e) {
        state_->setText("Report start date cannot be after the end date");
        state_->show();
        return;
    }
    load();
}

void EmployeeReportTab::load() {
    if (key_.isEmpty()) return;
    if (!body_) state_->setText("Loading report...");
    apply_->setText("Updating...");
    employee_ops::getPayrollAnalyticsEmployeeReport(*app_.service, app_.session->portfolioId(), key_,
                                                    start_->text().trimmed(), end_->text().trimmed(), this,
                                                    [this](const Reply& r) {
                                                        apply_->setText("Apply Range");
                                                        if (!r) {
                                                            state_->setText(r.error);
                                                            state_->show();
                                                            return;
                                                        }
                                                        show(r.payload);
                                                    });
}

void EmployeeReportTab::show(const QJsonObject& report) {
    if (body_) body_->deleteLater();
    state_->hide();
    body_ = new QWidget;
    auto* v = new QVBoxLayout(body_);
    v->setContentsMargins(0, 0, 0, 0);
    QJsonObject who = report.value("employee").toObject();
    for (auto it = employee_.begin(); it != employee_.end(); ++it)
        if (!who.contains(it.key())) who.insert(it.key(), it.value());
    const QJsonObject summary = report.value("payroll_summary").toObject();
    v->addWidget(card(employee_rules::fullName(who) + "  ·  ID " + employee_rules::key(who),
                      report.value("filters").toObject().value("label").toString(),
                      {{"Salary", moneyOrDash(who.value("salary"))},
                       {"Hire Date", employee_rules::longDate(who.value("hire_date").toString())},
                       {"Email", who.value("email").toString()},
                       {"Phone", who.value("phone").toString()},
                       {"Gross Total", moneyOrDash(summary.value("total_gross"))},
                       {"Net Total", moneyOrDash(summary.value("total_net"))},
                       {"Payslips", summary.value("payslip_count").isDouble()
                                        ? QString::number(summary.value("payslip_count").toInt())
                                        : QStringLiteral("—")}}));
    const QJsonObject config = report.value("payroll_configuration").toObject();
    const QJsonObject band = report.value("salary_band").toObject();
    QStringList notes;
    for (const QJsonValue& n : listOf(report.value("recommendation_notes")))
        notes << n.toObject().value("text").toString();
    const QString dep = config.value("department").toObject().value("name").toString(),
                  title = config.value("job_title").toObject().value("title").toString();
    v->addWidget(card(
        "Payroll Configuration", "Department, title banding, and compensation guidance",
        {{"Department", dep.isEmpty() ? QStringLiteral("Unconfigured") : dep},
         {"Job Title", title.isEmpty() ? QStringLiteral("Unconfigured") : title},
         {"Band Min", moneyOrDash(band.value("min"))},
         {"Band Mid", moneyOrDash(band.value("mid"))},
         {"Band Max", moneyOrDash(band.value("max"))},
         {"Band Status", band.value("position_in_band").toString("—")},
         {"Current", moneyOrDash(band.value("current_salary"))},
         {"Recommendation Notes",
          notes.isEmpty() ? QStringLiteral("No payroll configuration notes returned.") : notes.join('\n')}}));
    QList<std::pair<QString, QString>> setup;
    for (const auto& [heading, member] :
         {std::pair{"Allowance", "allowances"}, std::pair{"Deduction", "deductions"},
          std::pair{"Contribution", "contributions"}})
        for (const QJsonValue& l : listOf(report.value(member))) {
            const QJsonObject o = l.toObject();
            setup.append({QString(heading) + ": " + o.value("name").toString(),
                          pay_type_rules::valueText(o.value("value"), o.value("type").toString(), true) +
                              (o.value("amount").isDouble() ? "  (" + moneyOrDash(o.value("amount")) + ")"
                                                            : QString())});
        }
    if (setup.isEmpty())
        setup.append(std::pair<QString, QString>("No employee setup assignments yet.", QString()));
    v->addWidget(card("Recurring Setup", {}, setup));
    v->addWidget(card(
        "Contribution Snapshot", "Current employer-side payroll burden from active contribution assignments.",
        {{"Estimated Monthly",
          moneyOrDash(report.value("contributions").toObject().value("estimated_monthly_amount"))}}));
    layout_->insertWidget(layout_->count() - 1, body_);
}

QString EmployeeReportTab::text() const {
    QStringList out;
    if (body_)
        for (QLabel* l : body_->findChildren<QLabel*>())
            out << l->text();
    return out.join('\n');
}

QString EmployeeReportTab::stateText() const {
    return state_->isHidden() ? QString() : state_->text();
}
