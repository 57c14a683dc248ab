#pragma once
#include "ui/DialogFrame.h"

#include <QJsonArray>
#include <QJsonObject>

struct AppContext;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// "Add New Service" and "Edit Service": a catalogue service with its price,
// billing, group (chosen, or made on the spot) and status.
class ServiceDialog : public DialogFrame {
    Q_OBJECT
public:
    // `service` empty: a new service. `groups` are the portfolio's groups.
    ServiceDialog(AppContext& app, const QJsonArray& groups, const QJsonObject& service,
                  QWidget* parent = nullptr);
    QLineEdit* nameField() const { return name_; }
    QLineEdit* priceField() const { return price_; }
    QComboBox* groupChoice() const { return group_; }
    QComboBox* billingChoice() const { return billing_; }
    QPushButton* saveButton() const { return save_; }
    // What would be sent now.
    QJsonObject body() const;
    void save();
    // Creates the group typed in the inline form and selects it.
    void createGroup(const QString& name, const QString& description);

signals:
    void saved(const QJsonObject& service);
    void groupCreated(const QJsonObject& group);

private:
    void addGroup(const QJsonObject& group);

    AppContext& app_;
    QJsonObject service_;
    QLineEdit *name_, *price_, *sku_, *newGroupName_, *newGroupDescription_;
    QPlainTextEdit* description_;
    QComboBox *currency_, *billing_, *period_, *group_;
    QLabel* periodLabel_;
    QWidget* newGroup_;
    QCheckBox* active_;
    QPushButton* save_;
};
