#include "PayrollRunsScreen.h"

#include "AutoPayrollCard.h"

#include "CreateRunSheet.h"
#include "Money.h"
#include "PayrollRunRules.h"
#include "ProcessingSummaryDialog.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "service/PayrollRunOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/DateRangePicker.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
using namespace payroll_run_rules;

QString shown(const QJsonObject& r, const char* field) {
    const QString text = r.value(field).toString();
    if (text.isEmpty()) return QStringLiteral("—");
    const QString date = formats::shortDate(text);
    return date.isEmpty() ? text : date;
}

QList<RecordColumn> columns(const QString& currency) {
    auto money = [currency](const char* field) {
        // A member who may not read pay gets the runs without their figures: "—", never R 0,00.
        return [currency, field](const QJsonObject& r) {
            const QJsonValue v = r.value(field);
            return v.isNull() ? QStringLiteral("—") : Money::fromJsonOrZero(v).display(currency);
        };
    };
    RecordColumn actions = RecordColumn::of("Actions", {}, 60).as(RecordColumn::Actions);
    actions.actions = {"menu"};
    actions.actionTips = {"Actions"};
    return {RecordColumn::computed(
                "Run #", [](const QJsonObject& r) { return "#" + runNumber(r); }, 80)
                .emphasised(),
            RecordColumn::computed(
                "Pay Period",
                [](const QJsonObject& r) {
                    return shown(r, "pay_period_start") + " — " + shown(r, "pay_period_end");
                },
                220),
            RecordColumn::computed(
                "Payment Date", [](const QJsonObject& r) { return shown(r, "payment_date"); }, 110),
            RecordColumn::computed(
                "Status", [](const QJsonObject& r) { return statusLabel(r.value("status").toString()); }, 100)
                .toned([](const QJsonObject& r) { return statusTone(r.value("status").toString()); }),
            RecordColumn::computed("Gross", money("total_gross"), 120).as(RecordColumn::Money),
            RecordColumn::computed("Deductions", money("total_deductions"), 120).as(RecordColumn::Money),
            RecordColumn::computed("Net", money("total_net"), 120).as(RecordColumn::Money),
            RecordColumn::computed(
                "Created By",
                [](const QJsonObject& r) {
                    const QString n = r.value("created_by_name").toString().trimmed();
                    return n.isEmpty() ? QStringLiteral("—") : n;
                },
                130),
            RecordColumn::computed(
                "Created At", [](const QJsonObject& r) { return shown(r, "created_at"); }, 110),
            RecordColumn::computed("Notes",
                                   [](const QJsonObject& r) {
                                       const QString n = r.value("notes").toString();
                                       return n.isEmpty() ? QStringLiteral("—") : n;
                                   }),
            actions};
}

QWidget* howItWorks() {
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    for (const auto& [step, text] :
         {std::pair{"1. Create a Payroll Run:",
                    " Click \"Process Earnings + Payslips\" to set up a new payroll period "
                    "with start date, end date, and payment date."},
          std::pair{"2. Review the Run:",
                    " The system automatically calculates gross pay, deductions, allowances, and "
                    "net pay for all active employees."},
          std::pair{"3. Review and approve:",
                    " Process the run to generate draft payslips, approve once reviewed, then "
                    "mark paid after disbursement."}}) {
        auto* l = form::line(QStringLiteral("<b>%1</b>%2").arg(step, QString(text).toHtmlEscaped()));
        l->setTextFormat(Qt::RichText);
        v->addWidget(l);
    }
    v->addWidget(
        form::line("💡 Tip: Ensure all employee salaries, deductions, and allowances are configured before "
                   "creating a payroll run."));
    return box;
}
} // namespace

