#pragma once
#include "nav/AppContext.h"
#include "ui/DialogFrame.h"

#include <QJsonObject>

class QButtonGroup;
class QVBoxLayout;

// "Choose Signatory": the employer signature a contract is sent for signing with, the default one
// chosen first; "Send Link" sends it and hands over what the service answered.
class SignatoryChooser : public DialogFrame {
    Q_OBJECT
public:
    SignatoryChooser(AppContext& app, const QJsonObject& contract, QWidget* parent = nullptr);
    QButtonGroup* choices() const { return group_; }
    void send();

signals:
    void sent(const Reply& reply);

private:
    void load();
    AppContext& app_;
    QJsonObject contract_;
    QVBoxLayout* list_;
    QButtonGroup* group_;
    QPushButton* send_;
};
