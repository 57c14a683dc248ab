#include "PayrollGettingStartedScreen.h"

#include "AutomationRules.h"
#include "nav/Router.h"
#include "service/PayrollSettingsOperations.h"
#include "session/AuthSession.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
struct Step {
    const char *title, *description;
    QStringList items;
    const char* path;
};
const QList<Step> kSteps{
    {"1. Set Up",
     "Finish payroll defaults before running anything live.",
     {"Payroll defaults", "Automation", "Alerts and notifications"},
     "/payroll/types"},
    {"2. Review",
     "Check the people and inputs that affect payroll.",
     {"Employee status and salary", "Overtime, leave, and inputs", "Recurring compensation"},
     "/payroll/employees"},
    {"3. Run",
     "Process, review payslips, approve, then mark paid.",
     {"Confirm dates", "Review draft payslips", "Approve only after checks"},
     "/payroll/runs"},
};
const QList<QPair<const char*, const char*>> kLinks{
    {"Payroll Types", "/payroll/types"},
    {"Automation", "/payroll/automation"},
    {"Notifications", "/notifications"},
    {"Employees", "/payroll/employees"},
    {"Variable Pay", "/payroll/overtime-management"},
    {"Payslips", "/payroll/payslips"},
};

void setTone(QWidget* w, const char* tone) {
    w->setProperty("tone", tone);
    w->style()->unpolish(w);
    w->style()->polish(w);
}
} // namespace

PayrollGettingStartedScreen::PayrollGettingStartedScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("payrollGettingStartedScreen");
    auto* v = form::scrollPage(this);
    const auto open = [this](const QString& path) { return [this, path] { app_.router->navigate(path); }; };

    auto* head = new QWidget;
    auto* hl = new FlowLayout(head, 10);
    auto* titles = new QWidget;
    auto* tl = new QVBoxLayout(titles);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(form::heading("Payroll Getting Started"));
    tl->addWidget(
        form::line("Set up payroll, review inputs, then process and approve runs in the right order."));
    hl->addWidget(titles);
    auto* openSetup = new QPushButton("Open Setup");
    auto* openRuns = form::primary("Open Runs");
    connect(openSetup, &QPushButton::clicked, this, open("/payroll/types"));
    connect(openRuns, &QPushButton::clicked, this, open("/payroll/runs"));
    hl->addWidget(openSetup);
    hl->addWidget(openRuns);
    v->addWidget(head);

    health_ = form::card();
    health_->setObjectName("card");
    auto* hv = new QVBoxLayout(health_);
    auto* top = new QWidget;
    auto* topl = new QHBoxLayout(top);
    topl->setContentsMargins(0, 0, 0, 0);
    auto* ht = new QWidget;
    auto* htl = new QVBoxLayout(ht);
    htl->setContentsMargins(0, 0, 0, 0);
    htl->addWidget(form::text("Setup Health", "cardTitle"));
    htl->addWidget(form::line("Live setup check when the backend supports it."));
    topl->addWidget(ht, 1);
    badge_ = form::text("Checklist Mode", "badge");
    badge_->setObjectName("badge");
    badge_->setProperty("tone", "info");
    topl->addWidget(badge_);
    refresh_ = new QPushButton("Refresh");
    topl->addWidget(refresh_);
    hv->addWidget(top);
    summary_ = form::line("Checking setup...");
    summary_->setObjectName("setupSummary");
    summary_->setWordWrap(true);
    hv->addWidget(summary_);
    items_ = new QWidget;
    items_->setObjectName("setupItems");
    new QVBoxLayout(items_);
    items_->layout()->setContentsMargins(0, 0, 0, 0);
    hv->addWidget(items_);
    fallback_ = form::line("The endpoint is not available here yet, so use the steps below.");
    fallback_->hide();
    hv->addWidget(fallback_);
    v->addWidget(health_);
    connect(refresh_, &QPushButton::clicked, this, &PayrollGettingStartedScreen::check);

    auto* steps = new QWidget;
    auto* sl = new FlowLayout(steps, 12);
    for (const Step& s : kSteps) {
        QFrame* c = form::card();
        c->setMinimumWidth(260);
        auto* cl = new QVBoxLayout(c);
        cl->addWidget(form::text(s.title, "cardTitle"));
        cl->addWidget(form::line(s.description));
        for (const QString& item : s.items)
            cl->addWidget(form::text("• " + item));
        auto* b = new QPushButton("Open");
        b->setObjectName(QStringLiteral("open%1").arg(QString(s.title).left(1)));
        connect(b, &QPushButton::clicked, this, open(s.path));
        cl->addWidget(b, 0, Qt::AlignLeft);
        sl->addWidget(c);
    }
    v->addWidget(steps);

    QFrame* links = form::card();
    auto* lv = new QVBoxLayout(links);
    lv->addWidget(form::text("Quick Links", "cardTitle"));
    lv->addWidget(form::line("The main screens you will use most."));
    auto* lb = new QWidget;
    auto* ll = new FlowLayout(lb, 8);
    for (const auto& [label, path] : kLinks) {
        auto* b = new QPushButton(label);
        connect(b, &QPushButton::clicked, this, open(path));
        ll->addWidget(b);
    }
    lv->addWidget(lb);
    v->addWidget(links);

    QFrame* mind = form::card();
    auto* mv = new QVBoxLayout(mind);
    mv->addWidget(form::text("Keep In Mind", "cardTitle"));
    mv->addWidget(form::line("Three things that usually cause payroll mistakes."));
    for (const char* t : {"Do not approve a run before checking draft payslips.",
                          "Review overtime, commissions, and unpaid leave before processing.",
                          "Confirm email addresses and notification settings before sending payslips."})
        mv->addWidget(form::text("• " + QString(t)));
    auto* payslips = new QPushButton("Open Payslips");
    connect(payslips, &QPushButton::clicked, this, open("/payroll/payslips"));
    mv->addWidget(payslips, 0, Qt::AlignLeft);
    v->addWidget(mind);
    v->addStretch();
    check();
}

