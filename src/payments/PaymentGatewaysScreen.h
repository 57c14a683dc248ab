#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonObject>

class QLabel;
class QWidget;
class RecordListView;
class StatusBanners;

// "/settings/payment-gateways": the portfolio's payment gateways, adding one in
// two steps, editing (credentials kept unless retyped), switching on and off, deleting; and what
// came in online.
class PaymentGatewaysScreen : public Screen {
    Q_OBJECT
public:
    explicit PaymentGatewaysScreen(const ScreenArgs& args);
    RecordListView* list() const { return list_; }
    RecordListView* notices() const { return notices_; }
    StatusBanners* banners() const { return banners_; }
    void openAdd();
    void openEdit(const QJsonObject& gateway);
    void toggle(const QJsonObject& gateway);
    void askDelete(const QJsonObject& gateway);

private:
    qint64 portfolioId() const;
    QWidget* howItWorks();
    QWidget* paymentNotices();

    AppContext& app_;
    StatusBanners* banners_;
    QWidget* configured_;
    RecordListView* list_;
    RecordListView* notices_;
};
