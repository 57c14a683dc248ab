#include "EventDialog.h"

#include "PlannerRules.h"
#include "service/CalendarOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/Notices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
const QList<std::pair<QString, QString>> kTypes = {
    {"event", "Event"}, {"meeting", "Meeting"},   {"appointment", "Appointment"},
    {"task", "Task"},   {"reminder", "Reminder"}, {"deadline", "Deadline"},
    {"call", "Call"}};
const QList<std::pair<int, QString>> kReminders = {{5, "5 min"},   {15, "15 min"},  {30, "30 min"},
                                                   {60, "1 hour"}, {1440, "1 day"}, {10080, "1 week"}};
const QStringList kColours = {"#3b82f6", "#10b981", "#f59e0b", "#ef4444", "#8b5cf6", "#ec4899"};
const QStringList kDayCodes = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

QComboBox* combo(const QList<std::pair<QString, QString>>& items, const QString& name) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    for (const auto& [value, label] : items)
        c->addItem(label, value);
    return c;
}
QPushButton* chip(const QString& text) {
    auto* b = new QPushButton(text);
    b->setCheckable(true);
    return b;
}
} // namespace

EventDialog::EventDialog(AppContext& app, const QJsonObject& event, const QDateTime& start, QWidget* parent)
    : DialogFrame(event.isEmpty() ? "Create Event" : "Edit Event", parent), app_(app), event_(event) {
    setObjectName("eventDialog");
    setMinimumWidth(620);
    setSubtitle(event.isEmpty() ? "Add a new event to your planner" : "Update your planner event details");
    auto* v = body();
    v->addWidget(form::text("Event Details", "cardTitle"));
    type_ = combo(kTypes, "eventType");
    form::addField(v, "Event Type", type_);
    title_ = form::input("Enter event title", "eventTitle");
    form::addField(v, "Title", title_, true);
    description_ = new QPlainTextEdit;
    description_->setObjectName("eventDescription");
    description_->setPlaceholderText("Enter event description");
    description_->setFixedHeight(70);
    form::addField(v, "Description", description_);
    auto* times = new QHBoxLayout;
    auto* startBox = new QVBoxLayout;
    start_ = new QDateTimeEdit;
    start_->setObjectName("eventStart");
    start_->setCalendarPopup(true);
    start_->setDisplayFormat("d MMM yyyy HH:mm");
    startBox->addWidget(form::fieldLabel("Start Time", true));
    startBox->addWidget(start_);
    auto* endBox = new QVBoxLayout;
    hasEnd_ = new QCheckBox("End Time (Optional)");
    hasEnd_->setObjectName("hasEnd");
    end_ = new QDateTimeEdit;
    end_->setObjectName("eventEnd");
    end_->setCalendarPopup(true);
    end_->setDisplayFormat("d MMM yyyy HH:mm");
    endBox->addWidget(hasEnd_);
    endBox->addWidget(end_);
    times->addLayout(startBox);
    times->addLayout(endBox);
    v->addLayout(times);
    allDay_ = new QCheckBox("All day event");
    allDay_->setObjectName("allDay");
    v->addWidget(allDay_);

    meetingRow_ = new QWidget;
    auto* mv = new QVBoxLayout(meetingRow_);
    mv->setContentsMargins(0, 0, 0, 0);
    location_ = form::input("Enter meeting location or address", "eventLocation");
    form::addField(mv, "Location / Meeting URL", location_);
    meeting_ = form::input("https://meet.example.co.za/team", "eventMeetingUrl");
    form::addField(mv, "Video Call Link (Optional)", meeting_);
    v->addWidget(meetingRow_);

    priority_ = combo({{"low", "Low"}, {"medium", "Medium"}, {"high", "High"}, {"urgent", "Urgent"}},
                      "eventPriority");
    priority_->setCurrentIndex(1);
    form::addField(v, "Priority", priority_);
    visibility_ = combo({{"private", "Private (only me)"},
                         {"team", "Team"},
                         {"portfolio", "Portfolio"},
                         {"public", "Public"}},
                        "eventVisibility");
    form::addField(v, "Visibility", visibility_);

    v->addWidget(form::fieldLabel("Reminders"));
    reminders_ = new QCheckBox("Enable reminders");
    reminders_->setObjectName("remindersOn");
    reminders_->setChecked(true);
    v->addWidget(reminders_);
    auto* chipRow = new QHBoxLayout;
    for (const auto& [minutes, label] : kReminders) {
        auto* b = chip(label);
        b->setObjectName(QStringLiteral("reminder-%1").arg(minutes));
        b->setChecked(minutes == 15 || minutes == 60);
        chips_.insert(minutes, b);
        chipRow->addWidget(b);
    }
    chipRow->addStretch();
    v->addLayout(chipRow);

    v->addWidget(form::fieldLabel("Color"));
    auto* colourRow = new QHBoxLayout;
    for (const QString& c : kColours) {
        auto* b = chip({});
        b->setObjectName("colour-" + c.mid(1));
        b->setFixedSize(28, 28);
        b->setToolTip(c);
        // The swatch shows the colour it stands for.
        b->setStyleSheet(
            QStringLiteral(
                "QPushButton { background: %1; border-radius: 14px; border: 2px solid transparent; }"
                "QPushButton:checked { border-color: palette(text); }")
                .arg(c));
        connect(b, &QPushButton::clicked, this, [this, c] {
            colour_ = c;
            refresh();
        });
        colours_.insert(c, b);
        colourRow->addWidget(b);
    }
    colourRow->addStretch();
    v->addLayout(colourRow);

    repeat_ =
        combo({{"", "Does not repeat"}, {"daily", "Daily"}, {"weekly", "Weekly on"}, {"monthly", "Monthly"}},
              "eventRepeat");
    form::addField(v, "Repeats", repeat_);
    daysRow_ = new QWidget;
    auto* dl = new QHBoxLayout(daysRow_);
    dl->setContentsMargins(0, 0, 0, 0);
    const QStringList dayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int i = 0; i < 7; ++i) {
        auto* b = chip(dayNames[i]);
        b->setObjectName("day-" + kDayCodes[i]);
        days_.insert(kDayCodes[i], b);
        dl->addWidget(b);
    }
    dl->addStretch();
    v->addWidget(daysRow_);
    until_ = new QDateTimeEdit(QDate::currentDate().addMonths(3).startOfDay());
    until_->setObjectName("eventUntil");
    until_->setDisplayFormat("d MMM yyyy");
    until_->setCalendarPopup(true);
    form::addField(v, "Repeats until", until_);
    attendees_ = form::input("thandi@example.co.za, sipho@example.co.za", "eventAttendees");
    form::addField(v, "Attendees (e-mail addresses)", attendees_);

    buttons()->addStretch();
    if (!event.isEmpty()) {
        auto* del = addButton("Delete", "danger");
        del->setObjectName("deleteEvent");
        connect(del, &QPushButton::clicked, this, [this] { emit deleteAsked(event_); });
    }
    connect(addButton("Cancel"), &QPushButton::clicked, this, &QDialog::reject);
    saveButton_ = addButton("Save Event", "primary");
    saveButton_->setObjectName("saveEvent");
    connect(saveButton_, &QPushButton::clicked, this, &EventDialog::save);

    // The event's values, or the defaults.
    if (!event.isEmpty()) {
        type_->setCurrentIndex(std::max(0, type_->findData(event.value("event_type").toString())));
        title_->setText(event.value("title").toString());
        description_->setPlainText(event.value("description").toString());
        // A repeating event is edited as a whole: its first start, and each occurrence's length.
        QJsonObject series = event;
        if (event.contains("series_start_datetime"))
            series.insert("start_datetime", event.value("series_start_datetime"));
        const QDateTime first = planner::startOf(series);
        start_->setDateTime(QDateTime(first.date(), first.time()));
        if (const auto end = planner::endOf(event)) {
            hasEnd_->setChecked(true);
            const QDateTime last = first.addSecs(planner::startOf(event).secsTo(*end));
            end_->setDateTime(QDateTime(last.date(), last.time()));
        }
        allDay_->setChecked(planner::allDay(event));
        location_->setText(event.value("location").toString());
        meeting_->setText(event.value("meeting_url").toString());
        priority_->setCurrentIndex(std::max(0, priority_->findData(event.value("priority").toString())));
        visibility_->setCurrentIndex(
            std::max(0, visibility_->findData(event.value("visibility").toString())));
        reminders_->setChecked(event.value("reminder_enabled").toBool(true));
        const QJsonArray minutes = event.value("reminder_minutes_before").toArray();
        for (auto it = chips_.begin(); it != chips_.end(); ++it)
            it.value()->setChecked(minutes.contains(it.key()));
        colour_ = event.value("color").toString("#3b82f6");
        const QJsonObject rule = event.value("recurrence").toObject();
        repeat_->setCurrentIndex(std::max(0, repeat_->findData(rule.value("frequency").toString())));
        for (const QJsonValue& d : rule.value("by_day").toArray())
            if (QPushButton* b = days_.value(d.toString())) b->setChecked(true);
        if (!rule.value("until").toString().isEmpty())
            until_->setDate(QDate::fromString(rule.value("until").toString(), "yyyy-MM-dd"));
        QStringList emails;
        for (const QJsonValue& a : event.value("attendees").toArray())
            emails << a["email"].toString();
        attendees_->setText(emails.join(", "));
    } else if (start.isValid()) {
        start_->setDateTime(start);
    } else {
        start_->setDateTime(QDateTime(QDate::currentDate(), QTime(QTime::currentTime().hour() + 1, 0)));
    }
    if (!hasEnd_->isChecked()) end_->setDateTime(start_->dateTime().addSecs(3600));
    for (QObject* o : {static_cast<QObject*>(type_), static_cast<QObject*>(repeat_)})
        connect(qobject_cast<QComboBox*>(o), &QComboBox::currentIndexChanged, this, &EventDialog::refresh);
    connect(allDay_, &QCheckBox::toggled, this, &EventDialog::refresh);
    connect(hasEnd_, &QCheckBox::toggled, this, &EventDialog::refresh);
    connect(reminders_, &QCheckBox::toggled, this, &EventDialog::refresh);
    refresh();
}

