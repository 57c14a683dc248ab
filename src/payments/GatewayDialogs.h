#pragma once
#include "service/Reply.h"
#include "ui/DialogFrame.h"

#include <QJsonObject>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
namespace form {
class PasswordField;
}

// The type's credential fields, shared by both dialogs.
struct CredentialFields {
    QLineEdit* merchantId = nullptr;
    form::PasswordField* merchantKey = nullptr;
    form::PasswordField* passphrase = nullptr;
};

// "Accept Online Payments": choose a gateway, then configure it. `save` sends
// the creation body and answers with an error text ("" when created).
class AddGatewayDialog : public DialogFrame {
    Q_OBJECT
public:
    // The screen saves the body and hands back the service's reply.
    using Save = std::function<void(const QJsonObject& body, std::function<void(const Reply&)> done)>;
    AddGatewayDialog(const QString& portfolioName, Save save, QWidget* parent = nullptr);
    void chooseType(const QString& type);
    void next();
    void create();
    int step() const;
    const CredentialFields& fields() const { return fields_; }
    QCheckBox* testMode() const { return testMode_; }

private:
    QWidget* chooser();
    void showStep(int step);
    QString portfolioName_, type_;
    Save save_;
    QStackedWidget* pages_;
    QWidget* configure_ = nullptr;
    QLabel* configureTitle_;
    CredentialFields fields_;
    QCheckBox *enabled_, *testMode_, *isDefault_;
    QPushButton *back_, *next_, *cancel_;
    QList<QRadioButton*> cards_;
};

// "Edit Payment Gateway": the name, the type's credentials (empty keeps the stored
// ones) and the switches. `save` sends the changes and answers with an error text.
class EditGatewayDialog : public DialogFrame {
    Q_OBJECT
public:
    using Save = AddGatewayDialog::Save;
    EditGatewayDialog(const QJsonObject& gateway, Save save, QWidget* parent = nullptr);
    void submit();
    const CredentialFields& fields() const { return fields_; }
    QLineEdit* name() const { return name_; }

private:
    QJsonObject gateway_;
    Save save_;
    QLineEdit* name_;
    CredentialFields fields_;
    QCheckBox *testMode_, *active_, *isDefault_;
    QCheckBox* clearPassphrase_ = nullptr; // a PayFast gateway with a stored passphrase only
    QPushButton* update_;
};
