#pragma once
#include "ui/DialogFrame.h"

#include <QJsonObject>

struct AppContext;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Add Service Group" and "Edit Category": a group's name and description.
class CategoryDialog : public DialogFrame {
    Q_OBJECT
public:
    // `category` empty: a new group.
    CategoryDialog(AppContext& app, const QJsonObject& category, QWidget* parent = nullptr);
    void setName(const QString& name);
    void setDescription(const QString& text);
    QPushButton* saveButton() const { return save_; }
    void save();

signals:
    // The group as the service answered it (or as sent when the answer had none).
    void saved(const QJsonObject& category);

private:
    AppContext& app_;
    QJsonObject category_;
    QLineEdit* name_;
    QPlainTextEdit* description_;
    QPushButton* save_;
};
