#include "PayrollAnalyticsScreen.h"

#include "AnalyticsRules.h"
#include "Money.h"
#include "payroll/EmployeePicker.h"
#include "payroll/EmployeeReportTab.h"
#include "service/PayrollAnalyticsOperations.h"
#include "session/AuthSession.h"
#include "ui/ChartView.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"
#include "ui/StatCard.h"
#include "ui/StatusBanners.h"
#include "ui/WheelGuard.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace {
using namespace analytics_rules;

const QStringList kTabs{"employees", "deductions", "allowances", "leaves", "contributions", "payslips"};
const QStringList kFallbacks{
    "Failed to load payroll employee analytics",     "Failed to load payroll deduction analytics",
    "Failed to load payroll allowance analytics",    "Failed to load payroll leave analytics",
    "Failed to load payroll contribution analytics", "Failed to load payroll payslip analytics"};
const QList<QColor> kSeries{QColor("#0f766e"), QColor("#2563eb"), QColor("#7c3aed"), QColor("#ea580c"),
                            QColor("#dc2626"), QColor("#0891b2"), QColor("#ca8a04"), QColor("#64748b")};

QString count(double n) {
    return QLocale(QLocale::English, QLocale::SouthAfrica).toString(qint64(n));
}
QString money(const QJsonValue& v, const QString& currency) {
    return Money::fromJsonOrZero(v.isString() ? QJsonValue(v.toString().trimmed()) : v).display(currency);
}
QString days(double n) {
    return QLocale(QLocale::English, QLocale::SouthAfrica).toString(n, 'g', 6);
}

struct TypeTab {
    QString key, label, chartTitle, chartBadge, tableTitle, chartEmpty, tableEmpty;
    QStringList listKeys;
};
const QList<TypeTab> kTypeTabs{
    {"deductions",
     "Deductions",
     "Deduction Pressure",
     "Estimated vs Actual",
     "Deduction Breakdown",
     "No deduction chart data returned.",
     "No deduction breakdown returned.",
     {"breakdown", "types", "deduction_types", "items"}},
    {"allowances",
     "Allowances",
     "Allowance Mix",
     "Top Types",
     "Allowance Breakdown",
     "No allowance chart data returned.",
     "No allowance breakdown returned.",
     {"breakdown", "types", "allowance_types", "items"}},
    {"contributions",
     "Contributions",
     "Contribution Load",
     "Top Types",
     "Contribution Breakdown",
     "No contribution chart data returned.",
     "No contribution breakdown returned.",
     {"breakdown", "types", "contribution_types", "items"}},
};

double estimated(const QJsonObject& r) {
    return number(pick(r, {"estimated_monthly_amount", "estimated_amount"}));
}
double actual(const QJsonObject& r) {
    return number(pick(r, {"actual_amount", "actual_payslip_total"}));
}
QString typeName(const QJsonObject& r) {
    const QString n = pick(r, {"name", "type_name"}).toString();
    return n.isEmpty() ? QStringLiteral("Unknown") : n;
}
} // namespace

