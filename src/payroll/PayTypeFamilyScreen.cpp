#include "PayTypeFamilyScreen.h"

#include "PayTypeRules.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "service/PayTypeOperations.h"
#include "session/AuthSession.h"
#include "ui/ConfirmDialog.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"
#include "ui/StepFormDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
using Kind = FieldSpec::Kind;
using pay_type_rules::normalBasis;
using pay_type_rules::normalType;

// What each single-family screen says.
struct Texts {
    QString heading, subtitle, add, card, cardLine, empty, newSheet, editSheet, newLine, editLine, section,
        namePlaceholder, created, updated, createFail, updateFail, question, deleted, deleteFail;
};
Texts texts(const QString& family) {
    if (family == "deductions")
        return {"Deduction Types",
                "Manage payroll deduction types (fixed amounts or percentages)",
                "New Deduction",
                "Configured Deductions",
                "List of deduction types available to payroll",
                "No deduction types configured.",
                "New Deduction",
                "Edit Deduction",
                "Create a new deduction type used in payroll calculations",
                "Update deduction type",
                "Deduction Details",
                "e.g., Tax, Insurance",
                "Deduction created successfully",
                "Deduction updated successfully",
                "Failed to create deduction",
                "Failed to update deduction",
                "Soft-delete this deduction type?",
                "Deduction removed successfully",
                "Failed to delete deduction"};
    if (family == "allowances")
        return {"Allowance Types",
                "Manage payroll allowance types (fixed amounts or percentages)",
                "New Allowance",
                "Configured Allowances",
                "List of allowance types available to payroll",
                "No allowance types configured.",
                "New Allowance",
                "Edit Allowance",
                "Create a new allowance type used in payroll calculations",
                "Update allowance type",
                "Allowance Details",
                "e.g., Housing, Transport",
                "Allowance created successfully",
                "Allowance updated successfully",
                "Failed to create allowance",
                "Failed to update allowance",
                "Soft-delete this allowance type?",
                "Allowance removed successfully",
                "Failed to delete allowance"};
    return {"Employer Contributions",
            "Manage employer contribution types and settings",
            "New Type",
            {},
            {},
            "No contribution types found.",
            "New Employer Contribution Type",
            "Edit Employer Contribution Type",
            "Create a new employer contribution type",
            "Update employer contribution settings",
            "Contribution Details",
            "e.g. UIF, Pension Fund",
            "Employer contribution type created successfully",
            "Employer contribution type updated successfully",
            "Failed to create contribution type",
            "Failed to update contribution type",
            "Are you sure you want to delete this employer contribution type?",
            "Employer contribution type deleted successfully",
            "Failed to delete contribution type"};
}

QList<RecordColumn> columns(const QString& family) {
    const bool employer = family == "employer-contributions";
    RecordColumn actions = RecordColumn::of("Actions", {}, 90).as(RecordColumn::Actions);
    actions.actions = {"document", "x"};
    actions.actionTips = {"Edit", "Delete"};
    const auto value = [employer](const QJsonObject& r) {
        return pay_type_rules::valueText(r.value("value"), normalType(r.value("type"), false), employer);
    };
    const auto basis = [employer](const QJsonObject& r) {
        return pay_type_rules::basisLabel(normalBasis(r.value("basis"), employer), false);
    };
    if (employer)
        return {
            RecordColumn::computed("Name",
                                   [](const QJsonObject& r) {
                                       const QString d = r.value("description").toString();
                                       return r.value("name").toString() +
                                              (d.isEmpty() ? QString() : "  ·  " + d);
                                   })
                .emphasised(),
            RecordColumn::of("Basis", "basis", 110),
            RecordColumn::of("Type", "type", 90),
            RecordColumn::computed("Value", value, 120),
            RecordColumn::computed(
                "Active", [](const QJsonObject& r) { return pay_type_rules::isActive(r) ? "☑" : "☐"; }, 70),
            RecordColumn::computed(
                "Updated",
                [](const QJsonObject& r) {
                    const QString d = formats::shortDate(r.value("updated_at").toString());
                    return d.isEmpty() ? QStringLiteral("—") : d;
                },
                110),
            actions};
    return {
        RecordColumn::of("Name", "name").emphasised(),
        RecordColumn::computed(
            "Type",
            [](const QJsonObject& r) {
                return normalType(r.value("type"), false) == "percent" ? "Percent" : "Fixed";
            },
            90),
        RecordColumn::computed("Value", value, 100),
        RecordColumn::computed("Basis", basis, 100),
        RecordColumn::computed(
            "Active", [](const QJsonObject& r) { return pay_type_rules::isActive(r) ? "Yes" : "No"; }, 70),
        actions};
}
} // namespace

