#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonObject>

class QVBoxLayout;
class StatusBanners;
class StateView;
class PortfolioDialog;

// "/portfolios/:portfolioId": one portfolio with its figures; "?edit=true" opens the edit dialog at once.
class PortfolioDetailScreen : public Screen {
    Q_OBJECT
public:
    explicit PortfolioDetailScreen(const ScreenArgs& args);
    const QJsonObject& portfolio() const { return portfolio_; }
    PortfolioDialog* openEdit();

private:
    void load();
    void show();

    AppContext& app_;
    qint64 id_;
    bool editAtOnce_;
    QJsonObject portfolio_;
    QWidget* content_ = nullptr;
    QVBoxLayout* layout_;
    StatusBanners* banners_;
    StateView* state_;
};
