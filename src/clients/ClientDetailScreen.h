#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonObject>

class ClientCreditsTab;
class ClientEditDialog;
class ClientQuotesTab;
class ClientRecordsTab;
class ClientSummaryTab;
class ClientTransactionsTab;
class DetailShell;
class QLabel;
class QTabWidget;
class StatusBanners;

// "/clients/:clientId" (and "/debug/clients/:clientId" without a session):
// one client's details in six tabs on the detail shell. "?mock=1" shows a
// fixed sample; "?debug=1" (or a debug path) adds a card describing the
// session, never a token's value.
class ClientDetailScreen : public Screen {
    Q_OBJECT
public:
    explicit ClientDetailScreen(const ScreenArgs& args);
    const QJsonObject& details() const { return details_; }
    QString balanceText() const;
    QList<QStringList> creditHistoryRows() const;
    QList<QStringList> quoteRows() const;
    QString debugText() const;
    QTabWidget* tabs() const;
    DetailShell* shell() const { return shell_; }
    ClientEditDialog* openEdit();
    // What the credit forms do.
    void addCredit(const QString& amount, const QString& notes);
    void removeCredit(const QString& amount, const QString& notes);
    StatusBanners* banners() const;

private:
    void load();
    void loadDetails();
    void showDetails();

    AppContext& app_;
    qint64 id_;
    bool mock_, debug_;
    QJsonObject details_;
    QString error_;
    DetailShell* shell_;
    ClientSummaryTab* summary_;
    ClientRecordsTab *invoices_, *services_;
    ClientTransactionsTab* transactions_;
    ClientQuotesTab* quotes_;
    ClientCreditsTab* credits_;
    QLabel* debugLabel_ = nullptr;
};
