#include "VariablePayScreen.h"

#include "GatheredRows.h"
#include "Money.h"
#include "VariablePayRules.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "payroll/EmployeeRules.h"
#include "service/EmployeeOperations.h"
#include "service/VariablePayOperations.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/DateRangePicker.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"
#include "ui/StatCard.h"
#include "ui/StatusBanners.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {
using namespace variable_pay_rules;

QString orDash(const QString& text) {
    return text.trimmed().isEmpty() ? QStringLiteral("—") : text;
}

} // namespace

VariablePayScreen::VariablePayScreen(const ScreenArgs& args, QString kind)
    : app_(args.app), kind_(std::move(kind)) {
    const bool overtime = kind_ == "overtime";
    setObjectName(overtime ? "overtimeManagementScreen" : "commissionsManagementScreen");
    auto* v = form::scrollPage(this);
    v->addWidget(form::heading(heading(kind_)));
    v->addWidget(
        form::line(QStringLiteral("Review approved and unapproved %1 entries across employees and approve "
                                  "in bulk.")
                       .arg(overtime ? "overtime" : "commission")));
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    auto* controls = new QWidget;
    auto* fl = new FlowLayout(controls, 10);
    search_ = form::input(QStringLiteral("Search %1 entries").arg(overtime ? "overtime" : "commission"),
                          "variablePaySearch");
    search_->setMinimumWidth(220);
    fl->addWidget(search_);
    range_ = new DateRangePicker;
    range_->setObjectName("variablePayRange");
    fl->addWidget(range_);
    status_ = new QComboBox;
    status_->setObjectName("variablePayStatus");
    status_->addItem("All statuses", QString());
    status_->addItem("Pending", QString("pending"));
    status_->addItem("Approved", QString("approved"));
    fl->addWidget(status_);
    auto* refreshButton = new QPushButton("Refresh");
    fl->addWidget(refreshButton);
    auto* thisMonth = new QPushButton("This Month");
    fl->addWidget(thisMonth);
    bulk_ = form::primary("Bulk Approve (0)");
    bulk_->setObjectName("bulkApprove");
    fl->addWidget(bulk_);
    v->addWidget(controls);

    auto* figures = new QWidget;
    auto* ff = new FlowLayout(figures, 12);
    for (const char* title : {"Total entries", "Approved", "Pending", "Locked in payroll run"}) {
        auto* card = new StatCard(title);
        card->setMinimumWidth(180);
        figures_.append(card);
        ff->addWidget(card);
    }
    v->addWidget(figures);

    QFrame* card = form::card();
    auto* cv = new QVBoxLayout(card);
    cv->setContentsMargins(20, 14, 20, 14);
    selectAll_ = new QCheckBox("Select all pending entries shown");
    selectAll_->setObjectName("selectAllEntries");
    selectAll_->setTristate(true);
    cv->addWidget(selectAll_);

    const QString currency = app_.session->currency();
    RecordColumn actions = RecordColumn::of("Actions", {}, 80).as(RecordColumn::Actions);
    actions.actions = {"check", "menu"};
    actions.actionTips = {"Select for bulk approval", "Approve or unapprove"};
    QList<RecordColumn> columns{
        RecordColumn::computed(
            "",
            [this](const QJsonObject& r) {
                return !isSelectable(r) ? QString() : selected_.contains(rowKey(r)) ? "☑" : "☐";
            },
            36),
        RecordColumn::computed("Employee",
                               [](const QJsonObject& r) { return r.value("employee_name").toString(); })
            .emphasised(),
        RecordColumn::computed(
            "Date", [](const QJsonObject& r) { return orDash(formats::shortDate(entryDate(r))); }, 120)};
    if (overtime) {
        columns << RecordColumn::computed(
                       "Hours",
                       [](const QJsonObject& r) {
                           return QString::number(r.value("hours").toDouble(), 'f', 2);
                       },
                       80)
                << RecordColumn::computed(
                       "Rate", [currency](const QJsonObject& r) { return rateText(r, currency); }, 110);
    } else {
        columns << RecordColumn::computed(
                       "Amount",
                       [currency](const QJsonObject& r) {
                           return r.value("amount").isNull()
                                      ? QStringLiteral("—")
                                      : Money::fromJsonOrZero(r.value("amount")).display(currency);
                       },
                       130)
                       .as(RecordColumn::Money);
    }
    columns << RecordColumn::computed(
                   "Description",
                   [](const QJsonObject& r) { return orDash(r.value("description").toString()); })
            << RecordColumn::computed(
                   "Status", [](const QJsonObject& r) { return statusText(r); }, 110)
                   .toned([](const QJsonObject& r) {
                       return isLocked(r) ? "info" : isApproved(r) ? "good" : "warn";
                   })
            << RecordColumn::computed(
                   "Payroll Run",
                   [](const QJsonObject& r) {
                       return isLocked(r) ? "Run #" + r.value("payroll_run_id").toVariant().toString()
                                          : QStringLiteral("Not assigned");
                   },
                   120)
                   .tipped([](const QJsonObject& r) { return isLocked(r) ? kLockedHint : QString(); })
            << actions;
    list_ = new RecordListView(columns);
    list_->table()->setObjectName("variablePayTable");
    list_->model()->setEmphasisColour(app_.appearance->colour("primary"));
    list_->setCurrency(currency);
    list_->setLoadingText("Loading entries...");
    list_->setEmptyText("No entries found");
    list_->setFailureText(QStringLiteral("Failed to load %1 entries").arg(heading(kind_).toLower()));
    list_->setSource([this](int, int, QObject*, ReplyCallback done) { gather(std::move(done)); }, {"items"},
                     0);
    list_->onLoaded([this](const Reply&) {
        rows_ = list_->loaded();
        refresh();
        markReady();
    });
    list_->onFailed([this](const QString& error) {
        rows_ = {};
        banners_->setError(error);
        for (StatCard* c : figures_)
            c->setUnavailable();
        refreshSelection();
        markReady();
    });
    list_->setFilter([this](const QJsonObject& r) {
        const QString needle = search_->text().trimmed().toLower();
        const QString hay =
            QStringList{r.value("employee_name").toString(), r.value("description").toString(), entryDate(r)}
                .join(' ')
                .toLower();
        if (!needle.isEmpty() && !hay.contains(needle)) return false;
        const QString s = status_->currentData().toString();
        if (s == "approved" && !isApproved(r)) return false;
        if (s == "pending" && isApproved(r)) return false;
        return true;
    });
    connect(list_, &RecordListView::activated, this, [this](const QJsonObject& r) {
        app_.router->navigate(
            QStringLiteral("/payroll/employee/%1?tab=%2")
                .arg(r.value("employee_key").toString(), kind_ == "overtime" ? "overtime" : "commissions"));
    });
    connect(list_, &RecordListView::actionTriggered, this, [this](int action, const QJsonObject& r) {
        if (action == 0) return toggleSelected(r);
        if (QMenu* m = actionMenu(r)) m->popup(QCursor::pos());
    });
    cv->addWidget(list_);
    v->addWidget(card);
    v->addStretch();

    connect(search_, &QLineEdit::textChanged, this, &VariablePayScreen::refreshSelection);
    connect(status_, &QComboBox::currentIndexChanged, this, &VariablePayScreen::refreshSelection);
    connect(range_, &DateRangePicker::changed, this, &VariablePayScreen::load);
    connect(refreshButton, &QPushButton::clicked, this, &VariablePayScreen::load);
    connect(thisMonth, &QPushButton::clicked, this, [this] { range_->setPreset(DateRange::ThisMonth); });
    connect(bulk_, &QPushButton::clicked, this, &VariablePayScreen::bulkApprove);
    connect(selectAll_, &QCheckBox::clicked, this, [this] {
        const QList<QJsonObject> shown = shownSelectable();
        const bool all = !shown.isEmpty() &&
                         std::all_of(shown.begin(), shown.end(),
                                     [this](const QJsonObject& r) { return selected_.contains(rowKey(r)); });
        for (const QJsonObject& r : shown)
            all ? (void)selected_.remove(rowKey(r)) : (void)selected_.insert(rowKey(r));
        refreshSelection();
    });
    connect(app_.session, &AuthSession::portfolioChanged, this, &VariablePayScreen::load);
    load();
}

