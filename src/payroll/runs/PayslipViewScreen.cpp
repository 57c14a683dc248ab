#include "PayslipViewScreen.h"

#include "DocumentText.h"
#include "PayrollRunRules.h"
#include "PayslipActions.h"
#include "documents/PdfFiles.h"
#include "nav/Router.h"
#include "service/PayrollRunOperations.h"
#include "service/Reply.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/Notices.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
using payroll_run_rules::amountOf;

QString esc(const QString& t) {
    return document_text::escapeHtml(t);
}
QString text(const QJsonObject& o, const char* f) {
    return o.value(f).toVariant().toString();
}
QString date(const QString& iso) {
    const QDate d = QDate::fromString(iso.left(10), Qt::ISODate);
    return d.isValid() ? d.toString("dd MMM yyyy") : iso;
}
QString row(const QString& label, const QString& value) {
    return QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td></tr>").arg(esc(label), esc(value));
}
} // namespace

QString PayslipViewScreen::html(const QJsonObject& p, const QJsonObject& portfolio, const QString& currency,
                                bool details) {
    auto money = [&currency](const QJsonValue& v) {
        const auto m = amountOf(v);
        return m ? m->display(currency) : QStringLiteral("N/A");
    };
    const payroll_run_rules::PayslipFigures f = payroll_run_rules::payslipFigures(p);
    const QString company = portfolio.value("name").toString().isEmpty() ? QStringLiteral("Company")
                                                                         : portfolio.value("name").toString();
    QStringList address;
    for (const char* k : {"address_line1", "address_line2", "city", "country", "address_street",
                          "address_city", "address_country"})
        if (!text(portfolio, k).isEmpty() && !address.contains(text(portfolio, k)))
            address << text(portfolio, k);
    QStringList industry;
    for (const char* k : {"industry", "status"})
        if (!text(portfolio, k).isEmpty()) industry << text(portfolio, k);
    QString period = text(p, "period").isEmpty() ? text(p, "pay_period") : text(p, "period");
    if (period.isEmpty())
        period = payroll_run_rules::periodText(text(p, "period_start"), text(p, "period_end"));
    const QString name = text(p, "employee_name").isEmpty()
                             ? (text(p, "first_name") + ' ' + text(p, "last_name")).trimmed()
                             : text(p, "employee_name");

    QString h = "<html><body>";
    h += QStringLiteral("<h2>%1 Payslip</h2><p>Payroll Document<br>%2<br>%3<br>Currency: %4</p>")
             .arg(esc(company), esc(address.join(", ")), esc(industry.join(" • ")), esc(currency));
    h +=
        QStringLiteral(
            "<table width=\"100%\"><tr><td valign=\"top\"><h3>Employee</h3>%1<br>ID: %2<br>Position: %3"
            "<br>Department: %4</td><td valign=\"top\"><h3>Payslip</h3>Run #: %5<br>Payment Date: %6<br>"
            "Period: %7<br>Payslip #: %8</td></tr></table>")
            .arg(esc(name), esc(text(p, "employee_id").isEmpty() ? text(p, "id") : text(p, "employee_id")),
                 esc(text(p, "position")), esc(text(p, "department")),
                 esc(text(p, "run_number").isEmpty() ? text(p, "run") : text(p, "run_number")),
                 esc(date(text(p, "payment_date").isEmpty() ? text(p, "pay_date") : text(p, "payment_date"))),
                 esc(period),
                 esc(text(p, "payslip_number").isEmpty() ? text(p, "payroll_run_id")
                                                         : text(p, "payslip_number")));

    if (details) {
        // The employee's particulars, from the details' employee, else the payslip's own fields.
        const QJsonObject e = p.value("employee_details").toObject();
        const auto first = [&](const QStringList& keys) {
            for (const QString& k : keys)
                for (const QJsonObject* o : {&e, &p})
                    if (!text(*o, k.toUtf8()).isEmpty()) return text(*o, k.toUtf8());
            return QStringLiteral("—");
        };
        QString start = first({"start_date", "hire_date", "employment_date", "joined_at"});
        if (start != "—") start = date(start);
        h += "<h3>Employee Details</h3><table width=\"100%\">";
        for (const auto& [label, value] :
             QList<QPair<QString, QString>>{{"ID Number", first({"id_number", "national_id"})},
                                            {"Tax Number", first({"tax_number"})},
                                            {"Phone", first({"phone", "phone_number"})},
                                            {"Email", first({"email", "employee_email"})},
                                            {"Position", first({"position", "job_title", "title"})},
                                            {"Start Date", start},
                                            {"Address", first({"address"})}})
            h += "<tr><td>" + esc(label) + "</td><td>" + esc(value) + "</td></tr>";
        h += "</table>";
    }

    // The earnings lines when the payslip has them (they hold the basic salary), else its flat figures.
    h += "<h3>Earnings</h3><table width=\"100%\">";
    const QJsonArray earnings = p.value("earnings").toArray();
    for (const QJsonValue& v : earnings)
        h += row(v.toObject().value("name").toString(), money(v.toObject().value("amount")));
    if (earnings.isEmpty()) {
        h += row("Basic Salary", f.basic.display(currency));
        h += row("Total Allowances", money(p.value("total_allowances")));
        if (amountOf(p.value("overtime_amount")).value_or(Money()).cents() > 0)
            h += row("Overtime", money(p.value("overtime_amount")));
    }
    h += "</table><h3>Deductions</h3><table width=\"100%\">";
    if (!f.deductions.isEmpty())
        for (const auto& d : f.deductions)
            h += row(d.name, d.amount.display(currency));
    else {
        qint64 flat = 0;
        for (const auto& [label, key] :
             {std::pair{"Tax", "tax_deduction"}, std::pair{"UIF", "uif_deduction"},
              std::pair{"Medical Aid", "medical_aid_deduction"}, std::pair{"Pension", "pension_deduction"},
              std::pair{"Other Deductions", "other_deductions"}}) {
            const Money m = amountOf(p.value(key)).value_or(Money());
            flat += m.cents();
            if (m.cents() > 0) h += row(label, m.display(currency));
        }
        if (flat == 0 && f.totalDeductions.cents() > 0)
            h += row("Total Deductions", f.totalDeductions.display(currency));
    }
    h += "</table><table width=\"100%\">";
    h += row("Gross Pay", f.gross.display(currency)) +
         row("Total Deductions", f.totalDeductions.display(currency)) +
         row("Net Pay", f.net.display(currency)) + "</table>";

    const QJsonArray commissions = p.value("commissions").toArray();
    if (!commissions.isEmpty()) {
        h += "<h3>Commissions</h3><table "
             "width=\"100%\"><tr><th>ID</th><th>Description</th><th>Date</th><th>Amount</th></tr>";
        for (const QJsonValue& v : commissions) {
            const QJsonObject c = v.toObject();
            h += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td align=\"right\">%4</td></tr>")
                     .arg(esc(text(c, "id")), esc(text(c, "description")), esc(date(text(c, "entry_date"))),
                          esc(money(c.contains("amount") ? c.value("amount") : c.value("value"))));
        }
        h += "</table>";
    }
    if (!f.deductions.isEmpty()) {
        h += "<h3>Deduction Details</h3><table "
             "width=\"100%\"><tr><th>Name</th><th>Type</th><th>Basis</th><th>Value</th></tr>";
        for (const auto& d : f.deductions)
            h += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td align=\"right\">%4 (%5)</td></tr>")
                     .arg(esc(d.name), d.percent ? "Percent" : "Fixed", d.grossBasis ? "Gross" : "Basic",
                          esc(d.percent
                                  ? d.value + "%"
                                  : Money::fromJson(QJsonValue(d.value)).value_or(Money()).display(currency)),
                          esc(d.amount.display(currency)));
        h += "</table>";
    }
    if (details) {
        h += "<h3>Summary</h3><table width=\"100%\">" + row("Gross Earnings", f.gross.display(currency));
        const Money allowances = amountOf(p.value("total_allowances")).value_or(Money());
        const Money commissionsTotal = amountOf(p.value("commissions_total")).value_or(Money());
        if (allowances.cents() > 0) h += row("Allowances Total", allowances.display(currency));
        if (commissionsTotal.cents() > 0) h += row("Commissions Total", commissionsTotal.display(currency));
        h += row("Total Deductions", f.totalDeductions.display(currency)) +
             row("Net Pay", f.net.display(currency));
        const QJsonObject employer = p.value("employer_contributions").toObject();
        const QJsonArray lines = employer.value("lines").toArray();
        if (!lines.isEmpty()) h += row("Employer Contributions (Info)", money(employer.value("total")));
        h += "</table>";
        if (!lines.isEmpty()) {
            h += "<h3>Employer Contributions (Company Paid)</h3><table "
                 "width=\"100%\"><tr><th>Name</th><th>Basis</th>"
                 "<th>Configured</th><th>Amount</th></tr>";
            for (const QJsonValue& v : lines) {
                const QJsonObject c = v.toObject();
                h += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td align=\"right\">%4</td></tr>")
                         .arg(esc(c.value("name").toString("Contribution")),
                              c.value("basis").toString() == "gross" ? "Gross" : "Basic",
                              c.value("type").toString() == "percent" ? "Percent" : "Fixed",
                              esc(money(c.value("amount"))));
            }
            h += "<tr><td colspan=\"3\"><b>Total Employer Contributions</b></td><td align=\"right\"><b>" +
                 esc(money(employer.value("total"))) + "</b></td></tr></table>";
        }
        h += QStringLiteral(
                 "<p>This payslip is system generated on %1. Net Pay represents earnings minus deductions. "
                 "Please report discrepancies within 5 business days.</p>")
                 .arg(esc(QDate::currentDate().toString("dd MMM yyyy")));
        h += "<table width=\"100%\"><tr><td>______________________<br>Employee Signature</td>"
             "<td>______________________<br>Authorized Signature</td></tr></table>";
    }
    h += QStringLiteral("<h3>Metadata</h3><p>Notes: %1<br>Created: %2<br>Updated: %3</p>")
             .arg(esc(text(p, "notes")), esc(date(text(p, "created_at"))), esc(date(text(p, "updated_at"))));
    h += "<p><small>This payslip is generated by Norvy. For any queries, contact your payroll administrator."
         "</small></p></body></html>";
    return h;
}

