#include "ProcessPayslipsScreen.h"

#include "Money.h"
#include "PayrollRunRules.h"
#include "PayslipActions.h"
#include "core/Formats.h"
#include "documents/PdfFiles.h"
#include "nav/Router.h"
#include "service/PayrollRunOperations.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/Notices.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
enum Action { View, Pdf, Resend };

QString orDash(const QString& text) {
    return text.isEmpty() ? QStringLiteral("—") : text;
}
QString text(const QJsonObject& p, const char* field) {
    return p.value(field).toVariant().toString();
}
QString code(const QJsonObject& p) {
    for (const char* f : {"employee_code", "employee_id", "employee_number"})
        if (!text(p, f).isEmpty()) return text(p, f);
    return {};
}
QString name(const QJsonObject& p) {
    const QString n = p.value("employee_name").toString();
    return n.isEmpty() ? (p.value("first_name").toString() + ' ' + p.value("last_name").toString()).trimmed()
                       : n;
}

QList<RecordColumn> columns(const QString& currency) {
    RecordColumn actions = RecordColumn::of("Actions", {}, 110).as(RecordColumn::Actions);
    actions.actions = {"chevron-right", "invoice", "mail"};
    actions.actionTips = {"View", "PDF", "Resend"};
    return {RecordColumn::computed(
                "Payslip #",
                [](const QJsonObject& p) {
                    return orDash(text(p, "payslip_number").isEmpty() ? text(p, "id")
                                                                      : text(p, "payslip_number"));
                },
                100)
                .emphasised(),
            RecordColumn::computed(
                "Run ID", [](const QJsonObject& p) { return orDash(text(p, "payroll_run_id")); }, 70),
            RecordColumn::computed("Employee", [](const QJsonObject& p) { return orDash(name(p)); }),
            RecordColumn::computed(
                "Employee Code", [](const QJsonObject& p) { return orDash(code(p)); }, 110),
            RecordColumn::computed("Email",
                                   [](const QJsonObject& p) {
                                       return orDash(
                                           p.value("employee_email").toString(p.value("email").toString()));
                                   }),
            RecordColumn::computed(
                "Run #", [](const QJsonObject& p) { return orDash(text(p, "run_number")); }, 70),
            RecordColumn::computed(
                "Payment Date",
                [](const QJsonObject& p) { return orDash(formats::shortDate(text(p, "payment_date"))); },
                110),
            RecordColumn::computed(
                "Net",
                [currency](const QJsonObject& p) {
                    return payroll_run_rules::payslipFigures(p).net.display(currency);
                },
                120)
                .as(RecordColumn::Money),
            RecordColumn::computed(
                "Status",
                [](const QJsonObject& p) {
                    const QString s = p.value("status").toString("draft");
                    return s.left(1).toUpper() + s.mid(1);
                },
                90),
            actions};
}

bool matches(const QJsonObject& p, const QString& search) {
    if (search.isEmpty()) return true;
    for (const QString& t : {name(p), code(p), p.value("employee_email").toString(), text(p, "run_number"),
                             text(p, "payslip_number").isEmpty() ? text(p, "id") : text(p, "payslip_number"),
                             text(p, "payment_date"), payroll_run_rules::payslipFigures(p).net.plain()})
        if (t.toLower().contains(search)) return true;
    return false;
}
} // namespace

