#pragma once
#include "ui/DialogFrame.h"

#include <QJsonObject>

class QLabel;
class QPushButton;

// The step between a prepared payment session and the gateway's checkout:
// "Preparing payment gateway" while the session is made, then "Proceed to
// PayFast", which opens the session's checkout in the browser. It cannot be
// closed while the request or the hand-over runs.
class PayHandoverDialog : public DialogFrame {
    Q_OBJECT
public:
    explicit PayHandoverDialog(QWidget* parent = nullptr);
    // The session is ready: show the proceed step.
    void ready(const QJsonObject& session);
    bool isBusy() const { return busy_; }
    QPushButton* proceedButton() const { return proceed_; }
    QString heading() const;
    // Where the payer is sent: the session's checkout page on the service, which
    // posts the signed form to the gateway.
    static QString checkoutAddress(const QJsonObject& session);

public slots:
    void reject() override;

private:
    void proceed();
    QJsonObject session_;
    bool busy_ = true;
    QLabel *title_, *text_, *note_;
    QPushButton *cancel_, *proceed_;
};
