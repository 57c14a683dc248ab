#include "CreateRunScreen.h"

#include "RunForm.h"
#include "nav/Router.h"
#include "service/PayrollRunOperations.h"
#include "service/Reply.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CreateRunScreen::CreateRunScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("createRunScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Create Payroll Run"));
    titles->addWidget(form::line("Define pay period and payment date"));
    top->addLayout(titles, 1);
    auto* cancel = new QPushButton("Cancel");
    submit = form::primary("Create Run");
    submit->setObjectName("createRun");
    top->addWidget(cancel, 0, Qt::AlignTop);
    top->addWidget(submit, 0, Qt::AlignTop);
    v->addLayout(top);
    banners = new StatusBanners;
    v->addWidget(banners);

    QFrame* card = form::card();
    auto* cv = new QVBoxLayout(card);
    const QDate first = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    start = run_form::dateField("Select date", "payPeriodStart");
    end = run_form::dateField("Select date", "payPeriodEnd");
    payment = run_form::dateField("Select date", "paymentDate");
    start->setDate(first);
    end->setDate(last);
    payment->setDate(last);
    form::addField(cv, "Pay Period Start", start);
    form::addField(cv, "Pay Period End", end);
    form::addField(cv, "Payment Date", payment);
    notes = new QPlainTextEdit;
    notes->setObjectName("runNotes");
    notes->setPlaceholderText("Optional notes about this payroll run");
    notes->setMaximumHeight(90);
    form::addField(cv, "Notes", notes);
    cv->addWidget(form::text("Run Summary", "cardTitle"));
    summary = form::line({});
    summary->setObjectName("runSummary");
    cv->addWidget(summary);
    v->addWidget(card);
    v->addStretch();

    for (QDateEdit* d : {start, end, payment})
        connect(d, &QDateEdit::dateChanged, this, &CreateRunScreen::summarise);
    connect(cancel, &QPushButton::clicked, this, [this] { app_.router->back(); });
    connect(submit, &QPushButton::clicked, this, &CreateRunScreen::save);
    summarise();
    markReady();
}

void CreateRunScreen::summarise() {
    auto longForm = [](const QDateEdit* d) {
        const auto c = run_form::chosen(d);
        return c ? c->toString("d MMMM yyyy") : QStringLiteral("—");
    };
    summary->setText(QStringLiteral("Pay period: %1 – %2\nPayment date: %3")
                         .arg(longForm(start), longForm(end), longForm(payment)));
}

void CreateRunScreen::save() {
    const auto s = run_form::chosen(start), e = run_form::chosen(end), p = run_form::chosen(payment);
    if (!s || !e || !p) return banners->setError("All dates are required");
    if (*e < *s) return banners->setError("Pay period end must be after start");
    submit->setEnabled(false);
    submit->setText("Saving…");
    payroll_run_ops::createPayrollRun(
        *app_.service, app_.session->portfolioId(),
        run_form::body(*s, *e, *p, notes->toPlainText(), app_.session->user().value("id").toInteger()), this,
        Reply::reader("Failed to create payroll run", [this](const Reply& r) {
            submit->setEnabled(true);
            submit->setText("Create Run");
            if (!r) return banners->setError(r.error);
            app_.router->navigate("/payroll/runs", {{"success", "Payroll run created successfully"}});
        }));
}
