#include "EmployeeVariablePayTab.h"

#include "Money.h"
#include "VariablePayRules.h"
#include "payroll/EmployeeRules.h"
#include "service/VariablePayOperations.h"
#include "session/AuthSession.h"
#include "ui/ConfirmDialog.h"
#include "ui/DateRangePicker.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"
#include "ui/StatCard.h"
#include "ui/StatusBanners.h"
#include "ui/StepFormDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <cmath>

namespace {
using namespace variable_pay_rules;
using Kind = FieldSpec::Kind;

QString longDate(const QJsonObject& e) {
    return employee_rules::longDate(entryDate(e));
}
QString numberText(const QJsonValue& v) {
    return v.isDouble() ? QString::number(v.toDouble(), 'g', 10) : v.toString();
}
} // namespace

EmployeeVariablePayTab::EmployeeVariablePayTab(AppContext& app, QString kind, QString employeeKey,
                                               StatusBanners* banners, QWidget* parent)
    : DetailTab(parent), app_(app), kind_(std::move(kind)), key_(std::move(employeeKey)), banners_(banners) {
    const bool overtime = kind_ == "overtime";
    auto* v = new QVBoxLayout(this);
    auto* controls = new QWidget;
    auto* fl = new FlowLayout(controls, 10);
    range_ = new DateRangePicker;
    range_->setObjectName(kind_ + "TabRange");
    fl->addWidget(range_);
    if (!overtime) {
        status_ = new QComboBox;
        status_->setObjectName("commissionStatus");
        status_->addItem("All", QString());
        status_->addItem("Pending", QString("pending"));
        status_->addItem("Approved", QString("approved"));
        fl->addWidget(status_);
        unpaidOnly_ = new QCheckBox("Unpaid only");
        fl->addWidget(unpaidOnly_);
    } else {
        auto* refresh = new QPushButton("Refresh");
        fl->addWidget(refresh);
        connect(refresh, &QPushButton::clicked, this, &EmployeeVariablePayTab::load);
    }
    auto* add = form::primary(overtime ? "Log Overtime" : "Log Commission");
    add->setObjectName(overtime ? "logOvertime" : "logCommission");
    fl->addWidget(add);
    v->addWidget(controls);
    auto* figures = new QWidget;
    auto* ff = new FlowLayout(figures, 12);
    const QStringList titles =
        overtime ? QStringList{"Total hours", "Total amount", "Approved", "Pending", "Processed"}
                 : QStringList{"Approved total", "Pending total", "Entries"};
    for (const QString& t : titles) {
        auto* card = new StatCard(t);
        card->setMinimumWidth(150);
        figures_.append(card);
        ff->addWidget(card);
    }
    v->addWidget(figures);

    const QString currency = app_.session->currency();
    RecordColumn actions = RecordColumn::of("Actions", {}, 60).as(RecordColumn::Actions);
    actions.actions = {"menu"};
    actions.actionTips = {"Approve, edit or delete"};
    QList<RecordColumn> columns;
    const auto status = RecordColumn::computed(
                            "Status", [](const QJsonObject& r) { return statusText(r); }, 100)
                            .toned([](const QJsonObject& r) {
                                return isLocked(r) ? "info" : isApproved(r) ? "good" : "warn";
                            });
    if (overtime)
        columns = {
            RecordColumn::computed("Date", longDate, 160),
            RecordColumn::computed(
                "Hours",
                [](const QJsonObject& r) { return QString::number(r.value("hours").toDouble(), 'f', 2); },
                70),
            RecordColumn::computed(
                "Rate", [currency](const QJsonObject& r) { return rateText(r, currency); }, 100),
            RecordColumn::computed(
                "Amount",
                [this, currency](const QJsonObject& r) {
                    return overtimeValue(r, Money::fromJsonOrZero(employee_.value("salary")))
                        .display(currency);
                },
                120)
                .as(RecordColumn::Money),
            status,
            RecordColumn::computed("Note",
                                   [](const QJsonObject& r) {
                                       const QString d = r.value("description").toString();
                                       return d.isEmpty() ? QStringLiteral("—") : d;
                                   }),
            actions};
    else
        columns = {
            RecordColumn::computed("Date", longDate, 160),
            RecordColumn::computed("Description",
                                   [](const QJsonObject& r) {
                                       const QString d = r.value("description").toString();
                                       return d.isEmpty() ? QStringLiteral("-") : d;
                                   }),
            RecordColumn::computed(
                "Amount",
                [currency](const QJsonObject& r) {
                    return r.value("amount").isNull()
                               ? QStringLiteral("—")
                               : Money::fromJsonOrZero(r.value("amount")).display(currency);
                },
                120)
                .as(RecordColumn::Money),
            status,
            RecordColumn::computed(
                "Paid", [](const QJsonObject& r) { return r.value("paid").toBool() ? "Yes" : "No"; }, 60),
            actions};
    list_ = new RecordListView(columns);
    list_->table()->setObjectName(kind_ + "TabTable");
    list_->setLoadingText("Loading...");
    list_->setEmptyText(overtime ? "No overtime entries." : "No commission entries.");
    list_->setFailureText(overtime ? "Failed to load overtime" : "Failed to load commissions");
    list_->setSource(
        [this](int, int, QObject* ctx, ReplyCallback done) {
            variable_pay_ops::listEntries(*app_.service, pid(), kind_, key_, query(true), ctx,
                                          std::move(done));
        },
        {"items", kind_}, 0);
    list_->onLoaded([this](const Reply&) {
        listLoaded_ = true;
        showFigures(summary_);
    });
    list_->onFailed([this](const QString&) {
        for (StatCard* c : figures_)
            c->setUnavailable();
    });
    connect(list_, &RecordListView::actionTriggered, this,
            [this](int, const QJsonObject& r) { actionMenu(r)->popup(QCursor::pos()); });
    v->addWidget(list_);
    v->addStretch();
    connect(add, &QPushButton::clicked, this, [this] { openEntry(); });
    connect(range_, &DateRangePicker::changed, this, &EmployeeVariablePayTab::load);
    if (status_) connect(status_, &QComboBox::currentIndexChanged, this, &EmployeeVariablePayTab::load);
    if (unpaidOnly_) connect(unpaidOnly_, &QCheckBox::toggled, this, &EmployeeVariablePayTab::load);
}