qint64 VariablePayScreen::pid() const {
    return app_.session->portfolioId();
}

QString VariablePayScreen::rowKey(const QJsonObject& row) {
    return row.value("employee_row_id").toVariant().toString() + ":" + row.value("id").toVariant().toString();
}

void VariablePayScreen::load() {
    for (StatCard* c : figures_)
        c->setLoading();
    list_->restart();
}

void VariablePayScreen::gather(ReplyCallback finish) {
    const int load = ++loads_;
    const QString screen = heading(kind_).toLower();
    employee_ops::getEmployees(*app_.service, pid(), this, [this, load, screen, finish](const Reply& r) {
        if (load != loads_) return;
        if (!r)
            return finish(
                gatheringFailed(r.errorOr(QStringLiteral("Failed to load employees for %1").arg(screen))));
        QList<QJsonObject> employees;
        for (const QJsonValue& v : r.list({"employees", "items"}))
            if (isActiveEmployee(v.toObject())) employees.append(v.toObject());
        if (employees.isEmpty()) return finish(gatheredRows({}));
        struct Gather {
            int waiting = 0, failed = 0;
            QJsonArray rows;
        };
        auto g = std::make_shared<Gather>();
        g->waiting = int(employees.size());
        QUrlQuery q;
        q.addQueryItem("from", range_->fromIso());
        q.addQueryItem("to", range_->toIso());
        for (const QJsonObject& e : employees) {
            const QString key = employee_rules::key(e);
            variable_pay_ops::listEntries(
                *app_.service, pid(), kind_, key, q, this,
                [this, g, e, key, load, screen, finish](const Reply& r) {
                    if (load != loads_) return;
                    if (!r) ++g->failed;
                    for (const QJsonValue& v : r ? r.list({"items", kind_}) : QJsonArray{}) {
                        QJsonObject row = v.toObject();
                        row.insert("employee_row_id", e.value("id"));
                        row.insert("employee_key", key);
                        row.insert("employee_name", employeeName(e));
                        row.insert("employee_salary", e.value("salary"));
                        g->rows.append(row);
                    }
                    if (--g->waiting > 0) return;
                    QList<QJsonObject> sorted;
                    for (const QJsonValue& v : g->rows)
                        sorted.append(v.toObject());
                    std::stable_sort(sorted.begin(), sorted.end(),
                                     [](const QJsonObject& a, const QJsonObject& b) {
                                         const QDate da = QDate::fromString(entryDate(a), Qt::ISODate),
                                                     db = QDate::fromString(entryDate(b), Qt::ISODate);
                                         if (da.isValid() != db.isValid()) return da.isValid();
                                         return da > db;
                                     });
                    QJsonArray rows;
                    for (const QJsonObject& o : sorted)
                        rows.append(o);
                    if (g->failed > 0 && rows.isEmpty())
                        return finish(
                            gatheringFailed(QStringLiteral("Failed to load %1 entries").arg(screen)));
                    if (g->failed > 0)
                        banners_->setWarning(
                            QStringLiteral("Some %1 entries could not be loaded").arg(screen));
                    finish(gatheredRows(rows));
                });
        }
    });
}