ProcessPayslipsScreen::ProcessPayslipsScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("processPayslipsScreen");
    runId_ = args.location.queryValue("run_id").trimmed();
    runNumber_ = args.location.queryValue("run_number").trimmed();
    auto* v = form::scrollPage(this);
    v->addWidget(form::heading("Process Payslips"));
    v->addWidget(form::line("Queue and send pending payslips for this portfolio"));
    filtered_ =
        form::line(QStringLiteral("Filtered to run %1").arg(runNumber_.isEmpty() ? runId_ : runNumber_));
    filtered_->setObjectName("filteredToRun");
    filtered_->setVisible(!runId_.isEmpty() || !runNumber_.isEmpty());
    v->addWidget(filtered_);
    pageLine_ = form::line({});
    v->addWidget(pageLine_);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    auto* controls = new QWidget;
    auto* fl = new FlowLayout(controls, 10);
    search_ = form::input("Search employee, code, email, run, date, amount…", "payslipSearch");
    search_->setMinimumWidth(300);
    fl->addWidget(search_);
    attachPdf_ = new QCheckBox("Attach PDF");
    attachPdf_->setChecked(true);
    async_ = new QCheckBox("Async Send");
    async_->setChecked(true);
    fl->addWidget(attachPdf_);
    fl->addWidget(async_);
    sendAll_ = form::primary("Send All");
    sendAll_->setObjectName("sendAll");
    fl->addWidget(sendAll_);
    v->addWidget(controls);

    QFrame* card = form::card();
    auto* cv = new QVBoxLayout(card);
    const QString currency = app_.session->currency();
    list_ = new RecordListView(columns(currency));
    list_->table()->setObjectName("payslipDraftTable");
    list_->model()->setEmphasisColour(app_.appearance->colour("primary"));
    list_->setCurrency(currency);
    list_->setEmptyText("No pending payslips found");
    list_->setLoadingText("Loading…");
    list_->setSource(
        [this](int page, int limit, QObject* ctx, ReplyCallback done) {
            loading_ = true;
            updateSendAll();
            QUrlQuery q;
            q.addQueryItem("page", QString::number(page));
            q.addQueryItem("limit", QString::number(limit));
            if (!runId_.isEmpty())
                q.addQueryItem("run_id", QString::fromLatin1(QUrl::toPercentEncoding(runId_)));
            if (!runNumber_.isEmpty())
                q.addQueryItem("run_number", QString::fromLatin1(QUrl::toPercentEncoding(runNumber_)));
            payroll_run_ops::getPayslipDrafts(*app_.service, pid(), q, ctx,
                                              Reply::reader("Failed to fetch payslip drafts", done));
        },
        {"items", "payslips", "drafts"}, 50);
    list_->setFilter(
        [this](const QJsonObject& p) { return matches(p, search_->text().trimmed().toLower()); });
    list_->onLoaded([this](const Reply& r) {
        loading_ = false;
        const QJsonObject p = r.payload.value("pagination").toObject();
        pageLine_->setText(
            payroll_run_rules::pageLine(p.value("current_page").toInt(p.value("page").toInt(1)),
                                        p.value("total_pages").toInt(p.value("pages").toInt(1)),
                                        p.value("total").toInteger(list_->loaded().size())));
        updateSendAll();
        markReady();
    });
    list_->onFailed([this](const QString& error) {
        loading_ = false;
        banners_->setError(error);
        updateSendAll();
        markReady();
    });
    connect(list_, &RecordListView::activated, this, [this](const QJsonObject& p) {
        app_.router->navigate(QStringLiteral("/payroll/payslip/details/%1/%2").arg(code(p), text(p, "id")));
    });
    connect(list_, &RecordListView::actionTriggered, this, [this](int action, const QJsonObject& p) {
        if (action == View)
            return app_.router->navigate(
                QStringLiteral("/payroll/payslip/details/%1/%2").arg(code(p), text(p, "id")));
        if (action == Pdf) return preview(p);
        resend(p);
    });
    cv->addWidget(list_);
    v->addWidget(card);
    v->addStretch();
    connect(search_, &QLineEdit::textChanged, this, [this] {
        list_->refilter();
        updateSendAll();
    });
    connect(sendAll_, &QPushButton::clicked, this, &ProcessPayslipsScreen::sendAll);
    connect(app_.session, &AuthSession::portfolioChanged, list_, &RecordListView::restart);
    list_->restart();
}

qint64 ProcessPayslipsScreen::pid() const {
    return app_.session->portfolioId();
}

QJsonObject ProcessPayslipsScreen::options() const {
    return {{"attach_pdf", attachPdf_->isChecked()}, {"async", async_->isChecked()}};
}

void ProcessPayslipsScreen::updateSendAll() {
    sendAll_->setEnabled(!sending_ && !loading_ && !list_->records().isEmpty());
    sendAll_->setText(sending_ ? "Sending…" : "Send All");
}

void ProcessPayslipsScreen::resend(const QJsonObject& p) {
    const QString id = text(p, "id");
    payroll_run_ops::sendPayslipEmail(
        *app_.service, pid(), p.value("id").toInteger(), options(), this, [this, id](const ServiceResult& r) {
            const Reply reply = Reply::read(r, "Please try again later.");
            if (!reply) {
                app_.notices->notify("Failed to queue payslip", reply.error, Notices::Variant::Destructive);
                return;
            }
            app_.notices->notify("Payslip queued",
                                 QStringLiteral("Payslip #%1 was queued for sending.").arg(id));
            list_->reload();
        });
}

void ProcessPayslipsScreen::sendAll() {
    if (sending_) return;
    QList<QJsonObject> rows;
    for (const QJsonValue& v : list_->records())
        rows.append(v.toObject());
    sending_ = true;
    updateSendAll();
    sendNext(rows, 0, 0);
}

// Strictly one after another: the next goes once the last has answered.
void ProcessPayslipsScreen::sendNext(QList<QJsonObject> rest, int ok, int failed) {
    if (rest.isEmpty()) {
        sending_ = false;
        updateSendAll();
        app_.notices->notify("Send all complete",
                             QStringLiteral("%1 queued, %2 failed.").arg(ok).arg(failed));
        emit sendAllFinished(ok, failed);
        list_->reload();
        return;
    }
    const QJsonObject p = rest.takeFirst();
    payroll_run_ops::sendPayslipEmail(*app_.service, pid(), p.value("id").toInteger(), options(), this,
                                      [this, rest, ok, failed](const ServiceResult& r) {
                                          const bool sent = bool(Reply::read(r, {}));
                                          sendNext(rest, ok + (sent ? 1 : 0), failed + (sent ? 0 : 1));
                                      });
}

void ProcessPayslipsScreen::preview(const QJsonObject& p) {
    const QString file =
        QStringLiteral("payslip-%1-%2.pdf")
            .arg(code(p).isEmpty() ? "employee" : code(p),
                 text(p, "run_number").isEmpty() ? text(p, "payroll_run_id") : text(p, "run_number"));
    payroll_run_ops::getPayslipPdf(
        *app_.service, pid(), p.value("id").toInteger(), this, [this, file](const ServiceResult& r) {
            if (!r.ok) {
                app_.notices->notify("Failed to preview payslip PDF",
                                     r.error.isEmpty() ? "Unknown error" : r.error,
                                     Notices::Variant::Destructive);
                return;
            }
            const QString failure = pdf_files::openPdf(r.raw, file);
            if (!failure.isEmpty())
                app_.notices->notify("Failed to preview payslip PDF", failure, Notices::Variant::Destructive);
        });
}
