/*
 * Runs the planner: a bar of controls, the grid, and a panel for the selected day. load() fetches
 * the events of the shown week or month into events_, show() draws the grid from them, and
 * showSide() fills the panel. A new range, view or portfolio goes through load(), as does each
 * successful save, move or delete; picking a day or switching the hour filter redraws what is
 * already held. anchor_ decides which range is shown and selected_ which day the panel tells of.
 * The view and the hour filter are kept in the local store for the next start.
 */
#include "PlannerScreen.h"

#include "EventDialog.h"
#include "PlannerRules.h"
#include "core/LocalStore.h"
#include "service/CalendarOperations.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/ConfirmDialog.h"
#include "ui/DialogFrame.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/Icons.h"
#include "ui/Notices.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const QLocale kUs(QLocale::English, QLocale::UnitedStates);

QString when(const QJsonObject& e) {
    return planner::allDay(e) ? QStringLiteral("All day") : planner::timeLabel(planner::startOf(e).time());
}

// The text names the present state, the tip what a click changes. Both load() and show() call it,
// so the button is right even before the events arrive.
void labelFilter(QPushButton* filter, bool allTimes) {
    filter->setText(allTimes ? "All Times" : "Events Only");
    filter->setToolTip(allTimes ? "Showing all times - Click to show only event times"
                                : "Showing event times only - Click to show all times");
}
} // namespace

PlannerScreen::PlannerScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("plannerScreen");
    // Any stored value other than "month", including none at all, means the week; the time filter
    // below falls back to "events-only" in the same way.
    view_ = app_.store->value("calendar_view_mode") == "month" ? "month" : "week";
    timeFilter_ = app_.store->value("calendar_time_filter") == "all-times" ? "all-times" : "events-only";
    anchor_ = selected_ = QDate::currentDate();
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("My Planner"));
    titles->addWidget(form::line("Organize your schedule"));
    top->addLayout(titles, 1);
    auto* feed = new QPushButton("Subscribe");
    feed->setObjectName("feedAddress");
    feed->setToolTip("A private address Google Calendar, Outlook and phones can subscribe to");
    connect(feed, &QPushButton::clicked, this, &PlannerScreen::openFeed);
    auto* exportButton = new QPushButton("Export .ics");
    exportButton->setObjectName("exportIcs");
    connect(exportButton, &QPushButton::clicked, this, &PlannerScreen::exportRange);
    auto* add = form::primary(" New Event");
    add->setObjectName("newEvent");
    add->setIcon(icons::icon("plus", app_.appearance->colour("onPrimary")));
    // An empty date-time leaves the start blank in the dialog, unlike the panel's buttons and the
    // grid's double click, which propose one.
    connect(add, &QPushButton::clicked, this, [this] { openCreate({}); });
    for (QPushButton* b : {feed, exportButton, static_cast<QPushButton*>(add)})
        top->addWidget(b, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    auto* bar = form::card();
    auto* fl = new FlowLayout(bar, 8);
    fl->setContentsMargins(12, 8, 12, 8);
    auto* previous = new QPushButton("‹");
    previous->setObjectName("previous");
    previous->setToolTip("Previous");
    auto* today = new QPushButton("Today");
    today->setObjectName("today");
    auto* next = new QPushButton("›");
    next->setObjectName("next");
    next->setToolTip("Next");
    connect(previous, &QPushButton::clicked, this, [this] { step(-1); });
    connect(next, &QPushButton::clicked, this, [this] { step(1); });
    connect(today, &QPushButton::clicked, this, &PlannerScreen::goToday);
    title_ = form::text({}, "cardTitle");
    title_->setObjectName("gridTitle");
    weekButton_ = new QPushButton("Week");
    monthButton_ = new QPushButton("Month");
    weekButton_->setObjectName("weekView");
    monthButton_->setObjectName("monthView");
    for (QPushButton* b : {weekButton_, monthButton_})
        b->setCheckable(true);
    connect(weekButton_, &QPushButton::clicked, this, [this] { setView("week"); });
    connect(monthButton_, &QPushButton::clicked, this, [this] { setView("month"); });
    filter_ = new QPushButton;
    filter_->setObjectName("timeFilter");
    // Reads the filter at the moment of the click, so one connection switches both ways.
    connect(filter_, &QPushButton::clicked, this, [this] { setAllTimes(timeFilter_ != "all-times"); });
    // The list holds different widget classes, so its type has to be spelled out; the compiler
    // cannot work out a common one.
    for (QWidget* w :
         std::initializer_list<QWidget*>{previous, today, next, title_, weekButton_, monthButton_, filter_})
        fl->addWidget(w);
    v->addWidget(bar);

    // A general box layout and not a QHBoxLayout, because resizeEvent turns its direction.
    split_ = new QBoxLayout(QBoxLayout::LeftToRight);
    split_->setSpacing(16);
    auto* split = split_;
    // The grid and the error page share one place. Which of them is current is also how show()
    // tells whether the last load failed.
    body_ = new QStackedWidget;
    grid_ = new PlannerGrid;
    state_ = new StateView;
    connect(state_, &StateView::retryRequested, this, &PlannerScreen::load);
    body_->addWidget(grid_);
    body_->addWidget(state_);
    split->addWidget(body_, 1);
    side_ = form::card();
    side_->setObjectName("card");
    side_->setMinimumWidth(260);
    side_->setMaximumWidth(320);
    sideLayout_ = new QVBoxLayout(side_);
    sideLayout_->setContentsMargins(16, 16, 16, 16);
    split->addWidget(side_, 0, Qt::AlignTop);
    v->addLayout(split, 1);

    // The grid just reports what the user did. The work happens in these slots, and the grid shows
    // a changed event after the load that follows.
    connect(grid_, &PlannerGrid::opened, this, &PlannerScreen::openEvent);
    connect(grid_, &PlannerGrid::createAt, this, &PlannerScreen::openCreate);
    connect(grid_, &PlannerGrid::moved, this, &PlannerScreen::moveEvent);
    connect(grid_, &PlannerGrid::daySelected, this, &PlannerScreen::selectDay);
    connect(grid_, &PlannerGrid::actionAsked, this, &PlannerScreen::act);
    // Events are asked for by portfolio, so those on screen no longer fit once it changes.
    connect(app_.session, &AuthSession::portfolioChanged, this, &PlannerScreen::load);
    // Has to come last: it uses the title, the buttons, the filter, the grid and the stack made
    // above.
    load();
}

