/*
 * Declares a screen that holds one project's JSON record, its task list and both the viewing and
 * the editing widgets, with editing_ telling which mode is on.
 */
#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonArray>
#include <QJsonObject>

// Pointers need just these declarations, which keeps the widget headers out of the files that
// include this one.
class DetailShell;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class QWidget;

// "/project/:projectId": the project shown and edited in place, its figures from the records,
// its tasks, and invoicing its unbilled time.
class ProjectDetailScreen : public Screen {
    Q_OBJECT
public:
    explicit ProjectDetailScreen(const ScreenArgs& args);
    DetailShell* shell() const { return shell_; }
    const QJsonObject& project() const { return project_; }
    bool editing() const { return editing_; }
    void setEditing(bool editing);
    void save();
    void invoiceUnbilled();
    QString shown(const QString& name) const; // the text of a labelled value ("Cost", "Client")
    QLineEdit* nameField() const { return name_; }
    QSpinBox* progressField() const { return progress_; }
    const QJsonArray& tasks() const { return tasks_; }

private:
    void load();
    void loadTasks();
    void loadPickers();
    void show();
    void fillForm();
    QWidget* buildViewCards();
    QWidget* buildEditCard();
    QLabel* value(QVBoxLayout* card, const QString& label);

    // A reference, so the AppContext has to outlive the screen.
    AppContext& app_;
    qint64 id_;
    QJsonObject project_;
    QJsonArray tasks_, clients_, employees_;
    QString lastDeadline_;
    bool editing_ = false;
    // The pointers from here on have no initialiser, unlike editing_: an accessor such as
    // nameField() returns a usable pointer only after the code that builds the widgets has
    // assigned it.
    DetailShell* shell_;
    QPushButton *edit_, *cancel_, *saveButton_, *board_, *report_, *invoice_;
    QWidget *viewCards_, *editCard_;
    QLabel* badges_;
    QHash<QString, QLabel*> values_;
    QVBoxLayout* taskList_;
    QLabel* taskCount_;
    QWidget* summaryCard_;
    QLineEdit* name_;
    QPlainTextEdit *description_, *notes_;
    QComboBox *client_, *manager_, *status_, *priority_;
    QSpinBox* progress_;
    QDateEdit *start_, *end_, *deadline_;
};
