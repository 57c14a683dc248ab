#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonArray>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The Generic Accounts Wizard: the template chart in full screen, with extra
// accounts of the user's own numbered after the listed rows, created one at a
// time; names the portfolio has already are skipped, a failed row retried alone.
class AccountsWizardScreen : public Screen {
    Q_OBJECT
public:
    explicit AccountsWizardScreen(const ScreenArgs& args);
    struct Row {
        QString name, type, description, code;
        bool custom = false, duplicate = false, selected = false, current = true;
        QString status = "idle", error; // idle, skipped, creating, success, error
    };
    const QList<Row>& rows() const { return rows_; }
    // Adds a custom row from the inputs as they stand, as "Add Account" does.
    void addCustom(const QString& name, const QString& type, const QString& description);
    void createSelected();
    bool isRunning() const { return running_; }

private:
    void build(const QJsonArray& existing);
    void createNext(int from, bool alone);
    void refresh();
    QString nextCode(const QString& type) const;

    AppContext& app_;
    QList<Row> rows_;
    bool running_ = false;
    QLabel *heading_, *counts_, *nextCode_, *hint_, *footer_;
    QLineEdit *name_, *description_;
    QComboBox* type_;
    QPushButton *selectAll_, *clear_, *add_, *create_, *goTo_;
    QVBoxLayout* list_;
};
