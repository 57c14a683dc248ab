#pragma once
#include "nav/AppContext.h"
#include "ui/DialogFrame.h"

#include <QJsonArray>
#include <QJsonObject>

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

// The task workspace: a task that is not a subtask edited in full with its collaborators, its
// subtasks as a work queue (done toggle, edit in place, remove from the parent), a composer that adds
// one, and the task's activity beside. Saving sends only the fields that changed, then the
// collaborators when they changed; nothing changed says so and sends nothing.
class TaskWorkspaceDialog : public DialogFrame {
    Q_OBJECT
public:
    // people: the portfolio's users ({id, name}) offered as collaborators.
    TaskWorkspaceDialog(AppContext& app, const QJsonObject& task, const QJsonArray& projects,
                        const QJsonArray& people, QWidget* parent = nullptr);
    QLineEdit* titleField() const { return title_; }
    QLineEdit* composer() const { return composer_; }
    QDoubleSpinBox* actualHours() const { return actual_; }
    // The fields that differ from the task as it was read.
    QJsonObject changes() const;
    // The chosen collaborators' user ids, and whether they differ from the task's assignees.
    QList<qint64> collaborators() const { return chosen_; }
    void setCollaborators(const QList<qint64>& users);
    bool assigneesChanged() const;
    QString collaboratorsText() const;
    QString activityText() const;
    QString headerText() const;
    // Opens the in-place editor of a subtask; false when no such subtask.
    bool editSubtask(qint64 id);
    void saveSubtask();
    QLineEdit* subtaskTitle() const { return subTitle_; }
    void save();
    void addSubtask();
    const QJsonObject& task() const { return task_; }

signals:
    void changed(const QString& notice);
    void inviteRequested();

private:
    void refresh();
    void showTask();
    void showSubtasks();
    void showActivity();
    void saveAssignees();
    QWidget* subtaskEditor(const QJsonObject& subtask);

    AppContext& app_;
    QJsonObject task_;
    QLineEdit *title_, *composer_;
    QPlainTextEdit* description_;
    QComboBox *status_, *priority_, *project_;
    QDateEdit* due_;
    QDoubleSpinBox *estimated_, *actual_;
    QSpinBox* progress_;
    QLabel *chips_, *heading_, *header_, *tiles_, *counters_, *parentNotice_, *activity_;
    QPushButton* collaborators_;
    QJsonArray people_;
    QList<qint64> chosen_;
    QVBoxLayout* queue_;
    QPushButton* save_;
    // The subtask being edited in place, and its editor's fields.
    qint64 editing_ = 0;
    QLineEdit* subTitle_ = nullptr;
    QPlainTextEdit* subDescription_ = nullptr;
    QComboBox *subStatus_ = nullptr, *subPriority_ = nullptr;
    QDateEdit* subDue_ = nullptr;
};
