#pragma once
#include "nav/AppContext.h"
#include "ui/DialogFrame.h"

#include <QJsonObject>

class QLineEdit;
class QPushButton;

// "Cancel Project": the word "cancel" typed to confirm, then the status set to cancelled.
class ProjectCancelDialog : public DialogFrame {
    Q_OBJECT
public:
    ProjectCancelDialog(AppContext& app, const QJsonObject& project, QWidget* parent = nullptr);
    QLineEdit* field() const { return field_; }
    QPushButton* confirmButton() const { return confirm_; }

signals:
    void cancelled();

private:
    AppContext& app_;
    QJsonObject project_;
    QLineEdit* field_;
    QPushButton* confirm_;
};
