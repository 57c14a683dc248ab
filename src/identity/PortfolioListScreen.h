#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonArray>

class QLabel;
class RecordListView;
class StatusBanners;
class PortfolioDialog;

// "/portfolios": the user's portfolios with create, edit and delete.
class PortfolioListScreen : public Screen {
    Q_OBJECT
public:
    explicit PortfolioListScreen(const ScreenArgs& args);
    const QJsonArray& portfolios() const;
    RecordListView* list() const { return list_; }
    PortfolioDialog* openCreate();
    PortfolioDialog* openEdit(qint64 id);
    // Deletes after the typed confirmation, as the confirmation dialog does.
    void confirmDelete(qint64 id, const QString& typed);
    static bool confirmationAccepted(const QString& typed);
    StatusBanners* banners() const { return banners_; }

private:
    void askDelete(const QJsonObject& portfolio);
    void remove(qint64 id, const std::function<void(const QString&)>& answered = {});

    AppContext& app_;
    QLabel* count_;
    RecordListView* list_;
    StatusBanners* banners_;
};
