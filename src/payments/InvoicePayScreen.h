#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonObject>

class QLabel;
class QPushButton;
class StatusBanners;

// "/invoice/:invoiceId/pay/:gatewayType": a signed-in user starts an invoice's
// payment through a gateway at once and is handed over to its checkout.
class InvoicePayScreen : public Screen {
    Q_OBJECT
public:
    explicit InvoicePayScreen(const ScreenArgs& args);
    const QJsonObject& session() const { return session_; }
    StatusBanners* banners() const { return banners_; }
    QString statusText() const;

private:
    void start(qint64 invoiceId, const QString& type, const QString& amount);
    void handOver();

    AppContext& app_;
    QJsonObject session_;
    StatusBanners* banners_;
    QLabel* status_;
    QPushButton* continue_;
};
