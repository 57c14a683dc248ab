#pragma once
#include "nav/AppContext.h"

#include <QJsonArray>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// A button that opens a searchable list of the portfolio's employees (loaded once per
// portfolio). Choosing one reports its picker key: the employee's code, else its number, else
// its id.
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
    QStringList entries(const QString& search) const;
    void open();
    void choose(const QString& key);

signals:
    void chosen(const QString& key);

private:
    void load();
    void fill();
    void refresh();
    QString label(const QJsonObject& employee) const;

    AppContext& app_;
    QJsonArray employees_;
    qint64 loadedFor_ = 0;
    bool loading_ = false;
    QString value_, placeholder_ = "Select employee...", labelField_ = "full_name";
    QPushButton* button_;
    QFrame* popup_;
    QLineEdit* search_;
    QListWidget* list_;
};