PayrollAnalyticsScreen::PayrollAnalyticsScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("payrollAnalyticsScreen");
    currency_ = app_.session->currency();
    auto* v = form::scrollPage(this);
    auto* head = new QWidget;
    auto* hl = new FlowLayout(head, 10);
    auto* titles = new QWidget;
    auto* tl = new QVBoxLayout(titles);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(form::heading("Payroll Analytics"));
    tl->addWidget(form::line("Shared payroll reporting across employees, compensation setup, leave, "
                             "contributions, and payslips."));
    hl->addWidget(titles);
    badge_ = form::text({}, "badge");
    badge_->setProperty("tone", "info");
    badge_->hide();
    hl->addWidget(badge_);
    refresh_ = new QPushButton("Refresh");
    hl->addWidget(refresh_);
    v->addWidget(head);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    QFrame* filter = form::card();
    auto* fv = new QVBoxLayout(filter);
    auto* fields = new QWidget;
    auto* fl = new FlowLayout(fields, 10);
    const QDate today = QDate::currentDate();
    year_ = new QComboBox;
    year_->setObjectName("analyticsYear");
    for (int y = today.year() - 2; y <= today.year() + 2; ++y)
        year_->addItem(QString::number(y), QString::number(y));
    month_ = new QComboBox;
    month_->setObjectName("analyticsMonth");
    const QLocale za(QLocale::English, QLocale::SouthAfrica);
    for (int m = 1; m <= 12; ++m)
        month_->addItem(za.standaloneMonthName(m), QString::number(m));
    start_ = form::input("YYYY-MM-DD", "analyticsStart");
    end_ = form::input("YYYY-MM-DD", "analyticsEnd");
    for (const auto& [label, w] : QList<QPair<QString, QWidget*>>{
             {"Year", year_}, {"Month", month_}, {"Start Date", start_}, {"End Date", end_}}) {
        auto* cell = new QWidget;
        auto* cl = new QVBoxLayout(cell);
        cl->setContentsMargins(0, 0, 0, 0);
        cl->addWidget(form::fieldLabel(label));
        cl->addWidget(w);
        fl->addWidget(cell);
    }
    apply_ = form::primary("Apply");
    reset_ = new QPushButton("Reset");
    fl->addWidget(apply_);
    fl->addWidget(reset_);
    fv->addWidget(fields);
    fv->addWidget(form::line(
        "Use month and year for standard payroll periods, or override them with an explicit date range."));
    v->addWidget(filter);
    wheel_guard::install(filter);
    loading_ = form::line("Loading payroll analytics...");
    v->addWidget(loading_);

    tabs_ = new QTabWidget;
    tabs_->setObjectName("analyticsTabs");
    tabs_->setDocumentMode(true);
    v->addWidget(tabs_);

    // Employees.
    {
        auto* t = new QVBoxLayout(tab("employees", "Employees"));
        cards(t, "employees",
              {"Total Employees", "Active Employees", "Hires In Period", "Active Payroll Cost"});
        charts_.insert("workforce", chart(t, "Workforce Status", "Headcount", "No status data."));
        statusTiles_ = form::line({});
        t->addWidget(statusTiles_);
        charts_.insert("departments", chart(t, "Department Payroll Weight", "Top Teams",
                                            "No department breakdown returned."));
        tableCard(t, "departments", "Department Headcount",
                  {RecordColumn::computed("Department",
                                          [](const QJsonObject& r) {
                                              const QString d = pick(r, {"department", "name"}).toString();
                                              return d.isEmpty() ? QStringLiteral("Unassigned") : d;
                                          }),
                   RecordColumn::computed("Employees",
                                          [](const QJsonObject& r) {
                                              return count(number(pick(r, {"employee_count", "count"})));
                                          }),
                   RecordColumn::computed(
                       "Average Salary",
                       [this](const QJsonObject& r) { return money(r.value("average_salary"), currency_); }),
                   RecordColumn::computed(
                       "Total Salary",
                       [this](const QJsonObject& r) { return money(r.value("total_salary"), currency_); })},
                  "No department analytics returned.");
        QFrame* card = form::card();
        auto* cv = new QVBoxLayout(card);
        cv->addWidget(form::text("Single Employee Payroll Report", "cardTitle"));
        auto* row = new QHBoxLayout;
        picker_ = new EmployeePicker(app_);
        picker_->setPlaceholder("Select employee for payroll report...");
        loadReport_ = form::primary("Load Employee Report");
        loadReport_->setObjectName("loadEmployeeReport");
        row->addWidget(picker_, 1);
        row->addWidget(loadReport_);
        cv->addLayout(row);
        reportNote_ =
            form::line("Select an employee to view the new single-employee payroll analytics report for "
                       "the current filter range.");
        cv->addWidget(reportNote_);
        report_ = new EmployeeReportTab(app_);
        report_->hide();
        cv->addWidget(report_);
        t->addWidget(card);
        t->addStretch();
    }
    // Deductions, allowances, contributions.
    for (const TypeTab& tt : kTypeTabs) {
        auto* t = new QVBoxLayout(tab(tt.key, tt.label));
        cards(t, tt.key, {"Assignments", "Employees Affected", "Estimated Monthly", "Actual In Period"});
        charts_.insert(tt.key, chart(t, tt.chartTitle, tt.chartBadge, tt.chartEmpty));
        QList<RecordColumn> columns{RecordColumn::computed("Name", typeName)};
        const auto estimatedColumn = [this, tt](const QJsonObject& r) {
            const QJsonValue e = pick(r, {"estimated_monthly_amount", "estimated_amount"});
            if (!e.isNull() || tt.key == "deductions") return money(e, currency_);
            return money(pick(r, {"actual_amount", "actual_payslip_total"}), currency_);
        };
        if (tt.key != "deductions")
            columns << RecordColumn::computed(
                "Basis", [](const QJsonObject& r) { return words(r.value("basis").toString()); });
        if (tt.key == "contributions")
            columns << RecordColumn::computed(
                "Type", [](const QJsonObject& r) { return words(r.value("type").toString()); });
        else
            columns << RecordColumn::computed("Employees", [](const QJsonObject& r) {
                return count(number(pick(r, {"employee_count", "assignment_count", "count"})));
            });
        columns << RecordColumn::computed("Estimated", estimatedColumn);
        if (tt.key == "deductions")
            columns << RecordColumn::computed("Actual", [this](const QJsonObject& r) {
                return money(pick(r, {"actual_amount", "actual_payslip_total"}), currency_);
            });
        tableCard(t, tt.key, tt.tableTitle, columns, tt.tableEmpty);
        t->addStretch();
    }
    // Leave.
    {
        auto* t = new QVBoxLayout(tab("leaves", "Leave"));
        tabs_->tabBar()->moveTab(tabs_->indexOf(t->parentWidget()), 3);
        cards(t, "leaves", {"Requests", "Approved Days", "Pending Days", "Approved Requests"});
        charts_.insert("leaveStatus",
                       chart(t, "Leave Request Status", "Overlap Based", "No request status data."));
        charts_.insert("leaveTypes", chart(t, "Leave Type Consumption", "Approved Days",
                                           "No leave-type chart data returned."));
        tableCard(
            t, "leaveTypes", "Leave Type Breakdown",
            {RecordColumn::computed("Type",
                                    [](const QJsonObject& r) {
                                        const QString n = pick(r, {"name", "code"}).toVariant().toString();
                                        return n.isEmpty() ? QStringLiteral("Unknown") : n;
                                    }),
             RecordColumn::computed("Requests",
                                    [](const QJsonObject& r) {
                                        return count(number(pick(r, {"request_count", "count"})));
                                    }),
             RecordColumn::computed("Approved Days",
                                    [](const QJsonObject& r) {
                                        return days(number(pick(r, {"approved_days", "days"})));
                                    })},
            "No leave breakdown returned.");
        tableCard(t, "leaveUsage", "Top Leave Usage",
                  {RecordColumn::computed("Employee",
                                          [](const QJsonObject& r) {
                                              const QString n = pick(r, {"employee_name", "name"}).toString();
                                              if (!n.isEmpty()) return n;
                                              const QJsonValue id = r.value("employee_id");
                                              return "Employee " +
                                                     (id.isUndefined() || id.isNull()
                                                          ? r.value("_position").toVariant().toString()
                                                          : id.toVariant().toString());
                                          }),
                   RecordColumn::computed("Approved Days",
                                          [](const QJsonObject& r) {
                                              return days(number(pick(r, {"approved_days", "days"})));
                                          }),
                   RecordColumn::computed("Requests",
                                          [](const QJsonObject& r) {
                                              return count(number(pick(r, {"request_count", "count"})));
                                          })},
                  "No employee leave usage returned.");
        t->addStretch();
    }
    // Payslips.
    {
        auto* t = new QVBoxLayout(tab("payslips", "Payslips"));
        cards(t, "payslips", {"Payslips", "Gross Total", "Deduction Total", "Net Total"});
        charts_.insert("payslipStatus",
                       chart(t, "Payslip Status Split", "Lifecycle", "No payslip status data."));
        charts_.insert("runs",
                       chart(t, "Top Payroll Runs", "Net Value", "No payroll run chart data returned."));
        tableCard(
            t, "runs", "Payroll Run Breakdown",
            {RecordColumn::computed(
                 "Run", [](const QJsonObject& r) { return runName(r, r.value("_position").toInt()); }),
             RecordColumn::computed("Status",
                                    [](const QJsonObject& r) { return words(r.value("status").toString()); }),
             RecordColumn::computed("Payslips",
                                    [](const QJsonObject& r) {
                                        return count(number(pick(r, {"payslip_count", "count"})));
                                    }),
             RecordColumn::computed("Gross",
                                    [this](const QJsonObject& r) {
                                        return money(pick(r, {"total_gross", "gross_total"}), currency_);
                                    }),
             RecordColumn::computed("Net",
                                    [this](const QJsonObject& r) {
                                        return money(pick(r, {"total_net", "net_total"}), currency_);
                                    })},
            "No payroll runs returned for this range.");
        t->addStretch();
    }
    v->addStretch();

    year_->setCurrentIndex(2);
    month_->setCurrentIndex(today.month() - 1);
    applied_ = payroll_analytics_ops::buildPayrollAnalyticsQuery(
        {year_->currentData().toString(), month_->currentData().toString(), {}, {}});
    connect(apply_, &QPushButton::clicked, this, &PayrollAnalyticsScreen::applyFilter);
    connect(reset_, &QPushButton::clicked, this, &PayrollAnalyticsScreen::resetFilter);
    connect(refresh_, &QPushButton::clicked, this, &PayrollAnalyticsScreen::load);
    connect(start_, &QLineEdit::textChanged, this, &PayrollAnalyticsScreen::updateButtons);
    connect(end_, &QLineEdit::textChanged, this, &PayrollAnalyticsScreen::updateButtons);
    connect(picker_, &EmployeePicker::chosen, this, [this](const QString& key) {
        if (key.isEmpty()) {
            report_->hide();
            reportNote_->setText(
                "Select an employee to view the new single-employee payroll analytics report "
                "for the current filter range.");
        }
        updateButtons();
    });
    connect(loadReport_, &QPushButton::clicked, this, &PayrollAnalyticsScreen::loadReport);
    connect(app_.session, &AuthSession::portfolioChanged, this, &PayrollAnalyticsScreen::load);
    load();
}

