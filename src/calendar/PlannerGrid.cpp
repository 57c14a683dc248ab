/*
 * Draws a week or a month as cells holding event chips, and turns clicks, drags and menu choices
 * on them into signals. Each drawing starts from clear() and is built from the events handed in,
 * so nothing of the previous one remains. A chip carries just a number; the event itself lies in
 * byKey_, where clicks, menus and drops look it up. Cells are found again in cells_ by day and
 * hour. No event is changed here: a drop ends in the moved signal, and the grid stays as it is
 * until its owner draws again.
 */
#include "PlannerGrid.h"

#include "PlannerRules.h"
#include "ui/FormParts.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
// The drag's data is the chip's number as decimal text. Cells accept a drag by this type alone, so
// files or text dragged in from elsewhere are refused.
const char* kMime = "application/x-norvy-event";
constexpr int kHourHeight = 84; // a pixel a minute, and room for a one-line event below minute 59
const QStringList kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Hour -1 stands for a whole day: 12 March 2031 gives "2031-03-12/-1" for its all-day or month
// cell and "2031-03-12/9" for its nine o'clock cell.
QString key(const QDate& day, int hour) {
    return day.toString("yyyy-MM-dd") + "/" + QString::number(hour);
}
} // namespace

// One event on a grid; `key` finds it again when it is dropped.
class EventChip : public QFrame {
public:
    EventChip(PlannerGrid* grid, qint64 key, const QJsonObject& e, bool compact) : grid_(grid), key_(key) {
        setObjectName("eventChip");
        setProperty("eventKey", key);
        setCursor(Qt::PointingHandCursor);
        setToolTip(e.value("title").toString());
        // The event's colour is the user's own choice, shown as a stripe.
        setStyleSheet(QStringLiteral("QFrame#eventChip { border-left: 4px solid %1; border-radius: 6px; }")
                          .arg(e.value("color").toString("#3b82f6")));
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(6, 2, 4, 2);
        v->setSpacing(0);
        const bool urgent = e.value("priority").toString() == "urgent";
        auto* title = new QLabel((urgent ? "❗ " : "") + planner::typeIcon(e.value("event_type").toString()) +
                                 " " + e.value("title").toString());
        title->setObjectName("chipTitle");
        v->addWidget(title);
        // Month cells and the all-day row ask for compact chips, which keep the icon and title; an
        // all-day event gets no times even when the chip is not compact.
        if (!compact && !planner::allDay(e)) {
            // One line: the title, its times and the place; all of it in the tip when cut short.
            QString when = planner::timeLabel(planner::startOf(e).time());
            if (const auto end = planner::endOf(e)) when += " - " + planner::timeLabel(end->time());
            const QString place = e.value("location").toString();
            title->setText(title->text() + "  " + when + (place.isEmpty() ? QString() : " · " + place));
            setToolTip(title->text());
        }
        // A label's natural minimum is the width of its text, so without this a long title would
        // widen the whole day column.
        title->setMinimumWidth(10);
        setFixedHeight(24);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        // The press just notes its place; moving or releasing decides whether it was a drag or a
        // click. The event is not passed on to the cell below, so pressing a chip does not select
        // the day.
        if (e->button() == Qt::LeftButton) pressedAt_ = e->position().toPoint(), pressed_ = true;
    }
    // A click with a slightly unsteady hand stays a click until the pointer has gone the
    // platform's drag distance from the press.
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!pressed_ ||
            (e->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
            return;
        // Cleared before the drag begins, so a release that follows does not open the event as
        // well.
        pressed_ = false;
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setData(kMime, QByteArray::number(key_));
        drag->setMimeData(mime);
        drag->setPixmap(grab());
        // Returns once the drag is over; by then the cell dropped on has already handled the drop.
        drag->exec(Qt::MoveAction);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (pressed_ && e->button() == Qt::LeftButton) emit grid_->opened(grid_->byKey_.value(key_));
        pressed_ = false;
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        QMenu menu;
        // The event is copied before the menu opens, and the actions hold that copy and the grid
        // instead of the chip, so they do not depend on the chip still being there when one is
        // chosen.
        const QJsonObject event = grid_->byKey_.value(key_);
        const QList<std::pair<QString, PlannerGrid::Action>> items = {
            {"Add to Google Calendar", PlannerGrid::Action::Google},
            {"Add to Outlook Calendar", PlannerGrid::Action::Outlook},
            {"Copy event details", PlannerGrid::Action::Copy},
            {"Delete event", PlannerGrid::Action::Delete}};
        for (const auto& [text, action] : items)
            connect(menu.addAction(text), &QAction::triggered, grid_,
                    [grid = grid_, action, event] { emit grid->actionAsked(action, event); });
        menu.exec(e->globalPos());
    }

private:
    PlannerGrid* grid_;
    qint64 key_;
    QPoint pressedAt_;
    bool pressed_ = false;
};

