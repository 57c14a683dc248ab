#include "PayrollFilingScreen.h"

#include "Money.h"
#include "core/Formats.h"
#include "service/PayrollRunOperations.h"
#include "session/AuthSession.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
const QList<int> kCodes{3601, 3605, 3606, 3699, 4001, 4005, 4102, 4116, 4141, 4142, 4149};

QString codeAmount(const QJsonObject& certificate, int code, const QString& currency) {
    for (const QJsonValue& v : certificate.value("codes").toArray())
        if (v.toObject().value("code").toInt() == code)
            return Money::fromJsonOrZero(v.toObject().value("amount")).display(currency);
    return QStringLiteral("—");
}
} // namespace

PayrollFilingScreen::PayrollFilingScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("payrollFilingScreen");
    auto* v = form::scrollPage(this);
    v->addWidget(form::heading("SARS Filing"));
    v->addWidget(
        form::line("The monthly EMP201 and the tax-year certificate figures from processed payslips"));
    banners_ = new StatusBanners;
    v->addWidget(banners_);
    const QString currency = app_.session->currency();
    const QDate today = QDate::currentDate();

    QFrame* monthCard = form::card();
    auto* mv = new QVBoxLayout(monthCard);
    mv->addWidget(form::text("EMP201", "cardTitle"));
    auto* monthBar = new QWidget;
    auto* ml = new FlowLayout(monthBar, 10);
    month_ = new QComboBox;
    for (int m = 1; m <= 12; ++m)
        month_->addItem(QLocale(QLocale::English).monthName(m), m);
    month_->setCurrentIndex(today.month() - 1);
    year_ = new QSpinBox;
    year_->setRange(2000, 2100);
    year_->setValue(today.year());
    auto* monthCsv = new QPushButton("Download CSV");
    ml->addWidget(month_);
    ml->addWidget(year_);
    ml->addWidget(monthCsv);
    mv->addWidget(monthBar);
    emp201_ = form::line("Loading…");
    emp201_->setObjectName("emp201Figures");
    emp201_->setTextFormat(Qt::PlainText);
    mv->addWidget(emp201_);
    v->addWidget(monthCard);

    QFrame* yearCard = form::card();
    auto* yv = new QVBoxLayout(yearCard);
    yv->addWidget(form::text("Tax certificates (IRP5)", "cardTitle"));
    auto* yearBar = new QWidget;
    auto* yl = new FlowLayout(yearBar, 10);
    taxYear_ = new QSpinBox;
    taxYear_->setRange(2000, 2100);
    taxYear_->setPrefix("Tax year from 1 March ");
    taxYear_->setValue(today.month() >= 3 ? today.year() : today.year() - 1);
    auto* yearCsv = new QPushButton("Download CSV");
    yl->addWidget(taxYear_);
    yl->addWidget(yearCsv);
    yv->addWidget(yearBar);
    QList<RecordColumn> columns{RecordColumn::of("Code", "employee_code", 90),
                                RecordColumn::of("Employee", "employee_name", 160),
                                RecordColumn::of("Tax Number", "tax_number", 110)};
    for (int code : kCodes)
        columns << RecordColumn::computed(
                       QString::number(code),
                       [code, currency](const QJsonObject& c) { return codeAmount(c, code, currency); }, 110)
                       .as(RecordColumn::Money);
    certificates_ = new RecordListView(columns);
    certificates_->setObjectName("certificates");
    certificates_->setEmptyText("No payslips in this tax year");
    certificates_->setSource(
        [this](int, int, QObject* ctx, ReplyCallback done) {
            payroll_run_ops::getTaxCertificates(*app_.service, app_.session->portfolioId(), taxYear_->value(),
                                                ctx,
                                                Reply::reader("Failed to load the tax certificates", done));
        },
        {"items"}, 0);
    certificates_->onLoaded([this](const Reply&) { markReady(); });
    certificates_->onFailed([this](const QString& e) {
        banners_->setError(e);
        markReady();
    });
    yv->addWidget(certificates_);
    v->addWidget(yearCard);
    v->addStretch();

    connect(month_, &QComboBox::currentIndexChanged, this, &PayrollFilingScreen::loadMonth);
    connect(year_, &QSpinBox::valueChanged, this, &PayrollFilingScreen::loadMonth);
    connect(taxYear_, &QSpinBox::valueChanged, certificates_, &RecordListView::restart);
    connect(monthCsv, &QPushButton::clicked, this, [this] {
        saveCsv(QStringLiteral("emp201?year=%1&month=%2&format=csv")
                    .arg(year_->value())
                    .arg(month_->currentData().toInt()),
                QStringLiteral("emp201-%1-%2.csv")
                    .arg(year_->value())
                    .arg(month_->currentData().toInt(), 2, 10, QChar('0')));
    });
    connect(yearCsv, &QPushButton::clicked, this, [this] {
        saveCsv(QStringLiteral("irp5?tax_year=%1&format=csv").arg(taxYear_->value()),
                QStringLiteral("irp5-%1-%2.csv")
                    .arg(taxYear_->value())
                    .arg((taxYear_->value() + 1) % 100, 2, 10, QChar('0')));
    });
    loadMonth();
    certificates_->restart();
}

void PayrollFilingScreen::loadMonth() {
    const QString currency = app_.session->currency();
    emp201_->setText("Loading…");
    // Only the answer for the month last asked for is shown, whatever order answers come in.
    const int asked = ++monthAsked_;
    payroll_run_ops::getEmp201(
        *app_.service, app_.session->portfolioId(), year_->value(), month_->currentData().toInt(), this,
        Reply::reader("Failed to load the EMP201 figures", [this, currency, asked](const Reply& r) {
            if (asked != monthAsked_) return;
            if (!r) {
                emp201_->setText(r.error);
                return;
            }
            auto m = [&](const char* k) {
                return Money::fromJsonOrZero(r.payload.value(k)).display(currency);
            };
            emp201_->setText(
                QStringLiteral("Payslips: %1\nPAYE: %2\nUIF (employee): %3\nUIF (employer): %4\nUIF: %5\n"
                               "SDL: %6\nTotal: %7\nDue by: %8")
                    .arg(r.payload.value("payslips").toInt())
                    .arg(m("paye"), m("uif_employee"), m("uif_employer"), m("uif"), m("sdl"), m("total"),
                         formats::shortDate(r.payload.value("due_date").toString())));
        }));
}

void PayrollFilingScreen::saveCsv(const QString& pathAndQuery, const QString& fileName) {
    payroll_run_ops::downloadFilingCsv(
        *app_.service, app_.session->portfolioId(), pathAndQuery, this,
        [this, fileName](const ServiceResult& r) {
            if (!r.ok) return banners_->setError(r.error);
            const QString path = QFileDialog::getSaveFileName(this, "Save CSV", fileName, "CSV (*.csv)");
            if (path.isEmpty()) return;
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(r.raw) != r.raw.size())
                return banners_->setError("The file could not be saved.");
            banners_->setSuccess("Saved " + fileName);
        });
}
