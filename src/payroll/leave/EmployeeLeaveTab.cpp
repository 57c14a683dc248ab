#include "EmployeeLeaveTab.h"

#include "LeaveBalances.h"
#include "LeaveRequestColumns.h"
#include "LeaveRequestDialog.h"
#include "LeaveRequestRules.h"
#include "service/LeaveOperations.h"
#include "service/PayTypeOperations.h"
#include "session/AuthSession.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

EmployeeLeaveTab::EmployeeLeaveTab(AppContext& app, QString employeeKey, StatusBanners* banners,
                                   QWidget* parent)
    : DetailTab(parent), app_(app), key_(std::move(employeeKey)), banners_(banners) {
    auto* v = new QVBoxLayout(this);
    balances_ = new QWidget;
    balances_->setObjectName("employeeLeaveBalances");
    new FlowLayout(balances_, 12);
    v->addWidget(balances_);
    auto* head = new QHBoxLayout;
    head->addWidget(form::text("Leave Requests", "cardTitle"), 1);
    auto* add = form::primary("New Request");
    add->setObjectName("employeeNewLeaveRequest");
    head->addWidget(add);
    v->addLayout(head);
    list_ = new RecordListView(leaveRequestColumns(false));
    list_->table()->setObjectName("employeeLeaveTable");
    list_->setLoadingText("Loading...");
    list_->setEmptyText("No leave requests.");
    list_->setFailureText("Failed to load leave summary");
    list_->setSource(
        [this](int, int, QObject* ctx, ReplyCallback done) {
            leave_ops::listEmployeeLeaveRequests(*app_.service, app_.session->portfolioId(), key_, ctx,
                                                 std::move(done));
        },
        {"items", "requests"}, 0);
    connect(list_, &RecordListView::actionTriggered, this, [this](int, const QJsonObject& r) {
        leaveRequestMenu(this, r, [this, r](const QString& action) {
            decide(r, action);
        })->popup(QCursor::pos());
    });
    v->addWidget(list_);
    v->addStretch();
    connect(add, &QPushButton::clicked, this, [this] { openNewRequest(); });
}

void EmployeeLeaveTab::load() {
    const int load = ++loads_;
    const qint64 pid = app_.session->portfolioId();
    leave_balances::clear(balances_);
    balances_->layout()->addWidget(form::line("Loading..."));
    leave_ops::getEmployeeLeaveSummary(*app_.service, pid, key_, this, [this, load](const Reply& r) {
        if (load != loads_) return;
        leave_balances::show(balances_, r, leave_balances::Style::AllFigures);
        if (r) return;
        auto* retry = new QPushButton("Retry");
        connect(retry, &QPushButton::clicked, this, &EmployeeLeaveTab::load);
        balances_->layout()->addWidget(retry);
    });
    pay_type_ops::listLeaveTypes(*app_.service, pid, this, [this](const Reply& r) {
        types_ = r ? r.list({"items", "leave_types", "list"}) : QJsonArray{};
    });
    list_->restart();
}

LeaveRequestDialog* EmployeeLeaveTab::openNewRequest() {
    auto* dialog = new LeaveRequestDialog(app_, key_, types_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &LeaveRequestDialog::submitted, this, [this](const QString& message) {
        banners_->setSuccess(message);
        load();
    });
    dialog->open();
    return dialog;
}

void EmployeeLeaveTab::decide(const QJsonObject& request, const QString& action) {
    const QString verb = action.toLower(), done = decisionText(action);
    leave_ops::decideLeaveRequest(*app_.service, app_.session->portfolioId(), request.value("id").toInteger(),
                                  verb, this, [this, done](const Reply& r) {
                                      if (!r) return banners_->setError(r.error);
                                      banners_->setSuccess(done);
                                      load();
                                  });
}
