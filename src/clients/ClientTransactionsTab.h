#pragma once
#include "nav/AppContext.h"
#include "ui/DetailShell.h"

#include <QJsonArray>

class SearchTable;

// "Transactions" of a client: its payment transactions a page at a time; the
// search box filters the loaded page.
class ClientTransactionsTab : public DetailTab {
    Q_OBJECT
public:
    // `sample`: the fixed sample row instead of a load.
    ClientTransactionsTab(AppContext& app, qint64 clientId, bool sample, QWidget* parent = nullptr);
    void load() override;
    SearchTable* table() const { return table_; }

private:
    void showRows();

    AppContext& app_;
    qint64 clientId_;
    bool sample_;
    QJsonArray rows_;
    int page_ = 1, pages_ = 1;
    SearchTable* table_;
};
