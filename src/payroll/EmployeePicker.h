#pragma once
#include "nav/AppContext.h"

#include <QJsonArray>
#include <QWidget>

class RecordPicker;

// The kit's record picker over the portfolio's employees (loaded once per portfolio), searched on
// the device by label. Choosing one reports its picker key: the employee's code, else its
// number, else its id.
class EmployeePicker : public QWidget {
    Q_OBJECT
public:
    explicit EmployeePicker(AppContext& app, QWidget* parent = nullptr);
    // The current value: an employee's id or picker key.
    void setValue(const QString& value);
    QString value() const { return value_; }
    void setPlaceholder(const QString& text);
    // The member shown as an employee's label (full_name unless given).
    void setLabelField(const QString& field) { labelField_ = field; }
    bool isLoading() const { return loading_; }
    QString buttonText() const;
    // The entries shown for a search text: "label\n#key".
    QStringList entries(const QString& search);
    void open();
    void choose(const QString& key);

signals:
    void chosen(const QString& key);

private:
    void load();
    void showValue();
    QString label(const QJsonObject& employee) const;

    AppContext& app_;
    RecordPicker* picker_;
    QJsonArray employees_;
    qint64 loadedFor_ = 0;
    bool loading_ = false;
    QString value_, labelField_ = "full_name";
};
