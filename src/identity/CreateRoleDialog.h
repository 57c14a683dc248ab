#pragma once
#include "nav/AppContext.h"
#include "ui/DialogFrame.h"

#include <QJsonArray>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// "Create New Role": a template or a custom start, then the role's details.
// Creating makes the role and, from a template, grants its permissions one
// after another while counting them; "created" carries the new role's id
// (0 when the service did not say) and name.
class CreateRoleDialog : public DialogFrame {
    Q_OBJECT
public:
    // definitionKeys: every permission key of the portfolio; roles: those listed now.
    CreateRoleDialog(AppContext& app, QStringList definitionKeys, QJsonArray roles,
                     QWidget* parent = nullptr);

    void reject() override; // not while the role is being made

signals:
    void created(qint64 roleId, const QString& name);

private:
    QWidget* templateStep();
    QWidget* detailsStep();
    void showStep(int step);
    void choose(int templateIndex); // -1: a custom role
    void create();
    void grant(qint64 roleId, const QString& name);

    AppContext& app_;
    QStringList keys_;
    QJsonArray roles_;
    int chosen_ = -1;
    bool busy_ = false;
    QStackedWidget* stack_;
    QLabel *picked_, *ready_, *progress_;
    QLineEdit *name_, *description_;
    QCheckBox* isDefault_;
    QPushButton *cancel_, *back_, *create_;
};