PayrollRunsScreen::PayrollRunsScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("payrollRunsScreen");
    auto* v = form::scrollPage(this);
    v->addWidget(form::heading("Wages & Salaries Processing"));
    v->addWidget(form::line("View and manage payroll runs"));
    pageLine_ = form::line({});
    pageLine_->setObjectName("runsPageLine");
    v->addWidget(pageLine_);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    auto* controls = new QWidget;
    auto* fl = new FlowLayout(controls, 10);
    range_ = new DateRangePicker;
    range_->setObjectName("runsRange");
    fl->addWidget(range_);
    status_ = new QComboBox;
    status_->setObjectName("runStatusFilter");
    status_->addItem("All statuses", QString());
    for (const char* s : {"draft", "processing", "approved", "paid", "cancelled"})
        status_->addItem(statusLabel(s), QString(s));
    fl->addWidget(status_);
    auto* thisMonth = new QPushButton("This Month");
    fl->addWidget(thisMonth);
    auto* guideButton = new QPushButton("How-to Guide");
    fl->addWidget(guideButton);
    auto* create = form::primary("Process Earnings + Payslips");
    create->setObjectName("processEarningsPayslips");
    fl->addWidget(create);
    v->addWidget(controls);
    v->addWidget(new AutoPayrollCard(app_));
    showing_ = form::line({});
    showing_->setObjectName("runsShowing");
    count_ = form::line({});
    count_->setObjectName("runsCount");
    v->addWidget(showing_);
    v->addWidget(count_);

    guide_ = form::card();
    auto* gv = new QVBoxLayout(guide_);
    gv->addWidget(form::text("Getting Started Guide", "cardTitle"));
    gv->addWidget(form::line("Learn how to process payroll and generate payslips on Norvy"));
    gv->addWidget(form::line("Duration: 4:38 • Step-by-step tutorial"));
    gv->addWidget(form::text("What You'll Learn", "cardTitle"));
    for (const char* item :
         {"Set up payroll runs for specific pay periods",
          "Automatically calculate salaries, deductions, and allowances",
          "Generate and distribute payslips to employees", "Track payment history and payroll reports"})
        gv->addWidget(form::line(QStringLiteral("• ") + item));
    guideHeading_ = form::text("Need help?", "cardTitle");
    guideText_ = form::line(" Watch this tutorial to learn how to efficiently manage payroll processing.");
    gv->addWidget(guideHeading_);
    gv->addWidget(guideText_);
    guideAction_ = form::primary("Process New Payroll Run");
    guideAction_->setObjectName("guideCreate");
    gv->addWidget(guideAction_, 0, Qt::AlignLeft);
    guide_->hide();
    v->addWidget(guide_);

    auto* howToggle = form::link("How Payroll Processing Works");
    v->addWidget(howToggle, 0, Qt::AlignLeft);
    howTo_ = howItWorks();
    howTo_->hide();
    v->addWidget(howTo_);
    connect(howToggle, &QPushButton::clicked, this, [this] { howTo_->setVisible(!howTo_->isVisible()); });

    QFrame* card = form::card();
    auto* cv = new QVBoxLayout(card);
    cv->setContentsMargins(20, 14, 20, 14);
    const QString currency = app_.session->currency();
    list_ = new RecordListView(columns(currency));
    list_->table()->setObjectName("payrollRunTable");
    list_->model()->setEmphasisColour(app_.appearance->colour("primary"));
    list_->setCurrency(currency);
    list_->setEmptyText("No payroll runs found");
    list_->setLoadingText("Loading…");
    list_->setSource(
        [this](int page, int limit, QObject* ctx, ReplyCallback done) {
            QUrlQuery q;
            q.addQueryItem("page", QString::number(page));
            q.addQueryItem("limit", QString::number(limit));
            if (!status_->currentData().toString().isEmpty())
                q.addQueryItem("status", status_->currentData().toString());
            payroll_run_ops::getPayrollRuns(*app_.service, pid(), q, ctx,
                                            Reply::reader("Failed to fetch payroll runs", done));
        },
        {"items", "runs", "payroll_runs"}, 20);
    list_->setFilter(
        [this](const QJsonObject& r) { return overlaps(r, range_->range().from, range_->range().to); });
    list_->setPagerText(
        [](int page, int pages, qint64 total) { return payroll_run_rules::pageLine(page, pages, total); });
    list_->onLoaded([this](const Reply& r) {
        const QJsonObject p = r.payload.value("pagination").toObject();
        pageLine_->setText(
            payroll_run_rules::pageLine(p.value("current_page").toInt(p.value("page").toInt(1)),
                                        p.value("total_pages").toInt(p.value("pages").toInt(1)),
                                        p.value("total").toInteger(list_->loaded().size())));
        const bool none = list_->loaded().isEmpty();
        guide_->setVisible(guide_->isVisible() || none);
        guideHeading_->setText(none ? "Ready to get started?" : "Need help?");
        guideText_->setText(
            none ? " Process your first payroll run and generate payslips for your employees!"
                 : " Watch this tutorial to learn how to efficiently manage payroll processing.");
        guideAction_->setText(none ? "Process Your First Payroll" : "Process New Payroll Run");
        updateLines();
        markReady();
    });
    list_->onFailed([this](const QString& error) {
        banners_->setError(error);
        markReady();
    });
    connect(list_, &RecordListView::activated, this, [this](const QJsonObject& r) {
        if (QMenu* m = actionMenu(r)) m->popup(QCursor::pos());
    });
    connect(list_, &RecordListView::actionTriggered, this, [this](int, const QJsonObject& r) {
        if (QMenu* m = actionMenu(r)) m->popup(QCursor::pos());
    });
    cv->addWidget(list_);
    v->addWidget(card);
    v->addStretch();

    connect(status_, &QComboBox::currentIndexChanged, list_, &RecordListView::restart);
    connect(range_, &DateRangePicker::changed, this, [this] {
        list_->refilter();
        updateLines();
    });
    connect(thisMonth, &QPushButton::clicked, this, [this] { range_->setPreset(DateRange::ThisMonth); });
    connect(guideButton, &QPushButton::clicked, this, [this] { guide_->setVisible(!guide_->isVisible()); });
    connect(create, &QPushButton::clicked, this, [this] { openCreateSheet(); });
    connect(guideAction_, &QPushButton::clicked, this, [this] { openCreateSheet(); });
    connect(app_.session, &AuthSession::portfolioChanged, list_, &RecordListView::restart);
    list_->restart();
}