// In a narrow window the side panel goes below the grid.
void PlannerScreen::resizeEvent(QResizeEvent* event) {
    Screen::resizeEvent(event);
    const bool narrow = width() < 900;
    split_->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // Below the grid the panel may take the full width; beside it, it goes back to the limit set
    // in the constructor.
    side_->setMaximumWidth(narrow ? QWIDGETSIZE_MAX : 320);
}

// load() and exportRange() both take their dates from here, so an exported file covers the range
// on screen.
QPair<QDate, QDate> PlannerScreen::range() const {
    return view_ == "month" ? planner::monthOf(anchor_) : planner::weekOf(anchor_);
}

QString PlannerScreen::title() const {
    return title_->text();
}

void PlannerScreen::setView(const QString& view) {
    view_ = view == "month" ? "month" : "week";
    app_.store->setValue("calendar_view_mode", view_);
    // A week and a month cover different dates, so a redraw of the held events would not do.
    load();
}

void PlannerScreen::setAllTimes(bool all) {
    timeFilter_ = all ? "all-times" : "events-only";
    app_.store->setValue("calendar_time_filter", timeFilter_);
    // No new load: the filter changes which hour rows are drawn, not which events are needed.
    show();
}

void PlannerScreen::step(int direction) {
    if (view_ == "month") {
        // Stepping from the 1st keeps a short month from changing the day carried along: 31
        // January goes to 1 February instead of being cut to the 28th. A later switch to the week
        // view therefore opens the week holding the 1st.
        const QDate first(anchor_.year(), anchor_.month(), 1);
        anchor_ = first.addMonths(direction);
    } else {
        // The anchor keeps its weekday; range() works out the Sunday and Saturday around it.
        anchor_ = anchor_.addDays(7 * direction);
    }
    load();
}

void PlannerScreen::goToday() {
    // Both dates are set, so the panel returns to today along with the grid.
    anchor_ = selected_ = QDate::currentDate();
    load();
}

void PlannerScreen::selectDay(const QDate& day) {
    selected_ = day;
    show();
}

