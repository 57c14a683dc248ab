#pragma once
#include "DateRange.h"

#include <QWidget>

class QComboBox;
class QDateEdit;

// A "From"/"To" pair with the usual spans one choice away (this month, last
// month, this financial year from 1 March, the last 12 months, custom). Dates
// show in the program's one date form; changing a date by hand makes the span
// "Custom", and a "To" before "From" is moved up to it. The wheel changes a
// field only while it has the focus.
class DateRangePicker : public QWidget {
    Q_OBJECT
public:
    explicit DateRangePicker(QWidget* parent = nullptr);

    // The day the presets count from (today unless a test says otherwise).
    void setToday(const QDate& today);
    void setPreset(DateRange::Preset preset);
    DateRange::Preset preset() const { return preset_; }
    void setRange(const DateRange& range); // a span of the user's own: "Custom"
    DateRange range() const;
    QString fromIso() const; // "2027-03-01"
    QString toIso() const;
    QDateEdit* fromEdit() const { return from_; }
    QDateEdit* toEdit() const { return to_; }
    QComboBox* presetBox() const { return presets_; }

signals:
    void changed(const DateRange& range);

private:
    void show(const DateRange& range);
    void editedByHand();

    QComboBox* presets_;
    QDateEdit *from_, *to_;
    QDate today_ = QDate::currentDate();
    DateRange::Preset preset_ = DateRange::ThisMonth;
    bool filling_ = false;
};
