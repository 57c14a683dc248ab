#include "LeaveTypesScreen.h"

#include "LeaveRequestRules.h"
#include "core/Formats.h"
#include "payroll/PayTypeRules.h"
#include "service/LeaveOperations.h"
#include "service/PayTypeOperations.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"
#include "ui/StepFormDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using Kind = FieldSpec::Kind;

QString days(const QJsonObject& r, const char* first, const char* second) {
    const QJsonValue v = r.value(first).isDouble() ? r.value(first) : r.value(second);
    if (!v.isDouble() || v.toDouble() == 0) return QStringLiteral("—");
    return QString::number(v.toDouble(), 'g', 10).replace('.', ',');
}
QString orDash(const QString& t) {
    return t.trimmed().isEmpty() ? QStringLiteral("—") : t;
}
QString number(const QJsonValue& v) {
    return v.isDouble() && v.toDouble() != 0 ? QString::number(v.toDouble(), 'g', 10) : QString();
}
} // namespace

LeaveTypesScreen::LeaveTypesScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("leaveTypesScreen");
    auto* v = form::scrollPage(this);
    auto* head = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Leave Types"));
    titles->addWidget(form::line("Manage leave categories and accrual settings"));
    head->addLayout(titles, 1);
    auto* accrueButton = new QPushButton("Accrue");
    accrueButton->setObjectName("accrueLeave");
    auto* add = form::primary("Add Type");
    add->setObjectName("addLeaveType");
    head->addWidget(accrueButton);
    head->addWidget(add);
    v->addLayout(head);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    RecordColumn actions = RecordColumn::of("Actions", {}, 80).as(RecordColumn::Actions);
    actions.actions = {"settings", "x"};
    actions.actionTips = {"Edit", "Delete"};
    QFrame* card = form::card();
    auto* cv = new QVBoxLayout(card);
    cv->setContentsMargins(20, 14, 20, 14);
    list_ = new RecordListView(
        {RecordColumn::of("Name", "name").emphasised(),
         RecordColumn::computed(
             "Code", [](const QJsonObject& r) { return orDash(r.value("code").toString()); }, 80),
         RecordColumn::computed(
             "Days / Year",
             [](const QJsonObject& r) { return days(r, "days_per_year", "default_allocation"); }, 100),
         RecordColumn::computed(
             "Carry Over Limit",
             [](const QJsonObject& r) { return days(r, "carry_over_limit", "carry_forward_limit"); }, 120),
         RecordColumn::computed(
             "Description", [](const QJsonObject& r) { return orDash(r.value("description").toString()); }),
         RecordColumn::computed(
             "Paid", [](const QJsonObject& r) { return leave_request_rules::isPaid(r) ? "Paid" : "Unpaid"; },
             80)
             .toned([](const QJsonObject& r) { return leave_request_rules::isPaid(r) ? "good" : "muted"; }),
         RecordColumn::computed(
             "Active", [](const QJsonObject& r) { return leave_request_rules::isActive(r) ? "Yes" : "No"; },
             70),
         RecordColumn::computed(
             "Updated",
             [](const QJsonObject& r) {
                 return orDash(formats::shortDate(r.value("updated_at").toString()));
             },
             110),
         actions});
    list_->table()->setObjectName("leaveTypeTable");
    list_->model()->setEmphasisColour(app_.appearance->colour("primary"));
    list_->setLoadingText("Loading...");
    list_->setEmptyText("No leave types defined.");
    list_->setFailureText("Failed to load leave types");
    list_->setSource(
        [this](int, int, QObject* ctx, ReplyCallback done) {
            pay_type_ops::listLeaveTypes(*app_.service, app_.session->portfolioId(), ctx, std::move(done));
        },
        {"items", "leave_types", "list"}, 50);
    list_->setPagerText([](int page, int pages, qint64 total) {
        Q_UNUSED(total);
        return QStringLiteral("%1 / %2").arg(page).arg(pages);
    });
    showing_ = form::line({});
    list_->onLoaded([this](const Reply&) {
        showing_->setVisible(list_->total() > 50);
        showing_->setText(
            QStringLiteral("Showing %1 of %2 records").arg(list_->records().size()).arg(list_->total()));
        markReady();
    });
    list_->onFailed([this](const QString& e) {
        banners_->setError(e);
        markReady();
    });
    connect(list_, &RecordListView::activated, this, [this](const QJsonObject& r) { openSheet(r); });
    connect(list_, &RecordListView::actionTriggered, this,
            [this](int action, const QJsonObject& r) { action == 0 ? (void)openSheet(r) : remove(r); });
    cv->addWidget(showing_);
    cv->addWidget(list_);
    v->addWidget(card);
    v->addStretch();
    connect(add, &QPushButton::clicked, this, [this] { openSheet(); });
    connect(accrueButton, &QPushButton::clicked, this, &LeaveTypesScreen::accrue);
    connect(app_.session, &AuthSession::portfolioChanged, list_, &RecordListView::restart);
    list_->restart();
}

