#pragma once
#include "nav/AppContext.h"
#include "ui/DetailShell.h"

#include <QJsonArray>

class SearchTable;
class StatusBanners;

// "Quotes" of a client: a page of 20 at a time, searched by the service, each
// with "Edit" and its PDF.
class ClientQuotesTab : public DetailTab {
    Q_OBJECT
public:
    ClientQuotesTab(AppContext& app, qint64 clientId, bool sample, StatusBanners* banners,
                    QWidget* parent = nullptr);
    void load() override;
    SearchTable* table() const { return table_; }

private:
    void openPdf(qint64 quoteId);

    AppContext& app_;
    qint64 clientId_;
    bool sample_;
    StatusBanners* banners_;
    QJsonArray quotes_;
    int page_ = 1;
    SearchTable* table_;
};