void EventDialog::refresh() {
    const QString type = type_->currentData().toString();
    meetingRow_->setVisible(type == "meeting" || type == "call");
    start_->setDisplayFormat(allDay_->isChecked() ? "d MMM yyyy" : "d MMM yyyy HH:mm");
    end_->setEnabled(hasEnd_->isChecked() && !allDay_->isChecked());
    hasEnd_->setEnabled(!allDay_->isChecked());
    for (QPushButton* b : std::as_const(chips_))
        b->setEnabled(reminders_->isChecked());
    for (auto it = colours_.begin(); it != colours_.end(); ++it)
        it.value()->setChecked(it.key() == colour_);
    daysRow_->setVisible(repeat_->currentData().toString() == "weekly");
    until_->setEnabled(!repeat_->currentData().toString().isEmpty());
}

void EventDialog::setTitle(const QString& title) {
    title_->setText(title);
}

void EventDialog::setStart(const QDateTime& start) {
    start_->setDateTime(start);
}

QJsonObject EventDialog::values() const {
    const bool allDay = allDay_->isChecked();
    QJsonObject v{{"title", title_->text()},
                  {"description", description_->toPlainText()},
                  {"event_type", type_->currentData().toString()},
                  {"priority", priority_->currentData().toString()},
                  {"visibility", visibility_->currentData().toString()},
                  {"all_day", allDay},
                  {"color", colour_},
                  {"reminder_enabled", reminders_->isChecked()},
                  {"start_datetime", allDay ? start_->date().toString("yyyy-MM-dd") + "T00:00"
                                            : start_->dateTime().toString("yyyy-MM-ddTHH:mm")}};
    if (hasEnd_->isChecked() && !allDay)
        v.insert("end_datetime", end_->dateTime().toString("yyyy-MM-ddTHH:mm"));
    const QString type = type_->currentData().toString();
    if (type == "meeting" || type == "call") {
        v.insert("location", location_->text());
        v.insert("meeting_url", meeting_->text());
    }
    QJsonArray minutes;
    for (const auto& [m, label] : kReminders)
        if (chips_.value(m)->isChecked()) minutes.append(m);
    v.insert("reminder_minutes_before", minutes);
    const QString frequency = repeat_->currentData().toString();
    QJsonObject rule;
    if (!frequency.isEmpty()) {
        rule = {{"frequency", frequency}, {"until", until_->date().toString("yyyy-MM-dd")}};
        if (frequency == "weekly") {
            QJsonArray days;
            for (const QString& code : kDayCodes)
                if (days_.value(code)->isChecked()) days.append(code);
            if (!days.isEmpty()) rule.insert("by_day", days);
        }
    }
    v.insert("recurrence", rule);
    QJsonArray attendees;
    for (const QString& email : attendees_->text().split(QRegularExpression("[,;\\s]+"), Qt::SkipEmptyParts))
        attendees.append(email);
    v.insert("attendees", attendees);
    return v;
}

void EventDialog::save() {
    const QJsonObject v = values();
    if (v.value("title").toString().trimmed().isEmpty() || !start_->dateTime().isValid())
        return app_.notices->status("Title and start time are required", Notices::Kind::Error);
    const QJsonObject body =
        planner::eventBody(v, app_.session->user().value("id").toInteger(), app_.session->portfolioId());
    saveButton_->setEnabled(false);
    saveButton_->setText("Saving...");
    const qint64 id = event_.value("id").toInteger();
    auto done = [this, id](const Reply& r) {
        saveButton_->setEnabled(true);
        saveButton_->setText("Save Event");
        if (!r) {
            setError(r.error.isEmpty() ? QString(id ? "Failed to update event" : "Failed to create event")
                                       : r.error);
            return;
        }
        app_.notices->status(id ? "Event updated successfully" : "Event created successfully",
                             Notices::Kind::Success);
        emit saved();
        accept();
    };
    if (id)
        calendar_ops::updateCalendarEvent(*app_.service, id, body, this, done);
    else
        calendar_ops::createCalendarEvent(*app_.service, body, this, done);
}
