#include "FinancialOverviewCycleSheet.h"

#include "FinancialOverviewFigures.h"
#include "core/Formats.h"
#include "service/FinancialOverviewOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
const QStringList kMonths = {"January", "February", "March",     "April",   "May",      "June",
                             "July",    "August",   "September", "October", "November", "December"};
QDate dateOf(const QJsonValue& v) {
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}
} // namespace

FinancialOverviewCycleSheet::FinancialOverviewCycleSheet(AppContext& app, const QJsonObject& period,
                                                         const QDate& cycleStart, const QDate& cycleEnd,
                                                         QWidget* parent)
    : QDialog(parent), app_(app), period_(period) {
    setObjectName("cycleSheet");
    const bool existing = !period.isEmpty();
    setWindowTitle(existing ? "Update Financial Cycle" : "Create Financial Cycle");
    auto* v = new QVBoxLayout(this);
    v->addWidget(form::heading(windowTitle()));
    QLabel* intro = form::line("Configure the recurring month/day cycle for your portfolio. Only one "
                               "financial period cycle can be stored.");
    intro->setWordWrap(true);
    v->addWidget(intro);
    name_ = form::input("e.g., Apr to Mar Cycle", "cycleName");
    form::addField(v, "Period Name", name_);
    const auto monthDay = [this, v](const QString& label, QComboBox*& month, QSpinBox*& day,
                                    const QString& name) {
        auto* row = new QHBoxLayout;
        month = new QComboBox;
        month->setObjectName(name + "Month");
        month->addItems(kMonths);
        day = new QSpinBox;
        day->setObjectName(name + "Day");
        day->setRange(1, 31);
        row->addWidget(month, 1);
        row->addWidget(day);
        auto* holder = new QWidget;
        holder->setLayout(row);
        form::addField(v, label, holder);
        connect(month, &QComboBox::currentIndexChanged, this, &FinancialOverviewCycleSheet::refresh);
        connect(day, &QSpinBox::valueChanged, this, &FinancialOverviewCycleSheet::refresh);
    };
    monthDay("Cycle Start", startMonth_, startDay_, "cycleStart");
    monthDay("Cycle End", endMonth_, endDay_, "cycleEnd");
    payload_ = form::text("", "muted");
    payload_->setWordWrap(true);
    v->addWidget(payload_);
    const QDate start = existing               ? dateOf(period["start_date"])
                        : cycleStart.isValid() ? cycleStart
                                               : QDate(2000, 3, 1);
    const QDate end = existing             ? dateOf(period["end_date"])
                      : cycleEnd.isValid() ? cycleEnd
                                           : QDate(2001, 2, 28);
    setCycle(start.month(), start.day(), end.month(), end.day());
    if (existing)
        name_->setText(period["period_name"].toString()); // else the proposed name stands as its placeholder
    if (existing) {
        v->addWidget(form::text("Period Information", "fieldLabel"));
        v->addWidget(form::text(QStringLiteral("Period: %1 – %2")
                                    .arg(formats::shortDate(period["start_date"].toString()),
                                         formats::shortDate(period["end_date"].toString()))));
        v->addWidget(form::text("Created: " + formats::shortDate(period["created_at"].toString())));
    }
    error_ = form::text("", "errorText");
    error_->setWordWrap(true);
    error_->hide();
    v->addWidget(error_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton("Cancel");
    save_ = form::primary(existing ? "Update Cycle" : "Create Cycle");
    save_->setObjectName("cycleSave");
    buttons->addWidget(cancel);
    buttons->addWidget(save_);
    v->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, &FinancialOverviewCycleSheet::save);
}

void FinancialOverviewCycleSheet::setCycle(int startMonth, int startDay, int endMonth, int endDay) {
    startMonth_->setCurrentIndex(startMonth - 1);
    endMonth_->setCurrentIndex(endMonth - 1);
    startDay_->setValue(startDay);
    endDay_->setValue(endDay);
    refresh();
}

void FinancialOverviewCycleSheet::setName(const QString& name) {
    name_->setText(name);
}

// The days follow the month's length in the current calendar year (the end's in the next year
// when the cycle runs over New Year).
void FinancialOverviewCycleSheet::refresh() {
    const int year = QDate::currentDate().year();
    const auto r = financial_overview::cycleRange(year, startMonth_->currentIndex() + 1, startDay_->value(),
                                                  endMonth_->currentIndex() + 1, endDay_->value());
    startDay_->setMaximum(QDate(year, startMonth_->currentIndex() + 1, 1).daysInMonth());
    endDay_->setMaximum(QDate(r.end.year(), endMonth_->currentIndex() + 1, 1).daysInMonth());
    name_->setPlaceholderText(
        financial_overview::proposedName(startMonth_->currentIndex() + 1, endMonth_->currentIndex() + 1));
    payload_->setText(
        QStringLiteral(
            "The actual payload is generated automatically from the selected month/day cycle: %1 to %2.")
            .arg(r.start.toString(Qt::ISODate), r.end.toString(Qt::ISODate)));
}

QString FinancialOverviewCycleSheet::payloadLine() const {
    return payload_->text();
}
QString FinancialOverviewCycleSheet::error() const {
    return error_->isHidden() ? QString() : error_->text();
}

void FinancialOverviewCycleSheet::save() {
    const auto r =
        financial_overview::cycleRange(QDate::currentDate().year(), startMonth_->currentIndex() + 1,
                                       startDay_->value(), endMonth_->currentIndex() + 1, endDay_->value());
    if (!r.valid()) {
        error_->setText("Select a valid financial cycle");
        return error_->show();
    }
    const QString name =
        name_->text().trimmed().isEmpty() ? name_->placeholderText() : name_->text().trimmed();
    const qint64 id = period_["id"].toVariant().toLongLong();
    save_->setEnabled(false);
    save_->setText("Saving...");
    financial_overview_ops::saveFinancialCycle(
        *app_.service, app_.session->portfolioId(), id,
        {{"period_name", name},
         {"start_date", r.start.toString(Qt::ISODate)},
         {"end_date", r.end.toString(Qt::ISODate)}},
        this, [this, id](const Reply& reply) {
            save_->setEnabled(true);
            save_->setText(id ? "Update Cycle" : "Create Cycle");
            if (!reply) {
                error_->setText(reply.errorOr(id ? "Failed to update period" : "Failed to create period"));
                return error_->show();
            }
            emit saved();
            accept();
        });
}