void PlannerScreen::load() {
    const auto [first, last] = range();
    title_->setText(view_ == "month" ? planner::monthTitle(anchor_) : planner::weekTitle(anchor_));
    // The two buttons are checkable but not tied together, so a click on the active one would
    // switch it off. Setting both from view_ puts that right and keeps exactly one down.
    weekButton_->setChecked(view_ == "week");
    monthButton_->setChecked(view_ == "month");
    // Hour rows exist in the week only, so the filter has nothing to act on in the month.
    filter_->setVisible(view_ == "week");
    labelFilter(filter_, timeFilter_ == "all-times");
    grid_->showPlaceholders(view_ == "week");
    // Leaving the error page here is more than looks: show() would otherwise still take the load
    // for a failed one and draw nothing.
    body_->setCurrentWidget(grid_);
    // Each load takes the next number and its reply checks that it is still the latest. Two quick
    // clicks on "›" start, say, loads 5 and 6; the reply to 5 finds loads_ at 6 and is dropped,
    // whichever comes first, so an older range cannot overwrite a newer one.
    const int load = ++loads_;
    calendar_ops::getCalendarEvents(*app_.service, app_.session->user().value("id").toInteger(), first, last,
                                    app_.session->portfolioId(), this, [this, load](const Reply& r) {
                                        if (load != loads_) return;
                                        if (!r) {
                                            const QString text = r.error.isEmpty()
                                                                     ? "Failed to load calendar events"
                                                                     : r.error;
                                            banners_->setError(text);
                                            state_->showError(text);
                                            // Must be set before show() is called, which
                                            // recognises the failure by this page being current
                                            // and then hides the panel.
                                            body_->setCurrentWidget(state_);
                                            // Without this the events of an earlier range would
                                            // stay held under the new title.
                                            events_ = {};
                                            show();
                                            return markReady();
                                        }
                                        events_ = r.list({"events"});
                                        show();
                                        markReady();
                                    });
}

// Redraws the grid and the panel from events_ without asking the service. Inside this class the
// name means this redraw and not the widget call that makes a window visible.
void PlannerScreen::show() {
    const bool allTimes = timeFilter_ == "all-times";
    labelFilter(filter_, allTimes);
    // After a failed load the day panel is hidden: it would tell of a free day that was never read.
    const bool failed = body_->currentWidget() == state_;
    // Also brings the panel back, at the first good load after a failure.
    side_->setHidden(failed);
    if (failed) return;
    if (view_ == "month")
        grid_->showMonth(anchor_, events_, selected_);
    else
        grid_->showWeek(anchor_, events_, allTimes, selected_);
    showSide();
}