QWidget* PayrollAnalyticsScreen::tab(const QString& name, const QString& label) {
    auto* page = new QWidget;
    page->setObjectName(name + "Tab");
    tabs_->addTab(page, label);
    return page;
}

QList<StatCard*> PayrollAnalyticsScreen::cards(QVBoxLayout* into, const QString& tab,
                                               const QStringList& titles) {
    auto* row = new QWidget;
    auto* rl = new FlowLayout(row, 12);
    QList<StatCard*> list;
    for (const QString& t : titles) {
        auto* c = new StatCard(t);
        c->setMinimumWidth(200);
        rl->addWidget(c);
        list << c;
    }
    into->addWidget(row);
    cards_.insert(tab, list);
    return list;
}

PayrollAnalyticsScreen::Chart PayrollAnalyticsScreen::chart(QVBoxLayout* into, const QString& title,
                                                            const QString& badgeText, const QString& empty) {
    QFrame* card = form::card();
    auto* cv = new QVBoxLayout(card);
    auto* top = new QHBoxLayout;
    top->addWidget(form::text(title, "cardTitle"), 1);
    QLabel* b = form::text(badgeText, "badge");
    b->setProperty("tone", "info");
    top->addWidget(b);
    cv->addLayout(top);
    Chart c{ChartView::create(220, card), form::line(empty)};
    cv->addWidget(c.view->widget(), 1);
    cv->addWidget(c.empty);
    into->addWidget(card);
    return c;
}

