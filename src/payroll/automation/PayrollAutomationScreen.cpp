#include "PayrollAutomationScreen.h"

#include "AutomationRules.h"
#include "nav/Router.h"
#include "service/PayrollSettingsOperations.h"
#include "service/PortfolioOperations.h"
#include "session/AuthSession.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/Notices.h"
#include "ui/WheelGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {
const char* const kJob = "payroll.auto_run";

QFrame* titledCard(QVBoxLayout* page, const QString& title, const QString& text, QVBoxLayout*& body) {
    QFrame* c = form::card();
    body = new QVBoxLayout(c);
    body->addWidget(form::text(title, "cardTitle"));
    body->addWidget(form::line(text));
    page->addWidget(c);
    return c;
}

QString statusTone(const QString& status) {
    if (status == "success") return "good";
    if (status == "failed" || status == "error") return "alarm";
    return {};
}

QLabel* badge(const QString& text, const QString& tone) {
    auto* b = form::text(text);
    b->setObjectName("badge");
    b->setProperty("tone", tone);
    return b;
}

QString rowText(const QJsonObject& row, const char* key, const char* fallback = "") {
    const QString v = row.value(key).toString();
    return v.isEmpty() && fallback ? QString(fallback) : v;
}
} // namespace

PayrollAutomationScreen::PayrollAutomationScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("payrollAutomationScreen");
    auto* v = form::scrollPage(this);
    auto* head = new QWidget;
    auto* hl = new FlowLayout(head, 10);
    auto* titles = new QWidget;
    auto* tl = new QVBoxLayout(titles);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(form::heading("Payroll Automation"));
    tl->addWidget(form::line("Configure monthly auto payroll runs and monitor recent scheduled executions."));
    hl->addWidget(titles);
    auto* runs = new QPushButton("Payroll Runs");
    connect(runs, &QPushButton::clicked, this, [this] { app_.router->navigate("/payroll/runs"); });
    refresh_ = new QPushButton("Refresh");
    connect(refresh_, &QPushButton::clicked, this, &PayrollAutomationScreen::reload);
    hl->addWidget(runs);
    hl->addWidget(refresh_);
    v->addWidget(head);

    QVBoxLayout* sv = nullptr;
    titledCard(v, "Auto Payroll Schedule", "Configure monthly payroll runs for this portfolio.", sv);
    loading_ = form::line("Loading payroll settings…");
    sv->addWidget(loading_);
    enabled_ = new QCheckBox("Enable auto payroll");
    enabled_->setObjectName("autoRunEnabled");
    sv->addWidget(enabled_);
    sv->addWidget(
        form::line("Create and process the current month payroll run automatically on the selected day."));
    day_ = form::input("25", "autoRunDay");
    day_->setMaxLength(4);
    form::addField(sv, "Day of month", day_);
    sv->addWidget(
        form::line("Required when auto payroll is enabled. Values above the last day of the month are "
                   "capped automatically."));
    ordinal_ = form::line("—");
    ordinal_->setObjectName("autoRunOrdinal");
    sv->addWidget(ordinal_);
    dayError_ = form::text("Day of month is required before saving auto payroll.", "fieldError");
    dayError_->hide();
    sv->addWidget(dayError_);
    actor_ = new QComboBox;
    actor_->setObjectName("autoRunActor");
    actor_->setPlaceholderText("Loading users…");
    wheel_guard::install(actor_);
    form::addField(sv, "Auto-run actor", actor_);
    sv->addWidget(
        form::line("Only owner and admin portfolio users should be selected here. Leave empty to use "
                   "the portfolio owner."));
    approve_ = new QCheckBox("Approve the run automatically");
    approve_->setObjectName("autoRunApprove");
    sv->addWidget(approve_);
    sv->addWidget(
        form::line("Otherwise the processed run waits in Pending for someone to review and approve."));
    sv->addWidget(form::text("Pay day and SARS references", "cardTitle"));
    sv->addWidget(
        form::line("The day salaries are paid, and the employer's reference numbers that SARS issued "
                   "(PAYE 7…, UIF U…, SDL L…, the same nine digits)."));
    payDay_ = form::input("25", "payDay");
    payDay_->setMaxLength(2);
    form::addField(sv, "Pay day", payDay_);
    paye_ = form::input("7123456787", "payeReference");
    form::addField(sv, "PAYE reference number", paye_);
    uif_ = form::input("U123456787", "uifReference");
    form::addField(sv, "UIF reference number", uif_);
    sdl_ = form::input("L123456787", "sdlReference");
    form::addField(sv, "SDL reference number", sdl_);
    for (QLineEdit* e : {paye_, uif_, sdl_})
        e->setMaxLength(12);
    save_ = form::primary("Save Automation");
    save_->setObjectName("saveAutomation");
    sv->addWidget(save_, 0, Qt::AlignLeft);

    QVBoxLayout* rv = nullptr;
    titledCard(v, "Resolved Schedule", "Backend-resolved actor and next scheduled run.", rv);
    rv->addWidget(form::fieldLabel("Next run date"));
    nextRun_ = form::text("Loading…");
    nextRun_->setObjectName("nextRunDate");
    rv->addWidget(nextRun_);
    resolved_ = form::line("Resolving schedule…");
    rv->addWidget(resolved_);
    rv->addWidget(form::fieldLabel("Resolved actor"));
    auto* actorRow = new QWidget;
    auto* al = new QHBoxLayout(actorRow);
    al->setContentsMargins(0, 0, 0, 0);
    actorName_ = form::text("—");
    actorName_->setObjectName("resolvedActor");
    actorBadge_ = badge("Owner Default", "info");
    al->addWidget(actorName_);
    al->addWidget(actorBadge_);
    al->addStretch();
    rv->addWidget(actorRow);
    actorEmail_ = form::line({});
    rv->addWidget(actorEmail_);
    mode_ = form::text("—");
    dayShown_ = form::text("—");
    auto* facts = new QWidget;
    auto* fl = new FlowLayout(facts, 16);
    for (const auto& [label, value] : {QPair<const char*, QLabel*>{"Mode", mode_}, {"Day", dayShown_}}) {
        auto* w = new QWidget;
        auto* wl = new QVBoxLayout(w);
        wl->setContentsMargins(0, 0, 0, 0);
        wl->addWidget(form::fieldLabel(label));
        wl->addWidget(value);
        fl->addWidget(w);
    }
    rv->addWidget(facts);

    QVBoxLayout* lv = nullptr;
    titledCard(v, "Recent Auto Payroll Runs", "Latest payroll.auto_run cron rows for this portfolio.", lv);
    auto* logRefresh = new QPushButton("Refresh");
    connect(logRefresh, &QPushButton::clicked, this, &PayrollAutomationScreen::loadLogs);
    lv->addWidget(logRefresh, 0, Qt::AlignLeft);
    logState_ = form::line("Loading logs…");
    lv->addWidget(logState_);
    logRows_ = new QVBoxLayout;
    lv->addLayout(logRows_);
    v->addStretch();

    connect(enabled_, &QCheckBox::toggled, this, &PayrollAutomationScreen::updateForm);
    connect(day_, &QLineEdit::textChanged, this, &PayrollAutomationScreen::updateForm);
    connect(actor_, &QComboBox::currentIndexChanged, this, [this] {
        if (actor_->currentIndex() >= 0) chosenActor_ = actor_->currentData().toLongLong();
    });
    connect(save_, &QPushButton::clicked, this, &PayrollAutomationScreen::store);
    connect(app_.session, &AuthSession::portfolioChanged, this, &PayrollAutomationScreen::reload);
    reload();
}