void PlannerScreen::showSide() {
    // The panel is made afresh for each day shown.
    delete sideContent_;
    // Deleting the old content removed its rows and buttons and took it out of sideLayout_, so the
    // new widget takes its place and sideBox_ always belongs to the present content.
    sideContent_ = new QWidget;
    sideLayout_->addWidget(sideContent_);
    sideBox_ = new QVBoxLayout(sideContent_);
    sideBox_->setContentsMargins(0, 0, 0, 0);
    // Sorted with all-day events first, in the same order the month's cells use.
    const QJsonArray day = planner::eventsOn(events_, selected_);
    auto* head = new QHBoxLayout;
    auto* number = form::heading(QString::number(selected_.day()));
    head->addWidget(number);
    auto* dayText = new QVBoxLayout;
    dayText->addWidget(form::text(kUs.toString(selected_, "MMMM yyyy"), "fieldLabel"));
    dayText->addWidget(
        form::text(kUs.toString(selected_, "ddd") + " • " +
                       QStringLiteral("%1 event%2").arg(day.size()).arg(day.size() == 1 ? "" : "s"),
                   "muted"));
    head->addLayout(dayText, 1);
    auto* add = new QPushButton("+");
    add->setObjectName("addToDay");
    add->setToolTip("Add event to this day");
    // Proposes the selected day at the present time of day; both are read at the click, not when
    // the panel was built.
    connect(add, &QPushButton::clicked, this,
            [this] { openCreate(QDateTime(selected_, QTime::currentTime())); });
    head->addWidget(add, 0, Qt::AlignTop);
    sideBox_->addLayout(head);
    if (day.isEmpty()) {
        sideBox_->addWidget(form::text("No events scheduled", "fieldLabel"));
        sideBox_->addWidget(form::text("Start planning your day", "muted"));
        auto* addEvent = new QPushButton("Add Event");
        connect(addEvent, &QPushButton::clicked, this,
                [this] { openCreate(QDateTime(selected_, QTime::currentTime())); });
        sideBox_->addWidget(addEvent, 0, Qt::AlignLeft);
    }
    for (const QJsonValue& value : day) {
        const QJsonObject e = value.toObject();
        auto* row = new QFrame;
        row->setObjectName("eventChip");
        // The rule names the frame's object name, so the stripe does not spread to the labels and
        // buttons inside the row.
        row->setStyleSheet(
            QStringLiteral("QFrame#eventChip { border-left: 4px solid %1; border-radius: 6px; }")
                .arg(e.value("color").toString("#3b82f6")));
        auto* rv = new QVBoxLayout(row);
        rv->setContentsMargins(8, 6, 6, 6);
        QString line =
            planner::typeIcon(e.value("event_type").toString()) + " " + e.value("title").toString();
        if (e.value("priority").toString() == "urgent") line += " ❗";
        auto* titleButton = new QPushButton(form::menuText(line));
        titleButton->setProperty("kind", "link");
        // The button holds its own copy of the event, so it does not matter that events_ is
        // replaced by a later load.
        connect(titleButton, &QPushButton::clicked, this, [this, e] { openEvent(e); });
        rv->addWidget(titleButton, 0, Qt::AlignLeft);
        QStringList details{when(e)};
        if (const QString l = e.value("location").toString(); !l.isEmpty()) details << l;
        // A medium priority, or none given, is the usual case and is left out; others are shown in
        // capitals.
        if (const QString p = e.value("priority").toString("medium"); p != "medium") details << p.toUpper();
        rv->addWidget(form::text(details.join(" • "), "muted"));
        auto* actions = new QHBoxLayout;
        // The same four actions as a chip's menu, ending in the same act(), so both places behave
        // alike.
        const QList<std::tuple<QString, QString, PlannerGrid::Action>> items = {
            {"G", "Add to Google Calendar", PlannerGrid::Action::Google},
            {"O", "Add to Outlook Calendar", PlannerGrid::Action::Outlook},
            {"Copy", "Copy event details", PlannerGrid::Action::Copy},
            {"Delete", "Delete event", PlannerGrid::Action::Delete}};
        for (const auto& [text, tip, action] : items) {
            auto* b = new QPushButton(text);
            b->setProperty("kind", "ghost");
            b->setToolTip(tip);
            connect(b, &QPushButton::clicked, this, [this, action, e] { act(action, e); });
            actions->addWidget(b);
        }
        actions->addStretch();
        rv->addLayout(actions);
        sideBox_->addWidget(row);
    }
    // Picked from the loaded events, so the list reaches no further than the range on screen: in
    // the week view it holds what is still to come in that week. At most six are listed, and the
    // heading gives the number really found.
    const QJsonArray next = planner::upcoming(events_, QDateTime::currentDateTime());
    auto* upcomingHead = new QHBoxLayout;
    upcomingHead->addWidget(form::text("Upcoming", "cardTitle"), 1);
    upcomingHead->addWidget(form::text(QStringLiteral("Next %1").arg(next.size()), "muted"));
    sideBox_->addLayout(upcomingHead);
    for (const QJsonValue& value : next) {
        const QJsonObject e = value.toObject();
        auto* b = new QPushButton(form::menuText(e.value("title").toString() + "\n" +
                                                 kUs.toString(planner::startOf(e).date(), "ddd, MMM d") +
                                                 " • " + when(e)));
        b->setProperty("kind", "ghost");
        b->setStyleSheet("text-align: left;");
        connect(b, &QPushButton::clicked, this, [this, e] { openEvent(e); });
        sideBox_->addWidget(b);
    }
    sideBox_->addStretch();
}

void PlannerScreen::openCreate(const QDateTime& start) {
    // An empty event makes the dialog one for creating. open() returns at once, so the dialog
    // lives on by itself and is freed when it closes.
    auto* dialog = new EventDialog(app_, {}, start, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &EventDialog::saved, this, &PlannerScreen::load);
    dialog->open();
}

void PlannerScreen::openEvent(const QJsonObject& event) {
    // Clicks in the grid and in the panel both end here, so this one check covers them. An event
    // without the field counts as editable.
    if (!event.value("editable").toBool(true)) {
        app_.notices->status("This event belongs to a colleague; only they can change it.",
                             Notices::Kind::Info);
        return;
    }
    auto* dialog = new EventDialog(app_, event, {}, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &EventDialog::saved, this, &PlannerScreen::load);
    connect(dialog, &EventDialog::deleteAsked, this, [this, dialog](const QJsonObject& e) {
        // The editing dialog goes away before the question appears. Its deletion on close is left
        // to the event loop, so e can still be read on the next line even if it refers to
        // something in the dialog.
        dialog->close();
        askDelete(e, false);
    });
    dialog->open();
}