QList<QJsonObject> VariablePayScreen::shownSelectable() const {
    QList<QJsonObject> out;
    for (const QJsonValue& v : list_->records())
        if (isSelectable(v.toObject())) out.append(v.toObject());
    return out;
}

void VariablePayScreen::refresh() {
    // Selected rows that are gone or no longer pending are dropped.
    QSet<QString> still;
    for (const QJsonValue& v : rows_)
        if (isSelectable(v.toObject()) && selected_.contains(rowKey(v.toObject())))
            still.insert(rowKey(v.toObject()));
    selected_ = still;
    {
        const Counts c = countsOf(rows_);
        figures_[0]->setValue(QString::number(c.total), formats::shortDate(range_->fromIso()) + " to " +
                                                            formats::shortDate(range_->toIso()));
        figures_[1]->setValue(QString::number(c.approved));
        figures_[2]->setValue(QString::number(c.pending));
        figures_[3]->setValue(QString::number(c.locked));
    }
    refreshSelection();
}

void VariablePayScreen::refreshSelection() {
    list_->refilter();
    const QList<QJsonObject> shown = shownSelectable();
    const auto chosen = std::count_if(shown.begin(), shown.end(),
                                      [this](const QJsonObject& r) { return selected_.contains(rowKey(r)); });
    selectAll_->setEnabled(!shown.isEmpty());
    selectAll_->setCheckState(chosen == 0              ? Qt::Unchecked
                              : chosen == shown.size() ? Qt::Checked
                                                       : Qt::PartiallyChecked);
    bulk_->setText(QStringLiteral("Bulk Approve (%1)").arg(selected_.size()));
    bulk_->setEnabled(!selected_.isEmpty());
}