void PayrollAutomationScreen::reload() {
    pending_ = 3;
    loadSettings();
    loadUsers();
    loadLogs();
}

void PayrollAutomationScreen::loadSettings() {
    loading_->show();
    nextRun_->setText("Loading…");
    resolved_->setText("Resolving schedule…");
    payroll_settings_ops::getPayrollSettings(
        *app_.service, app_.session->portfolioId(), this, [this](const Reply& r) {
            loading_->hide();
            if (!r) {
                app_.notices->notify("Load failed", r.errorOr("Unable to load payroll automation settings"),
                                     Notices::Variant::Destructive);
                nextRun_->setText("—");
                resolved_->setText("Resolved value: —");
            } else {
                settings_ = payroll_settings_ops::settingsOf(r);
                showSettings();
            }
            if (--pending_ <= 0) markReady();
        });
}

void PayrollAutomationScreen::showSettings() {
    const QSignalBlocker b1(enabled_), b2(day_), b3(approve_);
    enabled_->setChecked(settings_.value("payroll_auto_run_enabled").toBool());
    const QJsonValue day = settings_.value("payroll_auto_run_day_of_month");
    day_->setText(day.isDouble() ? QString::number(day.toInt()) : day.toString());
    approve_->setChecked(settings_.value("payroll_auto_run_approve").toBool());
    const QJsonValue payDay = settings_.value("payroll_pay_day");
    payDay_->setText(payDay.isDouble() ? QString::number(payDay.toInt()) : QString());
    paye_->setText(settings_.value("paye_reference").toString());
    uif_->setText(settings_.value("uif_reference").toString());
    sdl_->setText(settings_.value("sdl_reference").toString());
    chosenActor_ = settings_.value("payroll_auto_run_user_id").toInteger();
    if (const int i = actor_->findData(chosenActor_); i >= 0) actor_->setCurrentIndex(i);
    const QString next = settings_.value("payroll_auto_run_next_run_date").toString();
    const QDate today = QDate::currentDate();
    nextRun_->setText(automation_rules::relativeDate(next, today));
    resolved_->setText("Resolved value: " + (next.isEmpty() ? QStringLiteral("—") : next));
    const QJsonObject actor = settings_.value("payroll_auto_run_actor").toObject();
    QString name = actor.value("full_name").toString();
    if (name.isEmpty()) name = actor.value("email").toString();
    actorName_->setText(name.isEmpty() ? "Owner Default" : name);
    const QString role = actor.value("role").toString();
    actorBadge_->setText(actor.value("is_default_owner").toBool() ? "Owner Default"
                         : role.isEmpty()                         ? "Assigned"
                                                                  : role);
    actorEmail_->setText(actor.value("email").toString());
    mode_->setText(enabled_->isChecked() ? "Enabled" : "Disabled");
    dayShown_->setText(automation_rules::ordinalDay(day_->text()));
    updateForm();
}

