#pragma once
#include "nav/AppContext.h"
#include "ui/DetailShell.h"
#include "ui/DialogFrame.h"

#include <QJsonArray>
#include <QJsonObject>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class RecordListView;
class StatusBanners;

// The employee's deductions, allowances or employer contributions ("deductions", "allowances",
// "employer-contributions"): the assigned types with their values and worth, assigned, changed
// and removed through the assign dialog.
class EmployeePayTab : public DetailTab {
    Q_OBJECT
public:
    EmployeePayTab(AppContext& app, const QString& family, StatusBanners* banners, QWidget* parent = nullptr);
    void setEmployee(const QString& key, qint64 id);
    void load() override;
    RecordListView* list() const { return list_; }
    QPushButton* addButton() const { return add_; }
    // The assign dialog; `line` an assignment to change (deductions and allowances), else new.
    class AssignDialog* openAssign(const QJsonObject& line = {});
    void remove(const QJsonObject& line, const std::function<void(const QString&)>& answered = {});
    const QJsonArray& types() const { return types_; }

private:
    void refreshButton();
    AppContext& app_;
    QString family_, key_;
    qint64 id_ = 0;
    StatusBanners* banners_;
    QJsonArray types_;
    RecordListView* list_;
    QPushButton* add_;
};

// "Assign Deduction" and its kin: the types still free to assign under a search, the override,
// and for deductions and allowances the active switch.
class AssignDialog : public DialogFrame {
    Q_OBJECT
public:
    AssignDialog(const QString& family, const QJsonArray& types, const QJsonArray& assigned,
                 const QJsonObject& line, QWidget* parent = nullptr);
    QStringList entries() const; // "name\ntype • basis • default value"
    void search(const QString& text);
    void choose(qint64 typeId);
    void setOverride(const QString& type, const QString& value);
    void setActive(bool active);
    QJsonObject request() const; // what the save sends
    QPushButton* saveButton() const { return save_; }
    void setBusy(bool busy);

signals:
    void saved(const QJsonObject& body);

private:
    void fill();
    void refresh();
    QString family_;
    QJsonArray free_;
    qint64 chosen_ = 0;
    bool editing_ = false;
    QLineEdit *search_, *value_;
    QListWidget* list_;
    QComboBox* overrideType_ = nullptr;
    QCheckBox* active_ = nullptr;
    QPushButton* save_;
};
