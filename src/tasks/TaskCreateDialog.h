#pragma once
#include "nav/AppContext.h"
#include "ui/DialogFrame.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// "Create New Task": the title, and in the full part description, project, assignees, status,
// priority, due date, estimated hours and tags. For a subtask the project is the parent's.
class TaskCreateDialog : public DialogFrame {
    Q_OBJECT
public:
    // people: {id, name, email} of the portfolio's users; parent: the task a subtask goes under.
    TaskCreateDialog(AppContext& app, const QJsonArray& projects, const QJsonArray& people,
                     const QString& status, const QString& projectId, const QJsonObject& parent = {},
                     QWidget* parent_ = nullptr);
    QLineEdit* titleField() const { return title_; }
    QPushButton* createButton() const { return create_; }
    void addTag(const QString& tag);
    QStringList tags() const { return tags_; }
    QJsonObject form() const;
    void submit();

signals:
    void created(const QJsonObject& task);

private:
    void refreshTags();
    AppContext& app_;
    QJsonObject parentTask_;
    QStringList tags_;
    QLineEdit *title_, *tagInput_;
    QPlainTextEdit* description_;
    QComboBox *project_, *status_, *priority_;
    QListWidget* people_;
    QDateEdit* due_;
    QDoubleSpinBox* hours_;
    QLabel* tagLine_;
    QPushButton *create_, *toggle_;
    QWidget* full_;
};