qint64 EmployeeVariablePayTab::pid() const {
    return app_.session->portfolioId();
}

QUrlQuery EmployeeVariablePayTab::query(bool withStatus) const {
    QUrlQuery q;
    q.addQueryItem("from", range_->fromIso());
    q.addQueryItem("to", range_->toIso());
    if (withStatus && status_ && !status_->currentData().toString().isEmpty())
        q.addQueryItem("status", status_->currentData().toString());
    if (unpaidOnly_ && unpaidOnly_->isChecked()) q.addQueryItem("unpaid_only", "1");
    return q;
}

void EmployeeVariablePayTab::load() {
    const int load = ++loads_;
    for (StatCard* c : figures_)
        c->setLoading();
    summary_ = {};
    listLoaded_ = false;
    // The summary is tolerated to fail: the figures are then worked out from the rows.
    variable_pay_ops::entrySummary(*app_.service, pid(), kind_, key_, query(false), this,
                                   [this, load](const Reply& r) {
                                       if (load != loads_) return;
                                       summary_ = r ? r.payload : QJsonObject{{"failed", true}};
                                       if (listLoaded_) showFigures(summary_);
                                   });
    list_->restart();
}

void EmployeeVariablePayTab::showFigures(const QJsonObject& s) {
    if (list_->hasFailed()) return;
    const QJsonArray rows = list_->loaded();
    const QString currency = app_.session->currency();
    const auto finite = [](const QJsonValue& v) { return v.isDouble() && std::isfinite(v.toDouble()); };
    if (kind_ == "overtime") {
        const Counts c = countsOf(rows);
        double hours = 0;
        qint64 cents = 0;
        for (const QJsonValue& v : rows) {
            hours += v.toObject().value("hours").toDouble();
            cents += overtimeValue(v.toObject(), Money::fromJsonOrZero(employee_.value("salary"))).cents();
        }
        if (finite(s.value("total_hours"))) hours = s.value("total_hours").toDouble();
        if (finite(s.value("total_amount"))) cents = Money::fromJsonOrZero(s.value("total_amount")).cents();
        figures_[0]->setValue(QString::number(hours, 'f', 2));
        figures_[1]->setValue(Money::fromCents(cents).display(currency));
        figures_[2]->setValue(QString::number(c.approved));
        figures_[3]->setValue(QString::number(c.pending));
        figures_[4]->setValue(QString::number(c.locked));
        return;
    }
    qint64 approved = 0, pending = 0;
    for (const QJsonValue& v : rows)
        (isApproved(v.toObject()) ? approved : pending) +=
            Money::fromJsonOrZero(v.toObject().value("amount")).cents();
    qint64 count = rows.size();
    if (!s.isEmpty() && !s.value("failed").toBool()) {
        const auto first = [&s](std::initializer_list<const char*> keys) {
            for (const char* k : keys)
                if (s.contains(k)) return s.value(k);
            return QJsonValue();
        };
        approved =
            Money::fromJsonOrZero(first({"approved_total", "total_approved", "approved_amount"})).cents();
        pending = Money::fromJsonOrZero(first({"pending_total", "total_pending", "pending_amount"})).cents();
        const QJsonValue n = first({"count", "total"});
        count = n.isDouble() ? n.toInteger() : s.value("items").toArray().size();
    }
    figures_[0]->setValue(Money::fromCents(approved).display(currency));
    figures_[1]->setValue(Money::fromCents(pending).display(currency));
    figures_[2]->setValue(QString::number(count));
}

