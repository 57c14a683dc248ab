#include "LeaveManagementScreen.h"

#include "GatheredRows.h"
#include "LeaveBalances.h"
#include "LeaveRequestColumns.h"

#include "LeaveRequestDialog.h"
#include "LeaveRequestRules.h"
#include "VariablePayRules.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "payroll/EmployeePicker.h"
#include "payroll/EmployeeRules.h"
#include "service/EmployeeOperations.h"
#include "service/LeaveOperations.h"
#include "service/PayTypeOperations.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/DateRangePicker.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"
#include "ui/StatCard.h"
#include "ui/StatusBanners.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {
using namespace leave_request_rules;

} // namespace

LeaveManagementScreen::LeaveManagementScreen(const ScreenArgs& args)
    : app_(args.app), employee_(args.location.queryValue("employee")) {
    setObjectName("leaveManagementScreen");
    auto* v = form::scrollPage(this);
    auto* head = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Leave Management"));
    titles->addWidget(
        form::line("Manage leave balances, requests, approvals, and cancellations from one place."));
    head->addLayout(titles, 1);
    auto* typesButton = new QPushButton("Leave Types");
    auto* calendarButton = new QPushButton("Team Calendar");
    auto* refreshButton = new QPushButton("Refresh");
    head->addWidget(typesButton);
    head->addWidget(calendarButton);
    head->addWidget(refreshButton);
    v->addLayout(head);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    QFrame* chooser = form::card();
    auto* chv = new QVBoxLayout(chooser);
    chv->setContentsMargins(20, 14, 20, 14);
    chv->addWidget(form::text("Select Employee", "cardTitle"));
    chosenLine_ = form::line({});
    chv->addWidget(chosenLine_);
    auto* pickRow = new QHBoxLayout;
    picker_ = new EmployeePicker(app_);
    picker_->setObjectName("leaveEmployeePicker");
    picker_->setPlaceholder("Select employee for leave management...");
    pickRow->addWidget(picker_, 1);
    openTab_ = new QPushButton("Open Employee Leave Tab");
    pickRow->addWidget(openTab_);
    chv->addLayout(pickRow);
    balances_ = new QWidget;
    balances_->setObjectName("leaveBalances");
    new FlowLayout(balances_, 12);
    chv->addWidget(balances_);
    v->addWidget(chooser);

    QFrame* card = form::card();
    auto* cv = new QVBoxLayout(card);
    cv->setContentsMargins(20, 14, 20, 14);
    auto* rh = new QHBoxLayout;
    auto* rt = new QVBoxLayout;
    rt->addWidget(form::text("Leave Requests", "cardTitle"));
    rt->addWidget(form::line("Review and action leave requests across all employees."));
    rh->addLayout(rt, 1);
    newRequest_ = form::primary("New Request");
    newRequest_->setObjectName("newLeaveRequest");
    rh->addWidget(newRequest_);
    cv->addLayout(rh);
    auto* controls = new QWidget;
    auto* fl = new FlowLayout(controls, 10);
    range_ = new DateRangePicker;
    range_->setObjectName("leaveRange");
    fl->addWidget(range_);
    auto* thisMonth = new QPushButton("This Month");
    fl->addWidget(thisMonth);
    count_ = form::line({});
    count_->setObjectName("leaveCount");
    fl->addWidget(count_);
    cv->addWidget(controls);
    note_ =
        form::line("Select an employee to create a new leave request. The table below shows requests for all "
                   "employees.");
    cv->addWidget(note_);

    list_ = new RecordListView(leaveRequestColumns(true));
    list_->table()->setObjectName("leaveRequestTable");
    list_->model()->setEmphasisColour(app_.appearance->colour("primary"));
    list_->setLoadingText("Loading leave requests…");
    list_->setEmptyText("No leave requests.");
    list_->setFailureText("Failed to load employees for leave requests");
    list_->setSource([this](int, int, QObject*, ReplyCallback done) { gather(std::move(done)); }, {"items"},
                     0);
    list_->setFilter(
        [this](const QJsonObject& r) { return inRange(r, range_->range().from, range_->range().to); });
    list_->onLoaded([this](const Reply&) {
        count_->setText(leave_request_rules::countLine(int(list_->records().size())));
        markReady();
    });
    list_->onFailed([this](const QString& e) {
        banners_->setError(e);
        count_->setText({});
        markReady();
    });
    connect(list_, &RecordListView::activated, this,
            [this](const QJsonObject& r) { chooseEmployee(r.value("employee_key").toString()); });
    connect(list_, &RecordListView::actionTriggered, this, [this](int, const QJsonObject& r) {
        leaveRequestMenu(this, r, [this, r](const QString& action) {
            decide(r, action);
        })->popup(QCursor::pos());
    });
    cv->addWidget(list_);
    v->addWidget(card);
    v->addStretch();

    connect(typesButton, &QPushButton::clicked, this,
            [this] { app_.router->navigate("/payroll/leave/types"); });
    connect(calendarButton, &QPushButton::clicked, this,
            [this] { app_.router->navigate("/payroll/leave/calendar"); });
    connect(refreshButton, &QPushButton::clicked, this, &LeaveManagementScreen::reload);
    connect(thisMonth, &QPushButton::clicked, this, [this] { range_->setPreset(DateRange::ThisMonth); });
    connect(range_, &DateRangePicker::changed, this, [this] {
        list_->refilter();
        count_->setText(leave_request_rules::countLine(int(list_->records().size())));
    });
    connect(picker_, &EmployeePicker::chosen, this, &LeaveManagementScreen::chooseEmployee);
    connect(openTab_, &QPushButton::clicked, this,
            [this] { app_.router->navigate("/payroll/employee/" + employee_ + "?tab=leave"); });
    connect(newRequest_, &QPushButton::clicked, this, [this] { openNewRequest(); });
    connect(app_.session, &AuthSession::portfolioChanged, this, &LeaveManagementScreen::reload);
    if (!employee_.isEmpty()) picker_->setValue(employee_);
    reload();
}