// A day (and hour) of a grid: takes dropped events, and a double click asks for a new one.
class PlannerCell : public QFrame {
public:
    PlannerCell(PlannerGrid* grid, const QDate& day, int hour) : grid_(grid), day_(day), hour_(hour) {
        setObjectName("plannerCell");
        setAcceptDrops(true);
        setProperty("day", day.toString("yyyy-MM-dd"));
        setProperty("hour", hour);
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(2, 2, 2, 2);
        v->setSpacing(2);
        v->setAlignment(Qt::AlignTop);
    }
    // The cast holds because the constructor installs a QVBoxLayout and nothing replaces it.
    QVBoxLayout* box() const { return static_cast<QVBoxLayout*>(layout()); }

protected:
    void dragEnterEvent(QDragEnterEvent* e) override {
        // Left unaccepted, a drag of another type is refused here and never reaches dropEvent.
        if (e->mimeData()->hasFormat(kMime)) e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override {
        // A number without an event gives an empty object, which dropOn ignores. The cell's hour
        // is not passed on: a drop changes the day and leaves the time of day alone.
        grid_->dropOn(grid_->byKey_.value(e->mimeData()->data(kMime).toLongLong()), day_);
        e->acceptProposedAction();
    }
    void mouseDoubleClickEvent(QMouseEvent*) override {
        // The all-day row and month cells have hour -1, which becomes midnight; the nine o'clock
        // cell gives 09:00.
        emit grid_->createAt(QDateTime(day_, QTime(std::max(hour_, 0), 0)));
    }
    void mousePressEvent(QMouseEvent*) override { emit grid_->daySelected(day_); }

private:
    PlannerGrid* grid_;
    QDate day_;
    int hour_;
};

PlannerGrid::PlannerGrid(QWidget* parent) : QWidget(parent) {
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(1);
}

void PlannerGrid::clear() {
    // Taking an item out of a layout does not delete its widget, so both are deleted. Chips are
    // children of their cells and go with them.
    while (QLayoutItem* item = grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    cells_.clear();
    byKey_.clear();
    hours_.clear();
    // A grid layout keeps its stretches and heights after its items are gone. The week needs 8
    // columns and up to 26 rows (heads, all-day, 24 hours), the month 7 columns and up to 7 rows,
    // so these bounds cover both.
    for (int c = 0; c < 8; ++c)
        grid_->setColumnStretch(c, 0);
    for (int r = 0; r < 30; ++r) {
        grid_->setRowMinimumHeight(r, 0);
        grid_->setRowStretch(r, 0);
    }
}

QWidget* PlannerGrid::chip(const QJsonObject& event, bool compact) {
    // Numbers start at 1 after each clear and the map only grows in between, so size + 1 is free.
    // Zero is never given out, which matters because unreadable drag data converts to 0. An
    // all-day event over three days gets three chips with three numbers.
    const qint64 k = byKey_.size() + 1;
    byKey_.insert(k, event);
    return new EventChip(this, k, event, compact);
}

QWidget* PlannerGrid::cell(const QDate& day, int hour) const {
    // Null when that day or hour is not drawn, and for all days while placeholders are shown.
    return cells_.value(key(day, hour));
}

void PlannerGrid::dropOn(const QJsonObject& event, const QDate& day) {
    // The comparison is with the day the event starts, not the day of the chip that was dragged:
    // an all-day event from the 10th, dragged by its chip on the 12th onto the 13th, is asked to
    // start on the 13th.
    if (event.isEmpty() || planner::startOf(event).date() == day) return;
    emit moved(event, day);
}

void PlannerGrid::showPlaceholders(bool week) {
    clear();
    for (int c = 0; c < 7; ++c) {
        grid_->addWidget(form::text(kDays[c], "fieldLabel"), 0, c, Qt::AlignCenter);
        grid_->setColumnStretch(c, 1);
    }
    for (int i = 0; i < (week ? 7 : 35); ++i) {
        auto* placeholder = new QLabel;
        placeholder->setObjectName("placeholderCell");
        placeholder->setMinimumHeight(week ? 160 : 70);
        grid_->addWidget(placeholder, 1 + i / 7, i % 7);
    }
}

void PlannerGrid::showWeek(const QDate& anyDay, const QJsonArray& events, bool allTimes,
                           const QDate& selected) {
    clear();
    const auto [first, last] = planner::weekOf(anyDay);
    const auto [from, to] = planner::shownHours(events, allTimes);
    for (int h = from; h <= to; ++h)
        hours_ << h;
    grid_->setColumnStretch(0, 0);
    auto* allDayLabel = form::text("All day", "muted");
    grid_->addWidget(allDayLabel, 1, 0, Qt::AlignTop | Qt::AlignRight);
    for (int c = 0; c < 7; ++c) {
        const QDate day = first.addDays(c);
        auto* head = form::text(kDays[c] + " " + QString::number(day.day()),
                                day == QDate::currentDate() ? "cardTitle" : "fieldLabel");
        head->setAlignment(Qt::AlignCenter);
        grid_->addWidget(head, 0, c + 1);
        grid_->setColumnStretch(c + 1, 1);
        auto* allDayCell = new PlannerCell(this, day, -1);
        // The selection is marked on the day's all-day cell; its hour cells do not carry the
        // property.
        allDayCell->setProperty("selected", day == selected);
        cells_.insert(key(day, -1), allDayCell);
        grid_->addWidget(allDayCell, 1, c + 1);
        for (int h = from; h <= to; ++h) {
            auto* cell = new PlannerCell(this, day, h);
            cell->setMinimumHeight(kHourHeight);
            cells_.insert(key(day, h), cell);
            // Row 0 has the heads and row 1 the all-day cells, so hours begin at row 2: when the
            // week shows 8 to 18, nine o'clock lands in row 2 + 9 - 8 = 3. Column 0 is kept for
            // the hour labels.
            grid_->addWidget(cell, 2 + h - from, c + 1);
        }
    }
    for (int h = from; h <= to; ++h) {
        auto* label = form::text(planner::hourLabel(h), "muted");
        grid_->addWidget(label, 2 + h - from, 0, Qt::AlignTop | Qt::AlignRight);
    }
    for (const QJsonValue& v : events) {
        const QJsonObject e = v.toObject();
        // All seven days are tried because an all-day event may need a chip on several; a timed
        // one matches its start day alone.
        for (int c = 0; c < 7; ++c) {
            const QDate day = first.addDays(c);
            if (!planner::occursOn(e, day)) continue;
            if (planner::allDay(e)) {
                static_cast<PlannerCell*>(cell(day))->box()->addWidget(chip(e, true));
                continue;
            }
            const QTime t = planner::startOf(e).time();
            auto* target = static_cast<PlannerCell*>(cell(day, std::clamp(t.hour(), from, to)));
            if (!target) continue;
            // The spacing counts as an item of the layout, so just the first chip of an hour is
            // pushed down. Later ones follow directly beneath it, in the order the events were
            // given.
            if (target->box()->count() == 0) target->box()->addSpacing(t.minute()); // a pixel a minute
            target->box()->addWidget(chip(e, false));
        }
    }
    Q_UNUSED(last);
}

void PlannerGrid::showMonth(const QDate& anyDay, const QJsonArray& events, const QDate& selected) {
    clear();
    const auto [first, last] = planner::monthOf(anyDay);
    for (int c = 0; c < 7; ++c) {
        auto* head = form::text(kDays[c], "fieldLabel");
        head->setAlignment(Qt::AlignCenter);
        grid_->addWidget(head, 0, c);
        grid_->setColumnStretch(c, 1);
    }
    const int blanks = planner::leadingBlanks(first);
    for (int i = 0; i < blanks; ++i) {
        // A plain widget, not a cell: it takes no drops or double clicks and cannot be found
        // through cell().
        auto* blank = new QWidget;
        blank->setObjectName("blankCell");
        grid_->addWidget(blank, 1, i);
    }
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        // The position counted from the grid's first Sunday. March 2031 starts on a Saturday, so
        // it has 6 blanks: the 1st has index 6 (row 1, column 6), the 2nd index 7 (row 2, column
        // 0) and the 31st index 36 (row 6, column 1).
        const int index = blanks + day.day() - 1;
        auto* cell = new PlannerCell(this, day, -1);
        cell->setMinimumHeight(92);
        cell->setProperty("selected", day == selected);
        cells_.insert(key(day, -1), cell);
        auto* number =
            form::text(QString::number(day.day()), day == QDate::currentDate() ? "cardTitle" : "fieldLabel");
        cell->box()->addWidget(number);
        // Already sorted, so the three chips shown are all-day events first and then the earliest
        // timed ones; with five events the line below them reads "+2 more".
        const QJsonArray today = planner::eventsOn(events, day);
        for (int i = 0; i < today.size() && i < 3; ++i)
            cell->box()->addWidget(chip(today[i].toObject(), true));
        if (today.size() > 3) {
            auto* more = form::text(QStringLiteral("+%1 more").arg(today.size() - 3), "muted");
            more->setObjectName("moreEvents");
            cell->box()->addWidget(more);
        }
        grid_->addWidget(cell, 1 + index / 7, index % 7);
    }
}