RecordListView* PayrollAnalyticsScreen::tableCard(QVBoxLayout* into, const QString& name,
                                                  const QString& title, QList<RecordColumn> columns,
                                                  const QString& empty) {
    QFrame* card = form::card();
    auto* cv = new QVBoxLayout(card);
    cv->addWidget(form::text(title, "cardTitle"));
    auto* list = new RecordListView(std::move(columns));
    list->setObjectName(name + "Table");
    list->setEmptyText(empty);
    cv->addWidget(list);
    into->addWidget(card);
    tables_.insert(name, list);
    return list;
}

QString PayrollAnalyticsScreen::figure(const QString& tab, const QString& title) const {
    for (StatCard* c : cards_.value(tab))
        if (c->title() == title) return c->value();
    return {};
}

RecordListView* PayrollAnalyticsScreen::table(const QString& name) const {
    return tables_.value(name);
}

void PayrollAnalyticsScreen::updateButtons() {
    const bool oneDate = start_->text().trimmed().isEmpty() != end_->text().trimmed().isEmpty();
    apply_->setEnabled(!loading && !oneDate);
    reset_->setEnabled(!loading);
    refresh_->setEnabled(!loading);
    loadReport_->setEnabled(!loading && !picker_->value().isEmpty());
}

void PayrollAnalyticsScreen::applyFilter() {
    applied_ = payroll_analytics_ops::buildPayrollAnalyticsQuery(
        {year_->currentData().toString(), month_->currentData().toString(), start_->text().trimmed(),
         end_->text().trimmed()});
    load();
    if (!picker_->value().isEmpty()) loadReport();
}