PayTypeFamilyScreen::PayTypeFamilyScreen(const ScreenArgs& args, const QString& family)
    : app_(args.app), family_(family), paged_(family == "employer-contributions") {
    setObjectName("payTypeFamilyScreen");
    const Texts t = texts(family);
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading(t.heading));
    titles->addWidget(form::line(t.subtitle));
    top->addLayout(titles, 1);
    auto* buttonBox = new QWidget;
    auto* flow = new FlowLayout(buttonBox, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    if (paged_) {
        auto* back = new QPushButton("Back");
        auto* refresh = new QPushButton("Refresh");
        connect(back, &QPushButton::clicked, this, [this] { app_.router->back(); });
        connect(refresh, &QPushButton::clicked, this, [this] { list_->reload(); });
        flow->addWidget(back);
        flow->addWidget(refresh);
    }
    auto* add = form::primary(t.add);
    add->setObjectName("newFamilyType");
    flow->addWidget(add);
    v->addLayout(top);
    v->addWidget(buttonBox); // under the title, so the buttons wrap in a narrow window
    banners_ = new StatusBanners;
    v->addWidget(banners_);
    if (!t.card.isEmpty()) {
        v->addWidget(form::text(t.card, "cardTitle"));
        v->addWidget(form::text(t.cardLine, "muted"));
    }
    if (paged_) {
        search_ = form::input("Search name...", "typeSearch");
        v->addWidget(search_);
        debounce_ = new QTimer(this);
        debounce_->setSingleShot(true);
        debounce_->setInterval(400);
        connect(search_, &QLineEdit::textChanged, debounce_, qOverload<>(&QTimer::start));
        connect(debounce_, &QTimer::timeout, this, [this] { list_->restart(); });
    }
    list_ = new RecordListView(columns(family));
    list_->table()->setObjectName("familyTypes");
    list_->setLoadingText(paged_ ? "Loading contribution types..." : "Loading…");
    list_->setEmptyText(t.empty);
    if (paged_)
        list_->setPagerText([this](int page, int pages, qint64 total) {
            const QString where = QStringLiteral("Page %1 of %2").arg(page).arg(std::max(1, pages));
            return pages > 1 ? QStringLiteral("Showing %1 of %2 records · %3")
                                   .arg(list_->records().size())
                                   .arg(total)
                                   .arg(where)
                             : where;
        });
    list_->setSource(
        [this](int page, int limit, QObject* ctx, ReplyCallback done) {
            pay_type_ops::listTypes(*app_.service, app_.session->portfolioId(), family_, page, limit,
                                    search_ ? search_->text().trimmed() : QString(), ctx, std::move(done));
        },
        {"items"}, paged_ ? 50 : 0);
    list_->onLoaded([this](const Reply&) { markReady(); });
    list_->onFailed([this](const QString& error) {
        banners_->setError(error);
        markReady();
    });
    connect(list_, &RecordListView::actionTriggered, this, [this, t](int action, const QJsonObject& r) {
        if (action == 0) return void(openSheet(r));
        ConfirmDialog::ask(this, t.heading, t.question, "Delete",
                           [this, r](ConfirmDialog::Done done) { remove(r, done); });
    });
    connect(list_, &RecordListView::activated, this, [this](const QJsonObject& r) { openSheet(r); });
    connect(add, &QPushButton::clicked, this, [this] { openSheet(); });
    v->addWidget(list_);
    v->addStretch();
    connect(app_.session, &AuthSession::portfolioChanged, list_, &RecordListView::restart);
    list_->restart();
}

