#pragma once
#include "app/AppContext.h"
#include "app/Screen.h"

#include <QJsonArray>

class QLabel;
class QTableWidget;
class QStackedWidget;
class StatusBanners;
class PortfolioDialog;

// "/portfolios": the user's portfolios with create, edit and delete.
class PortfolioListScreen : public Screen {
    Q_OBJECT
public:
    explicit PortfolioListScreen(const ScreenArgs& args);
    const QJsonArray& portfolios() const { return list_; }
    PortfolioDialog* openCreate();
    PortfolioDialog* openEdit(qint64 id);
    // Deletes after the typed confirmation, as the confirmation dialog does.
    void confirmDelete(qint64 id, const QString& typed);
    static bool confirmationAccepted(const QString& typed);
    StatusBanners* banners() const { return banners_; }

private:
    void load();
    void show();
    void askDelete(const QJsonObject& portfolio);
    void remove(qint64 id);

    AppContext& app_;
    QJsonArray list_;
    QLabel* count_;
    QStackedWidget* body_;
    QTableWidget* table_;
    StatusBanners* banners_;
};