QMenu* EmployeeVariablePayTab::actionMenu(const QJsonObject& entry) {
    auto* menu = new QMenu(this);
    menu->setObjectName("variablePayTabMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(true);
    const bool locked = isLocked(entry);
    for (const QString& label : {isApproved(entry) ? QStringLiteral("Unapprove") : QStringLiteral("Approve"),
                                 QStringLiteral("Edit"), QStringLiteral("Delete")}) {
        QAction* a = menu->addAction(label);
        a->setEnabled(!locked);
        if (locked) a->setToolTip(kLockedHint);
        connect(a, &QAction::triggered, this, [this, entry, label] {
            label == "Edit"     ? (void)openEntry(entry)
            : label == "Delete" ? remove(entry)
                                : toggleApproval(entry);
        });
    }
    return menu;
}

StepFormDialog* EmployeeVariablePayTab::openEntry(const QJsonObject& entry) {
    if (isLocked(entry)) return nullptr;
    const bool overtime = kind_ == "overtime", editing = !entry.isEmpty();
    QList<FieldSpec> fields;
    if (overtime)
        fields = {
            FieldSpec::of("date", "Date", Kind::Date, true),
            FieldSpec::of("hours", "Hours", Kind::Number, true).note("In steps of 0,25."),
            FieldSpec::of("rate_mode", "Rate Mode", Kind::Choice)
                .options({{"multiplier", "Multiplier"}, {"fixed", "Fixed per hour"}}),
            FieldSpec::of("rate_value", "Multiplier", Kind::Number)
                .note("The multiplier (1,5; 2 on Sundays and public holidays), or the rate per hour in rand "
                      "for a fixed rate."),
            FieldSpec::of("description", "Description", Kind::LongText).hint("Optional notes..."),
            FieldSpec::of("approved", "Approved", Kind::Check)};
    else {
        fields = {FieldSpec::of("date", "Date", Kind::Date),
                  FieldSpec::of("amount", "Amount", Kind::Money)
                      .note("Or leave it blank and give the sale and the percentage."),
                  FieldSpec::of("sale_amount", "Sale amount", Kind::Money),
                  FieldSpec::of("percentage", "Percentage of the sale", Kind::Number).besidePrevious(),
                  FieldSpec::of("description", "Description", Kind::LongText).hint("Optional notes...")};
        if (editing)
            fields << FieldSpec::of("status", "Status", Kind::Choice)
                          .options({{"pending", "Pending"}, {"approved", "Approved"}});
    }
    const QString title = overtime ? (editing ? "Edit Overtime" : "Log Overtime")
                                   : (editing ? "Edit Commission" : "Log Commission");
    auto* dialog = new StepFormDialog(title, {FormStep{title, fields, {}, {}}}, this);
    dialog->setObjectName(overtime ? "overtimeDialog" : "commissionDialog");
    dialog->setSubtitle(overtime ? (editing ? "Update overtime entry" : "Create a new overtime entry")
                                 : (editing ? "Update commission entry" : "Create a new commission entry"));
    dialog->setSubmitText(editing ? "Update" : "Create");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    if (editing)
        dialog->setValues({{"date", entryDate(entry)},
                           {"hours", numberText(entry.value("hours"))},
                           {"rate_mode", isFixedRate(entry) ? "fixed" : "multiplier"},
                           {"rate_value", numberText(entry.value("rate_value"))},
                           {"amount", numberText(entry.value("amount"))},
                           {"description", entry.value("description")},
                           {"approved", isApproved(entry)},
                           {"status", isApproved(entry) ? "approved" : "pending"}});
    else
        dialog->setValues(
            {{"date", today}, {"rate_mode", "multiplier"}, {"rate_value", "1.5"}, {"approved", false}});
    connect(
        dialog, &StepFormDialog::submitted, this,
        [this, dialog, editing, entry, overtime](const QJsonObject& v) {
            QJsonObject body;
            const auto number = [](const QJsonValue& x) {
                return Decimal::parse(x.toVariant().toString().trimmed(), 4);
            };
            if (overtime) {
                const auto hours = number(v.value("hours")), rate = number(v.value("rate_value"));
                if (!hours) return dialog->setFieldErrors({{"hours", "Enter the hours, such as 2,5."}});
                if (!rate) return dialog->setFieldErrors({{"rate_value", "Enter the rate, such as 1,5."}});
                body = {{"date", v.value("date")},
                        {"hours", hours->toDouble()},
                        {"rate_mode", v.value("rate_mode").toString("multiplier")},
                        {"rate_value", rate->toDouble()},
                        {"approved", v.value("approved").toBool()}};
                if (!v.value("description").toString().trimmed().isEmpty())
                    body.insert("description", v.value("description"));
            } else {
                const bool byShare = !v.value("sale_amount").toVariant().toString().isEmpty();
                if (byShare) {
                    body.insert("sale_amount", v.value("sale_amount"));
                    const auto pct = number(v.value("percentage"));
                    if (!pct)
                        return dialog->setFieldErrors({{"percentage", "Enter the percentage, such as 2,5."}});
                    body.insert("percentage", pct->toDouble());
                } else {
                    body.insert("amount", v.value("amount"));
                }
                for (const char* f : {"description", "date"})
                    if (!v.value(f).toString().trimmed().isEmpty()) body.insert(f, v.value(f));
                if (editing) body.insert("status", v.value("status"));
            }
            dialog->setBusy(true, editing ? "Updating..." : "Creating...");
            const QString fallback = overtime ? "Failed to save overtime" : "Failed to save commission";
            const QString success =
                overtime ? (editing ? "Overtime updated successfully" : "Overtime added successfully")
                         : (editing ? "Commission updated successfully" : "Commission added successfully");
            const auto done = [this, dialog, fallback, success](const Reply& r) {
                dialog->setBusy(false);
                if (!r) return dialog->showRefusal(r, fallback);
                banners_->setSuccess(success);
                dialog->accept();
                load();
            };
            if (editing)
                return variable_pay_ops::updateEntry(*app_.service, pid(), kind_, key_,
                                                     entry.value("id").toInteger(), body, dialog, done);
            variable_pay_ops::createEntry(*app_.service, pid(), kind_, key_, body, dialog, done);
        });
    dialog->open();
    return dialog;
}

void EmployeeVariablePayTab::toggleApproval(const QJsonObject& entry) {
    if (isLocked(entry)) return;
    const bool approve = !isApproved(entry), overtime = kind_ == "overtime";
    const QString fallback =
        overtime ? "Failed to update overtime approval" : "Failed to update commission approval";
    const QString success =
        overtime ? (approve ? "Overtime approved successfully" : "Overtime unapproved")
                 : (approve ? "Commission approved successfully" : "Commission set to pending");
    variable_pay_ops::approveEntry(*app_.service, pid(), kind_, key_, entry.value("id").toInteger(), approve,
                                   this, [this, fallback, success](const Reply& r) {
                                       if (!r) return banners_->setError(r.errorOr(fallback));
                                       banners_->setSuccess(success);
                                       load();
                                   });
}

void EmployeeVariablePayTab::remove(const QJsonObject& entry) {
    if (isLocked(entry)) return;
    const bool overtime = kind_ == "overtime";
    ConfirmDialog::ask(this, overtime ? "Delete overtime" : "Delete commission",
                       overtime ? "Delete this overtime entry?" : "Delete this commission entry?", "Delete",
                       [this, entry, overtime](ConfirmDialog::Done done) {
                           variable_pay_ops::deleteEntry(
                               *app_.service, pid(), kind_, key_, entry.value("id").toInteger(), this,
                               [this, done, overtime](const Reply& r) {
                                   const QString fallback =
                                       overtime ? "Failed to delete overtime" : "Failed to delete commission";
                                   if (!r) {
                                       banners_->setError(r.errorOr(fallback));
                                       return done(r.errorOr(fallback));
                                   }
                                   banners_->setSuccess(overtime ? "Overtime deleted successfully"
                                                                 : "Commission deleted successfully");
                                   done({});
                                   load();
                               });
                       });
}
