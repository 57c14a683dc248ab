#include "AutoPayrollCard.h"

#include "core/Formats.h"
#include "nav/AppContext.h"
#include "nav/Router.h"
#include "payroll/automation/AutomationRules.h"
#include "service/PayrollSettingsOperations.h"
#include "session/AuthSession.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {
void setTone(QLabel* badge, const QString& tone) {
    badge->setProperty("tone", tone);
    badge->style()->unpolish(badge);
    badge->style()->polish(badge);
}

QLabel* figure(QWidget* into, const QString& title) {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(form::text(title, "muted"));
    QLabel* value = form::text("Loading…");
    l->addWidget(value);
    into->layout()->addWidget(w);
    return value;
}
} // namespace

AutoPayrollCard::AutoPayrollCard(AppContext& app, QWidget* parent) : QFrame(parent), app_(app) {
    setObjectName("card");
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(form::text("Auto Payroll Schedule", "cardTitle"));
    mode_ = form::text("Loading…", "badge");
    mode_->setObjectName("badge");
    top->addWidget(mode_);
    top->addStretch();
    auto* open = new QPushButton("Open Automation Settings");
    connect(open, &QPushButton::clicked, this, [this] { app_.router->navigate("/payroll/automation"); });
    top->addWidget(open);
    v->addLayout(top);
    v->addWidget(
        form::line("Track the next scheduled payroll run and the latest scheduled execution result."));
    auto* figures = new QWidget;
    new FlowLayout(figures, 24);
    next_ = figure(figures, "Next scheduled run");
    day_ = figure(figures, "Run day");
    actor_ = figure(figures, "Resolved actor");
    outcome_ = figure(figures, "Last cron outcome");
    v->addWidget(figures);
    summary_ = form::line({});
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);
    started_ = form::line({});
    v->addWidget(summary_);
    v->addWidget(started_);
    load();
}

void AutoPayrollCard::load() {
    const qint64 pid = app_.session->portfolioId();
    payroll_settings_ops::getPayrollSettings(*app_.service, pid, this, [this](const Reply& r) {
        if (!r) {
            for (QLabel* l : {next_, day_, actor_})
                l->setText("—");
            mode_->setText("—");
            return;
        }
        const QJsonObject s = payroll_settings_ops::settingsOf(r);
        const bool on = s.value("payroll_auto_run_enabled").toBool();
        mode_->setText(on ? "Enabled" : "Disabled");
        setTone(mode_, on ? "good" : "");
        const QString next = s.value("payroll_auto_run_next_run_date").toString();
        next_->setText(next.isEmpty() ? QStringLiteral("—") : formats::shortDate(next));
        const QJsonValue day = s.value("payroll_auto_run_day_of_month");
        day_->setText(day.isDouble() ? automation_rules::ordinalDay(QString::number(day.toInt())) : "—");
        const QJsonObject actor = s.value("payroll_auto_run_actor").toObject();
        QString name = actor.value("full_name").toString();
        if (name.isEmpty()) name = actor.value("email").toString();
        actor_->setText(name.isEmpty() ? "Owner Default" : name);
    });
    QUrlQuery q;
    q.addQueryItem("job_key", "payroll.auto_run");
    q.addQueryItem("limit", "1");
    q.addQueryItem("page", "1");
    payroll_settings_ops::getPortfolioCronLogs(*app_.service, pid, q, this, [this](const Reply& r) {
        const QJsonArray rows = r ? r.list({"logs", "items", "rows"}) : QJsonArray();
        if (rows.isEmpty()) {
            outcome_->setText(r ? "No runs yet" : "—");
            outcome_->setObjectName({});
            summary_->clear();
            started_->clear();
            return;
        }
        const QJsonObject row = rows.first().toObject();
        const QString status = row.value("status").toString().toLower();
        outcome_->setText(status.isEmpty() ? "unknown" : status);
        outcome_->setObjectName("badge");
        setTone(outcome_, status == "success"                             ? "good"
                          : status == "failed" || status == "error"       ? "alarm"
                          : status == "running" || status == "processing" ? "warn"
                                                                          : "");
        const QString summary = row.value("summary").toString();
        summary_->setText(summary.isEmpty() ? "Latest scheduled payroll execution" : summary);
        const QString started = row.value("started_at").toString();
        started_->setText(started.isEmpty() ? "Execution time unavailable"
                                            : "Started " + formats::dateTime(started));
    });
}

QString AutoPayrollCard::text() const {
    return QStringList{mode_->text(),    next_->text(),    day_->text(),    actor_->text(),
                       outcome_->text(), summary_->text(), started_->text()}
        .join('\n');
}