qint64 LeaveManagementScreen::pid() const {
    return app_.session->portfolioId();
}

void LeaveManagementScreen::reload() {
    pay_type_ops::listLeaveTypes(*app_.service, pid(), this, [this](const Reply& r) {
        types_ = r ? r.list({"items", "leave_types", "list"}) : QJsonArray{};
    });
    loadBalances();
    list_->restart();
}

void LeaveManagementScreen::chooseEmployee(const QString& key) {
    if (key.isEmpty()) return;
    employee_ = key;
    picker_->setValue(key);
    app_.router->replace("/payroll/leave-management?employee=" +
                         QString::fromLatin1(QUrl::toPercentEncoding(key)));
    loadBalances();
}

void LeaveManagementScreen::loadBalances() {
    const bool chosen = !employee_.isEmpty();
    chosenLine_->setText(chosen ? "Employee #" + employee_
                                : "Choose an employee to manage leave balances and requests.");
    openTab_->setVisible(chosen);
    newRequest_->setEnabled(chosen);
    note_->setVisible(!chosen);
    leave_balances::clear(balances_);
    if (!chosen) return;
    const int load = ++balanceLoads_;
    auto* loading = form::line("Loading leave data…");
    balances_->layout()->addWidget(loading);
    leave_ops::getEmployeeLeaveSummary(*app_.service, pid(), employee_, this, [this, load](const Reply& r) {
        if (load == balanceLoads_) showBalances(r);
    });
}

void LeaveManagementScreen::showBalances(const Reply& r) {
    leave_balances::show(balances_, r, leave_balances::Style::Available);
    if (r) return;
    auto* retry = new QPushButton("Retry");
    connect(retry, &QPushButton::clicked, this, &LeaveManagementScreen::loadBalances);
    balances_->layout()->addWidget(retry);
}

void LeaveManagementScreen::gather(ReplyCallback done) {
    const int load = ++loads_;
    employee_ops::getEmployees(*app_.service, pid(), this, [this, load, done](const Reply& r) {
        if (load != loads_) return;
        if (!r) return done(r.withFallback("Failed to load employees for leave requests"));
        QList<QJsonObject> employees;
        for (const QJsonValue& v : r.list({"employees", "items"}))
            if (variable_pay_rules::isActiveEmployee(v.toObject())) employees.append(v.toObject());
        struct Gather {
            int waiting = 0;
            QList<QJsonObject> rows;
        };
        auto g = std::make_shared<Gather>();
        g->waiting = int(employees.size());
        auto finish = [g, done] {
            std::stable_sort(g->rows.begin(), g->rows.end(), [](const QJsonObject& a, const QJsonObject& b) {
                return read(a).start > read(b).start;
            });
            QJsonArray rows;
            for (const QJsonObject& o : g->rows)
                rows.append(o);
            done(gatheredRows(rows));
        };
        if (employees.isEmpty()) return finish();
        for (const QJsonObject& e : employees) {
            const QString key = employee_rules::key(e);
            leave_ops::listEmployeeLeaveRequests(
                *app_.service, pid(), key, this, [this, g, e, key, load, finish](const Reply& r) {
                    if (load != loads_) return;
                    for (const QJsonValue& v : r ? r.list({"items", "requests"}) : QJsonArray{}) {
                        QJsonObject row = v.toObject();
                        row.insert("employee_key", key);
                        row.insert("employee_code", e.value("employee_id"));
                        if (row.value("employee_name").toString().isEmpty())
                            row.insert("employee_name", employee_rules::fullName(e));
                        g->rows.append(row);
                    }
                    if (--g->waiting == 0) finish();
                });
        }
    });
}

LeaveRequestDialog* LeaveManagementScreen::openNewRequest() {
    if (employee_.isEmpty()) return nullptr;
    auto* dialog = new LeaveRequestDialog(app_, employee_, types_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &LeaveRequestDialog::submitted, this, [this](const QString& message) {
        banners_->setSuccess(message);
        loadBalances();
        list_->restart();
    });
    dialog->open();
    return dialog;
}

void LeaveManagementScreen::decide(const QJsonObject& request, const QString& action) {
    const QString verb = action.toLower(), done = decisionText(action);
    leave_ops::decideLeaveRequest(*app_.service, pid(), request.value("id").toInteger(), verb, this,
                                  [this, done](const Reply& r) {
                                      if (!r) return banners_->setError(r.error);
                                      banners_->setSuccess(done);
                                      loadBalances();
                                      list_->restart();
                                  });
}
