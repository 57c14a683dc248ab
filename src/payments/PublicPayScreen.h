#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class StatusBanners;
#include "PayHandoverDialog.h"

// "/public/invoice/:token/pay": an invoice a customer opened from its pay link,
// without signing in, with the portfolio's gateways and the exact amount owed;
// "Continue to secure payment" prepares the hand-over to the gateway.
class PublicPayScreen : public Screen {
    Q_OBJECT
public:
    explicit PublicPayScreen(const ScreenArgs& args);

    const QJsonArray& gateways() const { return gateways_; }
    int chosen() const { return chosen_; }
    void choose(int index);
    QString amountText() const;
    // "Selected for checkout", "Click to select this gateway" or "Gateway unavailable".
    QString choiceState(int index) const;
    QPushButton* continueButton() const { return continue_; }
    StatusBanners* banners() const { return banners_; }
    // What shows below the invoice: the payment card, or the completed, cancelled, paid or no-gateway text.
    QString panelText() const { return panelText_; }
    PayHandoverDialog* handover() const { return dialog_.data(); }
    void startPayment();

private:
    void load();
    void render();
    QWidget* paymentCard();
    QWidget* notice(const QString& title, const QString& subtitle, const QString& text);
    void refresh();

    AppContext& app_;
    QString token_, returnState_;
    QJsonObject portfolio_, invoice_;
    QJsonArray items_, gateways_;
    int chosen_ = -1;
    QString amount_, currency_, panelText_;
    bool busy_ = false;
    QVBoxLayout* body_;
    QWidget* content_ = nullptr;
    StatusBanners* banners_;
    QList<QRadioButton*> choices_;
    QList<QLabel*> choiceStates_;
    QLineEdit* amountField_ = nullptr;
    QLabel *gatewayLabel_ = nullptr, *summary_ = nullptr;
    QPushButton* continue_ = nullptr;
    QPointer<PayHandoverDialog> dialog_;
};