void VariablePayScreen::toggleSelected(const QJsonObject& row) {
    if (!isSelectable(row)) return;
    const QString k = rowKey(row);
    selected_.contains(k) ? (void)selected_.remove(k) : (void)selected_.insert(k);
    refreshSelection();
}

void VariablePayScreen::bulkApprove() {
    QList<QJsonObject> sending;
    for (const QJsonValue& v : rows_)
        if (isSelectable(v.toObject()) && selected_.contains(rowKey(v.toObject())))
            sending.append(v.toObject());
    if (sending.isEmpty()) return;
    bulk_->setEnabled(false);
    struct Tally {
        int waiting = 0, failed = 0, sent = 0;
    };
    auto t = std::make_shared<Tally>();
    t->waiting = t->sent = int(sending.size());
    for (const QJsonObject& r : sending)
        variable_pay_ops::approveEntry(*app_.service, pid(), kind_, r.value("employee_key").toString(),
                                       r.value("id").toInteger(), true, this, [this, t](const Reply& reply) {
                                           if (!reply) ++t->failed;
                                           if (--t->waiting > 0) return;
                                           const QString text = bulkOutcome(kind_, t->sent, t->failed);
                                           t->failed ? banners_->setError(text) : banners_->setSuccess(text);
                                           selected_.clear();
                                           load();
                                       });
}

QMenu* VariablePayScreen::actionMenu(const QJsonObject& row) {
    auto* menu = new QMenu(this);
    menu->setObjectName("variablePayMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* a = menu->addAction(isApproved(row) ? "Unapprove" : "Approve");
    a->setEnabled(!isLocked(row));
    if (isLocked(row)) a->setToolTip(kLockedHint), menu->setToolTipsVisible(true);
    connect(a, &QAction::triggered, this, [this, row] { toggleApproval(row); });
    return menu;
}

void VariablePayScreen::toggleApproval(const QJsonObject& row) {
    if (isLocked(row)) return;
    const bool approve = !isApproved(row);
    const bool overtime = kind_ == "overtime";
    const QString fallback =
        overtime ? "Failed to update overtime approval" : "Failed to update commission approval";
    const QString success =
        overtime ? (approve ? "Overtime approved successfully" : "Overtime set to pending")
                 : (approve ? "Commission approved successfully" : "Commission set to pending");
    variable_pay_ops::approveEntry(*app_.service, pid(), kind_, row.value("employee_key").toString(),
                                   row.value("id").toInteger(), approve, this,
                                   [this, fallback, success](const Reply& r) {
                                       if (!r) return banners_->setError(r.errorOr(fallback));
                                       banners_->setSuccess(success);
                                       load();
                                   });
}
