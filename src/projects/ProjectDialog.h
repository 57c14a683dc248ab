#pragma once
#include "nav/AppContext.h"
#include "ui/DialogFrame.h"

#include <QJsonArray>
#include <QJsonObject>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// "Create New Project" and "Edit Project": the name, and in the full part status, priority,
// client, dates, budget, manager, description and notes. Saving sends the form and, when the
// deadline is new, a calendar reminder for it.
class ProjectDialog : public DialogFrame {
    Q_OBJECT
public:
    // An empty project creates one.
    ProjectDialog(AppContext& app, const QJsonObject& project, QWidget* parent = nullptr);
    bool creating() const { return creating_; }
    QLineEdit* nameField() const { return name_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* toggleButton() const { return toggle_; }
    QComboBox* clientBox() const { return client_; }
    QComboBox* managerBox() const { return manager_; }
    QComboBox* statusBox() const { return status_; }
    QJsonObject form() const;
    void submit();
    bool loaded() const { return clientsLoaded_ && employeesLoaded_; }

signals:
    void saved(const QJsonObject& project);
    void pickersLoaded();

private:
    void loadPickers();
    void fillClients();
    void setFull(bool full);
    void resetForm();

    AppContext& app_;
    QJsonObject project_;
    bool creating_;
    bool clientsLoaded_ = false, employeesLoaded_ = false;
    QJsonArray clients_, employees_;
    QLineEdit *name_, *clientSearch_, *budget_;
    QPushButton *toggle_, *save_;
    QWidget* full_;
    QComboBox *status_, *priority_, *client_, *manager_;
    QDateEdit *start_, *end_, *deadline_;
    QPlainTextEdit *description_, *notes_;
};