void PlannerScreen::moveEvent(const QJsonObject& event, const QDate& to) {
    // The body is worked out from the event as it was drawn, and the grid is left untouched until
    // the service agrees. After a failure the chip is therefore still in its old place and nothing
    // has to be undone.
    const QJsonObject body = planner::movedBody(event, to);
    calendar_ops::updateCalendarEvent(
        *app_.service, event.value("id").toInteger(), body, this, [this, to](const Reply& r) {
            if (!r) {
                app_.notices->status("Failed to move event: " +
                                         (r.error.isEmpty() ? "Unknown error" : r.error),
                                     Notices::Kind::Error);
                return;
            }
            app_.notices->status("Event moved to " + QLocale().toString(to, QLocale::ShortFormat),
                                 Notices::Kind::Success);
            load();
        });
}

void PlannerScreen::act(PlannerGrid::Action action, const QJsonObject& event) {
    switch (action) {
    // The two calendar actions open a web address filled in from the event; nothing in the planner
    // changes and no reload is needed.
    case PlannerGrid::Action::Google:
        QDesktopServices::openUrl(planner::googleLink(event));
        return app_.notices->status("Opening Google Calendar...", Notices::Kind::Info);
    case PlannerGrid::Action::Outlook:
        QDesktopServices::openUrl(planner::outlookLink(event));
        return app_.notices->status("Opening Outlook Calendar...", Notices::Kind::Info);
    case PlannerGrid::Action::Copy:
        if (QClipboard* c = QApplication::clipboard()) {
            c->setText(planner::copyText(event));
            return app_.notices->status("Event details copied to clipboard!", Notices::Kind::Success);
        }
        return app_.notices->status("Failed to copy to clipboard", Notices::Kind::Error);
    case PlannerGrid::Action::Delete:
        return askDelete(event, event.value("is_recurring").toBool());
    }
}

// A repeating event's date is removed alone from the grids; the whole event from its dialog.
void PlannerScreen::askDelete(const QJsonObject& event, bool oneDate) {
    // An empty text stands for the whole event. It decides both what the question says and what
    // the delete call is given, so the two cannot disagree.
    const QString occurrence = oneDate ? event.value("occurrence_date").toString() : QString();
    auto* confirm = ConfirmDialog::ask(
        this, "Delete Event",
        "Are you sure you want to delete this event?\n\n" + event.value("title").toString() + "\n" +
            planner::longDate(planner::startOf(event).date()) +
            (occurrence.isEmpty() ? QString() : "\n\nOnly this date of the repeating event is removed.") +
            "\n\nThis action cannot be undone.",
        "Delete Event", [this, event, occurrence](ConfirmDialog::Done done) {
            calendar_ops::deleteCalendarEvent(
                *app_.service, event.value("id").toInteger(), app_.session->user().value("id").toInteger(),
                occurrence, this, [this, done](const Reply& r) {
                    // The confirmation is told the outcome through done: an error text when the
                    // service refused, an empty value when the event is gone. The reload comes
                    // only after a success.
                    if (!r) return done(r.error.isEmpty() ? "Failed to delete event" : r.error);
                    app_.notices->status("Event deleted successfully", Notices::Kind::Success);
                    done({});
                    load();
                });
        });
    confirm->setObjectName("deleteEventConfirm");
}

void PlannerScreen::exportRange() {
    const auto [first, last] = range();
    calendar_ops::exportCalendar(
        *app_.service, first, last, this, [this, first, last](const ServiceResult& r) {
            if (!r.ok)
                return banners_->setError(r.error.isEmpty() ? "Failed to export the planner" : r.error);
            // The place to save is asked for once the service has answered, so a failed export
            // never gets as far as the file dialog. The week of 9 March 2031 proposes
            // "planner-2031-03-09-to-2031-03-15.ics".
            const QString path = QFileDialog::getSaveFileName(
                this, "Export .ics",
                QStringLiteral("planner-%1-to-%2.ics")
                    .arg(first.toString("yyyy-MM-dd"), last.toString("yyyy-MM-dd")),
                "iCalendar files (*.ics)");
            // Cancelling the file dialog gives an empty path and is not an error.
            if (path.isEmpty()) return;
            QFile f(path);
            // A write that takes fewer bytes than the reply holds is reported like a file that
            // cannot be opened. The bytes go out exactly as the service sent them.
            if (!f.open(QIODevice::WriteOnly) || f.write(r.raw) != r.raw.size())
                return banners_->setError("The file could not be saved.");
            app_.notices->status("Planner exported", Notices::Kind::Success);
        });
}