void PayrollAutomationScreen::loadUsers() {
    actor_->clear();
    actor_->setPlaceholderText("Loading users…");
    portfolio_ops::getPortfolioUsers(
        *app_.service, app_.session->portfolioId(), this, [this](const Reply& r) {
            const QSignalBlocker block(actor_);
            actor_->clear();
            actor_->setPlaceholderText("Select actor");
            actor_->addItem("Owner Default", qint64(0));
            if (r)
                for (const QJsonValue& v : r.list({"users", "items"})) {
                    const QJsonObject u = v.toObject();
                    if (automation_rules::isActorRole(automation_rules::roleOf(u)))
                        actor_->addItem(automation_rules::actorLabel(u), u.value("id").toInteger());
                }
            actor_->setCurrentIndex(qMax(0, actor_->findData(chosenActor_)));
            const QJsonObject p = app_.session->portfolio(), me = app_.session->user();
            QString role = p.value("role").toString();
            if (role.isEmpty()) role = automation_rules::roleOf(me);
            actor_->setEnabled(automation_rules::isActorRole(role));
            if (--pending_ <= 0) markReady();
        });
}

void PayrollAutomationScreen::loadLogs() {
    logState_->setText("Loading logs…");
    logState_->show();
    QUrlQuery q;
    q.addQueryItem("job_key", kJob);
    q.addQueryItem("limit", "8");
    q.addQueryItem("page", "1");
    payroll_settings_ops::getPortfolioCronLogs(
        *app_.service, app_.session->portfolioId(), q, this, [this](const Reply& r) {
            while (QLayoutItem* item = logRows_->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            const QJsonArray rows = r ? r.list({"logs", "items", "rows"}) : QJsonArray();
            logState_->setText("No payroll automation logs found yet.");
            logState_->setVisible(rows.isEmpty());
            const QDate today = QDate::currentDate();
            for (qsizetype i = 0; i < qMin<qsizetype>(rows.size(), 8); ++i) {
                const QJsonObject row = rows.at(i).toObject();
                QFrame* c = form::card();
                c->setObjectName("logRow");
                auto* cl = new QVBoxLayout(c);
                auto* top = new QWidget;
                auto* tl = new QHBoxLayout(top);
                tl->setContentsMargins(0, 0, 0, 0);
                tl->addWidget(form::text(rowText(row, "job_key", kJob), "cardTitle"), 1);
                const QString status = row.value("status").toString().toLower();
                tl->addWidget(badge(status.isEmpty() ? "unknown" : status, statusTone(status)));
                cl->addWidget(top);
                QString summary = rowText(row, "summary");
                if (summary.isEmpty()) summary = rowText(row, "message");
                if (summary.isEmpty()) summary = row.value("metadata").toObject().value("message").toString();
                auto* s = form::text(summary.isEmpty() ? "No summary provided." : summary);
                s->setWordWrap(true);
                s->setTextFormat(Qt::PlainText);
                cl->addWidget(s);
                QString started = rowText(row, "started_at");
                if (started.isEmpty()) started = rowText(row, "created_at");
                const QJsonValue id = row.value("id");
                cl->addWidget(
                    form::line(QStringLiteral("Started: %1   Finished: %2   Run ID: %3")
                                   .arg(automation_rules::relativeTime(started, today),
                                        automation_rules::relativeTime(rowText(row, "finished_at"), today),
                                        id.isUndefined() || id.isNull() ? QStringLiteral("—")
                                                                        : id.toVariant().toString())));
                logRows_->addWidget(c);
            }
            if (--pending_ <= 0) markReady();
        });
}

void PayrollAutomationScreen::updateForm() {
    ordinal_->setText(automation_rules::ordinalDay(day_->text()));
    const bool missing = enabled_->isChecked() && day_->text().trimmed().isEmpty();
    dayError_->setText("Day of month is required before saving auto payroll.");
    dayError_->setVisible(missing);
    save_->setEnabled(!missing);
}

void PayrollAutomationScreen::store() {
    const QString dayText = day_->text().trimmed();
    if (enabled_->isChecked() && dayText.isEmpty())
        return app_.notices->notify("Missing day", "Day of month is required when auto payroll is enabled.");
    bool ok = true;
    const int day = dayText.isEmpty() ? 0 : dayText.toInt(&ok);
    if (!ok || day < 0 || day > 31 || (!dayText.isEmpty() && day == 0)) {
        dayError_->setText("Day of month must be a whole number from 1 to 31.");
        dayError_->show();
        return;
    }
    QJsonObject body = settings_;
    for (const char* readOnly : {"payroll_auto_run_actor", "payroll_auto_run_next_run_date"})
        body.remove(readOnly);
    body.insert("payroll_auto_run_enabled", enabled_->isChecked());
    body.insert("payroll_auto_run_day_of_month", dayText.isEmpty() ? QJsonValue() : QJsonValue(day));
    body.insert("payroll_auto_run_user_id", chosenActor_ ? QJsonValue(chosenActor_) : QJsonValue());
    body.insert("payroll_auto_run_approve", approve_->isChecked());
    const QString payDay = payDay_->text().trimmed();
    bool payDayRead = true;
    const int payDayNumber = payDay.toInt(&payDayRead);
    if (!payDay.isEmpty() && (!payDayRead || payDayNumber < 1 || payDayNumber > 31)) {
        dayError_->setText("Pay day must be a whole number from 1 to 31.");
        dayError_->show();
        return;
    }
    body.insert("payroll_pay_day", payDay.isEmpty() ? QJsonValue() : QJsonValue(payDayNumber));
    body.insert("paye_reference", paye_->text().trimmed());
    body.insert("uif_reference", uif_->text().trimmed());
    body.insert("sdl_reference", sdl_->text().trimmed());
    save_->setEnabled(false);
    save_->setText("Saving...");
    payroll_settings_ops::updatePayrollSettings(
        *app_.service, app_.session->portfolioId(), body, this, [this](const Reply& r) {
            save_->setText("Save Automation");
            save_->setEnabled(true);
            if (!r) {
                // The service names the field it refused (a reference number's check digit).
                QStringList why;
                for (auto it = r.fieldErrors.constBegin(); it != r.fieldErrors.constEnd(); ++it)
                    why << (it.value().isArray() ? it.value().toArray().first().toString()
                                                 : it.value().toString());
                return app_.notices->notify(
                    "Save failed",
                    why.isEmpty() ? r.errorOr("Unable to save payroll automation settings") : why.join(' '),
                    Notices::Variant::Destructive);
            }
            app_.notices->notify("Saved", "Payroll automation settings updated successfully.",
                                 Notices::Variant::Success);
            pending_ = 2;
            loadSettings();
            loadLogs();
        });
}
