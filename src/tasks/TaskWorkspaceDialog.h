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

// The task workspace: a task that is not a subtask edited in full, its subtasks as a work queue
// (done toggle, remove from the parent) and a composer that adds one. Saving sends only the fields
// that changed; nothing changed says so and sends nothing.
class TaskWorkspaceDialog : public DialogFrame {
    Q_OBJECT
public:
    TaskWorkspaceDialog(AppContext& app, const QJsonObject& task, const QJsonArray& projects,
                        QWidget* parent = nullptr);
    QLineEdit* titleField() const { return title_; }
    QLineEdit* composer() const { return composer_; }
    QDoubleSpinBox* actualHours() const { return actual_; }
    // The fields that differ from the task as it was read.
    QJsonObject changes() const;
    void save();
    void addSubtask();
    const QJsonObject& task() const { return task_; }

signals:
    void changed(const QString& notice);

private:
    void refresh();
    void showTask();
    void showSubtasks();

    AppContext& app_;
    QJsonObject task_;
    QLineEdit *title_, *composer_;
    QPlainTextEdit* description_;
    QComboBox *status_, *priority_, *project_;
    QDateEdit* due_;
    QDoubleSpinBox *estimated_, *actual_;
    QSpinBox* progress_;
    QLabel *header_, *counters_;
    QVBoxLayout* queue_;
    QPushButton* save_;
};
