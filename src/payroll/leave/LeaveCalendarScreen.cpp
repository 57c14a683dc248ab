#include "LeaveCalendarScreen.h"

#include "core/Formats.h"
#include "service/LeaveOperations.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/DateRangePicker.h"
#include "ui/FormParts.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

LeaveCalendarScreen::LeaveCalendarScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("leaveCalendarScreen");
    auto* v = form::scrollPage(this);
    auto* head = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Team Leave Calendar"));
    titles->addWidget(
        form::line("Who is away when: approved leave filled, pending leave marked, public holidays "
                   "shaded."));
    head->addLayout(titles, 1);
    auto* exportButton = new QPushButton("Export iCalendar");
    exportButton->setObjectName("exportLeaveCalendar");
    head->addWidget(exportButton);
    v->addLayout(head);
    banners_ = new StatusBanners;
    v->addWidget(banners_);
    range_ = new DateRangePicker;
    range_->setObjectName("leaveCalendarRange");
    v->addWidget(range_, 0, Qt::AlignLeft);

    QFrame* card = form::card();
    auto* cv = new QVBoxLayout(card);
    cv->setContentsMargins(16, 12, 16, 12);
    state_ = new StateView;
    grid_ = new QTableWidget;
    grid_->setObjectName("leaveCalendarGrid");
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->horizontalHeader()->setDefaultSectionSize(46);
    grid_->setCornerButtonEnabled(false);
    grid_->setStyleSheet("QTableCornerButton::section { background: transparent; border: none; }");
    grid_->horizontalHeader()->setMinimumSectionSize(30);
    grid_->verticalHeader()->setDefaultSectionSize(30);
    stack_ = new QStackedWidget;
    stack_->addWidget(state_);
    stack_->addWidget(grid_);
    cv->addWidget(stack_);
    holidays_ = form::line({});
    holidays_->setObjectName("leaveCalendarHolidays");
    holidays_->setWordWrap(true);
    cv->addWidget(holidays_);
    v->addWidget(card);
    v->addStretch();

    connect(range_, &DateRangePicker::changed, this, &LeaveCalendarScreen::load);
    connect(state_, &StateView::retryRequested, this, &LeaveCalendarScreen::load);
    connect(exportButton, &QPushButton::clicked, this, [this] { exportCalendar(); });
    connect(app_.session, &AuthSession::portfolioChanged, this, &LeaveCalendarScreen::load);
    load();
}

void LeaveCalendarScreen::load() {
    const int load = ++loads_;
    stack_->setCurrentWidget(state_);
    state_->showLoading("Loading the leave calendar…");
    holidays_->clear();
    leave_ops::getLeaveCalendar(*app_.service, app_.session->portfolioId(), range_->fromIso(),
                                range_->toIso(), this, [this, load](const Reply& r) {
                                    if (load != loads_) return;
                                    if (!r) {
                                        state_->showError(r.error);
                                        banners_->setError(r.error);
                                    } else {
                                        show(r.payload);
                                    }
                                    markReady();
                                });
}

void LeaveCalendarScreen::show(const QJsonObject& p) {
    const QDate from = QDate::fromString(p.value("from").toString(), Qt::ISODate),
                to = QDate::fromString(p.value("to").toString(), Qt::ISODate);
    QSet<QDate> holidayDays;
    QStringList holidayText;
    for (const QJsonValue& v : p.value("holidays").toArray()) {
        const QDate d = QDate::fromString(v.toObject().value("date").toString(), Qt::ISODate);
        holidayDays.insert(d);
        holidayText << formats::shortDate(d.toString(Qt::ISODate)) + " " +
                           v.toObject().value("name").toString();
    }
    holidays_->setText(holidayText.isEmpty() ? "No public holidays in this range."
                                             : "Public holidays: " + holidayText.join(" • "));
    // One row per employee, in name order.
    QMap<QString, QList<QJsonObject>> byEmployee;
    for (const QJsonValue& v : p.value("entries").toArray())
        byEmployee[v.toObject().value("employee_name").toString()].append(v.toObject());
    if (byEmployee.isEmpty() || !from.isValid() || !to.isValid()) {
        state_->showEmpty("Nobody is away in this range.");
        return;
    }
    const int days = int(from.daysTo(to)) + 1;
    grid_->clear();
    grid_->setColumnCount(days);
    grid_->setRowCount(int(byEmployee.size()));
    QStringList headers;
    for (int i = 0; i < days; ++i)
        headers << QString::number(from.addDays(i).day()) + "\n" + from.addDays(i).toString("ddd").left(2);
    grid_->setHorizontalHeaderLabels(headers);
    grid_->setVerticalHeaderLabels(byEmployee.keys());
    const QColor approved = app_.appearance->colour("success"), pending = app_.appearance->colour("warn"),
                 shaded = app_.appearance->colour("muted");
    int row = 0;
    for (auto it = byEmployee.cbegin(); it != byEmployee.cend(); ++it, ++row) {
        for (int i = 0; i < days; ++i) {
            const QDate d = from.addDays(i);
            auto* cell = new QTableWidgetItem;
            if (d.dayOfWeek() > 5 || holidayDays.contains(d)) {
                QColor c = shaded;
                c.setAlpha(40);
                cell->setBackground(c);
            }
            for (const QJsonObject& e : it.value()) {
                const QDate s = QDate::fromString(e.value("start_date").toString(), Qt::ISODate),
                            f = QDate::fromString(e.value("end_date").toString(), Qt::ISODate);
                if (d < s || d > f) continue;
                const bool ok = e.value("status").toString() == "approved";
                QColor c = ok ? approved : pending;
                c.setAlpha(ok ? 200 : 110);
                cell->setBackground(c);
                cell->setToolTip(QStringLiteral("%1: %2 (%3)")
                                     .arg(it.key(), e.value("name").toString(), ok ? "approved" : "pending"));
                cell->setText(ok ? QString() : "?");
                cell->setTextAlignment(Qt::AlignCenter);
            }
            grid_->setItem(row, i, cell);
        }
    }
    grid_->setFixedHeight(grid_->horizontalHeader()->sizeHint().height() + 30 * grid_->rowCount() +
                          grid_->horizontalScrollBar()->sizeHint().height() + 6);
    stack_->setCurrentWidget(grid_);
}

void LeaveCalendarScreen::exportCalendar(const std::function<void(const QByteArray&)>& save) {
    leave_ops::exportLeaveCalendar(
        *app_.service, app_.session->portfolioId(), range_->fromIso(), range_->toIso(), this,
        [this, save](const Reply& r) {
            if (!r) return banners_->setError(r.errorOr("Failed to export the leave calendar"));
            if (save) return save(r.file);
            const QString path =
                QFileDialog::getSaveFileName(this, "Export iCalendar", "team-leave.ics", "iCalendar (*.ics)");
            if (path.isEmpty()) return;
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(r.file) != r.file.size())
                return banners_->setError("The calendar file could not be saved.");
            banners_->setSuccess("Team leave calendar saved");
        });
}