qint64 PayrollRunsScreen::pid() const {
    return app_.session->portfolioId();
}

void PayrollRunsScreen::updateLines() {
    showing_->setText(QStringLiteral("Showing payroll runs overlapping %1 to %2")
                          .arg(formats::shortDate(range_->fromIso()), formats::shortDate(range_->toIso())));
    count_->setText(resultCount(list_->records().size()));
}

CreateRunSheet* PayrollRunsScreen::openCreateSheet() {
    auto* sheet = new CreateRunSheet(app_, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &CreateRunSheet::created, this, [this](const QString& message) {
        banners_->setSuccess(message);
        list_->restart();
    });
    sheet->open();
    return sheet;
}

QMenu* PayrollRunsScreen::actionMenu(const QJsonObject& run) {
    const QStringList actions = actionsFor(run.value("status").toString());
    auto* menu = new QMenu(this);
    menu->setObjectName("runMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (actions.isEmpty()) menu->addAction("No actions for this status")->setEnabled(false);
    for (const QString& a : actions) {
        QAction* item = menu->addAction(a);
        item->setEnabled(!isBusy(run.value("id").toInteger()));
        connect(item, &QAction::triggered, this, [this, a, run] { runAction(a, run); });
    }
    return menu;
}

void PayrollRunsScreen::runAction(const QString& action, const QJsonObject& run) {
    if (action == "Refresh") return list_->reload();
    if (action == "Review Payslips") {
        QUrlQuery q;
        q.addQueryItem("run_id",
                       QString::fromLatin1(QUrl::toPercentEncoding(run.value("id").toVariant().toString())));
        q.addQueryItem("run_number", QString::fromLatin1(QUrl::toPercentEncoding(
                                         run.value("run_number").toVariant().toString())));
        return app_.router->navigate("/payroll/payslips/drafts?" + q.toString(QUrl::FullyEncoded));
    }
    if (action == "Process") {
        checklist_ = new ProcessingChecklist(app_, run, this);
        checklist_->setAttribute(Qt::WA_DeleteOnClose);
        connect(checklist_, &ProcessingChecklist::continued, this,
                [this, run](const QJsonObject& options) { process(run, options); });
        checklist_->open();
        return;
    }
    move(run, action);
}

void PayrollRunsScreen::process(const QJsonObject& run, const QJsonObject& options) {
    const qint64 id = run.value("id").toInteger();
    busy_.insert(id, true);
    payroll_run_ops::processPayrollRun(
        *app_.service, pid(), id, options, this,
        Reply::reader("Failed to process payroll run", [this, run, id, options](const Reply& r) {
            busy_.remove(id);
            if (!r) return banners_->setError(r.error);
            banners_->setSuccess(
                QStringLiteral("Payroll run #%1 processed successfully").arg(runNumber(run)));
            auto* summary = new ProcessingSummaryDialog(app_, run, r.payload,
                                                        options.value("attach_pdf").toBool(true), this);
            summary->setAttribute(Qt::WA_DeleteOnClose);
            summary->open();
            list_->reload();
        }));
}

void PayrollRunsScreen::move(const QJsonObject& run, const QString& action) {
    const qint64 id = run.value("id").toInteger();
    const QString n = runNumber(run);
    struct Move {
        QString success, fallback;
        std::function<void(ServiceCallback)> call;
    };
    Move m;
    ServiceClient& c = *app_.service;
    const qint64 p = pid();
    if (action == "Approve")
        m = {"Payroll run #%1 approved successfully", "Failed to approve payroll run",
             [&c, p, id, this](ServiceCallback cb) {
                 payroll_run_ops::approvePayrollRun(
                     c, p, id, {{"approved_by", app_.session->user().value("id")}}, this, cb);
             }};
    else if (action == "Mark Paid")
        m = {"Payroll run #%1 marked as paid", "Failed to mark payroll run paid",
             [&c, p, id, run, this](ServiceCallback cb) {
                 payroll_run_ops::markPayrollRunPaid(
                     c, p, id, {{"payment_date", paidOn(run, QDate::currentDate())}}, this, cb);
             }};
    else if (action == "Cancel")
        m = {
            "Payroll run #%1 cancelled", "Failed to cancel payroll run",
            [&c, p, id, this](ServiceCallback cb) { payroll_run_ops::cancelPayrollRun(c, p, id, this, cb); }};
    else if (action == "Reopen")
        m = {
            "Payroll run #%1 reopened", "Failed to reopen payroll run",
            [&c, p, id, this](ServiceCallback cb) { payroll_run_ops::reopenPayrollRun(c, p, id, this, cb); }};
    else
        return;
    busy_.insert(id, true);
    m.call(Reply::reader(m.fallback, [this, id, n, success = m.success](const Reply& r) {
        busy_.remove(id);
        if (!r) return banners_->setError(r.error);
        banners_->setSuccess(success.arg(n));
        list_->reload();
    }));
}