void PayrollAnalyticsScreen::resetFilter() {
    const QDate today = QDate::currentDate();
    year_->setCurrentIndex(year_->findData(QString::number(today.year())));
    month_->setCurrentIndex(today.month() - 1);
    start_->clear();
    end_->clear();
    applyFilter();
}

void PayrollAnalyticsScreen::load() {
    loading = true;
    loading_->show();
    updateButtons();
    const int asked = ++loadsAsked_;
    auto replies = std::make_shared<QHash<QString, Reply>>();
    for (const QString& t : kTabs)
        payroll_analytics_ops::getPayrollAnalytics(
            *app_.service, app_.session->portfolioId(), t, applied_, this,
            [this, t, replies, asked](const Reply& r) {
                if (asked != loadsAsked_) return;
                replies->insert(t, r);
                if (replies->size() < kTabs.size()) return;
                loading = false;
                loading_->hide();
                updateButtons();
                for (int i = 0; i < kTabs.size(); ++i)
                    if (const Reply& one = replies->value(kTabs[i]); !one) {
                        banners_->setError(one.errorOr(kFallbacks[i]));
                        markReady();
                        return;
                    }
                for (const QString& key : kTabs)
                    payloads_.insert(key, payloadOf(replies->value(key)));
                show();
                markReady();
            });
}

void PayrollAnalyticsScreen::loadReport() {
    const QString key = picker_->value();
    if (key.isEmpty()) return;
    QString start = start_->text().trimmed(), end = end_->text().trimmed();
    if (!applied_.contains("start_date")) {
        const QDate first(year_->currentData().toInt(), month_->currentData().toInt(), 1);
        start = first.toString(Qt::ISODate);
        end = first.addMonths(1).addDays(-1).toString(Qt::ISODate);
    }
    reportNote_->setText("Employee report is synced to the currently applied analytics filter.");
    report_->setEmployee(key, {});
    report_->setRange(start, end);
    report_->apply();
    report_->setVisible(true);
}