StepFormDialog* LeaveTypesScreen::openSheet(const QJsonObject& type) {
    const bool editing = !type.isEmpty();
    QList<FieldSpec> fields{
        FieldSpec::of("name", "Name", Kind::Text, true).hint("e.g., Annual Leave"),
        FieldSpec::of("code", "Code", Kind::Text, true).hint("e.g. AL").maxLengthOf(20),
        FieldSpec::of("days_per_year", "Days Per Year", Kind::Number).hint("e.g., 21"),
        FieldSpec::of("carry_over_limit", "Carry Over Limit (days)", Kind::Number).hint("e.g., 5"),
        FieldSpec::of("description", "Description").hint("Optional description"),
        FieldSpec::of("leave_rule", "Rule", Kind::Choice)
            .options({{"", "By the code (AL, SL, FRL, PL)"},
                      {"annual", "Annual leave (15 working days a year, accrued monthly)"},
                      {"sick", "Sick leave (30 days over 36 months)"},
                      {"family", "Family responsibility (3 days a year)"},
                      {"parental", "Parental leave (not accrued)"},
                      {"custom", "Its own figures"}})
            .note("The Basic Conditions of Employment Act's minimum days apply to annual, sick and family "
                  "responsibility leave."),
        FieldSpec::of("is_active", "Active", Kind::Check),
        FieldSpec::of("is_paid", "Paid Leave", Kind::Check)
            .note("Turn this off for unpaid leave so payroll can convert approved days into deductions.")};
    auto* dialog =
        new StepFormDialog(editing ? "Edit Leave Type" : "Add Leave Type",
                           {FormStep{"Leave Type Details", fields, "Leave Type Details", {}}}, this);
    dialog->setObjectName("leaveTypeSheet");
    dialog->setSubtitle(editing ? "Update leave type settings." : "Create a new leave type.");
    dialog->setSubmitText(editing ? "Save Changes" : "Create");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (auto* code = qobject_cast<QLineEdit*>(dialog->editor("code")))
        connect(code, &QLineEdit::textEdited, code, [code](const QString& t) {
            const int at = code->cursorPosition();
            code->setText(t.toUpper());
            code->setCursorPosition(at);
        });
    dialog->setValues(editing
                          ? QJsonObject{{"name", type.value("name")},
                                        {"code", type.value("code")},
                                        {"days_per_year", number(type.value("days_per_year"))},
                                        {"carry_over_limit", number(type.value("carry_over_limit").isDouble()
                                                                        ? type.value("carry_over_limit")
                                                                        : type.value("carry_forward_limit"))},
                                        {"description", type.value("description")},
                                        {"leave_rule", type.value("leave_rule")},
                                        {"is_active", leave_request_rules::isActive(type)},
                                        {"is_paid", leave_request_rules::isPaid(type)}}
                          : QJsonObject{{"is_active", true}, {"is_paid", true}});
    connect(dialog, &StepFormDialog::submitted, this, [this, dialog, editing, type](const QJsonObject& v) {
        if (v.value("name").toString().trimmed().isEmpty())
            return dialog->setError("Please enter a name for the leave type.");
        if (v.value("code").toString().trimmed().isEmpty())
            return dialog->setError("Please enter a code for the leave type.");
        QJsonObject body{{"name", v.value("name").toString().trimmed()},
                         {"code", v.value("code").toString().trimmed().toUpper()},
                         {"is_active", v.value("is_active").toBool(true)},
                         {"is_paid", v.value("is_paid").toBool(true)}};
        for (const char* f : {"days_per_year", "carry_over_limit"})
            if (const auto n = pay_type_rules::number(v.value(f).toVariant().toString())) body.insert(f, *n);
        if (!v.value("description").toString().trimmed().isEmpty())
            body.insert("description", v.value("description").toString().trimmed());
        if (!v.value("leave_rule").toString().isEmpty()) body.insert("leave_rule", v.value("leave_rule"));
        const QString action = editing ? "updated" : "created";
        dialog->setBusy(true, editing ? "Saving..." : "Creating...");
        const auto done = [this, dialog, editing, action](const Reply& r) {
            dialog->setBusy(false);
            if (!r)
                return dialog->showRefusal(
                    r, QStringLiteral("Failed to %1 leave type").arg(editing ? "update" : "create"));
            banners_->setSuccess(QStringLiteral("Leave type %1 successfully").arg(action));
            dialog->accept();
            list_->reload();
        };
        const qint64 pid = app_.session->portfolioId();
        if (editing)
            return pay_type_ops::updateLeaveType(*app_.service, pid, type.value("id").toInteger(), body,
                                                 dialog, done);
        pay_type_ops::createLeaveType(*app_.service, pid, body, dialog, done);
    });
    dialog->open();
    return dialog;
}

void LeaveTypesScreen::remove(const QJsonObject& type) {
    ConfirmDialog::ask(this, "Delete leave type", "Delete this leave type?", "Delete",
                       [this, type](ConfirmDialog::Done done) {
                           pay_type_ops::deleteLeaveType(
                               *app_.service, app_.session->portfolioId(), type.value("id").toInteger(), this,
                               [this, done](const Reply& r) {
                                   if (!r) {
                                       banners_->setError(r.errorOr("Failed to delete leave type"));
                                       return done(r.errorOr("Failed to delete leave type"));
                                   }
                                   banners_->setSuccess("Leave type deleted successfully");
                                   done({});
                                   list_->reload();
                               });
                       });
}

void LeaveTypesScreen::accrue() {
    ConfirmDialog::ask(
        this, "Accrue leave", "Trigger leave accrual now?", "Accrue",
        [this](ConfirmDialog::Done done) {
            leave_ops::accrueLeave(*app_.service, app_.session->portfolioId(), {}, this,
                                   [this, done](const Reply& r) {
                                       if (!r) {
                                           banners_->setError(r.errorOr("Failed to trigger leave accrual"));
                                           return done(r.errorOr("Failed to trigger leave accrual"));
                                       }
                                       banners_->setSuccess("Leave accrual triggered successfully");
                                       done({});
                                       list_->reload();
                                   });
        },
        false);
}
