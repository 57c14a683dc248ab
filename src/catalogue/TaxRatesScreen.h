#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonArray>

class QLineEdit;
class RecordListView;
class StatusBanners;
class TaxRateDialog;

// "/billing/tax": the portfolio's tax rates, searched by name or code.
class TaxRatesScreen : public Screen {
    Q_OBJECT
public:
    explicit TaxRatesScreen(const ScreenArgs& args);
    TaxRateDialog* openCreate();
    TaxRateDialog* openEdit(const QJsonObject& rate);
    void deleteRate(const QJsonObject& rate);
    RecordListView* list() const { return list_; }
    QLineEdit* search() const { return search_; }
    StatusBanners* banners() const { return banners_; }

private:
    void load();
    void show();

    AppContext& app_;
    QJsonArray rates_;
    QLineEdit* search_;
    RecordListView* list_;
    StatusBanners* banners_;
};