void PayrollAnalyticsScreen::showRing(const Chart& c,
                                      const QList<std::tuple<QString, double, QColor>>& slices) {
    RingChart ring;
    ring.hole = 0.58;
    for (const auto& [name, value, colour] : slices)
        if (value > 0) ring.slices << RingChart::Slice{name, value, colour};
    c.empty->setVisible(ring.slices.isEmpty());
    c.view->widget()->setVisible(!ring.slices.isEmpty());
    if (!ring.slices.isEmpty()) c.view->showRing(ring);
}

void PayrollAnalyticsScreen::showBars(
    const Chart& c, const QJsonArray& rows, const QStringList& categoryKeys,
    const QList<QPair<QString, std::function<double(const QJsonObject&)>>>& sets,
    const QList<QColor>& colours) {
    BarChart bars;
    double most = 0;
    for (int i = 0; i < sets.size(); ++i)
        bars.sets << BarChart::Set{sets[i].first, colours.value(i, kSeries[i % kSeries.size()]), {}};
    int position = 0;
    for (const QJsonValue& v : rows) {
        const QJsonObject r = v.toObject();
        ++position;
        QString label = categoryKeys.isEmpty() ? runName(r, r.value("_position").toInt(position))
                                               : pick(r, categoryKeys).toVariant().toString();
        bars.categories << (label.isEmpty() ? (categoryKeys.contains("department") ? "Unassigned" : "Unknown")
                                            : label);
        for (int i = 0; i < sets.size(); ++i) {
            const double value = sets[i].second(r);
            bars.sets[i].values << value;
            most = qMax(most, value);
        }
    }
    c.empty->setVisible(rows.isEmpty());
    c.view->widget()->setVisible(!rows.isEmpty());
    if (rows.isEmpty()) return;
    bars.top = most > 0 ? most * 1.1 : 1;
    bars.niceNumbers = true;
    bars.legend = sets.size() > 1;
    bars.colours = ChartColours::of(*app_.appearance);
    c.view->showBars(bars);
}