void PayrollGettingStartedScreen::check() {
    refresh_->setEnabled(false);
    payroll_settings_ops::getPayrollSetupCheck(
        *app_.service, app_.session->portfolioId(), this, [this](const Reply& r) {
            refresh_->setEnabled(true);
            const automation_rules::SetupCheck c = automation_rules::setupCheck(r);
            summary_->setText(c.summary);
            badge_->setText(c.status == "ready"       ? "Ready"
                            : c.status == "attention" ? "Needs Attention"
                                                      : "Checklist Mode");
            setTone(badge_, c.status == "ready" ? "good" : c.status == "attention" ? "warn" : "info");
            setTone(health_, c.status == "ready" ? "good" : c.status == "attention" ? "warn" : "");
            qDeleteAll(items_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
            QStringList shown = c.missingItems.mid(0, 6);
            shown += c.warnings;
            for (const QString& item : shown) {
                auto* row = new QWidget;
                auto* rl = new QHBoxLayout(row);
                rl->setContentsMargins(0, 0, 0, 0);
                auto* text = form::text((c.warnings.contains(item) ? "⚠ " : "• ") + item);
                text->setWordWrap(true);
                text->setTextFormat(Qt::PlainText);
                rl->addWidget(text, 1);
                if (const QString link = c.links.value(item); !link.isEmpty()) {
                    QPushButton* fix = form::link("Fix");
                    connect(fix, &QPushButton::clicked, this, [this, link] { app_.router->navigate(link); });
                    rl->addWidget(fix);
                }
                items_->layout()->addWidget(row);
            }
            items_->setVisible(!shown.isEmpty());
            fallback_->setVisible(!c.supported);
            markReady();
        });
}