PayslipViewScreen::PayslipViewScreen(const ScreenArgs& args)
    : app_(args.app), details_(args.pattern.contains("/details/")),
      employee_(args.params.value("employeeId")) {
    setObjectName("payslipViewScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* back = new QPushButton("Back");
    top->addWidget(back);
    if (details_)
        top->addWidget(form::heading("Payslip Details"), 1);
    else
        top->addStretch();
    print_ = form::primary("Print");
    print_->setObjectName("printPayslip");
    print_->setEnabled(false);
    top->addWidget(print_);
    v->addLayout(top);
    state_ = form::line("Loading payslip…");
    state_->setObjectName("payslipState");
    v->addWidget(state_);
    document_ = new QTextBrowser;
    document_->setObjectName("payslipDocument");
    document_->setMinimumHeight(600);
    document_->hide();
    v->addWidget(document_, 1);
    connect(back, &QPushButton::clicked, this, [this] { app_.router->back(); });
    connect(print_, &QPushButton::clicked, this, &PayslipViewScreen::print);

    const QString segment = args.params.value(details_ ? "payslipId" : "runId");
    static const QRegularExpression digits("^\\d+$");
    if (digits.match(segment).hasMatch())
        load(segment.toLongLong());
    else
        resolve(segment);
}

void PayslipViewScreen::resolve(const QString& wanted) {
    auto find = [wanted](const Reply& r) -> qint64 {
        for (const QJsonValue& v : r.list({"items", "payslips"})) {
            const QJsonObject p = v.toObject();
            const QString run = text(p, "run_number").isEmpty() ? text(p, "run") : text(p, "run_number");
            if (run == wanted || text(p, "payslip_number") == wanted) return p.value("id").toInteger();
        }
        return 0;
    };
    const qint64 pid = app_.session->portfolioId();
    payroll_run_ops::getEmployeePayslips(
        *app_.service, pid, employee_, {}, this,
        Reply::reader("Could not load payslip", [this, find, pid](const Reply& r) {
            if (const qint64 id = r ? find(r) : 0) return load(id);
            payroll_run_ops::getPayslips(
                *app_.service, pid, {}, this,
                Reply::reader("Could not load payslip", [this, find](const Reply& all) {
                    if (const qint64 id = all ? find(all) : 0) return load(id);
                    fail("Payslip not found. Tried employee and portfolio lists to "
                         "resolve run number.");
                }));
        }));
}

void PayslipViewScreen::load(qint64 id) {
    const qint64 pid = app_.session->portfolioId();
    auto shown = [this](const Reply& r) {
        QJsonObject p =
            r.payload.value("payslip").isObject() ? r.payload.value("payslip").toObject() : r.payload;
        if (!r) return fail(r.error);
        if (r.payload.value("employee_details").isObject())
            p.insert("employee_details", r.payload.value("employee_details"));
        if (p.isEmpty()) return fail("Payslip not found");
        show(p);
    };
    if (!details_)
        return payroll_run_ops::getPayslip(*app_.service, pid, id, this,
                                           Reply::reader("Could not load payslip", shown));
    // The details, else the plain payslip.
    payroll_run_ops::getPayslipDetails(
        *app_.service, pid, id, this,
        Reply::reader("Failed to load payslip", [this, pid, id, shown](const Reply& r) {
            if (r) return shown(r);
            payroll_run_ops::getPayslip(*app_.service, pid, id, this,
                                        Reply::reader("Failed to load payslip", shown));
        }));
}

void PayslipViewScreen::show(const QJsonObject& p) {
    payslip_ = p;
    state_->hide();
    document_->setHtml(html(p, app_.session->portfolio(), app_.session->currency(), details_));
    document_->show();
    print_->setEnabled(true);
    markReady();
}

void PayslipViewScreen::fail(const QString& text) {
    state_->setText(text);
    state_->setObjectName("payslipError");
    markReady();
}

void PayslipViewScreen::print() {
    payslip_actions::print(app_, this, payslip_, employee_);
}
