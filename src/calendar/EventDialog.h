#pragma once
#include "nav/AppContext.h"
#include "ui/DialogFrame.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// "Create Event" or "Edit Event": the event's details ("Event Details"), its reminders, colour,
// how it repeats and who attends. Saving sends the event body; "Delete" (editing only) asks first.
class EventDialog : public DialogFrame {
    Q_OBJECT
public:
    // `start` fills the start when creating (invalid: left empty).
    EventDialog(AppContext& app, const QJsonObject& event, const QDateTime& start, QWidget* parent = nullptr);
    QJsonObject values() const;
    void setTitle(const QString& title);
    void setStart(const QDateTime& start);
    void save();

signals:
    void saved();
    void deleteAsked(const QJsonObject& event);

private:
    void refresh();
    AppContext& app_;
    QJsonObject event_;
    QComboBox *type_, *priority_, *visibility_, *repeat_;
    QLineEdit *title_, *location_, *meeting_, *attendees_;
    QPlainTextEdit* description_;
    QDateTimeEdit *start_, *end_, *until_;
    QCheckBox *allDay_, *hasEnd_, *reminders_;
    QHash<int, QPushButton*> chips_;
    QHash<QString, QPushButton*> days_;
    QHash<QString, QPushButton*> colours_;
    QString colour_ = "#3b82f6";
    QWidget *meetingRow_, *daysRow_;
    QPushButton* saveButton_;
};