void PayrollAnalyticsScreen::show() {
    for (const char* key : {"employees", "payslips", "deductions", "allowances", "leaves", "contributions"})
        if (const QString label = payloads_.value(key).value("filters").toObject().value("label").toString();
            !label.isEmpty()) {
            badge_->setText(label);
            badge_->show();
            break;
        }
    const auto numbered = [](QJsonArray rows) {
        for (int i = 0; i < rows.size(); ++i) {
            QJsonObject r = rows.at(i).toObject();
            r.insert("_position", i + 1);
            rows.replace(i, r);
        }
        return rows;
    };

    // Employees.
    const QJsonObject e = payloads_.value("employees"), es = e.value("summary").toObject();
    QList<StatCard*> c = cards_.value("employees");
    c[0]->setValue(count(number(es.value("total_employees"))));
    c[1]->setValue(count(number(es.value("active_employees"))));
    c[2]->setValue(count(number(es.value("hires_in_period"))));
    c[3]->setValue(money(es.value("active_salary_total"), currency_));
    const double active = number(es.value("active_employees")),
                 inactive = number(es.value("inactive_employees")),
                 terminated = number(es.value("terminated_employees"));
    showRing(charts_.value("workforce"), {{"Active", active, QColor("#16a34a")},
                                          {"Inactive", inactive, QColor("#64748b")},
                                          {"Terminated", terminated, QColor("#dc2626")}});
    statusTiles_->setText(QStringLiteral("Active %1   Inactive %2   Terminated %3")
                              .arg(count(active), count(inactive), count(terminated)));
    const QJsonArray departments = listOf(e, {"departments", "items"});
    const auto salary = [](const QJsonObject& r) { return number(r.value("total_salary")); };
    showBars(charts_.value("departments"), top(departments, salary), {"department", "name"},
             {{"Employees",
               [](const QJsonObject& r) {
                   return number(pick(r, {"employee_count", "count"}));
               }},
              {"Total Salary", salary}},
             {});
    tables_.value("departments")->showRecords(departments);

    // Deductions, allowances, contributions.
    for (const TypeTab& tt : kTypeTabs) {
        const QJsonObject p = payloads_.value(tt.key), s = p.value("summary").toObject();
        QList<StatCard*> tc = cards_.value(tt.key);
        tc[0]->setValue(count(number(pick(s, {"total_assignments", "assignment_count"}))));
        tc[1]->setValue(count(number(pick(s, {"employee_count", "employees_affected"}))));
        tc[2]->setValue(money(s.value("estimated_monthly_amount"), currency_));
        tc[3]->setValue(money(pick(s, {"actual_amount", "actual_payslip_total"}), currency_));
        const QJsonArray rows = listOf(p, tt.listKeys);
        const auto amount = [](const QJsonObject& r) { return actual(r) > 0 ? actual(r) : estimated(r); };
        if (tt.key == "deductions")
            showBars(charts_.value(tt.key), top(rows, amount), {"name", "type_name"},
                     {{"Estimated", estimated}, {"Actual", actual}}, {});
        else
            showBars(charts_.value(tt.key), top(rows, amount), {"name", "type_name"}, {{"Amount", amount}},
                     {});
        tables_.value(tt.key)->showRecords(rows);
    }

    // Leave.
    const QJsonObject l = payloads_.value("leaves"), ls = l.value("summary").toObject();
    QList<StatCard*> lc = cards_.value("leaves");
    lc[0]->setValue(count(number(pick(ls, {"total_requests", "request_count"}))));
    lc[1]->setValue(days(number(pick(ls, {"approved_days", "total_approved_days"}))));
    lc[2]->setValue(days(number(pick(ls, {"pending_days", "total_pending_days"}))));
    lc[3]->setValue(count(number(ls.value("approved_count"))));
    showRing(charts_.value("leaveStatus"),
             {{"Approved", number(ls.value("approved_count")), QColor("#16a34a")},
              {"Pending", number(ls.value("pending_count")), QColor("#ca8a04")},
              {"Rejected", number(ls.value("rejected_count")), QColor("#dc2626")},
              {"Cancelled", number(ls.value("cancelled_count")), QColor("#64748b")}});
    const QJsonArray leaveTypes = listOf(l, {"leave_types", "breakdown", "types", "items"});
    const auto approvedDays = [](const QJsonObject& r) { return number(pick(r, {"approved_days", "days"})); };
    showBars(charts_.value("leaveTypes"), top(leaveTypes, approvedDays), {"name", "code"},
             {{"Approved Days", approvedDays}}, {});
    tables_.value("leaveTypes")->showRecords(leaveTypes);
    tables_.value("leaveUsage")->showRecords(numbered(listOf(l, {"top_employees", "employees"})));

    // Payslips.
    const QJsonObject p = payloads_.value("payslips"), ps = p.value("summary").toObject();
    QList<StatCard*> pc = cards_.value("payslips");
    pc[0]->setValue(count(number(ps.value("payslip_count"))));
    pc[1]->setValue(money(ps.value("total_gross"), currency_));
    pc[2]->setValue(money(ps.value("total_deductions"), currency_));
    pc[3]->setValue(money(ps.value("total_net"), currency_));
    showRing(charts_.value("payslipStatus"),
             {{"Draft", number(ps.value("draft_count")), QColor("#64748b")},
              {"Approved", number(ps.value("approved_count")), QColor("#2563eb")},
              {"Paid", number(ps.value("paid_count")), QColor("#16a34a")}});
    const QJsonArray runs = numbered(listOf(p, {"runs", "items"}));
    const auto net = [](const QJsonObject& r) { return number(pick(r, {"total_net", "net_total"})); };
    showBars(charts_.value("runs"), top(runs, net), {},
             {{"Gross",
               [](const QJsonObject& r) {
                   return number(pick(r, {"total_gross", "gross_total"}));
               }},
              {"Net", net}},
             {QColor("#0f766e"), QColor("#2563eb")});
    tables_.value("runs")->showRecords(runs);
}