// The private feed: made here, shown once, copied, revoked.
void PlannerScreen::openFeed() {
    // The calls made from here take the dialog as their context and not the screen, because their
    // replies write to the dialog's own widgets.
    auto* dialog = new DialogFrame("Subscribe to your planner", this);
    dialog->setObjectName("feedDialog");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setSubtitle(
        "A private address for Google Calendar, Outlook or your phone. Anyone holding it sees your "
        "events: keep it to yourself, and make a new one if it got out (the old one stops working).");
    auto* address = new QLineEdit;
    address->setObjectName("feedUrl");
    address->setReadOnly(true);
    address->setPlaceholderText("Make an address to see it here");
    dialog->body()->addWidget(address);
    // What the feed carries besides events, kept with the user's planner settings.
    const QList<std::pair<QString, QString>> extras = {{"feed_include_tasks", "Include my task due dates"},
                                                       {"feed_include_leave", "Include my approved leave"}};
    for (const auto& [key, text] : extras) {
        auto* box = new QCheckBox(text);
        // The setting's key doubles as the object name, by which the settings reply finds the box
        // again.
        box->setObjectName(key);
        // Off until the stored settings arrive, so nobody switches a value that has not been read
        // yet. If reading fails the boxes stay off.
        box->setEnabled(false);
        dialog->body()->addWidget(box);
        // Each box is saved by itself as soon as it is switched, sending its own key alone; the
        // dialog has no save button for them.
        connect(box, &QCheckBox::toggled, dialog, [this, dialog, key](bool on) {
            calendar_ops::updateCalendarSettings(*app_.service, {{key, on}}, dialog,
                                                 [dialog](const Reply& r) {
                                                     if (!r) dialog->setError(r.error);
                                                 });
        });
    }
    calendar_ops::getCalendarSettings(*app_.service, app_.session->user().value("id").toInteger(), dialog,
                                      [dialog, extras](const Reply& r) {
                                          if (!r) return dialog->setError(r.error);
                                          const QJsonObject settings = r.payload.value("settings").toObject();
                                          for (const auto& [key, text] : extras)
                                              if (auto* box = dialog->findChild<QCheckBox*>(key)) {
                                                  // Without the blocker, ticking the box here would
                                                  // fire toggled and send the value just read straight
                                                  // back to the service.
                                                  const QSignalBlocker quiet(box);
                                                  box->setChecked(settings.value(key).toBool());
                                                  box->setEnabled(true);
                                              }
                                      });
    dialog->buttons()->addStretch();
    auto* revoke = dialog->addButton("Revoke", "danger");
    auto* copy = dialog->addButton("Copy");
    auto* make = dialog->addButton("Make New Address", "primary");
    // The field starts empty each time the dialog opens, so there is nothing to copy until a new
    // address has been made.
    copy->setEnabled(false);
    connect(copy, &QPushButton::clicked, dialog, [this, address] {
        QApplication::clipboard()->setText(address->text());
        app_.notices->status("Feed address copied to clipboard!", Notices::Kind::Success);
    });
    connect(make, &QPushButton::clicked, dialog, [this, dialog, address, copy] {
        calendar_ops::createCalendarFeed(*app_.service, dialog, [dialog, address, copy](const Reply& r) {
            if (!r) return dialog->setError(r.error);
            // Making another address replaces the one in the field, so Copy takes the latest.
            address->setText(r.payload.value("feed_url").toString());
            copy->setEnabled(true);
        });
    });
    connect(revoke, &QPushButton::clicked, dialog, [this, dialog, address, copy] {
        calendar_ops::revokeCalendarFeed(
            *app_.service, dialog, [this, dialog, address, copy](const Reply& r) {
                // The address is cleared only once the service has confirmed. After a failed
                // revoke it is still in the field and can still be copied, next to the error.
                if (!r) return dialog->setError(r.error);
                address->clear();
                copy->setEnabled(false);
                app_.notices->status("Feed address revoked", Notices::Kind::Success);
            });
    });
    dialog->open();
}