StepFormDialog* PayTypeFamilyScreen::openSheet(const QJsonObject& record) {
    const Texts t = texts(family_);
    const bool editing = !record.isEmpty(), employer = paged_;
    QList<QPair<QString, QString>> bases = {{"basic", employer ? "basic" : "Basic"},
                                            {"gross", employer ? "gross" : "Gross"}};
    if (employer) bases += {{"allowances", "allowances"}, {"commissions", "commissions"}, {"all", "all"}};
    QList<FieldSpec> fields = {
        FieldSpec::of("name", "Name", Kind::Text, true).hint(editing ? QString() : t.namePlaceholder)};
    if (employer) fields << FieldSpec::of("description", "Description").hint("Optional description");
    fields << FieldSpec::of("type", "Type", Kind::Choice, true)
                  .options(employer
                               ? QList<QPair<QString, QString>>{{"fixed", "fixed"}, {"percent", "percent"}}
                               : QList<QPair<QString, QString>>{{"fixed", "Fixed"}, {"percent", "Percent"}})
           << FieldSpec::of("value", employer ? "Value" : "Value", Kind::Text, !employer).hint("e.g. 250.00")
           << FieldSpec::of("basis", "Basis", Kind::Choice, true).options(bases)
           << FieldSpec::of("is_active", "Active", Kind::Check);
    auto* dialog = new StepFormDialog(editing ? t.editSheet : t.newSheet,
                                      {FormStep{t.section, fields, t.section, {}}}, this);
    dialog->setObjectName("familySheet");
    dialog->setSubtitle(editing ? t.editLine : t.newLine);
    dialog->setSubmitText(employer ? (editing ? "Save Changes" : "Create") : (editing ? "Update" : "Create"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QJsonObject values{{"type", normalType(record.value("type"), false)},
                       {"basis", normalBasis(record.value("basis"), employer)},
                       {"is_active", editing ? pay_type_rules::isActive(record) : true},
                       {"name", record.value("name")},
                       {"description", record.value("description")}};
    if (record.value("value").isDouble())
        values.insert("value", QString::number(record.value("value").toDouble(), 'g', 12));
    dialog->setValues(values);
    connect(dialog, &StepFormDialog::submitted, this,
            [this, dialog, t, editing, employer, record](const QJsonObject& v) {
                const QString name = v.value("name").toString().trimmed(), type = v.value("type").toString(),
                              text = v.value("value").toVariant().toString().trimmed();
                if (name.isEmpty()) return dialog->setError("Name is required");
                const auto n = text.isEmpty() ? std::optional<double>(0) : pay_type_rules::number(text);
                if (type == "fixed" && !n) return dialog->setError("Value must be a number");
                if (type == "percent" && (!n || *n < 0 || *n > 100))
                    return dialog->setError("Percent must be between 0 and 100");
                QJsonObject body{{"name", name},
                                 {"type", type},
                                 {"value", n.value_or(0)},
                                 {"basis", v.value("basis").toString()},
                                 {"is_active", v.value("is_active").toBool(true)}};
                if (employer && !v.value("description").toString().trimmed().isEmpty())
                    body.insert("description", v.value("description").toString().trimmed());
                dialog->setBusy(true, "Saving...");
                const auto done = [this, dialog, t, editing](const Reply& r) {
                    dialog->setBusy(false);
                    if (!r)
                        return dialog->setError(r.error.isEmpty() ? (editing ? t.updateFail : t.createFail)
                                                                  : r.error);
                    banners_->setSuccess(editing ? t.updated : t.created);
                    dialog->accept();
                    editing ? list_->reload() : list_->restart();
                };
                const qint64 pid = app_.session->portfolioId();
                if (editing)
                    return pay_type_ops::updateType(*app_.service, pid, family_,
                                                    record.value("id").toInteger(), body, dialog, done);
                pay_type_ops::createType(*app_.service, pid, family_, body, dialog, done);
            });
    dialog->open();
    return dialog;
}

void PayTypeFamilyScreen::remove(const QJsonObject& record,
                                 const std::function<void(const QString&)>& answered) {
    const Texts t = texts(family_);
    pay_type_ops::deleteType(*app_.service, app_.session->portfolioId(), family_,
                             record.value("id").toInteger(), this, [this, t, answered](const Reply& r) {
                                 if (answered) answered(r ? QString() : r.error);
                                 if (!r)
                                     return banners_->setError(r.error.isEmpty() ? t.deleteFail : r.error);
                                 banners_->setSuccess(t.deleted);
                                 list_->reload();
                             });
}
